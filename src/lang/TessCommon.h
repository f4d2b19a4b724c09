#pragma once
// Small types shared across the program: language kinds, text ranges, lock-owning bases,
// and the symbol under the caret that the in-place value editors work on.

#include "lang/ZoColor.h"

#include <mutex>
#include <string>
#include <string_view>

class TZoCssProp;
class TZoHtmlNode;

enum TZoLangType : int
{
    ltUndefined,
    ltPlainText,
    ltHtml,
    ltCss,
    ltJs
};

enum TZoLangSymbolType : int
{
    lstUnknown,
    lstInteger,
    lstFloat,
    lstHtmlColor
};

// A span of positions; -1 in both ends means "no range". The positions' base and whether
// EndPos is inclusive belong to whoever fills the range.
struct TTextRange
{
    int StartPos = -1;
    int EndPos = -1;

    bool IsValid() const;
    int GetLength() const;
    void Init();
    void SetInvalidValues();
};

// Base of objects reached from several threads. Descendants take FLocker around their
// critical sections; the lock is re-entrant for the thread that holds it.
class TLockedObject
{
public:
    TLockedObject() = default;
    virtual ~TLockedObject() = default;
    TLockedObject(const TLockedObject&) = delete;
    TLockedObject& operator=(const TLockedObject&) = delete;

protected:
    mutable std::recursive_mutex FLocker;
};

// Base of lock-owning objects that implement interfaces; their lifetime is managed by
// whoever holds them (usually a std::shared_ptr), not by a reference count of their own.
class TLockedInterfacedObject : public TLockedObject
{
public:
    TLockedInterfacedObject() = default;
};

// The symbol at the caret of a code editor. The text is UTF-8; every position is 1-based
// and counted in code points, both ends included.
class TZoSymbolInfo
{
public:
    TZoSymbolInfo();
    virtual ~TZoSymbolInfo() = default;
    TZoSymbolInfo(const TZoSymbolInfo&) = default;
    TZoSymbolInfo& operator=(const TZoSymbolInfo&) = default;

    // Not owned; set by the CSS editor, nullptr when none.
    TZoCssProp* CssAttr = nullptr;
    int EndPos = -1;
    // Not owned; set by the HTML editor, nullptr when none.
    TZoHtmlNode* HtmlTag = nullptr;
    TZoLangType Lang = ltPlainText;
    int StartPos = -1;
    TZoLangSymbolType SymbolType = lstUnknown;
    std::string Symbol;

    // aPos is the position of the character just after the caret (caret index + 1).
    // Sets StartPos/EndPos to the word's first and last character; empty between two
    // delimiters. A position outside 1..length+1 is clamped into that range.
    virtual std::string GetWordAtPos(std::string_view aSrcCode, int aPos);
    virtual bool ExtractLeadingNumberFromWord(std::string_view aWord);
    virtual bool ParseSymbol(std::string_view aStr, int aPos);
    virtual void Reset();

    static bool IsNumberChar(char32_t aChar);
    static bool IsHtmlDelimiter(char32_t aChar);
    static bool IsCssDelimiter(char32_t aChar);
    static bool IsHtmlCssDelimiter(char32_t aChar);

    static bool IsHtmlColorChar(char32_t aChar);
    static bool IsHtmlColorHexString(std::string_view aStr);
    static bool IsShorthandHtmlColorHexString(std::string_view aStr);
    static std::string ExtendShorthandHtmlColor(std::string_view aHtmlColor);
    static std::string ColorToHtmlHex(TZoColor aColor);
    static TZoColor HtmlHexToColor(std::string_view aHtmlColor);
    static void NormalizeHtmlFilePath(std::string& aRelPath);
};

std::string LangTypeToFileExt(TZoLangType aLangType);

// The text constant aKey; aDefault when the table lacks it and aDefault is not empty,
// otherwise "LangStringNotFound:" followed by the key.
std::string GetLangString(std::string_view aKey, std::string_view aDefault = {});

std::string GetGrayTextCss();

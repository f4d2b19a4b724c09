#pragma once
// Splits the text of one HTML start tag (from "<" to the caret or to the tag's end) into
// tokens for HTML completion. Positions are 1-based code points relative to that text,
// both ends included. A NUL reads as U+FFFD and never ends the text.

#include "lang/ZoCharPosCounter.h"

#include <string>
#include <string_view>

enum TZoHtmlTokenType : int
{
    htUnknown, // never produced
    htLessThan,
    htIdent,
    htEqual,
    htSpace,
    htDblQuote,
    htSingleQuote,
    htStringValue,
    htTagEnd, // never produced
    htDelimiter,
};

struct TZoHtmlToken
{
    TZoHtmlTokenType TokenType = htUnknown;
    std::string Name;
    int StartPos = 0;
    int EndPos = 0;
};

class TZoHtmlStartTagTokenizer
{
public:
    TZoHtmlStartTagTokenizer() = default;
    // The tokenizer views the text, which must outlive its use; a temporary string is
    // refused at compile time for that reason.
    explicit TZoHtmlStartTagTokenizer(std::string_view aSrcCode) { SetInputString(aSrcCode); }
    explicit TZoHtmlStartTagTokenizer(const char* aSrcCode)
        : TZoHtmlStartTagTokenizer(std::string_view(aSrcCode))
    {}
    explicit TZoHtmlStartTagTokenizer(std::string&&) = delete;

    // Restarts over aSrcCode: leading characters of code 1 to 32 skipped, both tokens
    // cleared, outside any quotes.
    void SetInputString(std::string_view aSrcCode);
    void SetInputString(const char* aSrcCode) { SetInputString(std::string_view(aSrcCode)); }
    void SetInputString(std::string&&) = delete;

    // Reads the next token into Token (the previous one moves to LastToken). False with
    // Empty set at the end of the text, and also after a white-space run that reaches the
    // end (Token is then filled in).
    bool NextToken();

    const TZoHtmlToken& LastToken() const { return FLastToken; }

    TZoHtmlToken Token;
    bool Empty = false;

private:
    std::string_view FText;
    std::size_t FPos = 0;
    TZoCharPosCounter FCounter;
    TZoHtmlToken FLastToken;
    int FSingleQuoteNestLevel = 0; // 1 inside a single-quoted attribute value
    int FDblQuoteNestLevel = 0;    // 1 inside a double-quoted attribute value
};

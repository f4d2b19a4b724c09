#pragma once
// Code completion between the code editors and the completion list: the context at the
// caret (what is being typed there and what kind of thing it is), the items, the registry
// of providers every editor asks, and the two context readers, over a style sheet's token
// list and over the HTML start tag under the caret. UI thread only.
//
// Positions are 1-based code points, both ends included, as the tokenizers count them.
// Texts are UTF-8 and always the source's own characters: a CSS name's token resolves
// escapes and drops "#" and quotes, so the target is read back from the text, never
// rebuilt from the token.

#include "lang/CSSTokenizer.h"
#include "lang/ZoHtmlStartTagTokenizer.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ICodeEditor;
class THclCSSTokenList;
struct TCssTokenSpan;
class TZoHtmlNodeList;

enum TCodeCompTokenType : int
{
    cttUnknown,
    cttComment,
    cttCssSelector, // never produced
    cttCssPropName,
    cttCssPropValue,
    cttCssFuncName,
    cttCssFuncParam,
    cttHtmlStartTagName,
    cttHtmlText, // never produced
    cttHtmlTagAttrName,
    cttHtmlTagAttrValue,
};

// The source characters aFirst..aLast (1-based code points, both included); empty for a
// range outside the text. The editor answers from its control, a test from a string.
using TCodeCompTextReader = std::function<std::string(int aFirst, int aLast)>;
// A reader over aText, which must outlive it.
TCodeCompTextReader MakeCodeCompTextReader(std::string_view aText);

class TCodeCompContext
{
public:
    TCodeCompContext() = default;
    // Copies carry a copy of the parent.
    TCodeCompContext(const TCodeCompContext& aOther);
    TCodeCompContext& operator=(const TCodeCompContext& aOther);
    TCodeCompContext(TCodeCompContext&&) noexcept = default;
    TCodeCompContext& operator=(TCodeCompContext&&) noexcept = default;
    ~TCodeCompContext() = default;

    // The token completion would replace; empty when the caret is on a separator.
    std::string TargetToken;
    // The enclosing context: the property of a value, the function of a parameter, the
    // attribute of a value, the tag of an attribute name.
    std::unique_ptr<TCodeCompContext> Parent;
    // The part of TargetToken typed so far, up to the caret.
    std::string MatchStr;
    TCodeCompTokenType TargetTokenType = cttUnknown;
    int TargetStart = -1;
    int TargetEnd = -1;
    // Characters that end the target when typed.
    std::string TerminatingChars;
    // A context with an empty target is still valid (completion at a blank position).
    bool AllowBlankToken = false;

    // The first aCaretPos - TargetStart + 1 code points of TargetToken; empty for a blank
    // target.
    std::string CalcMatchStr(int aCaretPos) const;
    // Everything but the parent.
    void CopyFrom(const TCodeCompContext& aSrc);
    // The token's span, and its source characters as the target.
    void CopyFrom(const TCssTokenSpan& aToken, const TCodeCompTextReader& aText);
    void CopyFrom(const TZoHtmlToken& aToken, const TCodeCompTextReader& aText);
    std::string GetParentTokenString() const
    {
        return Parent ? Parent->TargetToken : std::string();
    }
    bool IsValid() const;
};

class TCodeCompItem
{
public:
    TCodeCompItem() = default;
    TCodeCompItem(std::string aName, std::string aContent)
        : Name(std::move(aName)), Content(std::move(aContent))
    {}

    std::string Name;    // shown and matched
    std::string Content; // inserted
    // 1-based code-point index in Content where the caret goes; 0 for the end.
    int CaretPos = 0;

    // Takes the first "$1" out of Content as the caret position and drops any others.
    void ResolveCaretMark();
};

class TCodeCompItemList : public std::vector<TCodeCompItem>
{
public:
    // Sorted by name, ASCII case folded, equal names keeping their order; then, with a
    // prefix, the names starting with it (case folded) first, both groups in that order.
    // Items of the same name and content are kept once.
    void SortCodeCompItems(std::string_view aPrefix);
};

class ICodeCompItemsProvider
{
public:
    virtual ~ICodeCompItemsProvider() = default;
    // Adds the items that fit aToken; never throws (no data: no items).
    virtual bool QueryCodeCompItems(const TCodeCompContext& aToken, const ICodeEditor* aEdtr,
                                    TCodeCompItemList& aItems) const = 0;
};

class TCodeCompMgr
{
public:
    static TCodeCompMgr& Inst();

    // Appends aProvider unless it is registered already; the manager shares it.
    void RegisterCodeCompProvder(std::shared_ptr<const ICodeCompItemsProvider> aProvider);
    // Every provider in registration order adds to aItems; sorted for aToken's match
    // string when aSort. True when aItems holds an item.
    bool QueryCodeCompItems(const TCodeCompContext& aToken, const ICodeEditor* aEdtr,
                            TCodeCompItemList& aItems, bool aSort) const;
    int ProviderCount() const { return static_cast<int>(FProviders.size()); }

private:
    std::vector<std::shared_ptr<const ICodeCompItemsProvider>> FProviders;
};

// The token holding aCharPos, by binary search; null when none, with aTokenIdx the number
// of tokens.
const TCssTokenSpan* GetCssTokenByPos(const THclCSSTokenList& aList, int aCharPos, int& aTokenIdx);
// Fills aCCContext for the caret before aCharPos (the 0-based caret plus 1) of the sheet
// aList was read from. False when there is no token before the caret.
bool ParseCssCodeCompleteContext(const THclCSSTokenList& aList, const TCodeCompTextReader& aText,
                                 int aCharPos, TCodeCompContext& aCCContext);

// The start-tag reader: only the characters of the tag under the caret are read, from the
// current text, so a model some keystrokes old still serves.
class THtmlCodeCompContextParser
{
public:
    static constexpr int ModelIsCurrent = std::numeric_limits<int>::max();

    // aCharPos is the 0-based caret plus 1; aText reads the current text; aModel is the
    // element model of a text whose first aUnchangedChars code points the current one still
    // holds. False when the caret is not in a start tag or a "<" being typed, and when only
    // a model of the current text could tell.
    bool ParseCodeCompleteContext(TCodeCompContext& aCCContext, int aCharPos,
                                  const TCodeCompTextReader& aText, const TZoHtmlNodeList& aModel,
                                  int aUnchangedChars = ModelIsCurrent);

private:
    // The context in the piece aPieceText that begins at aPieceStart (1-based).
    bool ParseInPiece(TCodeCompContext& aCCContext, int aCharPos, int aPieceStart,
                      const std::string& aPieceText);

    TZoHtmlStartTagTokenizer FLexer;
    std::vector<TZoHtmlToken> FTokens;
};

// The context in the start tag aTokens were read from, aRelPos relative to its text.
bool ParseStartTagCodeCompleteContext(const std::vector<TZoHtmlToken>& aTokens,
                                      std::string_view aTagText, int aRelPos,
                                      TCodeCompContext& aCCContext);

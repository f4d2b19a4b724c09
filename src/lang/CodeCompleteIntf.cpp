/*
 * Works out what is being typed at the caret of a style sheet or an HTML start tag, then collects
 * and orders the items that fit. Both readers find the token left of the caret by binary search,
 * classify it from the tokens before it, and fill a context with the target, its typed part and an
 * optional parent. The HTML reader first isolates the tag's text and tokenizes it, so its
 * positions start out relative and are shifted at the end. The manager hands the finished context
 * to its providers, which append to one shared list that is then sorted by the typed part.
 */
#include "lang/CodeCompleteIntf.h"

#include "lang/HclCSSTokenList.h"
#include "lang/HtmlStartTagAtCaret.h"
#include "lang/ZoHtmlNode.h"
#include "lang/ZoHtmlNodeList.h"
#include "lang/ZoStrUtils.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

// The first aCount code points of aText (all of it when it has fewer).
std::string FirstCodePoints(std::string_view aText, int aCount)
{
    // The count is zero or negative when the caret lies before the target, as CalcMatchStr passes
    // the plain difference.
    if (aCount <= 0)
        return {};
    return std::string(aText.substr(0, Utf8CharIndexToByteOffset(aText, aCount)));
}

char FoldAscii(char aChar)
{
    return aChar >= 'A' && aChar <= 'Z' ? static_cast<char>(aChar - 'A' + 'a') : aChar;
}

// Compares as unsigned bytes, so non-ASCII names sort after ASCII ones even where char is signed;
// plain char would put them first there.
bool LessFolded(std::string_view aLeft, std::string_view aRight)
{
    return std::lexicographical_compare(aLeft.begin(), aLeft.end(), aRight.begin(), aRight.end(),
                                        [](char aL, char aR) {
                                            return static_cast<unsigned char>(FoldAscii(aL)) <
                                                   static_cast<unsigned char>(FoldAscii(aR));
                                        });
}

// Compares byte by byte; an empty prefix matches any text.
bool StartsWithFolded(std::string_view aText, std::string_view aPrefix)
{
    if (aPrefix.size() > aText.size())
        return false;
    for (std::size_t i = 0; i < aPrefix.size(); ++i)
        if (FoldAscii(aText[i]) != FoldAscii(aPrefix[i]))
            return false;
    return true;
}

// Separators on which completion inserts at the caret instead of replacing the token.
bool IsBlankCssToken(TCSSTokenType aType)
{
    switch (aType) {
    case ctBlockStart:
    case ctColon:
    case ctSemicolon:
    case ctOpenPar:
    case ctClosePar:
    case ctSpace:
        return true;
    default:
        return false;
    }
}

// Scanning back from the token before aTokenIdx: inside a function's parentheses.
bool IsInsideFunctionParamsRange(const std::vector<TCssTokenSpan>& aTokens, int aTokenIdx)
{
    // The token at aTokenIdx itself has no say, so the scan for index 0 ends at once with false.
    for (int i = aTokenIdx - 1; i >= 0; --i) {
        switch (aTokens[static_cast<std::size_t>(i)].CType) {
        case ctOpenPar:
            return true;
        case ctBlockStart:
        case ctBlockEnd:
        case ctColon:
        case ctClosePar:
            return false;
        default:
            break;
        }
    }
    return false;
}

// Whether the token at aFrom stands inside a declaration block: scanning back, a "{" comes
// before any "}" (a colon in a selector, ".a:hover", is no declaration colon).
bool IsInsideBlock(const std::vector<TCssTokenSpan>& aTokens, int aFrom)
{
    for (int i = aFrom; i >= 0; --i) {
        const TCSSTokenType type = aTokens[static_cast<std::size_t>(i)].CType;
        if (type == ctBlockStart)
            return true;
        if (type == ctBlockEnd)
            return false;
    }
    // Running out of tokens means no block was opened, as with the colon of ".a:hover" at the
    // start of a sheet.
    return false;
}

// Scanning back from aFrom, the index of the first aStop token met before any of aBreak;
// -1 when none.
template <std::size_t N>
int ScanBackFor(const std::vector<TCssTokenSpan>& aTokens, int aFrom, TCSSTokenType aStop,
                const TCSSTokenType (&aBreak)[N])
{
    // The token at aFrom counts too, and aStop is tested before aBreak. A caret directly after a
    // colon therefore finds that colon.
    for (int i = aFrom; i >= 0; --i) {
        const TCSSTokenType type = aTokens[static_cast<std::size_t>(i)].CType;
        if (type == aStop)
            return i;
        if (std::find(std::begin(aBreak), std::end(aBreak), type) != std::end(aBreak))
            return -1;
    }
    return -1;
}

// Has no stop tokens, so it can cross declarations; callers first establish that the caret is in a
// function or after a declaration colon.
int FindBackType(const std::vector<TCssTokenSpan>& aTokens, int aFrom, TCSSTokenType aType)
{
    for (int i = aFrom; i >= 0; --i)
        if (aTokens[static_cast<std::size_t>(i)].CType == aType)
            return i;
    return -1;
}

// Sets both ends to the caret so that nothing is replaced. Type, parent and terminating characters
// stay as the caller set them; IsValid then depends on AllowBlankToken.
void MakeBlankTarget(TCodeCompContext& aContext, int aCaretPos)
{
    aContext.TargetToken.clear();
    aContext.MatchStr.clear();
    aContext.TargetStart = aCaretPos;
    aContext.TargetEnd = aCaretPos;
}

// "url(a": the address typed inside is a parameter of url. False when p is not past "(".
bool ParseUriParam(const TCssTokenSpan& aToken, const TCodeCompTextReader& aText, int aP,
                   int aCharPos, TCodeCompContext& aContext)
{
    const std::string source = aText(aToken.StartPos, aToken.EndPos);
    const std::size_t paren = source.find('(');
    if (paren == std::string::npos)
        return false;
    // The find result is a byte offset while positions count code points, hence the conversion.
    // For "url(a.png)" at 5 to 14 the parenthesis is at 5 + 3 = 8, the parent "url" spans 5 to 7
    // and the target "a.png" spans 9 to 13.
    const int parenPos = aToken.StartPos + Utf8Length(std::string_view(source).substr(0, paren));
    // Leaves before aContext is touched, so the caller can go on to classify the token in the
    // ordinary way.
    if (aP < parenPos)
        return false;
    aContext.TargetTokenType = cttCssFuncParam;
    aContext.TerminatingChars = ",()";
    auto parent = std::make_unique<TCodeCompContext>();
    parent->TargetTokenType = cttCssFuncName;
    parent->TargetToken = source.substr(0, paren);
    parent->TargetStart = aToken.StartPos;
    parent->TargetEnd = parenPos - 1;
    parent->MatchStr = parent->CalcMatchStr(aP);
    aContext.Parent = std::move(parent);
    int last = aToken.EndPos;
    // An address still being typed may lack its closing parenthesis; then the target runs to the
    // token's end.
    if (!source.empty() && source.back() == ')')
        --last;
    // The caret is right after "(" or there is nothing between the parentheses, as in "url()".
    if (aP == parenPos || last <= parenPos) {
        MakeBlankTarget(aContext, aCharPos);
        return true;
    }
    aContext.TargetStart = parenPos + 1;
    aContext.TargetEnd = last;
    aContext.TargetToken = aText(aContext.TargetStart, aContext.TargetEnd);
    aContext.MatchStr = aContext.CalcMatchStr(aP);
    return true;
}

} // namespace

TCodeCompTextReader MakeCodeCompTextReader(std::string_view aText)
{
    return [aText](int aFirst, int aLast) -> std::string {
        // Turns the 1-based inclusive range into a half-open byte range. In "aéb", asking for 2 to
        // 2 gives bytes 1 to 3, the two bytes of "é".
        if (aFirst < 1 || aLast < aFirst)
            return {};
        const std::size_t from = Utf8CharIndexToByteOffset(aText, aFirst - 1);
        const std::size_t to = Utf8CharIndexToByteOffset(aText, aLast);
        return from < to ? std::string(aText.substr(from, to - from)) : std::string();
    };
}

// ---- TCodeCompContext ----------------------------------------------------------------------

TCodeCompContext::TCodeCompContext(const TCodeCompContext& aOther)
{
    // CopyFrom leaves the parent out, so it is cloned separately; that clone runs this constructor
    // again and so copies the whole chain.
    CopyFrom(aOther);
    if (aOther.Parent)
        Parent = std::make_unique<TCodeCompContext>(*aOther.Parent);
}

TCodeCompContext& TCodeCompContext::operator=(const TCodeCompContext& aOther)
{
    if (this != &aOther) {
        // The copy is complete before any member changes. This matters when aOther is this
        // context's own parent, which the move below destroys. The move picks the defaulted move
        // assignment, so there is no recursion.
        TCodeCompContext copy(aOther);
        *this = std::move(copy);
    }
    return *this;
}

std::string TCodeCompContext::CalcMatchStr(int aCaretPos) const
{
    if (!HasNonWhitespace(TargetToken))
        return {};
    // The caret position is that of the character left of the caret. For "color" starting at 10
    // and position 12 the count is 3, giving "col"; a position before 10 gives an empty string.
    return FirstCodePoints(TargetToken, aCaretPos - TargetStart + 1);
}

// Copy construction and copy assignment both rely on this list, so a new field has to be added
// here or copies lose it.
void TCodeCompContext::CopyFrom(const TCodeCompContext& aSrc)
{
    TargetToken = aSrc.TargetToken;
    TargetTokenType = aSrc.TargetTokenType;
    TargetStart = aSrc.TargetStart;
    TargetEnd = aSrc.TargetEnd;
    MatchStr = aSrc.MatchStr;
    TerminatingChars = aSrc.TerminatingChars;
    AllowBlankToken = aSrc.AllowBlankToken;
}

// Leaves type, match string and parent alone. MatchStr has to be computed after this call, since
// CalcMatchStr reads the start and text set here.
void TCodeCompContext::CopyFrom(const TCssTokenSpan& aToken, const TCodeCompTextReader& aText)
{
    TargetStart = aToken.StartPos;
    TargetEnd = aToken.EndPos;
    TargetToken = aText(TargetStart, TargetEnd);
}

// Positions stay in the token's own numbering, so aText must read the same text the token was cut
// from.
void TCodeCompContext::CopyFrom(const TZoHtmlToken& aToken, const TCodeCompTextReader& aText)
{
    TargetStart = aToken.StartPos;
    TargetEnd = aToken.EndPos;
    TargetToken = aText(TargetStart, TargetEnd);
}

bool TCodeCompContext::IsValid() const
{
    // A default context fails here through its start of -1, even if blank targets are allowed.
    return (HasNonWhitespace(TargetToken) || AllowBlankToken) && TargetStart >= 0 &&
           TargetEnd >= TargetStart;
}

// ---- Items ---------------------------------------------------------------------------------

void TCodeCompItem::ResolveCaretMark()
{
    const std::size_t at = Content.find("$1");
    if (at == std::string::npos) {
        // Also resets a position found earlier, so calling this again on content whose marks are
        // gone loses the caret.
        CaretPos = 0;
        return;
    }
    // For "a($1)$1" the mark is at 2, so the caret index is 3 and the content becomes "a()".
    // Nothing is removed ahead of the first mark, so the index holds for the new content as well.
    CaretPos = Utf8Length(std::string_view(Content).substr(0, at)) + 1;
    std::string out;
    out.reserve(Content.size());
    for (std::size_t i = 0; i < Content.size();) {
        // At the last character compare sees one character only, which cannot equal "$1", so no
        // bounds test is needed.
        if (Content.compare(i, 2, "$1") == 0) {
            i += 2;
            continue;
        }
        out += Content[i++];
    }
    Content = std::move(out);
}

void TCodeCompItemList::SortCodeCompItems(std::string_view aPrefix)
{
    // Duplicates go first, keeping the first of each name and content.
    std::set<std::pair<std::string, std::string>> seen;
    // Kept items are moved here, which leaves the list's own elements hollow until the final
    // assign replaces them.
    std::vector<TCodeCompItem> unique;
    unique.reserve(size());
    for (TCodeCompItem& item : *this)
        if (seen.emplace(item.Name, item.Content).second)
            unique.push_back(std::move(item));
    std::stable_sort(unique.begin(), unique.end(),
                     [](const TCodeCompItem& aL, const TCodeCompItem& aR) {
                         return LessFolded(aL.Name, aR.Name);
                     });
    // A stable partition keeps the name order inside both groups and drops nothing. With prefix
    // "bo", the sorted align, Border, bottom becomes Border, bottom, align.
    if (!aPrefix.empty())
        std::stable_partition(unique.begin(), unique.end(), [aPrefix](const TCodeCompItem& aItem) {
            return StartsWithFolded(aItem.Name, aPrefix);
        });
    assign(std::make_move_iterator(unique.begin()), std::make_move_iterator(unique.end()));
}

// ---- Manager -------------------------------------------------------------------------------

TCodeCompMgr& TCodeCompMgr::Inst()
{
    // Created on the first call and shared by all callers afterwards.
    static TCodeCompMgr instance;
    return instance;
}

void TCodeCompMgr::RegisterCodeCompProvder(std::shared_ptr<const ICodeCompItemsProvider> aProvider)
{
    // Compares pointers, not content: two separate objects of one class both register and both add
    // their items.
    if (!aProvider ||
        std::find(FProviders.begin(), FProviders.end(), aProvider) != FProviders.end())
        return;
    FProviders.push_back(std::move(aProvider));
}

bool TCodeCompMgr::QueryCodeCompItems(const TCodeCompContext& aToken, const ICodeEditor* aEdtr,
                                      TCodeCompItemList& aItems, bool aSort) const
{
    // The providers' return values are ignored and aItems is not cleared, so items the caller put
    // in beforehand are sorted along and count for the result.
    for (const auto& provider : FProviders)
        provider->QueryCodeCompItems(aToken, aEdtr, aItems);
    if (aSort)
        aItems.SortCodeCompItems(aToken.MatchStr);
    return !aItems.empty();
}

// ---- CSS -----------------------------------------------------------------------------------

const TCssTokenSpan* GetCssTokenByPos(const THclCSSTokenList& aList, int aCharPos, int& aTokenIdx)
{
    const std::vector<TCssTokenSpan>& tokens = aList.Tokens;
    // Tokens tile the text in order: the first whose end reaches the position holds it.
    const auto it = std::lower_bound(
        tokens.begin(), tokens.end(), aCharPos,
        [](const TCssTokenSpan& aToken, int aPos) { return aToken.EndPos < aPos; });
    // Covers a position past the last token and one before the found token, such as 0 when tokens
    // start at 1.
    if (it == tokens.end() || it->StartPos > aCharPos) {
        aTokenIdx = static_cast<int>(tokens.size());
        return nullptr;
    }
    aTokenIdx = static_cast<int>(it - tokens.begin());
    // Points into aList.Tokens, so it holds only until that vector changes.
    return &*it;
}

// The order of the tests matters: address in url(), comment, function parameter, property value,
// property name, else cttUnknown. In "a{color:re" with the caret at the end, aCharPos is 11 and p
// is 10; the token "re" spans 9 to 10, the scan back meets the colon inside a block, the parent
// becomes "color" and the match string "re".
bool ParseCssCodeCompleteContext(const THclCSSTokenList& aList, const TCodeCompTextReader& aText,
                                 int aCharPos, TCodeCompContext& aCCContext)
{
    aCCContext = TCodeCompContext();
    // The character just left of the caret. At the start of the text this is 0, which no token
    // holds.
    const int p = aCharPos - 1;
    int idx = 0;
    const TCssTokenSpan* token = GetCssTokenByPos(aList, p, idx);
    if (!token || token->EndPos < token->StartPos)
        return false;
    const std::vector<TCssTokenSpan>& tokens = aList.Tokens;

    // A caret still within the word before "(" fails here and falls through to the general cases.
    if (token->CType == ctURI && ParseUriParam(*token, aText, p, aCharPos, aCCContext))
        return true;

    // A value belongs to a colon only if no brace or semicolon lies between; a name must not have
    // a colon or "}" between it and the "{" or ";" it follows.
    static constexpr TCSSTokenType valueBreak[] = {ctBlockStart, ctBlockEnd, ctSemicolon};
    static constexpr TCSSTokenType nameBreak[] = {ctBlockEnd, ctColon};
    int colon = -1;
    if (token->CType == ctComment) {
        aCCContext.TargetTokenType = cttComment;
    } else if (IsInsideFunctionParamsRange(tokens, idx)) {
        aCCContext.TargetTokenType = cttCssFuncParam;
        aCCContext.TerminatingChars = ",()";
        // Takes the nearest function token before the caret's token; if there is none, the context
        // simply has no parent.
        if (const int fn = FindBackType(tokens, idx - 1, ctFunction); fn >= 0) {
            auto parent = std::make_unique<TCodeCompContext>();
            parent->TargetTokenType = cttCssFuncName;
            parent->CopyFrom(tokens[static_cast<std::size_t>(fn)], aText);
            parent->MatchStr = parent->CalcMatchStr(p);
            aCCContext.Parent = std::move(parent);
        }
    } else if ((colon = ScanBackFor(tokens, idx, ctColon, valueBreak)) >= 0 &&
               IsInsideBlock(tokens, colon)) {
        aCCContext.TargetTokenType = cttCssPropValue;
        aCCContext.TerminatingChars = ";}(";
        // Going back to the nearest identifier skips any space between the property name and its
        // colon.
        if (const int name = FindBackType(tokens, colon - 1, ctIdent); name >= 0) {
            auto parent = std::make_unique<TCodeCompContext>();
            parent->TargetTokenType = cttCssPropName;
            parent->CopyFrom(tokens[static_cast<std::size_t>(name)], aText);
            parent->MatchStr = parent->CalcMatchStr(p);
            aCCContext.Parent = std::move(parent);
        }
        // Makes the blank after "color: " a valid place to complete. On the colon itself the
        // target is blank too, but the flag stays off and IsValid is false.
        if (token->CType == ctSpace)
            aCCContext.AllowBlankToken = true;
    } else if (ScanBackFor(tokens, idx, ctBlockStart, nameBreak) >= 0 ||
               ScanBackFor(tokens, idx, ctSemicolon, nameBreak) >= 0) {
        // The first scan serves the first declaration after "{", the second those after a ";". In
        // "a{b:c;" the first scan breaks at the colon, while the second succeeds on the semicolon
        // at once.
        aCCContext.TargetTokenType = cttCssPropName;
        aCCContext.TerminatingChars = ":;}";
    }

    // Runs after classification because it sets span and text without touching the type; a
    // separator's text is then blanked again. True is returned even when the type stayed
    // cttUnknown, so callers must look at the type.
    aCCContext.CopyFrom(*token, aText);
    if (IsBlankCssToken(token->CType))
        MakeBlankTarget(aCCContext, aCharPos);
    else
        aCCContext.MatchStr = aCCContext.CalcMatchStr(p);
    return true;
}

// ---- HTML ----------------------------------------------------------------------------------

bool ParseStartTagCodeCompleteContext(const std::vector<TZoHtmlToken>& aTokens,
                                      std::string_view aTagText, int aRelPos,
                                      TCodeCompContext& aCCContext)
{
    aCCContext = TCodeCompContext();
    const TCodeCompTextReader text = MakeCodeCompTextReader(aTagText);
    // Tokens tile the tag's text in order.
    const auto it =
        std::lower_bound(aTokens.begin(), aTokens.end(), aRelPos,
                         [](const TZoHtmlToken& aToken, int aPos) { return aToken.EndPos < aPos; });
    // On failure the context has already been reset to its defaults.
    if (it == aTokens.end() || it->StartPos > aRelPos || it->Name.empty())
        return false;
    const TZoHtmlToken& token = *it;
    const std::size_t idx = static_cast<std::size_t>(it - aTokens.begin());
    const TZoHtmlTokenType type = token.TokenType;

    // Token 0 is the "<" and token 1 the name or a space. Blank is allowed so that tag names can
    // be offered straight after "<".
    if (idx <= 1 && (type == htLessThan || type == htIdent || type == htSpace)) {
        aCCContext.TargetTokenType = cttHtmlStartTagName;
        aCCContext.AllowBlankToken = true;
    } else if (type == htDblQuote || type == htSingleQuote || type == htStringValue) {
        aCCContext.TargetTokenType = cttHtmlTagAttrValue;
        // Starts at the token before the caret's and goes down to 0; the nearest identifier is
        // taken as the attribute's name.
        for (std::size_t i = idx; i-- > 0;) {
            if (aTokens[i].TokenType == htIdent) {
                auto parent = std::make_unique<TCodeCompContext>();
                parent->TargetTokenType = cttHtmlTagAttrName;
                parent->CopyFrom(aTokens[i], text);
                parent->MatchStr = parent->CalcMatchStr(aRelPos);
                aCCContext.Parent = std::move(parent);
                break;
            }
        }
        // One character assigned, not a one-character literal: GCC 12 at -O3 takes the
        // literal's copy for an overlapping one (-Wrestrict).
        if (idx > 0)
            aCCContext.TerminatingChars.assign(
                1, aTokens[idx - 1].TokenType == htDblQuote ? '"' : '\'');
    } else if (type == htIdent || type == htSpace) {
        aCCContext.TargetTokenType = cttHtmlTagAttrName;
        aCCContext.TerminatingChars.assign(1, '=');
        // THtmlCodeCompItemsProvider reads this parent's text as the tag name. When token 1 is no
        // identifier there is no parent, and that provider offers no attributes.
        if (aTokens.size() > 1 && aTokens[1].TokenType == htIdent) {
            auto parent = std::make_unique<TCodeCompContext>();
            parent->TargetTokenType = cttHtmlTagAttrName;
            parent->CopyFrom(aTokens[1], text);
            parent->MatchStr = parent->CalcMatchStr(aRelPos);
            aCCContext.Parent = std::move(parent);
        }
        if (type == htSpace)
            aCCContext.AllowBlankToken = true;
    }

    aCCContext.CopyFrom(token, text);
    // The blank position set here is relative to the tag; ParseInPiece replaces it with the
    // caret's position in the whole text.
    if (type == htLessThan || type == htEqual || type == htSpace || type == htDblQuote ||
        type == htSingleQuote)
        MakeBlankTarget(aCCContext, aRelPos);
    else
        aCCContext.MatchStr = aCCContext.CalcMatchStr(aRelPos);
    return true;
}

bool THtmlCodeCompContextParser::ParseCodeCompleteContext(TCodeCompContext& aCCContext,
                                                          int aCharPos,
                                                          const TCodeCompTextReader& aText,
                                                          const TZoHtmlNodeList& aModel,
                                                          int aUnchangedChars)
{
    aCCContext = TCodeCompContext();
    if (aUnchangedChars != ModelIsCurrent) {
        // Typed since the model was made: the tag is read from the text as it stands.
        const TStartTagAtCaret tag = FindStartTagAtCaret(aModel, aUnchangedChars, aCharPos, aText);
        return tag.Kind == TTagAtCaret::InTag &&
               ParseInPiece(aCCContext, aCharPos, tag.Start, tag.Text);
    }
    const TZoHtmlNode* node = aModel.FindNodeByPos(aCharPos, {});
    // PosEnd lies one past the node's last character, so an empty node has nothing to read, and
    // the read below stops at PosEnd - 1.
    if (!node || node->PosEnd <= node->PosStart)
        return false;
    // Only the piece's own characters are read: a tag, or a "<" being typed.
    const std::string source = aText(node->PosStart, node->PosEnd - 1);
    // A lone "<" is held by the model as text, not as a tag, yet tag names should be offered
    // there.
    const bool typingTag = node->IsText() && TrimZoWhiteSpace(source) == "<";
    if (!node->IsStartTag() && !typingTag)
        return false;
    return ParseInPiece(aCCContext, aCharPos, node->PosStart, source);
}

bool THtmlCodeCompContextParser::ParseInPiece(TCodeCompContext& aCCContext, int aCharPos,
                                              int aPieceStart, const std::string& aPieceText)
{
    // The token buffer and the lexer are members reused between calls, so the tokens of the
    // previous tag must go first.
    FTokens.clear();
    FLexer.SetInputString(aPieceText);
    for (;;) {
        const bool more = FLexer.NextToken();
        // Trailing white space can arrive together with the end signal. Without keeping it, the
        // caret after "<div " would stand on no token and get no attributes.
        if (more || (FLexer.Token.TokenType == htSpace && !FLexer.Token.Name.empty()))
            FTokens.push_back(FLexer.Token);
        if (!more)
            break;
    }
    // For a piece starting at 20 with text "<div cl" and the caret at its end, aCharPos is 27 and
    // the relative position 7. The target "cl" at 6 to 7 then shifts by 19 to 25 to 26.
    const bool result =
        ParseStartTagCodeCompleteContext(FTokens, aPieceText, aCharPos - aPieceStart, aCCContext);
    if (!aCCContext.TargetToken.empty()) {
        aCCContext.TargetStart += aPieceStart - 1;
        aCCContext.TargetEnd += aPieceStart - 1;
    } else {
        aCCContext.TargetStart = aCharPos;
        aCCContext.TargetEnd = aCharPos;
    }
    // The parent was cut from the same piece, so it needs the same shift; the reader builds one
    // parent level at most.
    if (aCCContext.Parent && !aCCContext.Parent->TargetToken.empty()) {
        aCCContext.Parent->TargetStart += aPieceStart - 1;
        aCCContext.Parent->TargetEnd += aPieceStart - 1;
    }
    return result;
}

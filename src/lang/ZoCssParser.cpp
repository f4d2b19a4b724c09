/*
 * Splits style sheet text into pieces with a state machine that can stop and resume at piece
 * boundaries. PrepareParsing has to run first: it copies the source into FWork and resets the
 * state. ParseNextPiece then calls the scan method of the current mode until one reports a piece
 * or the text runs out. ScanGroup hands over to ScanPrelude at "@" and to ScanRule at the "{"
 * after a selector, and both hand back to it. Texts are cut from FWork, where comments get
 * blanked, while positions are counted on the untouched FSource, so blanking must keep byte
 * offsets equal in both.
 */
#include "lang/ZoCssParser.h"

#include "lang/ZoCssScan.h"
#include "lang/ZoRegex.h"

#include <array>
#include <cstring>

namespace {

// Bytes that need no decision while a piece is being gathered: they neither start nor
// end anything. Everything else (structure, quotes, escapes, comment markers, control
// characters, the first byte of U+0085 and U+00A0) goes through the parser's switch.
constexpr std::array<bool, 256> MakeQuietWhileGathering()
{
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 256; ++c)
        table[c] = true;
    // White space is quiet inside a piece because EndPiece trims it at the end. The other control
    // characters stay false, so that SkipsAsSpace sees them and sets FPieceHasCtl.
    for (int c = 0x09; c <= 0x0D; ++c)
        table[c] = true;
    for (unsigned char c :
         {'{', '}', ':', ';', '(', ')', '[', ']', '"', '\'', '\\', '/', '*', '!', '@'})
        table[c] = false;
    table[0xC2] = false;
    return table;
}
constexpr auto kQuietGathering = MakeQuietWhileGathering();

// CurrMedia returns a reference, so the "no query" answer needs a string that outlives the call.
const std::string kNoMedia;

} // namespace

TZoCssParser::TZoCssParser() = default;

void TZoCssParser::SetSourceCSSText(std::string_view aText)
{
    // Stores just the view; FWork and FCounter keep the previous text until PrepareParsing runs.
    FSource = aText;
}

const std::string& TZoCssParser::CurrMedia() const
{
    if (FGroups.empty() || FGroups.back() < 0)
        return kNoMedia;
    // The reference points into a vector that may reallocate when a later "@media" opens, so copy
    // the text to keep it across calls of ParseNextPiece.
    return FMediaTexts[static_cast<std::size_t>(FGroups.back())];
}

bool TZoCssParser::PrepareParsing()
{
    if (IsCancelled())
        return false;
    FWork.assign(FSource.data(), FSource.size());
    FCounter.Reset(FSource);
    FIdx = 0;
    FMode = mGroup;
    FDecl = dsNone;
    FDeclStarted = false;
    FSelector = false;
    FMediaQuery = false;
    FEnded = false;
    FAtRule = akOther;
    // In FPending this kind means that no piece is owed; it can serve as the marker because no
    // scan reports it.
    FPending = cptFileStart;
    FParenDepth = 0;
    FBracketDepth = 0;
    FPieceStart = 0;
    FPieceHasCtl = false;
    FCurrPieceType = cptFileStart;
    FCurrCharIdx = 0;
    FCurrText = {};
    FMediaTexts.clear();
    FGroups.clear();
    return true;
}

bool TZoCssParser::ParseNextPiece()
{
    // An owed piece goes out before the end and cancel checks, so a value end is still followed by
    // its rule end.
    if (FPending != cptFileStart) {
        const TCssPieceType pending = FPending;
        FPending = cptFileStart;
        ReportAt(pending, FPendingByte);
        return true;
    }
    if (FEnded || IsCancelled())
        return false;
    for (;;) {
        TStep step = stEnd;
        switch (FMode) {
        case mGroup:
            step = ScanGroup();
            break;
        case mPrelude:
            step = ScanPrelude();
            break;
        case mRule:
            step = ScanRule();
            break;
        }
        // A step of stModeChanged falls through both tests and goes round again with the new
        // mode's scan method.
        if (step == stPiece)
            return true;
        if (step == stEnd)
            return FinishText();
    }
}

// The text ran out: whatever is still open ends where the text ends.
bool TZoCssParser::FinishText()
{
    FEnded = true;
    const std::size_t end = FWork.size();
    if (FMode == mRule) {
        FMode = mGroup;
        if (FDecl == dsValue) {
            FDecl = dsNone;
            EndPiece(cptAttrValueEnd, end);
            // One call reports one piece, so the rule end waits in FPending for the next call.
            FPending = cptRuleEnd;
            FPendingByte = end;
            return true;
        }
        // A name without a value gets no end piece: "a{b" reports the start of "b" and then the
        // rule end.
        FDecl = dsNone;
        ReportAt(cptRuleEnd, end);
        return true;
    }
    // A selector whose block never came is closed by a rule end alone, without cptSelectorEnd.
    if (FMode == mGroup && FSelector) {
        FSelector = false;
        ReportAt(cptRuleEnd, end);
        return true;
    }
    return false;
}

void TZoCssParser::BeginPiece(TCssPieceType aType, std::size_t aFrom)
{
    FPieceStart = aFrom;
    // Control characters skipped before the piece may have set this flag, and they are not part of
    // its text.
    FPieceHasCtl = false;
    FCurrPieceType = aType;
    FCurrCharIdx = FCounter.PosOf(aFrom);
    FCurrText = {};
}

// Ends the piece being gathered at the terminator aEnd, moved back over the white space
// directly before it.
void TZoCssParser::EndPiece(TCssPieceType aType, std::size_t aEnd)
{
    const char* w = FWork.data();
    std::size_t end = aEnd;
    // For "a {" the piece starts at 0 and aEnd is 2; the space is dropped, end becomes 1, and the
    // reported position is 2.
    while (end > FPieceStart) {
        const auto last = static_cast<unsigned char>(w[end - 1]);
        if (TZoCssScan::IsAsciiSpace(last)) {
            // The byte before is checked too, since 0xA0 also ends "à" (C3 A0), which trimming
            // would cut in half. Only after 0xC2 are these bytes U+0085 or U+00A0.
            --end;
        } else if ((last == 0x85 || last == 0xA0) && end - 1 > FPieceStart &&
                   static_cast<unsigned char>(w[end - 2]) == 0xC2) {
            end -= 2;
        } else {
            break;
        }
    }
    FCurrPieceType = aType;
    FCurrCharIdx = FCounter.PosOf(end);
    std::string_view text(w + FPieceStart, end - FPieceStart);
    // Without control characters the text is a view straight into FWork; the filtered copy in
    // FTextBuf is made only when needed.
    if (FPieceHasCtl) {
        FTextBuf.clear();
        for (char ch : text) {
            const auto c = static_cast<unsigned char>(ch);
            if (c >= 0x20 || TZoCssScan::IsAsciiSpace(c))
                FTextBuf.push_back(ch);
        }
        text = FTextBuf;
    }
    FCurrText = text;
}

void TZoCssParser::ReportAt(TCssPieceType aType, std::size_t aByte)
{
    FCurrPieceType = aType;
    FCurrCharIdx = FCounter.PosOf(aByte);
    // Drops the text of the previous end piece, so that a piece without text does not show it.
    FCurrText = {};
}

void TZoCssParser::EnterRuleBody()
{
    FMode = mRule;
    FDecl = dsNone;
    FDeclStarted = false;
    FParenDepth = 0;
    FBracketDepth = 0;
}

void TZoCssParser::PushGroup(TAtRuleKind aKind)
{
    if (aKind == akMedia) {
        // FCurrText must hold the trimmed query by now. The texts stay in the vector after their
        // block closes, so the indices in FGroups remain valid.
        FMediaTexts.emplace_back(FCurrText);
        FGroups.push_back(static_cast<int>(FMediaTexts.size() - 1));
    } else {
        // Inherits the query around it: in "@media print{@supports (x){" FGroups holds 0 and 0,
        // and both levels answer "print".
        FGroups.push_back(FGroups.empty() ? -1 : FGroups.back());
    }
}

// White space, comments, strings, escapes and control characters read alike wherever
// they stand. Moves aAt past white space or a comment and returns true; otherwise sets
// aTextEnd to the end of the text that starts at aAt and returns false.
bool TZoCssParser::SkipsAsSpace(std::size_t& aAt, std::size_t& aTextEnd)
{
    const std::size_t n = FWork.size();
    const auto c = static_cast<unsigned char>(FWork[aAt]);
    // One byte is enough even for a longer character: its continuation bytes are above 0x20 and
    // read as more text.
    aTextEnd = aAt + 1;
    switch (c) {
    case '/':
        if (aAt + 1 < n && FWork[aAt + 1] == '*') {
            aAt = TZoCssScan::BlankComment(FWork, aAt);
            return true;
        }
        return false;
    case '*':
        if (aAt + 1 < n && FWork[aAt + 1] == '/') {
            FWork[aAt] = FWork[aAt + 1] = ' '; // a stray comment end
            aAt += 2;
            return true;
        }
        return false;
    case '"':
    case '\'':
        // Steps over the string as one unit, which keeps a ";" or "}" inside it away from the
        // callers' switches.
        aTextEnd = TZoCssScan::SkipString(FWork, aAt);
        return false;
    case '\\':
        // Takes the escaped byte along, so "\{" opens no block; a backslash that is the last byte
        // ends at n.
        aTextEnd = aAt + 2 <= n ? aAt + 2 : n;
        return false;
    case 0xC2:
        if (const std::size_t len = TZoCssScan::WideSpaceLen(FWork, aAt); len != 0) {
            aAt += len;
            return true;
        }
        return false;
    default:
        if (c <= 0x20) {
            if (!TZoCssScan::IsAsciiSpace(c) && c != ' ')
                FPieceHasCtl = true; // ignored, as control characters are
            ++aAt;
            return true;
        }
        return false;
    }
}

// Skips what needs no decision: white space between pieces, or also plain text while a
// piece is being gathered.
std::size_t TZoCssParser::SkipQuiet(std::size_t aAt, bool aGathering) const
{
    const char* w = FWork.data();
    const std::size_t n = FWork.size();
    // Between pieces only white space may be skipped, because the next other byte may start a
    // piece and has to reach the caller.
    if (aGathering) {
        while (aAt < n && kQuietGathering[static_cast<unsigned char>(w[aAt])])
            ++aAt;
    } else {
        while (aAt < n && TZoCssScan::IsAsciiSpace(static_cast<unsigned char>(w[aAt])))
            ++aAt;
    }
    return aAt;
}

// Between rules: at the top level or directly inside a group block.
TZoCssParser::TStep TZoCssParser::ScanGroup()
{
    const std::size_t n = FWork.size();
    std::size_t i = FIdx;
    for (;;) {
        i = SkipQuiet(i, FSelector);
        if (i >= n) {
            FIdx = n;
            return stEnd;
        }
        // A case that leaves the switch by break hands its byte to the code below as space or
        // text; continue means the byte is already dealt with.
        switch (FWork[i]) {
        case '{':
            if (FSelector) {
                FSelector = false;
                EndPiece(cptSelectorEnd, i);
                EnterRuleBody();
                FIdx = i + 1;
                return stPiece;
            }
            // A block without a selector is no rule the browser keeps.
            i = TZoCssScan::SkipBlock(FWork, i);
            continue;
        case '}':
            if (FGroups.empty())
                break; // a stray "}" at the top level is part of the next selector
            FGroups.pop_back();
            if (FSelector) {
                // The group closed under a selector that never got its block.
                FSelector = false;
                ReportAt(cptRuleEnd, i);
                FIdx = i + 1;
                return stPiece;
            }
            ++i;
            continue;
        case '@':
            if (FSelector)
                break;
            FIdx = StartAtRule(i);
            return stModeChanged;
        default:
            break;
        }
        std::size_t textEnd = 0;
        if (SkipsAsSpace(i, textEnd))
            continue;
        if (!FSelector) {
            FSelector = true;
            BeginPiece(cptSelectorStart, i);
            // Resumes after the whole first unit, so the inside of a string or escape that starts
            // a selector is not read as structure.
            FIdx = textEnd;
            return stPiece;
        }
        i = textEnd;
    }
}

// aAt is at "@". Reads the at-keyword and returns the offset after it.
std::size_t TZoCssParser::StartAtRule(std::size_t aAt)
{
    const std::size_t n = FWork.size();
    std::size_t j = aAt + 1;
    // A lone "@" gives an empty name, which matches no keyword and stays akOther.
    while (j < n && TZoCssScan::IsNameByte(static_cast<unsigned char>(FWork[j])))
        ++j;
    const std::string_view name(FWork.data() + aAt + 1, j - aAt - 1);
    static constexpr std::string_view kGroupRules[] = {
        "supports", "layer", "container", "scope", "starting-style", "document", "-moz-document"};
    FAtRule = akOther;
    if (TZoCssScan::EqualsAsciiNoCase(name, "media")) {
        FAtRule = akMedia;
    } else {
        for (std::string_view group : kGroupRules)
            if (TZoCssScan::EqualsAsciiNoCase(name, group))
                FAtRule = akGroup;
    }
    FMode = mPrelude;
    FMediaQuery = false;
    FParenDepth = 0;
    return j;
}

// After an at-keyword, up to the ";" or "{" that ends its prelude.
TZoCssParser::TStep TZoCssParser::ScanPrelude()
{
    const std::size_t n = FWork.size();
    std::size_t i = FIdx;
    for (;;) {
        i = SkipQuiet(i, FMediaQuery);
        if (i >= n) {
            FIdx = n;
            return stEnd;
        }
        switch (FWork[i]) {
        case ';':
            // In "@import url(a;b);" the first ";" is at depth 1 and belongs to the prelude; the
            // second ends the rule.
            if (FParenDepth != 0)
                break;
            // A statement at-rule ends at its first ";" outside quotes and parentheses.
            FMode = mGroup;
            FMediaQuery = false;
            FIdx = i + 1;
            return stModeChanged;
        case '{':
            // Taken at whatever depth, so an unclosed "(" in the prelude cannot hide the block.
            FParenDepth = 0;
            FMode = mGroup;
            if (FAtRule == akOther) {
                FIdx = TZoCssScan::SkipBlock(FWork, i);
                return stModeChanged;
            }
            FIdx = i + 1;
            if (FAtRule == akMedia && FMediaQuery) {
                FMediaQuery = false;
                // Must come before PushGroup, which copies the query from FCurrText.
                EndPiece(cptMediaNameEnd, i);
                PushGroup(akMedia);
                return stPiece;
            }
            // An "@media" without a query pushes this empty text, not the text of an earlier
            // piece.
            FCurrText = {};
            PushGroup(FAtRule);
            return stModeChanged;
        case '}':
            if (FGroups.empty())
                break;
            // The enclosing block closes before this at-rule got its own: drop it.
            FParenDepth = 0;
            FMode = mGroup;
            FMediaQuery = false;
            // Stays on the "}" so that ScanGroup reads it again and pops the enclosing group.
            FIdx = i;
            return stModeChanged;
        case '(':
            ++FParenDepth;
            break;
        case ')':
            if (FParenDepth != 0)
                --FParenDepth;
            break;
        default:
            break;
        }
        std::size_t textEnd = 0;
        if (SkipsAsSpace(i, textEnd))
            continue;
        if (FAtRule == akMedia && !FMediaQuery) {
            FMediaQuery = true;
            BeginPiece(cptMediaNameStart, i);
            FIdx = textEnd;
            return stPiece;
        }
        i = textEnd;
    }
}

// Inside a rule's block: declarations.
TZoCssParser::TStep TZoCssParser::ScanRule()
{
    const std::size_t n = FWork.size();
    std::size_t i = FIdx;
    for (;;) {
        i = SkipQuiet(i, FDecl == dsName || FDecl == dsValue || FDecl == dsOrphan);
        if (i >= n) {
            FIdx = n;
            return stEnd;
        }
        const bool nested = FParenDepth != 0 || FBracketDepth != 0;
        switch (FWork[i]) {
        case ':':
            // Inside parentheses or brackets a colon is text, as is the ";" below: "url(data:x;y)"
            // stays one value.
            if (nested)
                break;
            if (FDecl == dsName) {
                FDecl = dsAfterColon;
                EndPiece(cptAttrNameEnd, i);
                FIdx = i + 1;
                return stPiece;
            }
            if (FDecl == dsNone || FDecl == dsOrphan) {
                FDecl = dsOrphan;
                ++i;
                continue;
            }
            break; // a colon after the first one belongs to the value
        case ';': {
            if (nested)
                break;
            const TDeclState decl = FDecl;
            FDecl = dsNone;
            FDeclStarted = false;
            // Only a started value has an end to report; "b;" and "b:;" are dropped without one.
            if (decl == dsValue) {
                EndPiece(cptAttrValueEnd, i);
                FIdx = i + 1;
                return stPiece;
            }
            ++i;
            continue;
        }
        case '{': {
            const bool dropDecl = FDeclStarted;
            FDecl = dsNone;
            FDeclStarted = false;
            FParenDepth = 0;
            FBracketDepth = 0;
            const std::size_t after = TZoCssScan::SkipBlock(FWork, i);
            // In "a{b:hover{c:d}e:f}" the name "b" and the start of "hover" are already reported
            // when "{" comes, so cptNestedBlock revokes them; "e" then starts a new declaration.
            if (dropDecl) {
                ReportAt(cptNestedBlock, i);
                FIdx = after;
                return stPiece;
            }
            i = after;
            continue;
        }
        case '}': {
            const TDeclState decl = FDecl;
            FMode = mGroup;
            FDecl = dsNone;
            FDeclStarted = false;
            FParenDepth = 0;
            FBracketDepth = 0;
            FIdx = i + 1;
            if (decl == dsValue) {
                // The two ends can differ: in "a{b:c }" the value ends at position 6 and the rule
                // at 7.
                EndPiece(cptAttrValueEnd, i);
                FPending = cptRuleEnd;
                FPendingByte = i;
                return stPiece;
            }
            ReportAt(cptRuleEnd, i);
            return stPiece;
        }
        case '(':
            ++FParenDepth;
            break;
        case ')':
            // The depth is unsigned: going below 0 would wrap to a huge value and make each later
            // ";" look nested.
            if (FParenDepth != 0)
                --FParenDepth;
            break;
        case '[':
            ++FBracketDepth;
            break;
        case ']':
            if (FBracketDepth != 0)
                --FBracketDepth;
            break;
        case '!':
            if (FDecl == dsValue || FDecl == dsAfterColon) {
                if (const std::size_t after = TZoCssScan::MatchImportant(FWork, i); after != 0) {
                    // Blanks keep the offsets, and EndPiece trims them, so "b:c !important;" has
                    // the value "c". In "b:!important;" no value starts at all.
                    std::memset(FWork.data() + i, ' ', after - i);
                    i = after;
                    continue;
                }
            }
            break;
        default:
            break;
        }
        std::size_t textEnd = 0;
        if (SkipsAsSpace(i, textEnd))
            continue;
        if (FDecl == dsNone) {
            FDecl = dsName;
            FDeclStarted = true;
            BeginPiece(cptAttrNameStart, i);
            FIdx = textEnd;
            return stPiece;
        }
        if (FDecl == dsAfterColon) {
            FDecl = dsValue;
            BeginPiece(cptAttrValueStart, i);
            FIdx = textEnd;
            return stPiece;
        }
        i = textEnd;
    }
}

int TZoCssParser::PosOfFirstNoneNumber(std::string_view aStr)
{
    // Compiled once, on the first call, and shared by later ones.
    static const TZoRegex kNotNumber("[^\\p{N}.\\-]");
    TZoRegexMatch match;
    // A result of -1 does not prove a valid number: "1.2.3" has no other character either. For
    // "12px" the match is at "p" and the result is 3.
    if (aStr.empty() || !kNotNumber.Match(aStr, match))
        return -1;
    return match.CharIndex(match.Start()) + 1;
}

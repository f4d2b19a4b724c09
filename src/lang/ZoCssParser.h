#pragma once
// A pull parser over a style sheet or the content of an HTML style block. Each call of
// ParseNextPiece stops at the next piece boundary (the start or end of a media query, a
// selector, a property name or a property value, or the end of a rule) and reports its
// kind, its text and its position.
//
// Positions are 1-based code-point positions in the text exactly as it was given: a
// comment is read as white space of the same length and skipped at-rules are stepped
// over, so nothing before a piece ever moves it. An end piece reports the position just
// past the piece's last non-white character; a rule's end is the position of its "}".
//
// What the parser reads:
//  - style rules at the top level and inside "@media" blocks ("@media(" needs no space);
//    "@supports", "@layer", "@container", "@scope", "@starting-style" and "@document"
//    blocks are transparent (their rules are read, with the media query of the
//    enclosing "@media" block);
//  - every other at-rule is stepped over: up to its first ";" outside quotes and
//    parentheses when it meets one before "{" (statement at-rules such as "@charset",
//    "@import" or "@layer a, b;"), otherwise its whole "{...}" block;
//  - a "{...}" block nested inside a rule (CSS nesting) is stepped over as a unit, and the
//    declaration that was being read when it opened (its selector) is dropped;
//  - "!important" (any letter case, white space allowed after "!") reads as white space,
//    so values come without it, as the browser reports them; a colon after the first one
//    in a declaration belongs to the value ("filter: progid:X" has the value "progid:X");
//  - quoted strings are opaque: ";", ":", "{", "}" and comment markers inside them are
//    text. A string ends at its closing quote or, unclosed, at the end of its line.
// Unbalanced braces, parentheses and stray characters never raise: the text is absorbed
// into the nearest piece or dropped, parenthesis and bracket depths never fall below 0,
// and both are forgotten when a block opens or closes, so one stray "(" or ")" cannot
// change how the rest of the sheet is read.

#include "lang/ZoCharPosCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum TCssPieceType : int
{
    cptFileStart, // the kind after PrepareParsing, before the first piece
    cptFileEnd,   // never reported
    cptMediaNameStart,
    cptMediaNameEnd,
    cptSelectorStart,
    cptSelectorEnd,
    cptRuleStart, // never reported: a rule starts with its selector
    cptRuleEnd,   // the "}" that closes a rule, or the end of the text for an unclosed one
    cptAttrNameStart,
    cptAttrNameEnd,
    cptAttrValueStart,
    cptAttrValueEnd,
    // A nested "{...}" block was stepped over; the declaration reported since the last
    // ";" (if any) was really the block's selector and is to be dropped.
    cptNestedBlock,
};

class TZoCssParser
{
public:
    TZoCssParser();
    TZoCssParser(const TZoCssParser&) = delete;
    TZoCssParser& operator=(const TZoCssParser&) = delete;

    // The parser views aText, which must stay alive and unchanged until parsing is done;
    // a temporary string is refused at compile time for that reason.
    void SetSourceCSSText(std::string_view aText);
    void SetSourceCSSText(const char* aText) { SetSourceCSSText(std::string_view(aText)); }
    void SetSourceCSSText(std::string&&) = delete;
    std::string_view SourceCSSText() const { return FSource; }

    // Polled once per piece and during long skips; nullptr when nobody cancels.
    void SetCancelToken(const std::atomic<bool>* aCancel) { FCancel = aCancel; }
    bool IsCancelled() const { return FCancel && FCancel->load(std::memory_order_relaxed); }

    // Takes a private working copy of the text and resets the state. False when the
    // cancel token is already set.
    bool PrepareParsing();

    // Advances to the next piece boundary. False at the end of the text and when the
    // cancel token is set.
    bool ParseNextPiece();

    TCssPieceType CurrPieceType() const { return FCurrPieceType; }
    // The position of the current piece (see the header comment).
    int CurrCharIdx() const { return FCurrCharIdx; }
    // The text of the current end piece (selector, name or value trimmed at the right,
    // media query trimmed at both ends); comments inside it read as spaces and control
    // characters are left out. Valid until the next call of ParseNextPiece.
    std::string_view CurrText() const { return FCurrText; }
    // The query of the innermost enclosing "@media" block, trimmed; empty outside one.
    const std::string& CurrMedia() const;

    // 1-based index of the first character of aStr that is not a number character (a
    // Unicode number, "-" or "."); -1 when there is none or aStr is empty.
    static int PosOfFirstNoneNumber(std::string_view aStr);

private:
    enum TMode : uint8_t
    {
        mGroup,
        mPrelude,
        mRule
    };
    enum TDeclState : uint8_t
    {
        dsNone,       // between declarations
        dsName,       // a property name is being gathered
        dsAfterColon, // after the colon, before the value's first character
        dsValue,      // a value is being gathered
        dsOrphan,     // a colon without a name: what follows up to ";" is dropped
    };
    enum TAtRuleKind : uint8_t
    {
        akMedia,
        akGroup,
        akOther
    };
    enum TStep : uint8_t
    {
        stPiece,
        stModeChanged,
        stEnd
    };

    TStep ScanGroup();
    TStep ScanPrelude();
    TStep ScanRule();
    bool FinishText();
    bool SkipsAsSpace(std::size_t& aAt, std::size_t& aTextEnd);
    std::size_t SkipQuiet(std::size_t aAt, bool aGathering) const;
    std::size_t StartAtRule(std::size_t aAt);

    void BeginPiece(TCssPieceType aType, std::size_t aFrom);
    void EndPiece(TCssPieceType aType, std::size_t aEnd);
    void ReportAt(TCssPieceType aType, std::size_t aByte);
    void EnterRuleBody();
    void PushGroup(TAtRuleKind aKind);

    std::string_view FSource;
    std::string FWork; // the text with comments and "!important" blanked as they are met
    std::string FTextBuf;
    std::string_view FCurrText;
    TZoCharPosCounter FCounter;
    const std::atomic<bool>* FCancel = nullptr;

    std::size_t FIdx = 0;
    TMode FMode = mGroup;
    TDeclState FDecl = dsNone;
    bool FDeclStarted = false; // a name piece was reported since the last ";" or "{"
    bool FSelector = false;    // a selector is being gathered (group mode)
    bool FMediaQuery = false;  // a media query is being gathered (prelude mode)
    bool FEnded = false;
    TAtRuleKind FAtRule = akOther;
    TCssPieceType FPending = cptFileStart; // a second piece owed by the last character
    std::size_t FPendingByte = 0;
    uint32_t FParenDepth = 0;
    uint32_t FBracketDepth = 0;

    std::size_t FPieceStart = 0;
    bool FPieceHasCtl = false;

    TCssPieceType FCurrPieceType = cptFileStart;
    int FCurrCharIdx = 0;

    // Media queries of the enclosing "@media" blocks, and for each open group block the
    // index of the query that applies inside it (-1 for none).
    std::vector<std::string> FMediaTexts;
    std::vector<int> FGroups;
};

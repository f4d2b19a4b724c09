// The search core of find and replace, without widgets: it compiles a query once and finds
// its matches in a UTF-8 text line by line, for the find window, its background tasks,
// the code editors' find-next, the benchmark and the fuzz target.
//
// Lines end at CR LF, LF or CR; a line end at the very end of the text opens no further
// line, so an empty text has no lines at all. Every line is matched on its own: "^", "$"
// and look-arounds see the line's edges, never the neighbouring lines. Matches within a
// line run left to right without overlaps, and an empty match is followed by a search one
// code point further on. Where the pattern allows it the whole text is scanned in one go,
// which finds exactly the same matches: a match that would run over a line end is matched
// again within its line.
//
// A match, stack or heap limit reached is an outcome (TZoFindStatus::LimitHit, with its
// line), never "no match": the search of that text stops there.
//
// Offsets are UTF-8 bytes; MatchPositions gives code points (as the editor control counts)
// and UTF-16 units (as QString counts). Every function may run on any thread; a compiled
// pattern is shared by several threads at once.
#pragma once

#include "editors/FindNeedle.h"
#include "lang/ZoRegex.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// An empty query or a replacement that names a group the pattern does not have.
class EZoFindError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct TZoFindOptions
{
    bool WholeWordOnly = false;
    bool CaseSensitive = false;
    bool EnableRegEx = false;

    bool operator==(const TZoFindOptions&) const = default;
};

// One match: where it begins in its line and how long it is, in UTF-8 bytes.
struct TZoFindSpan
{
    int32_t BytePos = 0;
    int32_t ByteLen = 0;
};

// One line with at least one match; its matches are Matches[FirstMatch, FirstMatch + MatchCount).
struct TZoFindLine
{
    int32_t LineNo = 0; // 0-based, as the code editors count
    int32_t FirstMatch = 0;
    int32_t MatchCount = 0;
    int32_t ByteLen = 0;   // without its line end
    int64_t ByteStart = 0; // where the line begins in the text
};

enum class TZoFindStatus
{
    Complete,
    Cancelled, // the lines found so far are kept, but are not all of them
    LimitHit,  // the pattern was too complex for line LimitLineNo; the search stopped there
};

// The matching lines of one text, stored flat: a text may have millions of matches.
struct TZoFindResult
{
    std::vector<TZoFindLine> Lines;
    std::vector<TZoFindSpan> Matches;
    TZoFindStatus Status = TZoFindStatus::Complete;
    int32_t LimitLineNo = -1; // 0-based

    std::string_view LineText(std::string_view aText, const TZoFindLine& aLine) const
    {
        return aText.substr(static_cast<std::size_t>(aLine.ByteStart),
                            static_cast<std::size_t>(aLine.ByteLen));
    }
};

// A match's place in its line in the units others count, all 0-based.
struct TZoMatchPositions
{
    int CharPos = 0; // code points, one per byte that is not a UTF-8 continuation byte
    int CharLen = 0;
    int Utf16Pos = 0; // UTF-16 units of the line decoded as a QString
    int Utf16Len = 0;

    bool operator==(const TZoMatchPositions&) const = default;
};
TZoMatchPositions MatchPositions(std::string_view aLine, TZoFindSpan aSpan);

// A query compiled once, on the thread that reports errors, and then shared read-only.
class TZoFindPattern
{
public:
    // aQuery is UTF-8, as typed. Raises EZoFindError for an empty query and EZoRegexError,
    // with PCRE2's message, for a regular expression that does not compile.
    TZoFindPattern(std::string_view aQuery, const TZoFindOptions& aOptions);

    const std::string& Query() const { return FQuery; }
    const TZoFindOptions& Options() const { return FOptions; }
    // The pattern a line is matched with (literal text escaped, whole words wrapped).
    const TZoRegex& LineRegex() const { return FLineRegex; }
    // Whether the whole text may be scanned at once with the same results.
    bool ScansWholeText() const { return FTextRegex != nullptr; }
    const TZoRegex* TextRegex() const { return FTextRegex.get(); }
    // A literal every match holds: only the lines that hold it are matched.
    const TZoFindNeedle* Needle() const { return FNeedle ? &*FNeedle : nullptr; }
    // The needle's occurrences are the matches themselves (literal queries).
    bool NeedleIsTheMatch() const { return FNeedleIsTheMatch; }
    // A literal query with a line end in it: no line can hold it.
    bool NeverMatches() const { return FNeverMatches; }

    static std::string EscapeLiteral(std::string_view aText);
    // Whether matching a regular expression over a whole text finds what matching each
    // line does, once matches over line ends are matched again within their line: true
    // unless the pattern looks beyond its match or prunes its own backtracking (look-arounds,
    // \A \z \Z \G \K, atomic groups, possessive quantifiers, verbs). Errs towards false.
    static bool IsSafeForWholeText(std::string_view aRegex);

private:
    std::string FQuery;
    TZoFindOptions FOptions;
    TZoRegex FLineRegex;
    std::unique_ptr<TZoRegex> FTextRegex;
    std::optional<TZoFindNeedle> FNeedle;
    bool FNeedleIsTheMatch = false;
    bool FNeverMatches = false;
};
using TZoFindPatternPtr = std::shared_ptr<const TZoFindPattern>;

// Every matching line of aText. aCancel, when given, is polled between lines and matches.
TZoFindResult FindInText(const TZoFindPattern& aPattern, std::string_view aText,
                         const std::atomic<bool>* aCancel = nullptr);

// The replacement text: with regular expressions on, "$1", "${1}" and "${name}" insert a
// group's text and "$$" a "$"; every other character, and the whole text with regular
// expressions off, is inserted as it stands (white space included).
class TZoReplacement
{
public:
    // Raises EZoFindError when the text names a group that aPattern does not have.
    TZoReplacement(const TZoFindPattern& aPattern, std::string_view aText);

    bool HasGroupRefs() const { return FHasGroupRefs; }
    // The replacement for one match found by the pattern this was made for.
    void AppendExpanded(std::string& aOut, const TZoRegexMatch& aMatch) const;

private:
    struct TPart
    {
        std::string Literal;
        int Group = -1; // the group whose text follows the literal; -1 none
    };
    std::vector<TPart> FParts;
    bool FHasGroupRefs = false;
};

// One span of the text to replace, in bytes of the whole text.
struct TZoTextEdit
{
    int64_t BytePos = 0;
    int64_t ByteLen = 0;
    std::string Text;
};

// The edits that replace every match of aPattern in aText (matched exactly as FindInText
// does), first to last; aEdits is left empty unless the status is Complete.
TZoFindStatus PlanReplacements(const TZoFindPattern& aPattern, const TZoReplacement& aReplacement,
                               std::string_view aText, std::vector<TZoTextEdit>& aEdits,
                               int32_t* aLimitLineNo = nullptr);
// The same for the matches of one line of aText (0-based aLineNo); empty when it has none or
// the text has no such line.
TZoFindStatus PlanLineReplacements(const TZoFindPattern& aPattern,
                                   const TZoReplacement& aReplacement, std::string_view aText,
                                   int32_t aLineNo, std::vector<TZoTextEdit>& aEdits);

struct TZoFindNextResult
{
    TZoFindStatus Status = TZoFindStatus::Complete;
    bool Found = false;
    int64_t BytePos = 0; // in the whole text
    int64_t ByteLen = 0;
    int32_t LineNo = -1; // of the match, or of the line where a limit was reached
};
// The first match, in the order FindInText lists them, that begins at aFromByte or later.
// With aSkipEmptyAtFrom an empty match right at aFromByte is passed over, so that repeated
// calls from the end of the last match move on.
TZoFindNextResult FindNextInText(const TZoFindPattern& aPattern, std::string_view aText,
                                 int64_t aFromByte, bool aSkipEmptyAtFrom);

#pragma once
// The one way the language library runs regular expressions: PCRE2 in UTF mode with
// Unicode classes (\w, \d, \s and [:alpha:] follow Unicode), JIT-compiled when the
// platform allows it, and bounded by match limits.
//
// Match and IsMatch report a pattern that exceeds a limit as "no match": a pathological
// pattern on an unlucky text must cost a little time, never a hang or an exception in a
// parse task. Search tells the two apart, for callers that must say so (find and replace).
// The JIT gets a stack of its own per thread, so that ordinary patterns on megabyte lines
// do not run out of it.
// Subjects may hold malformed UTF-8 (the editor text is whatever the file held); such
// bytes match nothing, not even ".", but never make a match fail as a whole.
//
// Offsets in results are byte offsets into the subject; CharIndex converts them to
// 0-based code-point indexes, the unit every position in the program is counted in.

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;

// Raised for a pattern that does not compile; never raised while matching.
class EZoRegexError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum TZoRegexOption : unsigned
{
    roNone = 0,
    roCaseless = 1 << 0,  // letter case ignored (Unicode case folding)
    roMultiline = 1 << 1, // ^ and $ also match at line starts and ends
    roDotAll = 1 << 2,    // "." also matches line breaks
    roExtended = 1 << 3,  // white space and # comments in the pattern are ignored
    roAnchored = 1 << 4,  // a match must begin at the start offset
    roAnyCrLf = 1 << 5,   // CR, LF and CR LF all end a line (for ^, $ and ".")
};

enum class TZoMatchOutcome
{
    Matched,
    NoMatch,
    LimitHit, // a match, stack or heap limit was reached before an answer was known
};

// The outcome of one match: which parts of the subject the pattern and its groups took.
// It views the subject passed to TZoRegex::Match, which must outlive the queries.
// Reusing one object for many matches reuses its match storage.
class TZoRegexMatch
{
public:
    TZoRegexMatch();
    ~TZoRegexMatch();
    TZoRegexMatch(TZoRegexMatch&&) noexcept;
    TZoRegexMatch& operator=(TZoRegexMatch&&) noexcept;
    TZoRegexMatch(const TZoRegexMatch&) = delete;
    TZoRegexMatch& operator=(const TZoRegexMatch&) = delete;

    bool Matched() const { return FGroupCount > 0; }
    // 1 + the number of capture groups of the pattern once matched; 0 before.
    int GroupCount() const { return FGroupCount; }
    // False for a group that did not take part in the match (or does not exist).
    bool GroupMatched(int aGroup) const;
    // Byte offsets; std::string_view::npos for a group that did not take part.
    std::size_t GroupStart(int aGroup) const;
    std::size_t GroupEnd(int aGroup) const;
    std::string_view Group(int aGroup) const;

    std::size_t Start() const { return GroupStart(0); }
    std::size_t End() const { return GroupEnd(0); }
    std::string_view Text() const { return Group(0); }

    // 0-based code-point index of a byte offset into the matched subject.
    int CharIndex(std::size_t aByteOffset) const;

private:
    friend class TZoRegex;
    struct TMatchDataDeleter
    {
        void operator()(pcre2_real_match_data_8* aData) const;
    };

    std::unique_ptr<pcre2_real_match_data_8, TMatchDataDeleter> FData;
    std::string_view FSubject;
    int FGroupCount = 0;
    int FCapacity = 0; // pairs the match storage holds
};

// A compiled pattern. Compiling is the costly part: keep the object and match it many
// times. Matching does not change it, so one object may serve several threads at once
// as long as each thread uses its own TZoRegexMatch.
class TZoRegex
{
public:
    explicit TZoRegex(std::string_view aPattern, unsigned aOptions = roNone);
    ~TZoRegex();
    TZoRegex(TZoRegex&&) noexcept;
    TZoRegex& operator=(TZoRegex&&) noexcept;
    TZoRegex(const TZoRegex&) = delete;
    TZoRegex& operator=(const TZoRegex&) = delete;

    const std::string& Pattern() const { return FPattern; }
    int CaptureCount() const { return FCaptureCount; }
    bool IsJitCompiled() const { return FJit; }

    // First match at or after aStartByte. False for no match, for a start offset past the
    // end, and when the match limits were reached.
    bool Match(std::string_view aSubject, TZoRegexMatch& aMatch, std::size_t aStartByte = 0) const;
    bool IsMatch(std::string_view aSubject, std::size_t aStartByte = 0) const;
    // As Match, but a limit reached is an outcome of its own rather than "no match".
    TZoMatchOutcome Search(std::string_view aSubject, TZoRegexMatch& aMatch,
                           std::size_t aStartByte = 0) const;
    // The number of the named group; -1 when the pattern has no group of that name.
    int GroupNumber(std::string_view aName) const;

    // Every match from left to right without overlaps; an empty match is followed by a
    // search one character further on. Stops early when aOnMatch returns false.
    void ForEachMatch(std::string_view aSubject,
                      const std::function<bool(const TZoRegexMatch&)>& aOnMatch) const;

    // Every match replaced by aReplacement, taken literally ("$1" is two characters).
    std::string ReplaceAll(std::string_view aSubject, std::string_view aReplacement) const;

private:
    struct TCodeDeleter
    {
        void operator()(pcre2_real_code_8* aCode) const;
    };

    std::unique_ptr<pcre2_real_code_8, TCodeDeleter> FCode;
    std::string FPattern;
    int FCaptureCount = 0;
    bool FJit = false;
};

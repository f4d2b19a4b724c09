#include "editors/FindEngine.h"

#include "lang/ZoStrUtils.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Walks the lines of a text: CR LF, LF or CR ends one; a line exists wherever one begins
// before the end of the text.
class TLineCursor
{
public:
    TLineCursor(std::string_view aText, std::size_t aStart, int32_t aLineNo)
        : FText(aText), FStart(aStart), FLineNo(aLineNo)
    {
        FindEnd();
    }

    bool Exists() const { return FStart < FText.size(); }
    std::size_t Start() const { return FStart; }
    std::size_t End() const { return FEnd; }
    std::size_t NextStart() const { return FNextStart; }
    int32_t LineNo() const { return FLineNo; }
    std::string_view Text() const { return FText.substr(FStart, FEnd - FStart); }

    void Next()
    {
        FStart = FNextStart;
        ++FLineNo;
        FindEnd();
    }

    // Moves on to the line whose text or line end holds aPos; false when aPos lies after
    // the text's last line end.
    bool AdvanceTo(std::size_t aPos)
    {
        if (aPos >= FNextStart && FNextStart < FText.size() && !HasCr()) {
            // Only LF ends lines here: count them in bulk and start at the last one.
            const std::size_t pos = std::min(aPos, FText.size());
            const std::string_view between = FText.substr(FNextStart, pos - FNextStart);
            const std::size_t lastLf = between.rfind('\n');
            FLineNo += 1 + static_cast<int32_t>(CountByte(between, '\n'));
            FStart = lastLf == std::string_view::npos ? FNextStart : FNextStart + lastLf + 1;
            FindEnd();
        }
        while (aPos >= FNextStart && FNextStart < FText.size())
            Next();
        return aPos < FNextStart || (aPos == FEnd && Exists());
    }

private:
    bool HasCr()
    {
        if (FHasCr < 0)
            FHasCr = std::memchr(FText.data() + FStart, '\r', FText.size() - FStart) != nullptr;
        return FHasCr != 0;
    }

    std::size_t Find(char aChar, std::size_t& aCache) const
    {
        if (aCache == kUnknown || (aCache < FStart && aCache != FText.size())) {
            const void* hit = std::memchr(FText.data() + FStart, aChar, FText.size() - FStart);
            aCache = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - FText.data())
                         : FText.size();
        }
        return aCache;
    }

    void FindEnd()
    {
        if (FStart >= FText.size()) {
            FEnd = FNextStart = FText.size();
            return;
        }
        FEnd = std::min(Find('\n', FNextLf), Find('\r', FNextCr));
        if (FEnd == FText.size())
            FNextStart = FEnd;
        else if (FText[FEnd] == '\r' && FEnd + 1 < FText.size() && FText[FEnd + 1] == '\n')
            FNextStart = FEnd + 2;
        else
            FNextStart = FEnd + 1;
    }

    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    std::string_view FText;
    std::size_t FStart;
    std::size_t FEnd = 0;
    std::size_t FNextStart = 0;
    int32_t FLineNo;
    // Whether a CR follows the first line start; asked only once a line must be found.
    int FHasCr = -1;
    // The next CR and LF at or after the line start; searched again once passed.
    std::size_t FNextLf = kUnknown;
    std::size_t FNextCr = kUnknown;
};

enum class TStep
{
    Go,
    Stop,
    Limit
};

bool Cancelled(const std::atomic<bool>* aCancel)
{
    return aCancel && aCancel->load(std::memory_order_relaxed);
}

// The matches of one line from aFrom on, as the line alone is matched.
template <typename TOnMatch>
TStep MatchLine(const TZoRegex& aRegex, std::string_view aLine, std::size_t aFrom,
                TZoRegexMatch& aMatch, TOnMatch&& aOnMatch)
{
    while (aFrom <= aLine.size()) {
        const TZoMatchOutcome outcome = aRegex.Search(aLine, aMatch, aFrom);
        if (outcome == TZoMatchOutcome::NoMatch)
            break;
        if (outcome == TZoMatchOutcome::LimitHit)
            return TStep::Limit;
        if (!aOnMatch(aMatch.Start(), aMatch.End()))
            return TStep::Stop;
        if (aMatch.End() > aMatch.Start())
            aFrom = aMatch.End();
        else if (aMatch.End() >= aLine.size())
            break;
        else
            aFrom = Utf8NextCharStart(aLine, aMatch.End());
    }
    return TStep::Go;
}

struct TScanOutcome
{
    TZoFindStatus Status = TZoFindStatus::Complete;
    int32_t LimitLineNo = -1;
    bool Stopped = false;
};

// One line from aFrom bytes into it, its matches reported at their places in the whole
// text. False when the scan ends on this line; aResult then says why.
template <typename TOnMatch>
bool ScanLine(const TZoFindPattern& aPattern, TLineCursor& aCursor, std::size_t aFrom,
              TZoRegexMatch& aMatch, TOnMatch& aOnMatch, TScanOutcome& aResult)
{
    const std::size_t lineStart = aCursor.Start();
    const TStep step =
        MatchLine(aPattern.LineRegex(), aCursor.Text(), aFrom, aMatch,
                  [&](std::size_t aStart, std::size_t aEnd) {
                      return aOnMatch(aCursor, lineStart + aStart, lineStart + aEnd, aMatch);
                  });
    if (step == TStep::Limit) {
        aResult.Status = TZoFindStatus::LimitHit;
        aResult.LimitLineNo = aCursor.LineNo();
        return false;
    }
    if (step == TStep::Stop) {
        aResult.Stopped = true;
        return false;
    }
    return true;
}

// Every match from the cursor's line on, aFrom bytes into that line. aOnMatch receives the
// line, the match's start and end in the whole text and the match (whose subject is the
// line or the whole text); it returns false to stop.
template <typename TOnMatch>
TScanOutcome ScanPerLine(const TZoFindPattern& aPattern, TLineCursor& aCursor, std::size_t aFrom,
                         const std::atomic<bool>* aCancel, TOnMatch&& aOnMatch)
{
    TScanOutcome result;
    TZoRegexMatch match;
    for (; aCursor.Exists(); aCursor.Next(), aFrom = 0) {
        if (Cancelled(aCancel)) {
            result.Status = TZoFindStatus::Cancelled;
            return result;
        }
        if (!ScanLine(aPattern, aCursor, aFrom, match, aOnMatch, result))
            return result;
    }
    return result;
}

// A literal query: the needle's occurrences, left to right without overlaps, are the matches.
template <typename TOnMatch>
TScanOutcome ScanOccurrences(const TZoFindNeedle& aNeedle, std::string_view aText,
                             TLineCursor& aCursor, std::size_t aFrom,
                             const std::atomic<bool>* aCancel, TOnMatch&& aOnMatch)
{
    TScanOutcome result;
    const TZoRegexMatch noGroups;
    std::size_t pos = aCursor.Start() + aFrom;
    for (;;) {
        if (Cancelled(aCancel)) {
            result.Status = TZoFindStatus::Cancelled;
            return result;
        }
        const std::size_t at = aNeedle.Find(aText, pos);
        if (at == std::string_view::npos || !aCursor.AdvanceTo(at))
            return result;
        pos = at + aNeedle.Bytes().size();
        if (!aOnMatch(aCursor, at, pos, noGroups)) {
            result.Stopped = true;
            return result;
        }
    }
}

// Only the lines that hold the needle can match; each of them is matched on its own.
template <typename TOnMatch>
TScanOutcome ScanCandidateLines(const TZoFindPattern& aPattern, std::string_view aText,
                                TLineCursor& aCursor, std::size_t aFrom,
                                const std::atomic<bool>* aCancel, TOnMatch&& aOnMatch)
{
    TScanOutcome result;
    TZoRegexMatch match;
    const int32_t firstLine = aCursor.LineNo();
    std::size_t pos = aCursor.Start();
    while (aCursor.Exists()) {
        if (Cancelled(aCancel)) {
            result.Status = TZoFindStatus::Cancelled;
            return result;
        }
        const std::size_t at = aPattern.Needle()->Find(aText, pos);
        if (at == std::string_view::npos || !aCursor.AdvanceTo(at))
            return result;
        if (!ScanLine(aPattern, aCursor, aCursor.LineNo() == firstLine ? aFrom : 0, match, aOnMatch,
                      result))
            return result;
        pos = aCursor.NextStart();
        aCursor.Next();
    }
    return result;
}

template <typename TOnMatch>
TScanOutcome Scan(const TZoFindPattern& aPattern, std::string_view aText, TLineCursor& aCursor,
                  std::size_t aFrom, const std::atomic<bool>* aCancel, TOnMatch&& aOnMatch)
{
    if (aPattern.NeverMatches())
        return {};
    if (aPattern.Needle() && aPattern.NeedleIsTheMatch())
        return ScanOccurrences(*aPattern.Needle(), aText, aCursor, aFrom, aCancel, aOnMatch);
    if (aPattern.Needle())
        return ScanCandidateLines(aPattern, aText, aCursor, aFrom, aCancel, aOnMatch);
    // Next to broken UTF-8 PCRE2 does not treat a position inside the text as it treats
    // the start of a line, so such texts are matched line by line.
    if (!aPattern.ScansWholeText() || !Utf8IsWellFormed(aText.substr(aCursor.Start())))
        return ScanPerLine(aPattern, aCursor, aFrom, aCancel, aOnMatch);

    const TZoRegex& regex = *aPattern.TextRegex();
    TScanOutcome result;
    TZoRegexMatch match;
    std::size_t pos = aCursor.Start() + aFrom;
    while (aCursor.Exists()) {
        if (Cancelled(aCancel)) {
            result.Status = TZoFindStatus::Cancelled;
            return result;
        }
        const TZoMatchOutcome outcome = regex.Search(aText, match, pos);
        if (outcome == TZoMatchOutcome::NoMatch)
            break;
        if (outcome == TZoMatchOutcome::LimitHit) {
            // One call may have spent its budget over many lines; each line gets its own.
            if (!aCursor.AdvanceTo(pos))
                break;
            return ScanPerLine(aPattern, aCursor, std::min(pos, aCursor.End()) - aCursor.Start(),
                               aCancel, aOnMatch);
        }
        const std::size_t start = match.Start();
        const std::size_t end = match.End();
        if (!aCursor.AdvanceTo(start))
            break; // after the last line end: no line is there
        if (start > aCursor.End()) {
            // Between the CR and the LF of a line end: no line is there either.
            pos = aCursor.NextStart();
            aCursor.Next();
            continue;
        }
        if (end > aCursor.End()) {
            // Over a line end: what the line alone gives from here on.
            if (!ScanLine(aPattern, aCursor, start - aCursor.Start(), match, aOnMatch, result))
                return result;
            pos = aCursor.NextStart();
            aCursor.Next();
            continue;
        }
        if (!aOnMatch(aCursor, start, end, match)) {
            result.Stopped = true;
            return result;
        }
        if (end > start) {
            pos = end;
        } else if (start == aCursor.End()) {
            pos = aCursor.NextStart();
            aCursor.Next();
        } else {
            pos = Utf8NextCharStart(aText, start);
        }
    }
    return result;
}

bool StartsWithAt(std::string_view aText, std::size_t aPos, std::string_view aPrefix)
{
    return aText.substr(aPos, aPrefix.size()) == aPrefix;
}

} // namespace

// ---- Positions -------------------------------------------------------------------------------

TZoMatchPositions MatchPositions(std::string_view aLine, TZoFindSpan aSpan)
{
    TZoMatchPositions result;
    const std::size_t start =
        std::min<std::size_t>(static_cast<std::size_t>(aSpan.BytePos), aLine.size());
    const std::size_t end =
        std::min<std::size_t>(start + static_cast<std::size_t>(aSpan.ByteLen), aLine.size());
    int chars = 0;
    int units = 0;
    std::size_t i = 0;
    while (i < aLine.size() && i < end) {
        if (i == start) {
            result.CharPos = chars;
            result.Utf16Pos = units;
        }
        const unsigned char byte = static_cast<unsigned char>(aLine[i]);
        std::size_t len = 1;
        int width = 1;
        if (byte >= 0x80) {
            const TUtf8Char c = Utf8DecodeAt(aLine, i);
            len = c.ByteLen;
            width = c.CodePoint > 0xFFFF ? 2 : 1;
        }
        ++chars;
        units += width;
        i += len;
    }
    if (start >= i) {
        result.CharPos = chars;
        result.Utf16Pos = units;
    }
    result.CharLen = chars - result.CharPos;
    result.Utf16Len = units - result.Utf16Pos;
    return result;
}

// ---- TZoFindPattern ------------------------------------------------------------------------

std::string TZoFindPattern::EscapeLiteral(std::string_view aText)
{
    std::string out;
    out.reserve(aText.size() * 2);
    for (const char c : aText) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == 0) {
            out += "\\x{0}";
            continue;
        }
        // A backslash before any ASCII character that is not a letter or digit makes it
        // literal; letters and digits after a backslash would mean something else.
        if (byte < 0x80 && !std::isalnum(byte))
            out += '\\';
        out += c;
    }
    return out;
}

bool TZoFindPattern::IsSafeForWholeText(std::string_view aRegex)
{
    for (std::size_t i = 0; i < aRegex.size(); ++i) {
        const char c = aRegex[i];
        if (c == '\\' && i + 1 < aRegex.size()) {
            if (std::strchr("AzZGKQ", aRegex[i + 1]))
                return false;
            ++i;
            continue;
        }
        if (c == '(' && i + 1 < aRegex.size() && aRegex[i + 1] == '*')
            return false; // verbs, and the alternative names of look-arounds and atomic groups
        if (c == '(' && i + 1 < aRegex.size() && aRegex[i + 1] == '?') {
            // Only plain, named and branch-reset groups; look-arounds, atomic groups,
            // conditions and inline options (which could turn multi-line matching off) not.
            const bool named = (StartsWithAt(aRegex, i + 2, "<") && i + 3 < aRegex.size() &&
                                std::isalpha(static_cast<unsigned char>(aRegex[i + 3]))) ||
                               StartsWithAt(aRegex, i + 2, "P<") ||
                               StartsWithAt(aRegex, i + 2, "'");
            if (!(StartsWithAt(aRegex, i + 2, ":") || StartsWithAt(aRegex, i + 2, "|") || named))
                return false;
        }
        if ((c == '+' || c == '*' || c == '?' || c == '}') && i + 1 < aRegex.size() &&
            aRegex[i + 1] == '+')
            return false; // possessive
    }
    return true;
}

TZoFindPattern::TZoFindPattern(std::string_view aQuery, const TZoFindOptions& aOptions)
    : FQuery(aQuery), FOptions(aOptions), FLineRegex([&] {
          if (aQuery.empty())
              throw EZoFindError("Searching an empty string is not allowed!");
          std::string pattern = aOptions.EnableRegEx ? std::string(aQuery) : EscapeLiteral(aQuery);
          // The group keeps the bounds on the whole pattern: "\bP\b" binds them to the
          // outer alternatives of "a|b", and "\b" after "foo(" asks for a word character.
          if (aOptions.WholeWordOnly)
              pattern = "(?<!\\w)(?:" + pattern + ")(?!\\w)";
          return TZoRegex(pattern, aOptions.CaseSensitive ? roNone : roCaseless);
      }())
{
    const bool caseless = !aOptions.CaseSensitive;
    if (!aOptions.EnableRegEx && aQuery.find_first_of("\r\n") != std::string_view::npos) {
        FNeverMatches = true;
        return;
    }
    FNeedle = TZoFindNeedle::ForQuery(aQuery, aOptions.EnableRegEx, caseless);
    // A caseless needle is the whole query only when all of it folds within ASCII.
    FNeedleIsTheMatch = FNeedle && !aOptions.EnableRegEx && !aOptions.WholeWordOnly &&
                        FNeedle->Bytes().size() == aQuery.size();
    // The whole-word bounds see a line end as the line's edge, so they stay exact.
    if (!aOptions.EnableRegEx || IsSafeForWholeText(aQuery))
        FTextRegex = std::make_unique<TZoRegex>(FLineRegex.Pattern(),
                                                (aOptions.CaseSensitive ? roNone : roCaseless) |
                                                    roMultiline | roAnyCrLf);
}

// ---- Searching ---------------------------------------------------------------------------------

TZoFindResult FindInText(const TZoFindPattern& aPattern, std::string_view aText,
                         const std::atomic<bool>* aCancel)
{
    TZoFindResult result;
    TLineCursor cursor(aText, 0, 0);
    const TScanOutcome outcome = Scan(
        aPattern, aText, cursor, 0, aCancel,
        [&](const TLineCursor& aLine, std::size_t aStart, std::size_t aEnd, const TZoRegexMatch&) {
            if (result.Lines.empty() || result.Lines.back().LineNo != aLine.LineNo()) {
                TZoFindLine line;
                line.LineNo = aLine.LineNo();
                line.FirstMatch = static_cast<int32_t>(result.Matches.size());
                line.ByteStart = static_cast<int64_t>(aLine.Start());
                line.ByteLen = static_cast<int32_t>(aLine.End() - aLine.Start());
                result.Lines.push_back(line);
            }
            ++result.Lines.back().MatchCount;
            result.Matches.push_back({static_cast<int32_t>(aStart - aLine.Start()),
                                      static_cast<int32_t>(aEnd - aStart)});
            return true;
        });
    result.Status = outcome.Status;
    result.LimitLineNo = outcome.LimitLineNo;
    return result;
}

TZoFindNextResult FindNextInText(const TZoFindPattern& aPattern, std::string_view aText,
                                 int64_t aFromByte, bool aSkipEmptyAtFrom)
{
    TZoFindNextResult result;
    const std::size_t from = static_cast<std::size_t>(
        std::clamp<int64_t>(aFromByte, 0, static_cast<int64_t>(aText.size())));
    // The matches of the line that holds the start are listed from the line's own start.
    TLineCursor cursor(aText, 0, 0);
    if (!cursor.AdvanceTo(from) || !cursor.Exists())
        return result;
    const TScanOutcome outcome = Scan(
        aPattern, aText, cursor, 0, nullptr,
        [&](const TLineCursor& aLine, std::size_t aStart, std::size_t aEnd, const TZoRegexMatch&) {
            if (aStart < from || (aSkipEmptyAtFrom && aStart == from && aEnd == aStart))
                return true;
            result.Found = true;
            result.BytePos = static_cast<int64_t>(aStart);
            result.ByteLen = static_cast<int64_t>(aEnd - aStart);
            result.LineNo = aLine.LineNo();
            return false;
        });
    result.Status = outcome.Status;
    if (outcome.Status == TZoFindStatus::LimitHit)
        result.LineNo = outcome.LimitLineNo;
    return result;
}

// ---- Replacing ----------------------------------------------------------------------------------

TZoReplacement::TZoReplacement(const TZoFindPattern& aPattern, std::string_view aText)
{
    FParts.emplace_back();
    if (!aPattern.Options().EnableRegEx) {
        FParts.back().Literal = std::string(aText);
        return;
    }
    const TZoRegex& regex = aPattern.LineRegex();
    auto addGroup = [&](int aGroup, std::string_view aRef) {
        if (aGroup < 0 || aGroup > regex.CaptureCount())
            throw EZoFindError("The replacement refers to the group " + std::string(aRef) +
                               ", which the pattern does not have.");
        FParts.back().Group = aGroup;
        FParts.emplace_back();
        FHasGroupRefs = true;
    };
    std::size_t i = 0;
    while (i < aText.size()) {
        const char c = aText[i];
        if (c != '$' || i + 1 >= aText.size()) {
            FParts.back().Literal += c;
            ++i;
            continue;
        }
        const char next = aText[i + 1];
        if (next == '$') {
            FParts.back().Literal += '$';
            i += 2;
        } else if (std::isdigit(static_cast<unsigned char>(next))) {
            std::size_t j = i + 1;
            while (j < aText.size() && std::isdigit(static_cast<unsigned char>(aText[j])))
                ++j;
            const std::string_view digits = aText.substr(i + 1, j - i - 1);
            addGroup(digits.size() > 6 ? -1 : std::stoi(std::string(digits)),
                     aText.substr(i, j - i));
            i = j;
        } else if (next == '{') {
            const std::size_t close = aText.find('}', i + 2);
            if (close == std::string_view::npos) {
                FParts.back().Literal += c;
                ++i;
                continue;
            }
            const std::string_view name = aText.substr(i + 2, close - i - 2);
            const bool numeric = !name.empty() && name.size() <= 6 &&
                                 name.find_first_not_of("0123456789") == std::string_view::npos;
            addGroup(numeric ? std::stoi(std::string(name)) : regex.GroupNumber(name),
                     aText.substr(i, close + 1 - i));
            i = close + 1;
        } else {
            FParts.back().Literal += c;
            ++i;
        }
    }
}

void TZoReplacement::AppendExpanded(std::string& aOut, const TZoRegexMatch& aMatch) const
{
    for (const TPart& part : FParts) {
        aOut += part.Literal;
        if (part.Group >= 0)
            aOut += aMatch.Group(part.Group);
    }
}

TZoFindStatus PlanReplacements(const TZoFindPattern& aPattern, const TZoReplacement& aReplacement,
                               std::string_view aText, std::vector<TZoTextEdit>& aEdits,
                               int32_t* aLimitLineNo)
{
    aEdits.clear();
    TLineCursor cursor(aText, 0, 0);
    const TScanOutcome outcome = Scan(
        aPattern, aText, cursor, 0, nullptr,
        [&](const TLineCursor&, std::size_t aStart, std::size_t aEnd, const TZoRegexMatch& aMatch) {
            TZoTextEdit edit;
            edit.BytePos = static_cast<int64_t>(aStart);
            edit.ByteLen = static_cast<int64_t>(aEnd - aStart);
            aReplacement.AppendExpanded(edit.Text, aMatch);
            aEdits.push_back(std::move(edit));
            return true;
        });
    if (aLimitLineNo)
        *aLimitLineNo = outcome.LimitLineNo;
    if (outcome.Status != TZoFindStatus::Complete)
        aEdits.clear();
    return outcome.Status;
}

TZoFindStatus PlanLineReplacements(const TZoFindPattern& aPattern,
                                   const TZoReplacement& aReplacement, std::string_view aText,
                                   int32_t aLineNo, std::vector<TZoTextEdit>& aEdits)
{
    aEdits.clear();
    TLineCursor cursor(aText, 0, 0);
    while (cursor.Exists() && cursor.LineNo() < aLineNo)
        cursor.Next();
    if (!cursor.Exists())
        return TZoFindStatus::Complete;
    const std::size_t lineStart = cursor.Start();
    TZoRegexMatch match;
    const TStep step = MatchLine(aPattern.LineRegex(), cursor.Text(), 0, match,
                                 [&](std::size_t aStart, std::size_t aEnd) {
                                     TZoTextEdit edit;
                                     edit.BytePos = static_cast<int64_t>(lineStart + aStart);
                                     edit.ByteLen = static_cast<int64_t>(aEnd - aStart);
                                     aReplacement.AppendExpanded(edit.Text, match);
                                     aEdits.push_back(std::move(edit));
                                     return true;
                                 });
    if (step == TStep::Limit) {
        aEdits.clear();
        return TZoFindStatus::LimitHit;
    }
    return TZoFindStatus::Complete;
}

// The find core on arbitrary texts (broken UTF-8, every kind of line end) and small
// patterns, against a reference that splits the text into lines and matches each line on
// its own: the same matches in the same order, no earlier limit line, positions inside their
// line, find-next agreeing with the list, and replacements that change only listed spans.
//
// Input: one byte of options (bit 0 whole word, 1 case, 2 regex), one byte of pattern
// length (taken modulo 16), the pattern, then the text.

#include "editors/FindEngine.h"
#include "lang/ZoStrUtils.h"
#include "../FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

using TMatch = std::tuple<int32_t, int32_t, int32_t>; // line, byte position in it, length

struct TReference
{
    std::vector<TMatch> Matches;
    std::vector<int64_t> LineStarts;
    int32_t LimitLine = -1;
};

// Lines as a string list splits them: CR LF, LF or CR ends a line; a final one opens none.
std::vector<std::pair<std::size_t, std::size_t>> SplitLines(std::string_view aText)
{
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t start = 0;
    while (start < aText.size()) {
        std::size_t end = start;
        while (end < aText.size() && aText[end] != '\r' && aText[end] != '\n')
            ++end;
        lines.emplace_back(start, end);
        if (end + 1 < aText.size() && aText[end] == '\r' && aText[end + 1] == '\n')
            start = end + 2;
        else
            start = end + 1;
    }
    return lines;
}

TReference Reference(std::string_view aQuery, const TZoFindOptions& aOptions,
                     std::string_view aText)
{
    std::string pattern =
        aOptions.EnableRegEx ? std::string(aQuery) : TZoFindPattern::EscapeLiteral(aQuery);
    if (aOptions.WholeWordOnly)
        pattern = "(?<!\\w)(?:" + pattern + ")(?!\\w)";
    const TZoRegex regex(pattern, aOptions.CaseSensitive ? roNone : roCaseless);
    TReference ref;
    TZoRegexMatch m;
    int32_t lineNo = 0;
    for (const auto& [start, end] : SplitLines(aText)) {
        ref.LineStarts.push_back(static_cast<int64_t>(start));
        const std::string_view line = aText.substr(start, end - start);
        std::size_t from = 0;
        while (from <= line.size()) {
            const TZoMatchOutcome outcome = regex.Search(line, m, from);
            if (outcome == TZoMatchOutcome::LimitHit) {
                ref.LimitLine = lineNo;
                return ref;
            }
            if (outcome == TZoMatchOutcome::NoMatch)
                break;
            ref.Matches.emplace_back(lineNo, static_cast<int32_t>(m.Start()),
                                     static_cast<int32_t>(m.End() - m.Start()));
            if (m.End() > m.Start())
                from = m.End();
            else if (m.End() >= line.size())
                break;
            else
                from = Utf8NextCharStart(line, m.End());
        }
        ++lineNo;
    }
    return ref;
}

void Check(std::string_view aQuery, const TZoFindOptions& aOptions, std::string_view aText)
{
    std::unique_ptr<TZoFindPattern> pattern;
    try {
        pattern = std::make_unique<TZoFindPattern>(aQuery, aOptions);
    } catch (const EZoRegexError&) {
        return;
    } catch (const EZoFindError&) {
        FUZZ_CHECK(aQuery.empty());
        return;
    }
    const TReference ref = Reference(aQuery, aOptions, aText);
    const TZoFindResult result = FindInText(*pattern, aText);

    std::vector<TMatch> found;
    for (const TZoFindLine& line : result.Lines) {
        FUZZ_CHECK(line.MatchCount > 0);
        FUZZ_CHECK(line.ByteStart >= 0 &&
                        line.ByteStart + line.ByteLen <= static_cast<int64_t>(aText.size()));
        FUZZ_CHECK(static_cast<std::size_t>(line.LineNo) < ref.LineStarts.size());
        FUZZ_CHECK(ref.LineStarts[static_cast<std::size_t>(line.LineNo)] == line.ByteStart);
        const std::string_view text = result.LineText(aText, line);
        for (int i = 0; i < line.MatchCount; ++i) {
            const TZoFindSpan span = result.Matches[static_cast<std::size_t>(line.FirstMatch + i)];
            FUZZ_CHECK(span.BytePos >= 0 && span.ByteLen >= 0 &&
                            span.BytePos + span.ByteLen <= line.ByteLen);
            const TZoMatchPositions pos = MatchPositions(text, span);
            FUZZ_CHECK(pos.CharPos >= 0 && pos.CharLen >= 0 &&
                            pos.CharPos + pos.CharLen <= line.ByteLen);
            FUZZ_CHECK(pos.Utf16Pos >= pos.CharPos && pos.Utf16Len >= pos.CharLen);
            found.emplace_back(line.LineNo, span.BytePos, span.ByteLen);
        }
    }
    if (ref.LimitLine >= 0) {
        // The engine may know without matching that a line cannot match (it lacks a literal
        // every match holds), so it may stop at a later line or not at all; before the
        // reference's limit both agree.
        FUZZ_CHECK(
            result.Status == TZoFindStatus::Complete ||
            (result.Status == TZoFindStatus::LimitHit && result.LimitLineNo >= ref.LimitLine));
        std::vector<TMatch> before;
        for (const TMatch& m : found)
            if (std::get<0>(m) < ref.LimitLine)
                before.push_back(m);
        FUZZ_CHECK(before == ref.Matches);
        return;
    }
    FUZZ_CHECK(result.Status == TZoFindStatus::Complete);
    FUZZ_CHECK(found == ref.Matches);

    // Find-next from a few places answers the first listed match at or after them.
    for (const std::size_t from :
         {std::size_t{0}, aText.size() / 3, aText.size() / 2, aText.size()}) {
        const TZoFindNextResult next =
            FindNextInText(*pattern, aText, static_cast<int64_t>(from), true);
        FUZZ_CHECK(next.Status == TZoFindStatus::Complete);
        const TMatch* expected = nullptr;
        for (const TMatch& m : ref.Matches) {
            const int64_t at =
                ref.LineStarts[static_cast<std::size_t>(std::get<0>(m))] + std::get<1>(m);
            if (at > static_cast<int64_t>(from) ||
                (at == static_cast<int64_t>(from) && std::get<2>(m) > 0)) {
                expected = &m;
                break;
            }
        }
        FUZZ_CHECK(next.Found == (expected != nullptr));
        if (expected) {
            FUZZ_CHECK(next.LineNo == std::get<0>(*expected));
            FUZZ_CHECK(next.BytePos ==
                            ref.LineStarts[static_cast<std::size_t>(std::get<0>(*expected))] +
                                std::get<1>(*expected));
        }
    }

    // Replacing plans exactly the listed spans, first to last.
    std::vector<TZoTextEdit> edits;
    FUZZ_CHECK(PlanReplacements(*pattern, TZoReplacement(*pattern, "#"), aText, edits) ==
                    TZoFindStatus::Complete);
    FUZZ_CHECK(edits.size() == found.size());
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const TMatch& m = found[i];
        FUZZ_CHECK(edits[i].BytePos ==
                        ref.LineStarts[static_cast<std::size_t>(std::get<0>(m))] + std::get<1>(m));
        FUZZ_CHECK(edits[i].ByteLen == std::get<2>(m));
        FUZZ_CHECK(edits[i].Text == "#");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    if (aSize < 2)
        return 0;
    const uint8_t flags = aData[0];
    const std::size_t patternLen = std::min<std::size_t>(aData[1] % 16, aSize - 2);
    const std::string_view query(reinterpret_cast<const char*>(aData + 2), patternLen);
    const std::string_view text(reinterpret_cast<const char*>(aData + 2 + patternLen),
                                aSize - 2 - patternLen);
    TZoFindOptions options;
    options.WholeWordOnly = flags & 1;
    options.CaseSensitive = flags & 2;
    options.EnableRegEx = flags & 4;
    Check(query, options, text);
    return 0;
}

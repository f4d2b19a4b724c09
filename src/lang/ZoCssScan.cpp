/*
 * Steps over strings, comments and nested blocks by byte offset. SkipBlock drives the others: it
 * leaps from one byte of interest to the next, hands quotes to SkipString and comments to
 * BlankComment, and counts the braces. Text that breaks off inside a string, comment or block
 * yields the text's length as the offset.
 */
#include "lang/ZoCssScan.h"

#include <array>
#include <cstring>

namespace {

// Bytes SkipBlock has to look at; it runs over all others.
constexpr std::array<bool, 256> MakeBlockStops()
{
    std::array<bool, 256> table{};
    for (unsigned char c : {'{', '}', '"', '\'', '\\', '/'})
        table[c] = true;
    return table;
}
constexpr auto kBlockStops = MakeBlockStops();

} // namespace

// Only aText is folded, so a capital letter in aLowerWord would match nothing.
bool TZoCssScan::EqualsAsciiNoCase(std::string_view aText, std::string_view aLowerWord)
{
    if (aText.size() != aLowerWord.size())
        return false;
    for (std::size_t i = 0; i < aText.size(); ++i) {
        auto c = static_cast<unsigned char>(aText[i]);
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c + ('a' - 'A'));
        if (c != static_cast<unsigned char>(aLowerWord[i]))
            return false;
    }
    return true;
}

std::size_t TZoCssScan::SkipString(std::string_view aText, std::size_t aQuote)
{
    const std::size_t n = aText.size();
    const char quote = aText[aQuote];
    std::size_t j = aQuote + 1;
    while (j < n) {
        const char c = aText[j];
        if (c == quote)
            return j + 1;
        if (c == '\\') {
            // An escaped CR LF is one line break; stepping over the CR alone would leave the LF to
            // end the string.
            if (j + 2 < n && aText[j + 1] == '\r' && aText[j + 2] == '\n')
                j += 3;
            else
                j += 2;
            continue;
        }
        if (c == '\n' || c == '\r' || c == '\f')
            return j;
        ++j;
    }
    // A backslash as the last byte pushes j past the end, hence n and not j.
    return n;
}

std::size_t TZoCssScan::BlankComment(std::string& aWork, std::size_t aSlash)
{
    // The search starts behind the opening mark, so its star cannot also serve the closing one.
    const std::size_t close = std::string_view(aWork).find("*/", aSlash + 2);
    const std::size_t end = close == std::string_view::npos ? aWork.size() : close + 2;
    std::memset(aWork.data() + aSlash, ' ', end - aSlash);
    return end;
}

std::size_t TZoCssScan::SkipBlock(std::string& aWork, std::size_t aBrace)
{
    const std::size_t n = aWork.size();
    // For "{a{b}c}" with aBrace 0 the depth is 2 from offset 2, 1 from offset 4 and 0 at offset 6,
    // and 7 is returned.
    std::size_t depth = 1;
    std::size_t j = aBrace + 1;
    while (j < n) {
        while (j < n && !kBlockStops[static_cast<unsigned char>(aWork[j])])
            ++j;
        if (j >= n)
            break;
        switch (aWork[j]) {
        case '{':
            ++depth;
            ++j;
            break;
        case '}':
            ++j;
            if (--depth == 0)
                return j;
            break;
        case '"':
        case '\'':
            j = SkipString(aWork, j);
            break;
        case '\\':
            j += 2;
            break;
        default: // '/'
            if (j + 1 < n && aWork[j + 1] == '*')
                j = BlankComment(aWork, j);
            else
                ++j;
            break;
        }
    }
    return n;
}

std::size_t TZoCssScan::MatchImportant(std::string_view aText, std::size_t aBang)
{
    const std::size_t n = aText.size();
    std::size_t j = aBang + 1;
    while (j < n && IsAsciiSpace(static_cast<unsigned char>(aText[j])))
        ++j;
    constexpr std::string_view kWord = "important";
    if (n - j < kWord.size() || !EqualsAsciiNoCase(aText.substr(j, kWord.size()), kWord))
        return 0;
    j += kWord.size();
    // The word must end here: "!importantly" fails, and so does a backslash, because an escape can
    // continue a name.
    if (j < n && (IsNameByte(static_cast<unsigned char>(aText[j])) || aText[j] == '\\'))
        return 0;
    return j;
}

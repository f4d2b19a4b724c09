#pragma once
// Byte-level tests the HTML reading units share: ASCII classes and comparisons on UTF-8
// text, where every byte above 0x7F is simply "not ASCII".

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Name characters of tags and attributes: "-", ".", digits, ":", letters, "_".
inline constexpr std::array<bool, 256> DIHtmlNameCharTable = [] {
    std::array<bool, 256> table{};
    for (int ch = 0; ch < 256; ++ch)
        table[static_cast<std::size_t>(ch)] = (ch >= '0' && ch <= ':') ||
                                              ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z') ||
                                              ch == '-' || ch == '.' || ch == '_';
    return table;
}();

struct TDIHtmlBytes
{
    // The bits of a little-endian word that hold its first aCount bytes (all for 8 or more).
    static constexpr std::uint64_t LowBytes(std::size_t aCount)
    {
        return aCount >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * aCount)) - 1;
    }

    static bool IsLetter(unsigned char aChar) { return (aChar | 0x20) >= 'a' && (aChar | 0x20) <= 'z'; }

    static bool IsNameChar(unsigned char aChar) { return DIHtmlNameCharTable[aChar]; }

    // White space as HTML5 reads markup: tab, line feed, form feed, carriage return
    // (a line feed once the browser has read it) and space; other control characters are
    // not white space there.
    static bool IsHtmlSpace(unsigned char aChar)
    {
        return aChar == ' ' || aChar == '\t' || aChar == '\n' || aChar == '\f' || aChar == '\r';
    }

    static bool StartsWithAt(std::string_view aText, std::size_t aAt, std::string_view aWhat)
    {
        return aAt <= aText.size() && aText.size() - aAt >= aWhat.size() &&
               aText.compare(aAt, aWhat.size(), aWhat) == 0;
    }

    // aLower (lower case) at aAt, ASCII letter case ignored in aText.
    static bool StartsWithFoldedAt(std::string_view aText, std::size_t aAt, std::string_view aLower)
    {
        if (aAt > aText.size() || aText.size() - aAt < aLower.size())
            return false;
        for (std::size_t i = 0; i < aLower.size(); ++i) {
            auto ch = static_cast<unsigned char>(aText[aAt + i]);
            if (ch >= 'A' && ch <= 'Z')
                ch |= 0x20;
            if (ch != static_cast<unsigned char>(aLower[i]))
                return false;
        }
        return true;
    }

    static bool SameTextAsLower(std::string_view aText, std::string_view aLower)
    {
        return aText.size() == aLower.size() && StartsWithFoldedAt(aText, 0, aLower);
    }

    // Whether aText holds aLower (two or more lower-case ASCII letters), ASCII letter case
    // ignored in aText; sixteen places at a time, for a word that most texts never hold.
    static bool ContainsFoldedWord(std::string_view aText, std::string_view aLower)
    {
        const std::size_t size = aText.size();
        if (aLower.size() < 2 || size < aLower.size())
            return aLower.size() < 2 ? ContainsFolded(aText, aLower) : false;
        const std::size_t last = size - aLower.size(); // the last place the word can start
        std::size_t i = 0;
#if defined(__SSE2__)
        const __m128i lowerBit = _mm_set1_epi8(0x20);
        const __m128i first = _mm_set1_epi8(aLower[0]);
        const __m128i second = _mm_set1_epi8(aLower[1]);
        for (; i + 16 <= last; i += 16) {
            const auto at = [&](std::size_t aOffset) {
                return _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(aText.data() + aOffset)),
                                    lowerBit);
            };
            auto hits = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(at(i), first), _mm_cmpeq_epi8(at(i + 1), second))));
            for (; hits != 0; hits &= hits - 1)
                if (StartsWithFoldedAt(aText, i + static_cast<std::size_t>(__builtin_ctz(hits)), aLower))
                    return true;
        }
#endif
        for (; i <= last; ++i)
            if (StartsWithFoldedAt(aText, i, aLower))
                return true;
        return false;
    }

    static bool ContainsFolded(std::string_view aText, std::string_view aLower)
    {
        for (std::size_t i = 0; i + aLower.size() <= aText.size(); ++i)
            if (StartsWithFoldedAt(aText, i, aLower))
                return true;
        return false;
    }

    // The offset of aByte at or after aFrom; the text's size when there is none.
    static std::size_t FindByte(std::string_view aText, std::size_t aFrom, char aByte)
    {
        if (aFrom >= aText.size())
            return aText.size();
        const void* hit = std::memchr(aText.data() + aFrom, aByte, aText.size() - aFrom);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - aText.data())
                   : aText.size();
    }

    // Without the characters 0..32 at either end.
    static std::string_view TrimControlAndSpace(std::string_view aText)
    {
        while (!aText.empty() && static_cast<unsigned char>(aText.front()) <= 32)
            aText.remove_prefix(1);
        while (!aText.empty() && static_cast<unsigned char>(aText.back()) <= 32)
            aText.remove_suffix(1);
        return aText;
    }
};

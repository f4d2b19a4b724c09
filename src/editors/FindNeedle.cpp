#include "editors/FindNeedle.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsAsciiLetter(unsigned char aByte)
{
    return (aByte | 0x20) >= 'a' && (aByte | 0x20) <= 'z';
}

// How common a byte is in pages, scripts and prose: the needle is looked for by its two
// rarest bytes. A rough order is enough; bytes past ASCII count as rare.
int Commonness(unsigned char aByte)
{
    static const char* const kByFrequency =
        " etaoinsrlhdcu\"<>=/.pmf\n-gy(),_b;:w\tvk'0x1{}2#jz[]qX$";
    if (aByte >= 0xC0)
        return 150; // a lead byte: every character of a script outside ASCII has one
    if (aByte >= 0x80)
        return 0;
    const char* hit =
        std::strchr(kByFrequency, static_cast<char>(aByte | (IsAsciiLetter(aByte) ? 0x20 : 0)));
    if (!hit || aByte == 0)
        return 1;
    return 200 - static_cast<int>(hit - kByFrequency);
}

// ---- Reading a regular expression for the literal every match holds -------------------------

// Runs of required characters at the top level of the pattern; the longest one wins.
class TRequiredRuns
{
public:
    void Add(std::string_view aChar)
    {
        FRun.append(aChar);
        FLastLen = aChar.size();
    }
    // The last character may repeat or be left out: it leaves the run.
    void DropLast()
    {
        FRun.resize(FRun.size() - std::min(FLastLen, FRun.size()));
        Break();
    }
    void Break()
    {
        if (FRun.size() > FBest.size())
            FBest = FRun;
        FRun.clear();
        FLastLen = 0;
    }
    std::string Best()
    {
        Break();
        return FBest;
    }

private:
    std::string FRun, FBest;
    std::size_t FLastLen = 0;
};

std::size_t Utf8SequenceLength(unsigned char aLead)
{
    if (aLead < 0xC0)
        return 1;
    if (aLead < 0xE0)
        return 2;
    if (aLead < 0xF0)
        return 3;
    return 4;
}

// Past a character class that starts at aPos ('['); npos when it does not end.
std::size_t SkipClass(std::string_view aRe, std::size_t aPos)
{
    std::size_t i = aPos + 1;
    if (i < aRe.size() && aRe[i] == '^')
        ++i;
    if (i < aRe.size() && aRe[i] == ']')
        ++i; // a "]" first is a member
    while (i < aRe.size()) {
        if (aRe[i] == '\\')
            i += 2;
        else if (aRe.substr(i, 2) == "[:") {
            const std::size_t end = aRe.find(":]", i + 2);
            if (end == std::string_view::npos)
                return std::string_view::npos;
            i = end + 2;
        } else if (aRe[i] == ']')
            return i + 1;
        else
            ++i;
    }
    return std::string_view::npos;
}

// Past a group that starts at aPos ('('); npos when it does not end.
std::size_t SkipGroup(std::string_view aRe, std::size_t aPos)
{
    int depth = 0;
    std::size_t i = aPos;
    while (i < aRe.size()) {
        const char c = aRe[i];
        if (c == '\\') {
            i += 2;
        } else if (c == '[') {
            i = SkipClass(aRe, i);
            if (i == std::string_view::npos)
                return i;
        } else {
            if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0)
                return i + 1;
            ++i;
        }
    }
    return std::string_view::npos;
}

// The longest literal every match of aRe must contain; empty when there is none, or when
// the pattern uses something this reading does not follow (alternation at the top level,
// inline options, verbs, \Q...\E).
std::string RequiredLiteral(std::string_view aRe, bool aCaseless)
{
    TRequiredRuns runs;
    std::size_t i = 0;
    while (i < aRe.size()) {
        const unsigned char c = static_cast<unsigned char>(aRe[i]);
        switch (c) {
        case '|':
            return {};
        case '(': {
            if (aRe.substr(i, 2) == "(*")
                return {};
            if (aRe.substr(i, 2) == "(?") {
                // Options such as (?i) change how the rest matches.
                const char kind = i + 2 < aRe.size() ? aRe[i + 2] : '\0';
                if (!std::strchr(":<P'=!>|", kind) || kind == '\0')
                    return {};
            }
            runs.Break();
            i = SkipGroup(aRe, i);
            if (i == std::string_view::npos)
                return {};
            continue;
        }
        case '[':
            runs.Break();
            i = SkipClass(aRe, i);
            if (i == std::string_view::npos)
                return {};
            continue;
        case '*':
        case '?':
            runs.DropLast();
            ++i;
            continue;
        case '+':
            runs.Break(); // one at least, but what follows need not be next to it
            ++i;
            continue;
        case '{': {
            runs.DropLast();
            const std::size_t close = aRe.find('}', i);
            if (close != std::string_view::npos &&
                aRe.substr(i + 1, close - i - 1).find_first_not_of("0123456789,") ==
                    std::string_view::npos)
                i = close + 1;
            else
                ++i;
            continue;
        }
        case '.':
        case '^':
        case '$':
        case ')':
            runs.Break();
            ++i;
            continue;
        case '\\': {
            if (i + 1 >= aRe.size())
                return {};
            const unsigned char next = static_cast<unsigned char>(aRe[i + 1]);
            if (next == 'Q' || next == 'E')
                return {};
            if (next < 0x80 && !std::isalnum(next) && next != '\r' && next != '\n') {
                runs.Add(aRe.substr(i + 1, 1));
                i += 2;
            } else if (next < 0x80 &&
                       std::strchr("dDwWsShHvVbBRXAzZGKC", static_cast<char>(next))) {
                runs.Break(); // a class or an assertion, never one known character
                i += 2;
            } else if (next == 'p' || next == 'P') {
                runs.Break();
                i += 2;
                if (i < aRe.size() && aRe[i] == '{') {
                    const std::size_t close = aRe.find('}', i);
                    if (close == std::string_view::npos)
                        return {};
                    i = close + 1;
                } else {
                    ++i;
                }
            } else {
                return {}; // character codes, back references, names: not followed here
            }
            continue;
        }
        default:
            break;
        }
        const std::size_t len = std::min(Utf8SequenceLength(c), aRe.size() - i);
        const bool foldsOutsideAscii = c >= 0x80 || (c | 0x20) == 'k' || (c | 0x20) == 's';
        if (c == '\r' || c == '\n' || (aCaseless && foldsOutsideAscii))
            runs.Break();
        else
            runs.Add(aRe.substr(i, len));
        i += len;
    }
    return runs.Best();
}

// The second byte of a Cyrillic letter from а to п (U+0430..U+043F) or its capital (U+0410..
// U+041F): the two differ in bit 0x20 of that byte alone. в, д and о are left out: their
// case-insensitive sets hold more letters (U+1C80, U+1C81, U+1C82).
bool IsFoldingCyrillicSecondByte(unsigned char aLead, unsigned char aByte)
{
    if (aLead != 0xD0 || !((aByte >= 0x90 && aByte <= 0x9F) || (aByte >= 0xB0 && aByte <= 0xBF)))
        return false;
    const unsigned char lower = aByte | 0x20;
    return lower != 0xB2 && lower != 0xB4 && lower != 0xBE;
}

// The longest run of aText whose characters have exactly one other case, which differs from
// them in bit 0x20 of one byte: ASCII letters but k and s (whose sets hold the Kelvin sign
// and the long s), other ASCII characters as they are, and Cyrillic а to п but в, д, о.
std::string LongestFoldableRun(std::string_view aText)
{
    TRequiredRuns runs;
    for (std::size_t i = 0; i < aText.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(aText[i]);
        if (c < 0x80 && (c | 0x20) != 'k' && (c | 0x20) != 's') {
            runs.Add(aText.substr(i, 1));
        } else if (i + 1 < aText.size() &&
                   IsFoldingCyrillicSecondByte(c, static_cast<unsigned char>(aText[i + 1]))) {
            runs.Add(aText.substr(i, 2));
            ++i;
        } else {
            runs.Break();
        }
    }
    return runs.Best();
}

} // namespace

TZoFindNeedle::TZoFindNeedle(std::string aBytes, bool aCaseless)
    : FBytes(std::move(aBytes)), FCaseless(aCaseless)
{
    std::vector<std::size_t> order(FBytes.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return Commonness(static_cast<unsigned char>(FBytes[a])) <
               Commonness(static_cast<unsigned char>(FBytes[b]));
    });
    FOffset1 = order[0];
    FOffset2 = order.size() > 1 ? order[1] : order[0];
    FFolds.assign(FBytes.size(), '\0');
    for (std::size_t i = 0; FCaseless && i < FBytes.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(FBytes[i]);
        if (IsAsciiLetter(byte) ||
            (i > 0 && IsFoldingCyrillicSecondByte(static_cast<unsigned char>(FBytes[i - 1]), byte)))
            FFolds[i] = 0x20;
    }
    auto fold = [this](std::size_t aOffset, unsigned char& aByte, unsigned char& aFold) {
        aFold = static_cast<unsigned char>(FFolds[aOffset]);
        aByte = static_cast<unsigned char>(FBytes[aOffset]) | aFold;
    };
    fold(FOffset1, FByte1, FFold1);
    fold(FOffset2, FByte2, FFold2);
}

bool TZoFindNeedle::Verify(const char* aAt) const
{
    if (!FCaseless)
        return std::memcmp(aAt, FBytes.data(), FBytes.size()) == 0;
    for (std::size_t i = 0; i < FBytes.size(); ++i) {
        const unsigned char fold = static_cast<unsigned char>(FFolds[i]);
        if ((static_cast<unsigned char>(aAt[i]) | fold) !=
            (static_cast<unsigned char>(FBytes[i]) | fold))
            return false;
    }
    return true;
}

std::size_t TZoFindNeedle::Find(std::string_view aText, std::size_t aFrom) const
{
    const std::size_t n = FBytes.size();
    if (aFrom > aText.size() || aText.size() - aFrom < n)
        return std::string_view::npos;
    const std::size_t last = aText.size() - n; // the last possible start
    const char* text = aText.data();
    std::size_t i = aFrom;
#if defined(__SSE2__)
    const std::size_t reach = std::max(FOffset1, FOffset2) + 16;
    const __m128i byte1 = _mm_set1_epi8(static_cast<char>(FByte1));
    const __m128i byte2 = _mm_set1_epi8(static_cast<char>(FByte2));
    const __m128i fold1 = _mm_set1_epi8(static_cast<char>(FFold1));
    const __m128i fold2 = _mm_set1_epi8(static_cast<char>(FFold2));
    while (i + reach <= aText.size()) {
        const __m128i a = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + FOffset1)), fold1);
        const __m128i b = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + FOffset2)), fold2);
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, byte1), _mm_cmpeq_epi8(b, byte2))));
        while (mask) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
            if (at <= last && Verify(text + at))
                return at;
            mask &= mask - 1;
        }
        i += 16;
    }
#endif
    for (; i <= last; ++i)
        if ((static_cast<unsigned char>(text[i + FOffset1]) | FFold1) == FByte1 && Verify(text + i))
            return i;
    return std::string_view::npos;
}

std::optional<TZoFindNeedle> TZoFindNeedle::ForQuery(std::string_view aQuery, bool aIsRegex,
                                                     bool aCaseless)
{
    std::string literal;
    if (aIsRegex)
        literal = RequiredLiteral(aQuery, aCaseless);
    else if (aCaseless)
        literal = LongestFoldableRun(aQuery);
    else
        literal = std::string(aQuery);
    if (literal.empty() || literal.find_first_of("\r\n") != std::string::npos)
        return std::nullopt;
    return TZoFindNeedle(std::move(literal), aCaseless);
}

std::size_t CountByte(std::string_view aText, char aByte)
{
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i want = _mm_set1_epi8(aByte);
    const __m128i zero = _mm_setzero_si128();
    while (aText.size() - i >= 16) {
        // Byte counters hold 255 at most: add them up every 255 blocks.
        const std::size_t blocks = std::min<std::size_t>((aText.size() - i) / 16, 255);
        __m128i counters = zero;
        for (std::size_t b = 0; b < blocks; ++b, i += 16)
            counters = _mm_sub_epi8(
                counters,
                _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(aText.data() + i)),
                               want));
        const __m128i sums = _mm_sad_epu8(counters, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; i < aText.size(); ++i)
        count += aText[i] == aByte;
    return count;
}

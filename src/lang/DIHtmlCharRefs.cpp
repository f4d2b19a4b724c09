#include "lang/DIHtmlCharRefs.h"

#include "lang/DIHtmlBytes.h"
#include "lang/ZoStrUtils.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

struct TAlnumTable
{
    bool Flags[256];
    constexpr TAlnumTable() : Flags()
    {
        for (int ch = 0; ch < 256; ++ch)
            Flags[ch] = (ch >= '0' && ch <= '9') || ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z');
    }
};
constexpr TAlnumTable Alnum;

bool IsAsciiAlnum(unsigned char aChar)
{
    return Alnum.Flags[aChar];
}

// Letters and digits at the start of the 16 bytes at aBytes, 0..16.
std::size_t AlnumRun16(const char* aBytes)
{
#if defined(__SSE2__)
    // Byte ranges as signed compares: each range is moved to start at -128, where nothing
    // wraps into it.
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aBytes));
    const __m128i digit = _mm_cmplt_epi8(
        _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>('0' + 128))), _mm_set1_epi8(-128 + 10));
    const __m128i letter = _mm_cmplt_epi8(_mm_sub_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)),
                                                       _mm_set1_epi8(static_cast<char>('a' + 128))),
                                          _mm_set1_epi8(-128 + 26));
    const auto stops =
        static_cast<unsigned>(~_mm_movemask_epi8(_mm_or_si128(digit, letter))) | 0x10000u;
    return static_cast<std::size_t>(std::countr_zero(stops));
#else
    std::size_t run = 0;
    while (run < 16 && IsAsciiAlnum(static_cast<unsigned char>(aBytes[run])))
        ++run;
    return run;
#endif
}

// The first 16 bytes of a name (zeros past its end) and its length make the hash key: most
// names are shorter, and a candidate is hashed from two words instead of byte by byte.
std::uint32_t HashKey(std::uint64_t aLow, std::uint64_t aHigh, std::size_t aLength, int aBits)
{
    return static_cast<std::uint32_t>(
        ((aLow ^ (aHigh * 0xC2B2AE3D27D4EB4Full) ^ aLength) * 0x9E3779B97F4A7C15ull) >>
        (64 - aBits));
}

// The bits of the first and the second word of a name's key that a name of each length
// fills (names are at most 32 bytes long).
struct TKeyMasks
{
    std::uint64_t Low[33];
    std::uint64_t High[33];
    constexpr TKeyMasks() : Low(), High()
    {
        for (std::size_t length = 0; length <= 32; ++length) {
            Low[length] = TDIHtmlBytes::LowBytes(length);
            High[length] = length <= 8 ? 0 : TDIHtmlBytes::LowBytes(length - 8);
        }
    }
};
constexpr TKeyMasks KeyMasks;

// The first 16 bytes of the aSize bytes at aText, zeros past their end.
void LoadWords(const char* aText, std::size_t aSize, std::uint64_t& aLow, std::uint64_t& aHigh)
{
    if (aSize >= 16) {
        std::memcpy(&aLow, aText, 8);
        std::memcpy(&aHigh, aText + 8, 8);
        return;
    }
    char bytes[16] = {};
    std::memcpy(bytes, aText, aSize);
    std::memcpy(&aLow, bytes, 8);
    std::memcpy(&aHigh, bytes + 8, 8);
}

// An open-addressing index over the generated table, built once on first use. A slot keeps
// the name's first 16 bytes and the value, so that finding a name compares two words and
// reads one slot, not strings.
class TNamedRefIndex
{
public:
    struct alignas(32) TSlot
    {
        std::uint64_t Low = 0;
        std::uint64_t High = 0;
        std::uint8_t Length = 0; // 0 for an empty slot
        std::uint8_t ValueLength = 0;
        std::uint16_t Index = 0; // into the table
        char Value[8] = {};      // a whole word, so that it can be copied as one

        std::string_view ValueView() const { return {Value, ValueLength}; }
    };

    TNamedRefIndex()
    {
        for (std::size_t i = 0; i < HtmlNamedCharRefCount; ++i) {
            const THtmlNamedCharRef& ref = HtmlNamedCharRefs[i];
            const std::string_view name = ref.Name;
            assert(!name.empty() && name.size() <= 32 && ref.Value.size() <= sizeof(TSlot::Value));
            if (name.back() != ';')
                FMaxLegacyLen = std::max(FMaxLegacyLen, name.size());
            std::uint64_t low;
            std::uint64_t high;
            LoadWords(name.data(), name.size(), low, high);
            TSlot key;
            key.Low = low & KeyMasks.Low[name.size()];
            key.High = high & KeyMasks.High[name.size()];
            key.Length = static_cast<std::uint8_t>(name.size());
            key.ValueLength = static_cast<std::uint8_t>(ref.Value.size());
            key.Index = static_cast<std::uint16_t>(i);
            std::memcpy(key.Value, ref.Value.data(), ref.Value.size());
            std::uint32_t slot = HashKey(key.Low, key.High, key.Length, Bits);
            while (FSlots[slot].Length != 0)
                slot = (slot + 1) & Mask;
            FSlots[slot] = key;
        }
    }

    // The name made of the first aLength (at most 32) bytes of aText; aLow and aHigh hold
    // aText's first 16 bytes.
    const TSlot* Find(const char* aText, std::uint64_t aLow, std::uint64_t aHigh,
                      std::size_t aLength) const
    {
        const std::uint64_t low = aLow & KeyMasks.Low[aLength];
        const std::uint64_t high = aHigh & KeyMasks.High[aLength];
        for (std::uint32_t slot = HashKey(low, high, aLength, Bits);; slot = (slot + 1) & Mask) {
            const TSlot& key = FSlots[slot];
            if (((key.Low ^ low) | (key.High ^ high) | (key.Length ^ aLength)) == 0) {
                if (aLength <= 16 || std::memcmp(HtmlNamedCharRefs[key.Index].Name.data() + 16,
                                                 aText + 16, aLength - 16) == 0)
                    return &key;
            } else if (key.Length == 0) {
                return nullptr;
            }
        }
    }

    std::size_t MaxLegacyLen() const { return FMaxLegacyLen; }

private:
    static constexpr int Bits = 13;
    static constexpr std::uint32_t Size = 1u << Bits;
    static constexpr std::uint32_t Mask = Size - 1;
    std::array<TSlot, Size> FSlots{};
    std::size_t FMaxLegacyLen = 0;
};

const TNamedRefIndex& NamedRefIndex()
{
    static const TNamedRefIndex index;
    return index;
}

struct TNamedMatch
{
    const TNamedRefIndex::TSlot* Slot = nullptr; // null when nothing matched
    std::size_t Len = 0;                         // bytes taken after the "&"
    bool EndsWithSemicolon = false;
};

// The longest named reference at the start of the aSize bytes at aText, the text just
// after an "&", whose first 16 bytes (zeros past aSize) are aLow and aHigh and whose first
// aRun (at most 16) bytes are letters and digits. Every name is letters and digits, some
// with a closing ";". The one name that can end in ";" here is the whole run of letters
// and digits; the legacy names without ";" are short, so their candidates are the run's
// first few prefixes.
TNamedMatch MatchNamedCharRefAfterRun(const char* aText, std::size_t aSize, std::uint64_t aLow,
                                      std::uint64_t aHigh, std::size_t aRun)
{
    static constexpr std::size_t LongestName = 32;
    if (aRun == 0)
        return {};
    if (aRun == 16) {
        if (aSize >= LongestName) {
            aRun += AlnumRun16(aText + 16);
        } else {
            while (aRun < aSize && IsAsciiAlnum(static_cast<unsigned char>(aText[aRun])))
                ++aRun;
        }
    }
    const TNamedRefIndex& index = NamedRefIndex();
    if (aRun < aSize && aText[aRun] == ';' && aRun < LongestName) {
        if (const TNamedRefIndex::TSlot* slot = index.Find(aText, aLow, aHigh, aRun + 1))
            return {slot, aRun + 1, true};
    }
    for (std::size_t len = std::min(aRun, index.MaxLegacyLen()); len >= 2; --len) {
        if (const TNamedRefIndex::TSlot* slot = index.Find(aText, aLow, aHigh, len))
            return {slot, len, false};
    }
    return {};
}

// The same for a text that ends within 16 bytes.
TNamedMatch MatchShortNamedCharRef(const char* aText, std::size_t aSize)
{
    // The zeros past the text's end stop the run there.
    char padded[16] = {};
    std::memcpy(padded, aText, aSize);
    std::uint64_t low;
    std::uint64_t high;
    std::memcpy(&low, padded, 8);
    std::memcpy(&high, padded + 8, 8);
    return MatchNamedCharRefAfterRun(aText, aSize, low, high, AlnumRun16(padded));
}

// The longest named reference at the start of the aSize bytes at aText, the text just
// after an "&". The usual one, a name of up to 15 letters and digits and its ";", is
// found here; the rest is left to the functions above.
[[gnu::always_inline]] inline TNamedMatch MatchNamedCharRef(const char* aText, std::size_t aSize)
{
    if (aSize < 16)
        return MatchShortNamedCharRef(aText, aSize);
    std::uint64_t low;
    std::uint64_t high;
    std::memcpy(&low, aText, 8);
    std::memcpy(&high, aText + 8, 8);
    const std::size_t run = AlnumRun16(aText);
    if (run - 1 < 15 && aText[run] == ';') {
        if (const TNamedRefIndex::TSlot* slot = NamedRefIndex().Find(aText, low, high, run + 1))
            return {slot, run + 1, true};
    }
    return MatchNamedCharRefAfterRun(aText, aSize, low, high, run);
}

// windows-1252 for 0x80..0x9F, as HTML5 maps numeric references in that range; the five
// bytes the code page leaves undefined keep their own value.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The value of each byte as a hexadecimal digit; 16 for the bytes that are none.
constexpr std::array<std::uint8_t, 256> HexDigits = [] {
    std::array<std::uint8_t, 256> table{};
    for (int ch = 0; ch < 256; ++ch) {
        const int folded = ch | 0x20;
        table[static_cast<std::size_t>(ch)] =
            static_cast<std::uint8_t>(ch >= '0' && ch <= '9'           ? ch - '0'
                                      : folded >= 'a' && folded <= 'f' ? folded - 'a' + 10
                                                                       : 16);
    }
    return table;
}();

} // namespace

TCharRefMatch FindHtmlNamedCharRef(std::string_view aText)
{
    const TNamedMatch match = MatchNamedCharRef(aText.data(), aText.size());
    if (!match.Slot)
        return {};
    return {match.Len, match.Slot->ValueView(), match.EndsWithSemicolon};
}

TNumericCharRef FindHtmlNumericCharRef(std::string_view aText)
{
    const std::size_t size = aText.size();
    const bool hex = size != 0 && (aText[0] | 0x20) == 'x';
    std::size_t i = hex ? 1 : 0;
    const std::size_t firstDigit = i;
    std::uint32_t value = 0;
    // Saturate instead of overflowing: anything past U+10FFFF maps to U+FFFD anyway.
    constexpr std::uint32_t Saturated = 0x110000;
    if (hex) {
        for (; i < size; ++i) {
            const std::uint32_t digit = HexDigits[static_cast<unsigned char>(aText[i])];
            if (digit > 15)
                break;
            value = std::min(value * 16 + digit, Saturated);
        }
    } else {
        for (; i < size; ++i) {
            const std::uint32_t digit = static_cast<unsigned char>(aText[i]) - std::uint32_t{'0'};
            if (digit > 9)
                break;
            value = std::min(value * 10 + digit, Saturated);
        }
    }
    if (i == firstDigit)
        return {};
    if (i < aText.size() && aText[i] == ';')
        ++i;
    char32_t cp = value;
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = ZoReplacementChar;
    else if (cp >= 0x80 && cp <= 0x9F)
        cp = Windows1252High[cp - 0x80];
    return {i, cp};
}

namespace {

// aCodePoint (a valid one) in UTF-8 at aOut; returns the end of what was written.
char* PutUtf8(char* aOut, char32_t aCodePoint)
{
    if (aCodePoint < 0x80) {
        *aOut = static_cast<char>(aCodePoint);
        return aOut + 1;
    }
    if (aCodePoint < 0x800) {
        aOut[0] = static_cast<char>(0xC0 | (aCodePoint >> 6));
        aOut[1] = static_cast<char>(0x80 | (aCodePoint & 0x3F));
        return aOut + 2;
    }
    if (aCodePoint < 0x10000) {
        aOut[0] = static_cast<char>(0xE0 | (aCodePoint >> 12));
        aOut[1] = static_cast<char>(0x80 | ((aCodePoint >> 6) & 0x3F));
        aOut[2] = static_cast<char>(0x80 | (aCodePoint & 0x3F));
        return aOut + 3;
    }
    aOut[0] = static_cast<char>(0xF0 | (aCodePoint >> 18));
    aOut[1] = static_cast<char>(0x80 | ((aCodePoint >> 12) & 0x3F));
    aOut[2] = static_cast<char>(0x80 | ((aCodePoint >> 6) & 0x3F));
    aOut[3] = static_cast<char>(0x80 | (aCodePoint & 0x3F));
    return aOut + 4;
}

// The reference after the "&" at aRest[-1], the aSize bytes at aRest being the rest of the
// text: the bytes it takes after the "&", 0 when the "&" stands for itself. A named one
// gives its index slot, a numeric one its code point.
[[gnu::always_inline]] inline std::size_t MatchCharRef(const char* aRest, std::size_t aSize,
                                                       bool aInAttribute,
                                                       const TNamedRefIndex::TSlot*& aSlot,
                                                       char32_t& aCodePoint)
{
    if (aSize != 0 && aRest[0] == '#') {
        const TNumericCharRef ref = FindHtmlNumericCharRef(std::string_view(aRest + 1, aSize - 1));
        if (ref.Len == 0)
            return 0;
        aSlot = nullptr;
        aCodePoint = ref.CodePoint;
        return ref.Len + 1;
    }
    const TNamedMatch match = MatchNamedCharRef(aRest, aSize);
    if (!match.Slot)
        return 0;
    if (aInAttribute && !match.EndsWithSemicolon && match.Len < aSize) {
        const auto next = static_cast<unsigned char>(aRest[match.Len]);
        if (IsAsciiAlnum(next) || next == '=')
            return 0;
    }
    aSlot = match.Slot;
    return match.Len;
}

} // namespace

std::uint64_t HtmlAmpBits(const char* aBlock, std::size_t aSize)
{
    std::uint64_t bits = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i amp = _mm_set1_epi8('&');
    for (; i + 16 <= aSize; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aBlock + i));
        bits |= static_cast<std::uint64_t>(
                    static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, amp))))
                << i;
    }
#endif
    for (; i < aSize; ++i)
        bits |= static_cast<std::uint64_t>(aBlock[i] == '&') << i;
    return bits;
}

std::size_t MatchHtmlCharRefAt(std::string_view aText, std::size_t aAmp, bool aInAttribute,
                               THtmlCharRefValue& aValue)
{
    const TNamedRefIndex::TSlot* slot = nullptr;
    char32_t codePoint = 0;
    const std::size_t taken = MatchCharRef(aText.data() + aAmp + 1, aText.size() - aAmp - 1,
                                           aInAttribute, slot, codePoint);
    if (taken == 0)
        return 0;
    if (slot) {
        std::memcpy(aValue.Bytes, slot->Value, sizeof(aValue.Bytes));
        aValue.Size = slot->ValueLength;
    } else {
        std::memset(aValue.Bytes, 0, sizeof(aValue.Bytes));
        aValue.Size = static_cast<std::size_t>(PutUtf8(aValue.Bytes, codePoint) - aValue.Bytes);
    }
    return taken;
}

void AppendHtmlDecoded(std::string& aOut, std::string_view aRaw, bool aInAttribute)
{
    // A reference decodes to at most 1.2 times its own length ("&nLt;" to six bytes), so
    // the room is made once and written through a pointer; sixteen bytes more let short
    // stretches and values be copied as whole words.
    const std::size_t base = aOut.size();
    aOut.resize(base + aRaw.size() + aRaw.size() / 4 + 16);
    char* out = aOut.data() + base;
    const char* const raw = aRaw.data();
    const std::size_t size = aRaw.size();
    const auto copyStretch = [&](std::size_t aFrom, std::size_t aTo) {
        const std::size_t length = aTo - aFrom;
        if (length <= 16 && aFrom + 16 <= size)
            std::memcpy(out, raw + aFrom, 16);
        else
            std::memcpy(out, raw + aFrom, length);
        out += length;
    };
    // A reference never holds an "&", so the next one is where the scan says.
    THtmlAmpScan amps(aRaw);
    std::size_t from = 0;
    for (std::size_t amp = amps.Next(0); amp != std::string_view::npos; amp = amps.Next(amp + 1)) {
        const TNamedRefIndex::TSlot* slot = nullptr;
        char32_t codePoint = 0;
        const std::size_t taken =
            MatchCharRef(raw + amp + 1, size - amp - 1, aInAttribute, slot, codePoint);
        if (taken == 0)
            continue; // the "&" stays in the stretch
        copyStretch(from, amp);
        if (slot) {
            std::memcpy(out, slot->Value, sizeof(slot->Value));
            out += slot->ValueLength;
        } else {
            out = PutUtf8(out, codePoint);
        }
        from = amp + 1 + taken;
    }
    copyStretch(from, size);
    assert(out <= aOut.data() + aOut.size());
    aOut.resize(static_cast<std::size_t>(out - aOut.data()));
}

void AppendHtmlDecodedCompact(std::string& aOut, std::string_view aRaw, bool aDecode)
{
    const auto appendCompact = [&aOut](std::string_view aPart) {
        for (const char ch : aPart) {
            if (static_cast<unsigned char>(ch) <= 32) {
                if (aOut.empty() || aOut.back() != ' ')
                    aOut += ' ';
            } else {
                aOut += ch;
            }
        }
    };
    if (aDecode)
        VisitHtmlDecoded(aRaw, false, appendCompact);
    else
        appendCompact(aRaw);
}

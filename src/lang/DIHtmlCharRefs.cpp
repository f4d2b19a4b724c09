#include "lang/DIHtmlCharRefs.h"

#include "lang/DIByteBuffer.h"
#include "lang/ZoStrUtils.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>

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

// The first 16 bytes of a name (zeros past its end) and its length make the hash key: most
// names are shorter, and a candidate is hashed from two words instead of byte by byte.
std::uint32_t HashKey(std::uint64_t aLow, std::uint64_t aHigh, std::size_t aLength, int aBits)
{
    return static_cast<std::uint32_t>(((aLow * 0x9E3779B97F4A7C15ull) ^ (aHigh * 0xC2B2AE3D27D4EB4Full) ^
                                       (aLength * 0x165667B19E3779F9ull)) >>
                                      (64 - aBits));
}

std::uint64_t MaskTo(std::uint64_t aWord, std::size_t aBytes)
{
    return aBytes >= 8 ? aWord : aWord & ((std::uint64_t{1} << (8 * aBytes)) - 1);
}

// The first 16 bytes of aText, zeros past its end.
void LoadWords(std::string_view aText, std::uint64_t& aLow, std::uint64_t& aHigh)
{
    if (aText.size() >= 16) {
        std::memcpy(&aLow, aText.data(), 8);
        std::memcpy(&aHigh, aText.data() + 8, 8);
        return;
    }
    char bytes[16] = {};
    std::memcpy(bytes, aText.data(), aText.size());
    std::memcpy(&aLow, bytes, 8);
    std::memcpy(&aHigh, bytes + 8, 8);
}

// An open-addressing index over the generated table, built once on first use. A slot keeps
// the name's first 16 bytes, so that finding a name compares two words, not strings.
class TNamedRefIndex
{
public:
    TNamedRefIndex()
    {
        for (std::size_t i = 0; i < HtmlNamedCharRefCount; ++i) {
            const std::string_view name = HtmlNamedCharRefs[i].Name;
            if (name.back() != ';')
                FMaxLegacyLen = std::max(FMaxLegacyLen, name.size());
            std::uint64_t low;
            std::uint64_t high;
            LoadWords(name, low, high);
            const TSlot key{MaskTo(low, name.size()),
                            name.size() > 8 ? MaskTo(high, name.size() - 8) : 0,
                            static_cast<std::uint16_t>(name.size()), static_cast<std::uint16_t>(i + 1)};
            std::uint32_t slot = HashKey(key.Low, key.High, key.Length, Bits);
            while (FSlots[slot].Index != 0)
                slot = (slot + 1) & Mask;
            FSlots[slot] = key;
        }
    }

    // The name made of the first aLength bytes of aText; aLow and aHigh hold aText's first
    // 16 bytes.
    const THtmlNamedCharRef* Find(std::string_view aText, std::uint64_t aLow, std::uint64_t aHigh,
                                  std::size_t aLength) const
    {
        const std::uint64_t low = MaskTo(aLow, aLength);
        const std::uint64_t high = aLength > 8 ? MaskTo(aHigh, aLength - 8) : 0;
        for (std::uint32_t slot = HashKey(low, high, aLength, Bits); FSlots[slot].Index != 0;
             slot = (slot + 1) & Mask) {
            const TSlot& key = FSlots[slot];
            if (key.Low != low || key.High != high || key.Length != aLength)
                continue;
            const THtmlNamedCharRef& ref = HtmlNamedCharRefs[key.Index - 1];
            if (aLength <= 16 || ref.Name.substr(16) == aText.substr(16, aLength - 16))
                return &ref;
        }
        return nullptr;
    }

    std::size_t MaxLegacyLen() const { return FMaxLegacyLen; }

private:
    struct TSlot
    {
        std::uint64_t Low = 0;
        std::uint64_t High = 0;
        std::uint16_t Length = 0;
        std::uint16_t Index = 0; // into the table, from 1; 0 for an empty slot
    };
    static constexpr int Bits = 12;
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

// windows-1252 for 0x80..0x9F, as HTML5 maps numeric references in that range; the five
// bytes the code page leaves undefined keep their own value.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int HexValue(unsigned char aChar)
{
    if (aChar >= '0' && aChar <= '9')
        return aChar - '0';
    aChar |= 0x20;
    if (aChar >= 'a' && aChar <= 'f')
        return aChar - 'a' + 10;
    return -1;
}

} // namespace

TCharRefMatch FindHtmlNamedCharRef(std::string_view aText)
{
    // Every name is letters and digits, some with a closing ";". The one name that can end
    // in ";" here is the whole run of letters and digits; the legacy names without ";" are
    // short, so their candidates are the run's first few prefixes.
    static constexpr std::size_t LongestName = 32;
    std::size_t run = 0;
    while (run < aText.size() && run < LongestName && IsAsciiAlnum(static_cast<unsigned char>(aText[run])))
        ++run;
    if (run == 0)
        return {};
    const TNamedRefIndex& index = NamedRefIndex();
    std::uint64_t low;
    std::uint64_t high;
    LoadWords(aText, low, high);
    if (run < aText.size() && aText[run] == ';') {
        if (const THtmlNamedCharRef* ref = index.Find(aText, low, high, run + 1))
            return {run + 1, ref->Value, true};
    }
    for (std::size_t len = std::min(run, index.MaxLegacyLen()); len >= 2; --len) {
        if (const THtmlNamedCharRef* ref = index.Find(aText, low, high, len))
            return {len, ref->Value, false};
    }
    return {};
}

TNumericCharRef FindHtmlNumericCharRef(std::string_view aText)
{
    std::size_t i = 0;
    const bool hex = !aText.empty() && (aText[0] == 'x' || aText[0] == 'X');
    if (hex)
        ++i;
    const std::size_t firstDigit = i;
    std::uint32_t value = 0;
    // Saturate instead of overflowing: anything past U+10FFFF maps to U+FFFD anyway.
    constexpr std::uint32_t Saturated = 0x110000;
    for (; i < aText.size(); ++i) {
        const auto ch = static_cast<unsigned char>(aText[i]);
        const int digit = hex ? HexValue(ch) : (ch >= '0' && ch <= '9' ? ch - '0' : -1);
        if (digit < 0)
            break;
        value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit),
                                         Saturated);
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

std::size_t DecodeHtmlCharRefAt(std::string_view aText, std::size_t aAmp, bool aInAttribute,
                                std::string& aScratch, std::string_view& aValue)
{
    const std::string_view rest = aText.substr(aAmp + 1);
    if (!rest.empty() && rest[0] == '#') {
        const TNumericCharRef ref = FindHtmlNumericCharRef(rest.substr(1));
        if (ref.Len == 0)
            return 0;
        aScratch.clear();
        Utf8Append(aScratch, ref.CodePoint);
        aValue = aScratch;
        return ref.Len + 1;
    }
    const TCharRefMatch match = FindHtmlNamedCharRef(rest);
    if (match.Len == 0)
        return 0;
    if (aInAttribute && !match.EndsWithSemicolon && match.Len < rest.size()) {
        const auto next = static_cast<unsigned char>(rest[match.Len]);
        if (IsAsciiAlnum(next) || next == '=')
            return 0;
    }
    aValue = match.Value;
    return match.Len;
}

void AppendHtmlDecoded(std::string& aOut, std::string_view aRaw, bool aInAttribute)
{
    // A reference decodes to at most 1.2 times its own length ("&nLt;" to six bytes), so
    // the room is made once and written through a pointer.
    const std::size_t base = aOut.size();
    aOut.resize(base + aRaw.size() + aRaw.size() / 4 + 8);
    char* out = aOut.data() + base;
    VisitHtmlDecoded(aRaw, aInAttribute, [&out](std::string_view aText) {
        TDIByteBuffer::CopyBytes(out, aText.data(), aText.size());
        out += aText.size();
    });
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

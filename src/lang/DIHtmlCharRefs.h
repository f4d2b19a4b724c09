#pragma once
// HTML character references: the named references of the HTML standard and the numeric
// ones, decoded to UTF-8 as an HTML5 browser decodes them.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct THtmlNamedCharRef
{
    std::string_view Name;  // without the "&", with the ";" where the form has one
    std::string_view Value; // one or two code points, UTF-8
};

inline constexpr std::size_t HtmlNamedCharRefCount = 2231;
// Sorted by name; generated.
extern const THtmlNamedCharRef HtmlNamedCharRefs[HtmlNamedCharRefCount];

struct TCharRefMatch
{
    std::size_t Len = 0; // bytes taken after the "&"; 0 when nothing matched
    std::string_view Value;
    bool EndsWithSemicolon = false;
};

// The longest named reference at the start of aText, the text just after an "&".
TCharRefMatch FindHtmlNamedCharRef(std::string_view aText);

struct TNumericCharRef
{
    std::size_t Len = 0; // bytes taken after "&#"; 0 when no digit follows
    char32_t CodePoint = 0;
};

// A numeric reference at the start of aText, the text just after "&#": decimal digits or
// "x"/"X" and hexadecimal digits, then an optional ";" (taken). Values 0, surrogates and
// values past U+10FFFF give U+FFFD; 0x80..0x9F take the windows-1252 character.
TNumericCharRef FindHtmlNumericCharRef(std::string_view aText);

// The text of a character reference: one or two code points, at most eight bytes, with
// zeros after them.
struct THtmlCharRefValue
{
    char Bytes[8] = {};
    std::size_t Size = 0;

    // The bound tells the compiler what copying the view may touch.
    std::string_view View() const { return {Bytes, Size < sizeof(Bytes) ? Size : sizeof(Bytes)}; }
};

// The reference at aText[aAmp] (an "&"): the bytes it takes after the "&", 0 when there is
// none and the "&" stands for itself; aValue gets its text. In attribute values a named
// reference without ";" followed by a letter, a digit or "=" stays as written.
std::size_t MatchHtmlCharRefAt(std::string_view aText, std::size_t aAmp, bool aInAttribute,
                               THtmlCharRefValue& aValue);

// Bit i set where aBlock[i] is an "&", for the first aSize (at most 64) bytes of aBlock.
std::uint64_t HtmlAmpBits(const char* aBlock, std::size_t aSize);

// The "&"s of a text one after another, found 64 bytes at a time: where the next one is
// does not wait for the reference at the last one to be read, so that reading dense
// references need not go one after another.
class THtmlAmpScan
{
public:
    explicit THtmlAmpScan(std::string_view aText) : FText(aText) { Load(0); }

    // The first "&" at or after aFrom (which never goes back); npos when there is none.
    std::size_t Next(std::size_t aFrom)
    {
        if (aFrom >= FBlock + 64) {
            if (aFrom >= FText.size())
                return std::string_view::npos;
            Load(aFrom & ~std::size_t{63});
        }
        std::uint64_t bits = FBits & (~std::uint64_t{0} << (aFrom - FBlock));
        while (bits == 0) {
            if (FBlock + 64 >= FText.size())
                return std::string_view::npos;
            Load(FBlock + 64);
            bits = FBits;
        }
        return FBlock + static_cast<std::size_t>(std::countr_zero(bits));
    }

private:
    void Load(std::size_t aBlock)
    {
        FBlock = aBlock;
        FBits = aBlock < FText.size()
                    ? HtmlAmpBits(FText.data() + aBlock,
                                  std::min<std::size_t>(64, FText.size() - aBlock))
                    : 0;
    }

    std::string_view FText;
    std::size_t FBlock = 0;
    std::uint64_t FBits = 0; // the "&"s of the 64 bytes from FBlock
};

// Calls aVisit with the text of aRaw, character references decoded, in consecutive pieces
// (each valid during its call only).
template <class TVisit>
void VisitHtmlDecoded(std::string_view aRaw, bool aInAttribute, TVisit&& aVisit)
{
    // A reference never holds an "&", so the next one is where the scan says.
    THtmlAmpScan amps(aRaw);
    std::size_t from = 0;
    for (std::size_t amp = amps.Next(0); amp != std::string_view::npos; amp = amps.Next(amp + 1)) {
        THtmlCharRefValue value;
        const std::size_t taken = MatchHtmlCharRefAt(aRaw, amp, aInAttribute, value);
        if (taken == 0)
            continue; // the "&" stands for itself
        if (amp > from)
            aVisit(aRaw.substr(from, amp - from));
        aVisit(value.View());
        from = amp + 1 + taken;
    }
    if (from < aRaw.size())
        aVisit(aRaw.substr(from));
}

// Appends aRaw with every character reference decoded. In attribute values a named
// reference without ";" followed by a letter, a digit or "=" stays as written.
void AppendHtmlDecoded(std::string& aOut, std::string_view aRaw, bool aInAttribute);

// As AppendHtmlDecoded for text, with every run of characters 0..32 (written or decoded)
// appended as one space, and no space appended right after one already at the end of aOut.
void AppendHtmlDecodedCompact(std::string& aOut, std::string_view aRaw, bool aDecode);

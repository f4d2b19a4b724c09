#pragma once
// HTML character references: the named references of the HTML standard and the numeric
// ones, decoded to UTF-8 as an HTML5 browser decodes them.

#include <cstddef>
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

// The reference at aText[aAmp] (an "&"): the bytes it takes after the "&", 0 when there is
// none and the "&" stands for itself; aValue gets its text (in aScratch for a numeric one).
// In attribute values a named reference without ";" followed by a letter, a digit or "="
// stays as written.
std::size_t DecodeHtmlCharRefAt(std::string_view aText, std::size_t aAmp, bool aInAttribute,
                                std::string& aScratch, std::string_view& aValue);

// Calls aVisit with the text of aRaw, character references decoded, in consecutive pieces
// (each valid during its call only).
template <class TVisit>
void VisitHtmlDecoded(std::string_view aRaw, bool aInAttribute, TVisit&& aVisit)
{
    std::string scratch;
    std::size_t from = 0;
    for (std::size_t amp = aRaw.find('&'); amp != std::string_view::npos; amp = aRaw.find('&', amp + 1)) {
        std::string_view value;
        const std::size_t taken = DecodeHtmlCharRefAt(aRaw, amp, aInAttribute, scratch, value);
        if (taken == 0)
            continue;
        if (amp > from)
            aVisit(aRaw.substr(from, amp - from));
        aVisit(value);
        from = amp + 1 + taken;
        amp = from - 1;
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

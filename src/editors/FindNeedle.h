// The fast part of find and replace's search: a literal that every match must contain,
// found in a text sixteen bytes at a time, so that only the lines that hold it are handed
// to the regular expression. Case-folded needles hold only characters whose one other case
// differs in bit 0x20 of one byte (ASCII letters but k and s, whose sets hold the Kelvin
// sign and the long s; Cyrillic а to п but в, д and о), so that a byte compare decides.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class TZoFindNeedle
{
public:
    // aBytes must not be empty. With aCaseless, ASCII letters match either case.
    TZoFindNeedle(std::string aBytes, bool aCaseless);

    const std::string& Bytes() const { return FBytes; }
    bool Caseless() const { return FCaseless; }
    // Where the needle next occurs at or after aFrom; npos when it does not.
    std::size_t Find(std::string_view aText, std::size_t aFrom) const;

    // The longest run of text that every match of the query must contain, as a needle;
    // none when the query holds no such run (or one of the constructs this reading does
    // not follow). aRegex is the query as PCRE2 reads it when aIsRegex.
    static std::optional<TZoFindNeedle> ForQuery(std::string_view aQuery, bool aIsRegex,
                                                 bool aCaseless);

private:
    bool Verify(const char* aAt) const;

    std::string FBytes;
    bool FCaseless;
    // The two rarest bytes of the needle: their offsets, their values (folded to lower
    // case for letters when caseless) and the bit set before comparing (0x20 or 0).
    std::size_t FOffset1 = 0, FOffset2 = 0;
    unsigned char FByte1 = 0, FByte2 = 0, FFold1 = 0, FFold2 = 0;
    // Per byte, the bit set before comparing when caseless (0x20 or 0).
    std::string FFolds;
};

// The number of aByte in aText.
std::size_t CountByte(std::string_view aText, char aByte);

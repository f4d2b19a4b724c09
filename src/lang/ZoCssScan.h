#pragma once
// Byte-level steps the CSS parser takes over its working copy of a style sheet: strings,
// comments, whole blocks, "!important". Comments and "!important" are blanked in place
// with one space per byte, which leaves every byte offset, and so every character position
// counted in the original text, where it was.

#include <cstddef>
#include <string>
#include <string_view>

class TZoCssScan
{
public:
    TZoCssScan() = delete;

    static constexpr bool IsAsciiSpace(unsigned char aByte)
    {
        return aByte == ' ' || (aByte >= 0x09 && aByte <= 0x0D);
    }

    // Length of U+0085 or U+00A0 (both white space to the parser) at aAt, else 0.
    static std::size_t WideSpaceLen(std::string_view aText, std::size_t aAt)
    {
        if (static_cast<unsigned char>(aText[aAt]) != 0xC2 || aAt + 1 >= aText.size())
            return 0;
        const auto next = static_cast<unsigned char>(aText[aAt + 1]);
        return next == 0x85 || next == 0xA0 ? 2 : 0;
    }

    // Characters of at-keywords: ASCII letters, digits, "-", "_", everything beyond ASCII.
    static constexpr bool IsNameByte(unsigned char aByte)
    {
        return (aByte >= 'a' && aByte <= 'z') || (aByte >= 'A' && aByte <= 'Z') ||
               (aByte >= '0' && aByte <= '9') || aByte == '-' || aByte == '_' || aByte >= 0x80;
    }

    // aLowerWord is lower-case ASCII.
    static bool EqualsAsciiNoCase(std::string_view aText, std::string_view aLowerWord);

    // aQuote is at a quote character. The offset after the string: after its closing
    // quote, at the line break that ends it unclosed, or the end. A backslash escapes the
    // next character; an escaped line break continues the string.
    static std::size_t SkipString(std::string_view aText, std::size_t aQuote);

    // aSlash is at "/*". Blanks the comment up to and including the first "*/" (or the
    // rest of the text) and returns the offset after it.
    static std::size_t BlankComment(std::string& aWork, std::size_t aSlash);

    // aBrace is at "{". The offset after the "}" that closes it, or the end; strings,
    // escapes and comments inside are stepped over (comments blanked).
    static std::size_t SkipBlock(std::string& aWork, std::size_t aBrace);

    // aBang is at "!". The offset after "!important" (any letter case, white space allowed
    // after "!", no name character after the word), or 0.
    static std::size_t MatchImportant(std::string_view aText, std::size_t aBang);
};

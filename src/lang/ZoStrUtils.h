#pragma once
// String routines on UTF-8 text and the UTF-8 primitives every reader in the language
// library builds on, so that no other unit decodes UTF-8 by itself.
//
// Character counting follows the editor control: every byte that is not a continuation
// byte (0x80..0xBF) starts a character, and so does the first byte of a text. A character
// therefore runs from its first byte up to the next such byte. Positions in code points
// are `int`; byte offsets are `std::size_t`.

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

// The value of one hexadecimal digit (either letter case), -1 for any other character.
constexpr int HexDigitValue(char32_t aChar)
{
    if (aChar >= '0' && aChar <= '9')
        return static_cast<int>(aChar - '0');
    if (aChar >= 'a' && aChar <= 'f')
        return static_cast<int>(aChar - 'a') + 10;
    if (aChar >= 'A' && aChar <= 'F')
        return static_cast<int>(aChar - 'A') + 10;
    return -1;
}

// ---- UTF-8 primitives --------------------------------------------------------------

inline constexpr char32_t ZoReplacementChar = 0xFFFD;

constexpr bool Utf8IsContinuationByte(unsigned char aByte)
{
    return (aByte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at aByteOffset (1 for ASCII), or 0 when the
// byte there starts none: overlong forms, surrogates, code points past U+10FFFF and
// truncated sequences are rejected, as a strict decoder rejects them.
std::size_t Utf8ValidSequenceAt(std::string_view aText, std::size_t aByteOffset);

// Whether the whole of aText is well-formed UTF-8.
bool Utf8IsWellFormed(std::string_view aText);

// True when a character begins at aByteOffset (false at or past the end).
bool Utf8IsCharStart(std::string_view aText, std::size_t aByteOffset);

struct TUtf8Char
{
    char32_t CodePoint = 0;
    std::size_t ByteLen = 0; // 0 only at or past the end of the text
};

// The character at aByteOffset and its length in bytes. A character that is not exactly
// one well-formed UTF-8 sequence (truncated, overlong, surrogate, beyond U+10FFFF, or with
// extra continuation bytes) reads as U+FFFD and still spans up to the next character
// start, so decoding walks the text in the same steps as counting does. Called on a
// continuation byte it also gives U+FFFD up to the next character start.
TUtf8Char Utf8DecodeAt(std::string_view aText, std::size_t aByteOffset);

// Byte offset of the next character start after aByteOffset (the text's length at most).
std::size_t Utf8NextCharStart(std::string_view aText, std::size_t aByteOffset);

// Byte offset of the character start before aByteOffset; 0 when there is none.
std::size_t Utf8PrevCharStart(std::string_view aText, std::size_t aByteOffset);

// Start of the character that holds aByteOffset; the text's length for offsets at or past
// the end. Every byte position handed to the editing component goes through this.
std::size_t Utf8SnapToCharStart(std::string_view aText, std::size_t aByteOffset);

// Appends aCodePoint; surrogates and values beyond U+10FFFF are written as U+FFFD.
void Utf8Append(std::string& aOut, char32_t aCodePoint);
std::string Utf8Encode(char32_t aCodePoint);

int Utf8Length(std::string_view aText);

// 0-based character index -> byte offset where it begins. Indexes below 0 give 0; an index
// at or past the number of characters gives the text's length.
std::size_t Utf8CharIndexToByteOffset(std::string_view aText, int aCharIndex);

// Byte offset -> 0-based index of the character that holds it. Offsets at or past the
// end give the number of characters.
int Utf8ByteOffsetToCharIndex(std::string_view aText, std::size_t aByteOffset);

// ---- Conversions with the counts the editor and find-and-replace use -----------------

// Number of characters that begin within the first aByteCount bytes. Counts below 0 are
// taken as 0 and counts past the end as the whole text, so the answer always lies in
// 0..Utf8Length(aUtf8).
int Utf8BytePosToCharPos(std::string_view aUtf8, int aByteCount);

// 1-based byte position where the aCharCount-th character begins. Counts below 1 are taken
// as 1; counts past the last character give the position just past the text (length + 1),
// where an appended character would begin.
int Utf8CharPosToBytePos(std::string_view aUtf8, int aCharCount);

// ---- Text routines ---------------------------------------------------------------------

// Every occurrence of aOldPattern replaced, case-sensitively, left to right without
// overlaps; an empty pattern leaves the text unchanged.
std::string BuilderReplace(std::string_view aText, std::string_view aOldPattern,
                           std::string_view aNewPattern);

// A set of characters with codes 0..255.
using TZoCharSet = std::bitset<256>;

// The set of the characters of aUtf8Chars (those above 255 are left out).
TZoCharSet MakeZoCharSet(std::string_view aUtf8Chars);

// 1-based position (in characters) of the first character of aText that is in aSet;
// -1 when none is. A NUL character ends the scan; characters above 255 never match.
int PosOfFirstCharInSet(std::string_view aText, const TZoCharSet& aSet);

// The leading run of tabs and spaces.
std::string GetLeadingWhitespace(std::string_view aLine);

// White space as the language services understand it: tab to carriage return, space,
// U+0085, U+00A0 and the Unicode space, line and paragraph separators.
bool IsZoWhiteSpace(char32_t aChar);

// True when aText holds a character that is not white space; false for an empty text.
bool HasNonWhitespace(std::string_view aText);

// aText without the white space (as IsZoWhiteSpace) at either end.
std::string_view TrimZoWhiteSpace(std::string_view aText);

// Compares with the ASCII letters a-z folded to A-Z and every other byte by value (which
// orders UTF-8 text by code point): negative, 0 or positive.
int ZoCompareText(std::string_view aLeft, std::string_view aRight);

// Equality under the same folding as ZoCompareText.
bool ZoSameText(std::string_view aLeft, std::string_view aRight);

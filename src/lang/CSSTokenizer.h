#pragma once
// Splits CSS text into a flat sequence of tokens for code completion. The CSS editor runs
// it over the whole sheet after every parse; the completion engine reads the tokens
// around the caret. Positions are 1-based code points, both ends included.
//
// It reads CSS as the browser does where simpler scanners differ: a NUL reads as U+FFFD
// and never ends the text, an escape naming 0, a surrogate or a value beyond U+10FFFF
// gives U+FFFD, every character beyond ASCII may be part of a name, and a string left
// unclosed ends at its line end (LF, CR or FF), where an escaped line break continues it.

#include "lang/ZoCharPosCounter.h"

#include <cstdint>
#include <string>
#include <string_view>

enum TCSSTokenType : int
{
    ctUnknown, // never produced
    ctIdent,
    ctAtKeyword,
    ctString,
    ctBlockStart,
    ctBlockEnd,
    ctHash,
    ctNumber,
    ctPercentage,
    ctDimension,
    ctURI,
    ctCDO, // never produced
    ctCDC, // never produced
    ctComment,
    ctFunction,
    ctColon,
    ctSemicolon,
    ctComma,
    ctOpenPar,
    ctClosePar,
    ctDelimiter,
    ctOpenBr,
    ctCloseBr,
    ctSpace,
};

enum TMeasureUnit : int
{
    muPX,
    muPercent,
    muIN,
    muMM,
    muPt,
    muCM,
    muEM,
    muEX,
    muPC,
    muMS,
    muS,
    muREM,
    muVW,
    muVH,
    muDeg,
    muNone,
};

struct TCSSToken
{
    TCSSTokenType CType = ctUnknown;
    // The token's text: for names, strings and URIs with escapes resolved and without
    // quotes, for hashes without "#", for comments without "/*" and "*/", for at-keywords
    // with "@"; for numbers the whole text with sign and unit.
    std::string Name;
    int StartPos = 0;
    int EndPos = 0;
    uint32_t Flags = 0; // not set
    float AsFloat = 0;  // the number's value when the tokenizer converts numbers
    uint32_t Color = 0; // not set
    TMeasureUnit MUnit = muNone;
};

class TCSSTokenizer
{
public:
    // The tokenizer views aText, which must outlive it; a temporary string is refused at
    // compile time for that reason. Leading characters of code 1 to 32 are skipped.
    TCSSTokenizer(std::string_view aText, bool aConvertNumbers);
    TCSSTokenizer(const char* aText, bool aConvertNumbers)
        : TCSSTokenizer(std::string_view(aText), aConvertNumbers)
    {}
    TCSSTokenizer(std::string&&, bool) = delete;

    // Reads the next token into Token. False with Empty set at the end of the text, and
    // also after a white-space token whose run reaches the end (Token is then filled in).
    bool NextToken();

    TCSSToken Token;
    bool Empty = false;

private:
    // The readers of the longer tokens stay out of NextToken, which then needs few
    // registers for the short tokens that make up most of a sheet.
    [[gnu::noinline]] void ReadName(std::string& aOut);
    [[gnu::noinline]] bool ReadEscape(std::string& aOut);
    [[gnu::noinline]] void ReadString();
    [[gnu::noinline]] void ReadNumber();
    [[gnu::noinline]] void ReadComment();
    [[gnu::noinline]] void ReadUri();
    bool Finish();

    std::string_view FText;
    std::size_t FPos = 0;
    TZoCharPosCounter FCounter;
    std::size_t FEndByte = std::string_view::npos; // where the last token ended
    int FEndPos = 0;                               // and its EndPos
    bool FConvertNumbers;
};

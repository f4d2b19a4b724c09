/*
 * Cuts the text of a start tag into tokens, one per call, over a view of the text. SetInputString
 * sets up the state, and each NextToken then moves the current token to LastToken and reads on
 * from FPos. The token before decides how a character is read: straight after an opening quote the
 * text is taken as one attribute value, elsewhere the first character picks the kind of token.
 */
#include "lang/ZoHtmlStartTagTokenizer.h"

#include <utility>

namespace {

// NUL does not count as blank, so NextToken gets to see it and makes a delimiter of it.
constexpr bool IsBlankOrControl(unsigned char aByte)
{
    return aByte != 0 && aByte <= 0x20;
}

constexpr bool IsNameStart(unsigned char aByte)
{
    return (aByte >= 'a' && aByte <= 'z') || (aByte >= 'A' && aByte <= 'Z') || aByte == '_';
}

constexpr bool IsNameChar(unsigned char aByte)
{
    return IsNameStart(aByte) || (aByte >= '0' && aByte <= '9') || aByte == '-';
}

} // namespace

void TZoHtmlStartTagTokenizer::SetInputString(std::string_view aSrcCode)
{
    FText = aSrcCode;
    // The counter covers the whole text, so positions include the blanks skipped below: with two
    // leading spaces, the first token starts at 3.
    FCounter.Reset(aSrcCode);
    FPos = 0;
    while (FPos < FText.size() && IsBlankOrControl(static_cast<unsigned char>(FText[FPos])))
        ++FPos;
    Token = TZoHtmlToken();
    FLastToken = TZoHtmlToken();
    FSingleQuoteNestLevel = 0;
    FDblQuoteNestLevel = 0;
    Empty = false;
}

bool TZoHtmlStartTagTokenizer::NextToken()
{
    const std::size_t n = FText.size();
    // This returns before the swap, so Token and LastToken keep what the last read left in them.
    if (FPos >= n) {
        Empty = true;
        return false;
    }
    // After the swap Token still holds the token before last, so each branch below has to set both
    // TokenType and Name.
    std::swap(FLastToken, Token); // Token keeps its storage for the new text
    Token.StartPos = FCounter.PosOf(FPos);
    // The level tells an opening quote (1) from a closing one (0); without it the text after a
    // closing quote would be read as a value.
    const bool inDouble = FLastToken.TokenType == htDblQuote && FDblQuoteNestLevel == 1;
    const bool inSingle = FLastToken.TokenType == htSingleQuote && FSingleQuoteNestLevel == 1;
    bool more = true;
    if (inDouble || inSingle) {
        // The value runs to its closing quote (the other quote is part of it), to a new
        // tag or "/>", or to the end.
        const char quote = inDouble ? '"' : '\'';
        std::size_t j = FPos;
        while (j < n) {
            const char c = FText[j];
            if (c == quote || c == '<' || (c == '/' && j + 1 < n && FText[j + 1] == '>'))
                break;
            ++j;
        }
        // An empty value yields a token too: in a="" it has an empty Name, StartPos 4 and EndPos
        // 3, and the closing quote follows at 4.
        Token.TokenType = htStringValue;
        Token.Name.assign(FText.substr(FPos, j - FPos));
        FPos = j;
    } else {
        const auto c = static_cast<unsigned char>(FText[FPos]);
        switch (c) {
        case '\t':
        case '\n':
        case '\r':
        case ' ':
            Token.TokenType = htSpace;
            // Name holds just the first character of the run, while StartPos and EndPos cover all
            // of it.
            Token.Name.assign(1, static_cast<char>(c));
            ++FPos;
            while (FPos < n && IsBlankOrControl(static_cast<unsigned char>(FText[FPos])))
                ++FPos;
            more = FPos < n;
            break;
        case '"':
            FDblQuoteNestLevel = 1 - FDblQuoteNestLevel;
            Token.TokenType = htDblQuote;
            Token.Name.assign(1, '"');
            ++FPos;
            break;
        case '\'':
            FSingleQuoteNestLevel = 1 - FSingleQuoteNestLevel;
            Token.TokenType = htSingleQuote;
            Token.Name.assign(1, '\'');
            ++FPos;
            break;
        case '<':
            Token.TokenType = htLessThan;
            Token.Name.assign(1, '<');
            ++FPos;
            break;
        case '=':
            Token.TokenType = htEqual;
            Token.Name.assign(1, '=');
            ++FPos;
            break;
        default:
            if (IsNameStart(c)) {
                const std::size_t from = FPos;
                while (FPos < n && IsNameChar(static_cast<unsigned char>(FText[FPos])))
                    ++FPos;
                Token.TokenType = htIdent;
                Token.Name.assign(FText.substr(from, FPos - from));
            } else {
                // One character, however many bytes it takes.
                const TUtf8Char ch = Utf8DecodeAt(FText, FPos);
                Token.TokenType = htDelimiter;
                Token.Name.clear();
                if (c == 0)
                    Utf8Append(Token.Name, ZoReplacementChar);
                else
                    Token.Name.assign(FText.substr(FPos, ch.ByteLen));
                FPos += ch.ByteLen;
            }
            break;
        }
    }
    // FPos is already past the token, so the position before it is the token's last character.
    Token.EndPos = FCounter.PosOf(FPos) - 1;
    if (!more)
        Empty = true;
    return more;
}

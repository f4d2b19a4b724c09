#include "lang/CSSTokenizer.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr bool IsDigit(unsigned char aByte)
{
    return aByte >= '0' && aByte <= '9';
}

constexpr bool IsAsciiLetter(unsigned char aByte)
{
    return (aByte >= 'a' && aByte <= 'z') || (aByte >= 'A' && aByte <= 'Z');
}

constexpr bool IsHexDigit(unsigned char aByte)
{
    return IsDigit(aByte) || (aByte >= 'a' && aByte <= 'f') || (aByte >= 'A' && aByte <= 'F');
}

constexpr int HexValue(unsigned char aByte)
{
    return IsDigit(aByte) ? aByte - '0' : (aByte | 0x20) - 'a' + 10;
}

// Name characters: ASCII letters, digits, "-", "_" and everything beyond ASCII.
constexpr std::array<bool, 256> MakeNameBytes()
{
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = IsAsciiLetter(static_cast<unsigned char>(c)) ||
                   IsDigit(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c >= 0x80;
    return table;
}
constexpr auto kNameBytes = MakeNameBytes();

constexpr bool IsNameByte(unsigned char aByte)
{
    return kNameBytes[aByte];
}

// Bytes a string's content cannot simply run over: either quote, an escape, a line break
// or a NUL.
constexpr std::array<bool, 256> MakeStringStops()
{
    std::array<bool, 256> table{};
    for (unsigned char c : {'"', '\'', '\\', '\n', '\r', '\f', '\0'})
        table[c] = true;
    return table;
}
constexpr auto kStringStops = MakeStringStops();

// The skipped "characters of code 32 or less"; a NUL is a character of its own.
constexpr bool IsBlankOrControl(unsigned char aByte)
{
    return aByte != 0 && aByte <= 0x20;
}

constexpr unsigned char Lower(unsigned char aByte)
{
    return aByte >= 'A' && aByte <= 'Z' ? static_cast<unsigned char>(aByte | 0x20) : aByte;
}

// The tokens of one character that stand for themselves; ctUnknown for all others.
constexpr std::array<TCSSTokenType, 256> MakeSingleCharTypes()
{
    std::array<TCSSTokenType, 256> types{};
    types['('] = ctOpenPar;
    types[')'] = ctClosePar;
    types[','] = ctComma;
    types[':'] = ctColon;
    types[';'] = ctSemicolon;
    types['['] = ctOpenBr;
    types[']'] = ctCloseBr;
    types['{'] = ctBlockStart;
    types['}'] = ctBlockEnd;
    return types;
}
constexpr auto kSingleCharTypes = MakeSingleCharTypes();

// What a token starting with a byte is, as far as that byte tells.
enum TStartClass : unsigned char
{
    scDelimiter,
    scSpace,
    scName,
    scSingle,
    scDigit,
    scQuote,
    scHash,
    scAt,
    scMinus,
    scDot,
    scSlash,
};

constexpr std::array<TStartClass, 256> MakeStartClasses()
{
    std::array<TStartClass, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const auto b = static_cast<unsigned char>(c);
        if (kSingleCharTypes[b] != ctUnknown)
            classes[b] = scSingle;
        else if (IsDigit(b))
            classes[b] = scDigit;
        else if (IsNameByte(b) || b == '\\' || b == 0) // NUL reads as U+FFFD, a name character
            classes[b] = scName;
    }
    for (unsigned char b : {'\t', '\n', '\r', ' '})
        classes[b] = scSpace;
    classes['"'] = classes['\''] = scQuote;
    classes['#'] = scHash;
    classes['@'] = scAt;
    classes['-'] = scMinus;
    classes['.'] = scDot;
    classes['/'] = scSlash;
    return classes;
}
constexpr auto kStartClasses = MakeStartClasses();

// The end of the run of name characters that starts at aFrom.
std::size_t NameRunEnd(std::string_view aText, std::size_t aFrom)
{
    const std::size_t n = aText.size();
    std::size_t i = aFrom;
#ifdef __SSE2__
    // Sixteen bytes per step: a per-byte loop pays a mispredicted exit on every name.
    const __m128i high = _mm_set1_epi8(static_cast<char>(0x80));
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aText.data() + i));
        const __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
        // Signed compares: bytes above 0x7F are negative and fail every range below.
        const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                             _mm_cmplt_epi8(lower, _mm_set1_epi8('z' + 1)));
        const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                            _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
        const __m128i mark = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('-')),
                                          _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
        const __m128i name =
            _mm_or_si128(_mm_or_si128(letter, digit), _mm_or_si128(mark, _mm_and_si128(v, high)));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(name));
        if (mask != 0xFFFF)
            return i + static_cast<std::size_t>(std::countr_one(mask));
    }
#endif
    while (i < n && IsNameByte(static_cast<unsigned char>(aText[i])))
        ++i;
    return i;
}

bool IsUrlWord(std::string_view aName)
{
    return aName.size() == 3 && Lower(static_cast<unsigned char>(aName[0])) == 'u' &&
           Lower(static_cast<unsigned char>(aName[1])) == 'r' &&
           Lower(static_cast<unsigned char>(aName[2])) == 'l';
}

} // namespace

TCSSTokenizer::TCSSTokenizer(std::string_view aText, bool aConvertNumbers)
    : FText(aText), FCounter(aText), FConvertNumbers(aConvertNumbers)
{
    while (FPos < FText.size() && IsBlankOrControl(static_cast<unsigned char>(FText[FPos])))
        ++FPos;
}

bool TCSSTokenizer::NextToken()
{
    const std::size_t n = FText.size();
    if (FPos >= n) {
        Empty = true;
        return false;
    }
    // Flags and Color are never set; AsFloat only by a number read with conversion on.
    if (FConvertNumbers)
        Token.AsFloat = 0;
    Token.MUnit = muNone;
    // Tokens follow one another without gaps, so a token starts just after the last one.
    Token.StartPos = FPos == FEndByte ? FEndPos + 1 : FCounter.PosOf(FPos);
    const auto c = static_cast<unsigned char>(FText[FPos]);
    auto next = [&] { return FPos + 1 < n ? static_cast<unsigned char>(FText[FPos + 1]) : 0; };
    const TStartClass cls = kStartClasses[c];
    // The two commonest kinds are tested before the jump table over all of them: on dense
    // sheets these two plain branches cost a tenth less time than the indirect jump alone.
    if (cls == scSingle) {
        Token.CType = kSingleCharTypes[c];
        Token.Name.assign(1, static_cast<char>(c));
        ++FPos;
        return Finish();
    }
    if (cls != scName) {
        switch (cls) {
        case scSpace: {
            std::size_t j = FPos + 1;
            while (j < n && IsBlankOrControl(static_cast<unsigned char>(FText[j])))
                ++j;
            Token.CType = ctSpace;
            Token.Name.assign(FText.substr(FPos, j - FPos));
            FPos = j;
            Finish();
            if (FPos < n)
                return true;
            Empty = true;
            return false;
        }
        case scDigit:
            ReadNumber();
            return Finish();
        case scQuote:
            ReadString();
            return Finish();
        case scHash:
            ++FPos;
            Token.Name.clear();
            ReadName(Token.Name);
            Token.CType = ctHash;
            return Finish();
        case scAt:
            ++FPos;
            Token.Name.assign(1, '@');
            ReadName(Token.Name);
            Token.CType = ctAtKeyword;
            return Finish();
        case scMinus:
            if (IsDigit(next()) || next() == '.') {
                ReadNumber();
                return Finish();
            }
            break; // a name
        case scDot:
            if (IsDigit(next())) {
                ReadNumber();
                return Finish();
            }
            Token.CType = ctDelimiter;
            Token.Name.assign(1, '.');
            ++FPos;
            return Finish();
        case scSlash:
            if (next() == '*') {
                ReadComment();
                return Finish();
            }
            Token.CType = ctDelimiter;
            Token.Name.assign(1, '/');
            ++FPos;
            return Finish();
        default: // scDelimiter
            Token.CType = ctDelimiter;
            Token.Name.assign(1, static_cast<char>(c));
            ++FPos;
            return Finish();
        }
    }

    // A name, and perhaps a function or url( ) after it.
    const std::size_t end = NameRunEnd(FText, FPos);
    if (end < n && (FText[end] == '\\' || FText[end] == '\0')) {
        Token.Name.clear();
        ReadName(Token.Name);
    } else {
        Token.Name.assign(FText.substr(FPos, end - FPos)); // the common case: no escapes
        FPos = end;
    }
    Token.CType = ctIdent;
    if (FPos < n && FText[FPos] == '(') {
        if (IsUrlWord(Token.Name))
            ReadUri();
        else
            Token.CType = ctFunction; // the "(" is the next token
    }
    return Finish();
}

bool TCSSTokenizer::Finish()
{
    FEndByte = FPos;
    FEndPos = FCounter.PosOf(FPos) - 1;
    Token.EndPos = FEndPos;
    return true;
}

// Appends name characters and escapes from FPos on.
void TCSSTokenizer::ReadName(std::string& aOut)
{
    const std::size_t n = FText.size();
    for (;;) {
        const std::size_t from = FPos;
        FPos = NameRunEnd(FText, FPos);
        aOut.append(FText.substr(from, FPos - from));
        if (FPos >= n)
            return;
        const char c = FText[FPos];
        if (c == '\\') {
            if (!ReadEscape(aOut))
                return;
        } else if (c == '\0') {
            Utf8Append(aOut, ZoReplacementChar);
            ++FPos;
        } else {
            return;
        }
    }
}

// FPos is at a backslash. Appends what the escape stands for and moves past it; false
// when the backslash is the text's last character, which ends the token.
bool TCSSTokenizer::ReadEscape(std::string& aOut)
{
    const std::size_t n = FText.size();
    ++FPos;
    if (FPos >= n)
        return false;
    const auto c = static_cast<unsigned char>(FText[FPos]);
    if (c == '\r') { // a line continuation adds nothing
        ++FPos;
        if (FPos < n && FText[FPos] == '\n')
            ++FPos;
        return true;
    }
    if (c == '\n' || c == '\f') {
        ++FPos;
        return true;
    }
    if (IsHexDigit(c)) {
        char32_t code = 0;
        for (int digits = 0;
             digits < 6 && FPos < n && IsHexDigit(static_cast<unsigned char>(FText[FPos]));
             ++digits, ++FPos)
            code = code * 16 +
                   static_cast<char32_t>(HexValue(static_cast<unsigned char>(FText[FPos])));
        // U+0000, surrogates and values past U+10FFFF are no characters the text may hold.
        if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            code = ZoReplacementChar;
        Utf8Append(aOut, code);
        return true;
    }
    if (c == 0) {
        Utf8Append(aOut, ZoReplacementChar);
        ++FPos;
        return true;
    }
    // Any other character stands for itself: a quote, a backslash, a space, a letter.
    const TUtf8Char ch = Utf8DecodeAt(FText, FPos);
    aOut.append(FText.substr(FPos, ch.ByteLen));
    FPos += ch.ByteLen;
    return true;
}

void TCSSTokenizer::ReadString()
{
    const std::size_t n = FText.size();
    const char quote = FText[FPos++];
    Token.CType = ctString;
    Token.Name.clear();
    for (;;) {
        const std::size_t from = FPos;
        while (FPos < n && (!kStringStops[static_cast<unsigned char>(FText[FPos])] ||
                            (FText[FPos] != quote && (FText[FPos] == '"' || FText[FPos] == '\''))))
            ++FPos;
        Token.Name.append(FText.substr(from, FPos - from));
        if (FPos >= n)
            return;
        const char c = FText[FPos];
        if (c == quote) {
            ++FPos;
            return;
        }
        if (c == '\\') {
            if (!ReadEscape(Token.Name))
                return;
        } else if (c == '\0') {
            Utf8Append(Token.Name, ZoReplacementChar);
            ++FPos;
        } else {
            return; // an unclosed string ends before the line break
        }
    }
}

void TCSSTokenizer::ReadNumber()
{
    const std::size_t n = FText.size();
    const std::size_t start = FPos;
    while (FPos < n) {
        const auto c = static_cast<unsigned char>(FText[FPos]);
        if (!IsDigit(c) && c != '+' && c != '-' && c != '.')
            break;
        ++FPos;
    }
    if (FConvertNumbers) {
        std::string_view digits = FText.substr(start, FPos - start);
        if (!digits.empty() && digits.front() == '+')
            digits.remove_prefix(1);
        float value = 0;
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        Token.AsFloat = result.ec == std::errc() && std::fabs(value) < 1e38f ? value : 0;
    }
    Token.CType = ctNumber;
    auto at = [&](std::size_t aIdx) -> unsigned char {
        return aIdx < n ? static_cast<unsigned char>(FText[aIdx]) : 0;
    };
    if (at(FPos) == '%' || at(FPos + 1) == '%') {
        FPos += at(FPos) == '%' ? 1 : 2;
        Token.CType = ctPercentage;
        Token.MUnit = muPercent;
    } else if (IsAsciiLetter(at(FPos))) {
        const unsigned char a = Lower(at(FPos));
        const unsigned char b = Lower(at(FPos + 1));
        const unsigned char third = Lower(at(FPos + 2));
        const bool alone = !IsAsciiLetter(third) && !IsDigit(third); // nothing after two letters
        TMeasureUnit unit = muNone;
        if (a == 'c' && b == 'm' && alone)
            unit = muCM;
        else if (a == 'd' && b == 'e' && third == 'g')
            unit = muDeg;
        else if (a == 'e' && b == 'm' && alone)
            unit = muEM;
        else if (a == 'e' && b == 'x')
            unit = muEX;
        else if (a == 'i' && b == 'n' && alone)
            unit = muIN;
        else if (a == 'm' && b == 'm')
            unit = muMM;
        else if (a == 'm' && b == 's')
            unit = muMS;
        else if (a == 'p' && b == 'x')
            unit = muPX;
        else if (a == 'p' && b == 't')
            unit = muPt;
        else if (a == 'p' && b == 'c')
            unit = muPC;
        else if (a == 'r' && b == 'e' && third == 'm')
            unit = muREM;
        else if (a == 's')
            unit = muS;
        else if (a == 'v' && b == 'w')
            unit = muVW;
        else if (a == 'v')
            unit = muVH;
        Token.MUnit = unit;
        if (unit != muNone) {
            Token.CType = ctDimension;
            while (IsAsciiLetter(at(FPos)))
                ++FPos;
        } else {
            Token.CType = ctIdent;
            Token.AsFloat = 0;
            while (IsHexDigit(at(FPos)))
                ++FPos;
        }
    }
    Token.Name.assign(FText.substr(start, FPos - start));
}

void TCSSTokenizer::ReadComment()
{
    const std::size_t close = FText.find("*/", FPos + 2);
    const std::size_t contentEnd = close == std::string_view::npos ? FText.size() : close;
    Token.CType = ctComment;
    Token.Name.assign(FText.substr(FPos + 2, contentEnd - (FPos + 2)));
    FPos = close == std::string_view::npos ? FText.size() : close + 2;
}

// FPos is at the "(" after "url".
void TCSSTokenizer::ReadUri()
{
    const std::size_t n = FText.size();
    Token.CType = ctURI;
    ++FPos;
    while (FPos < n && IsBlankOrControl(static_cast<unsigned char>(FText[FPos])))
        ++FPos;
    if (FPos < n && (FText[FPos] == '"' || FText[FPos] == '\'')) {
        ReadString();
        Token.CType = ctURI;
        // Whatever follows the quoted address up to ")" belongs to the token; ")" does not.
        const std::size_t close = FText.find(')', FPos);
        FPos = close == std::string_view::npos ? n : close;
        return;
    }
    const std::size_t close = FText.find(')', FPos);
    if (close == FPos) {
        Token.Name.clear();
        return;
    }
    std::size_t end = close == std::string_view::npos ? n : close;
    const std::size_t after = close == std::string_view::npos ? n : close + 1;
    while (end > FPos && IsBlankOrControl(static_cast<unsigned char>(FText[end - 1])))
        --end;
    Token.Name.assign(FText.substr(FPos, end - FPos));
    FPos = after;
}

/*
 * Finds where a script, style or title body ends. Style, title and non-JavaScript bodies go
 * through a plain search that jumps from "<" to "<" and tests each for the end tag. JavaScript
 * goes through a scanner that classifies the byte at the current offset, lets a helper skip the
 * whole token, and remembers whether a "/" coming next would open a regular expression. Both paths
 * share one end tag test. The scanner applies it between tokens and inside "//" comments, so an
 * end tag within a string, a block comment or a regular expression is passed over.
 */
#include "lang/DIHtmlBodyScan.h"

#include "lang/DIHtmlBytes.h"
#include "lang/ZoStrUtils.h"

#include <cstring>

namespace {

// The unsigned result keeps bytes from 0x80 up positive, so they can be compared and used as
// indexes. The index is not checked: callers test it against the size first.
unsigned char ByteAt(std::string_view aSrc, std::size_t aIdx)
{
    return static_cast<unsigned char>(aSrc[aIdx]);
}

bool IsDigit(unsigned char aChar)
{
    return aChar >= '0' && aChar <= '9';
}

bool IsHexDigit(unsigned char aChar)
{
    return IsDigit(aChar) || ((aChar | 0x20) >= 'a' && (aChar | 0x20) <= 'f');
}

// Past the end of "<![CDATA[ ... ]]>" that starts at aAt; the end of the text when unclosed.
std::size_t SkipCData(std::string_view aSrc, std::size_t aAt)
{
    // The 9 is the length of the opening mark, so the search starts at the content, and the 3
    // steps over "]]>".
    const std::size_t close = aSrc.find("]]>", aAt + 9);
    return close == std::string_view::npos ? aSrc.size() : close + 3;
}

// ---- JavaScript ----------------------------------------------------------------------------

// Character classes of the JavaScript scan, for bytes below 0x80.
enum TJsClass : std::uint8_t {
    jcOther,     // a one-character token after which no regular expression may follow
    jcSpace,     // 0..32
    jcQuote,     // " '
    jcNameStart, // letters, $, _, backslash
    jcDigit,
    jcSlash,
    jcLess,
    jcPlusMinus,
    jcCloser,   // ) ] }
    jcOperator, // punctuators and operators after which a regular expression may follow
};

// Lookup table for ASCII bytes, built at compile time. Entries start as zero, which is jcOther, so
// bytes no line below sets, such as "#" and the backtick, stay in that class.
struct TJsClassTable
{
    TJsClass Classes[128];
    constexpr TJsClassTable() : Classes()
    {
        for (int i = 0; i <= 32; ++i)
            Classes[i] = jcSpace;
        for (int ch = 'a'; ch <= 'z'; ++ch)
            Classes[ch] = Classes[ch - 'a' + 'A'] = jcNameStart;
        for (int ch = '0'; ch <= '9'; ++ch)
            Classes[ch] = jcDigit;
        Set("$_\\", jcNameStart);
        Set("\"'", jcQuote);
        Set("/", jcSlash);
        Set("<", jcLess);
        Set("+-", jcPlusMinus);
        Set(")]}", jcCloser);
        Set("(,;.@[{?:!~=>*%&|^", jcOperator);
    }
    constexpr void Set(std::string_view aChars, TJsClass aClass)
    {
        for (const char ch : aChars)
            Classes[static_cast<unsigned char>(ch)] = aClass;
    }
};
constexpr TJsClassTable JsClasses;

// The 0x80 test comes first because the table has only 128 entries. A backslash may start a name
// but is refused here, since SkipName must check the escape that follows it.
bool IsJsNameChar(unsigned char aChar)
{
    return aChar < 0x80 && (JsClasses.Classes[aChar] == jcNameStart || IsDigit(aChar)) &&
           aChar != '\\';
}

// White space beyond ASCII that the scan skips: U+2000..U+200B, U+2028, U+2029, U+3000.
bool IsJsWideSpace(char32_t aChar)
{
    return (aChar >= 0x2000 && aChar <= 0x200B) || aChar == 0x2028 || aChar == 0x2029 ||
           aChar == 0x3000;
}

// One pass over one text. It holds a view, so the text must outlive the scanner.
class TJsScan
{
public:
    explicit TJsScan(std::string_view aSrc) : FSrc(aSrc), FSize(aSrc.size()) {}

    // Returns the offset of the end tag's "<", or the text's size. Each helper returns the offset
    // just past its token, and regexOk carries the only context from one token to the next.
    std::size_t Run(std::size_t aFrom)
    {
        std::size_t i = aFrom;
        bool regexOk = false;
        while (i < FSize) {
            const unsigned char ch = ByteAt(FSrc, i);
            if (ch >= 0x80) {
                const TUtf8Char wide = Utf8DecodeAt(FSrc, i);
                // Wide white space leaves regexOk as it was, just as ASCII space does; any other
                // character beyond ASCII counts as an operand, after which "/" divides.
                if (!IsJsWideSpace(wide.CodePoint))
                    regexOk = false;
                i += wide.ByteLen;
                continue;
            }
            switch (JsClasses.Classes[ch]) {
            case jcSpace:
                ++i;
                break;
            case jcQuote:
                i = SkipString(i);
                regexOk = false;
                break;
            case jcNameStart:
                i = SkipName(i);
                regexOk = false;
                break;
            case jcDigit:
                i = SkipNumber(i);
                regexOk = false;
                break;
            case jcSlash:
                if (i + 1 < FSize && FSrc[i + 1] == '/') {
                    const std::size_t end = SkipLineComment(i + 2);
                    if (end == std::string_view::npos)
                        return FEndTag;
                    i = end;
                    regexOk = false;
                } else if (i + 1 < FSize && FSrc[i + 1] == '*') {
                    const std::size_t close = FSrc.find("*/", i + 2);
                    i = close == std::string_view::npos ? FSize : close + 2;
                } else if (regexOk) {
                    i = SkipRegex(i + 1);
                    regexOk = false;
                } else {
                    ++i;
                    regexOk = true;
                }
                break;
            case jcLess:
                // Must come before the other "<" cases: the fallback would step over the "<" as an
                // operator and the end tag would be lost.
                if (IsRawTextEndTagAt(FSrc, i, "script"))
                    return i;
                if (TDIHtmlBytes::StartsWithAt(FSrc, i, "<!--")) {
                    i = SkipHtmlComment(i + 4);
                    regexOk = false;
                } else if (TDIHtmlBytes::StartsWithAt(FSrc, i, "<![CDATA[")) {
                    i = SkipCData(FSrc, i);
                    regexOk = false;
                } else {
                    ++i;
                    regexOk = true;
                }
                break;
            case jcPlusMinus:
                // A doubled sign is read as an increment or decrement, so the "/" in "i++ / 2"
                // divides, while a single sign, as in "a + /x/", lets a regular expression follow.
                if (i + 1 < FSize && FSrc[i + 1] == FSrc[i]) {
                    i += 2;
                    regexOk = false;
                } else {
                    ++i;
                    regexOk = true;
                }
                break;
            case jcCloser:
            case jcOther:
                ++i;
                regexOk = false;
                break;
            case jcOperator:
                ++i;
                regexOk = true;
                break;
            }
        }
        return FSize;
    }

private:
    std::size_t SkipString(std::size_t aQuoteAt) const
    {
        const char quote = FSrc[aQuoteAt];
        for (std::size_t i = aQuoteAt + 1; i < FSize; ++i) {
            // Steps over the escaped character, so the middle quote in "a\"b" does not close the
            // string. A backslash as the last byte pushes i past the size, hence the return of
            // FSize rather than i.
            if (FSrc[i] == '\\')
                ++i;
            else if (FSrc[i] == quote)
                return i + 1;
        }
        return FSize;
    }

    std::size_t SkipName(std::size_t aAt) const
    {
        // The first byte is accepted untested, so the scan moves on even when a name starts with a
        // backslash that begins no known escape.
        std::size_t i = aAt + 1;
        while (i < FSize) {
            const unsigned char ch = ByteAt(FSrc, i);
            if (IsJsNameChar(ch)) {
                ++i;
            } else if (ch == '\\' && i + 1 < FSize) {
                const unsigned char kind = ByteAt(FSrc, i + 1);
                if (kind == '_')
                    i += 2;
                else if (kind == 'x' && HexRun(i + 2, 2))
                    i += 4;
                else if (kind == 'u' && HexRun(i + 2, 4))
                    i += 6;
                else
                    break;
            } else {
                break;
            }
        }
        return i;
    }

    // Needs aAt to be no greater than FSize, or the unsigned subtraction would wrap. SkipName
    // ensures this by checking that the byte after the backslash exists.
    bool HexRun(std::size_t aAt, std::size_t aCount) const
    {
        if (FSize - aAt < aCount)
            return false;
        for (std::size_t i = 0; i < aCount; ++i)
            if (!IsHexDigit(ByteAt(FSrc, aAt + i)))
                return false;
        return true;
    }

    std::size_t SkipDigits(std::size_t aAt) const
    {
        while (aAt < FSize && IsDigit(ByteAt(FSrc, aAt)))
            ++aAt;
        return aAt;
    }

    std::size_t SkipNumber(std::size_t aAt) const
    {
        if (FSrc[aAt] == '0' && aAt + 1 < FSize && (FSrc[aAt + 1] | 0x20) == 'x') {
            std::size_t i = aAt + 2;
            while (i < FSize && IsHexDigit(ByteAt(FSrc, i)))
                ++i;
            return i;
        }
        std::size_t i = SkipDigits(aAt);
        if (i < FSize && FSrc[i] == '.')
            i = SkipDigits(i + 1);
        if (i < FSize && (FSrc[i] | 0x20) == 'e') {
            // The exponent is taken only when a digit follows: "1.5e+3" is one number, but in
            // "2em" the number ends after the "2" and "em" is read as a name.
            std::size_t exp = i + 1;
            if (exp < FSize && (FSrc[exp] == '+' || FSrc[exp] == '-'))
                ++exp;
            if (exp < FSize && IsDigit(ByteAt(FSrc, exp)))
                i = SkipDigits(exp);
        }
        return i;
    }

    // Past the line break that ends a "//" comment; npos when an end tag ends the script
    // inside it (FEndTag then holds its offset).
    std::size_t SkipLineComment(std::size_t aFrom)
    {
        std::size_t i = aFrom;
        while (i < FSize) {
            const unsigned char ch = ByteAt(FSrc, i);
            if (ch == '\n' || ch == '\r')
                return i + 1;
            if (ch == '<') {
                if (IsRawTextEndTagAt(FSrc, i, "script")) {
                    FEndTag = i;
                    return std::string_view::npos;
                }
                // A CDATA section is skipped whole, so line breaks and end tags inside it do not
                // end the comment.
                if (TDIHtmlBytes::StartsWithAt(FSrc, i, "<![CDATA[")) {
                    i = SkipCData(FSrc, i);
                    continue;
                }
            } else if (ch == 0xE2 && i + 2 < FSize && ByteAt(FSrc, i + 1) == 0x80 &&
                       (ByteAt(FSrc, i + 2) == 0xA8 || ByteAt(FSrc, i + 2) == 0xA9)) {
                return i + 3; // U+2028, U+2029
            }
            ++i;
        }
        return FSize;
    }

    // Each search resumes where the last one stopped, so the comment is scanned once.
    std::size_t SkipHtmlComment(std::size_t aFrom) const
    {
        std::size_t i = aFrom;
        std::size_t close = FSrc.find("-->", i);
        for (;;) {
            const std::size_t limit = close == std::string_view::npos ? FSize : close;
            const std::size_t cdata = FSrc.substr(0, limit).find("<![CDATA[", i);
            if (cdata == std::string_view::npos)
                return close == std::string_view::npos ? FSize : close + 3;
            i = SkipCData(FSrc, cdata);
            // The "-->" found earlier lay inside the CDATA section, so a new one is needed. In
            // "a<![CDATA[-->]]>b-->" close is first 10, the section ends at 16, and the next
            // search gives 17, so the result is 20.
            if (close != std::string_view::npos && i > close)
                close = FSrc.find("-->", i);
        }
    }

    // Starts just after the opening "/". A "/" within brackets is ordinary: "/[/]/g" ends at the
    // slash at offset 4, and the flag letters after it are taken too.
    std::size_t SkipRegex(std::size_t aFrom) const
    {
        bool inClass = false;
        std::size_t i = aFrom;
        for (; i < FSize; ++i) {
            const char ch = FSrc[i];
            if (ch == '\\')
                ++i;
            else if (ch == '[')
                inClass = true;
            else if (ch == ']')
                inClass = false;
            else if (ch == '/' && !inClass)
                break;
        }
        if (i >= FSize)
            return FSize;
        ++i;
        while (i < FSize && TDIHtmlBytes::IsLetter(ByteAt(FSrc, i)))
            ++i;
        return i;
    }

    std::string_view FSrc;
    std::size_t FSize;
    // Meaningful only right after SkipLineComment has returned npos.
    std::size_t FEndTag = 0;
};

} // namespace

bool IsRawTextEndTagAt(std::string_view aSrc, std::size_t aLt, std::string_view aTagName)
{
    // As a browser reads it: the name must be followed by white space, "/" or ">", so
    // "</scripts>" and "</style=x>" stay inside the body, and so does a "</style" that the
    // text ends on.
    const std::size_t after = aLt + 2 + aTagName.size();
    // The size test must stay first: it also proves that the "<", the "/" and the whole name are
    // within the text.
    if (after >= aSrc.size() || aSrc[aLt] != '<' || aSrc[aLt + 1] != '/' ||
        !TDIHtmlBytes::StartsWithFoldedAt(aSrc, aLt + 2, aTagName))
        return false;
    const unsigned char ch = ByteAt(aSrc, after);
    return TDIHtmlBytes::IsHtmlSpace(ch) || ch == '/' || ch == '>';
}

std::size_t FindRawTextEnd(std::string_view aSrc, std::size_t aFrom, std::string_view aTagName)
{
    for (std::size_t i = aFrom; i < aSrc.size(); ++i) {
        const void* lt = std::memchr(aSrc.data() + i, '<', aSrc.size() - i);
        if (!lt)
            break;
        // Moves i to the "<" found; if that is no end tag, the loop's increment resumes one byte
        // after it.
        i = static_cast<std::size_t>(static_cast<const char*>(lt) - aSrc.data());
        if (IsRawTextEndTagAt(aSrc, i, aTagName))
            return i;
    }
    return aSrc.size();
}

std::size_t FindJavaScriptEnd(std::string_view aSrc, std::size_t aFrom)
{
    // A new scanner for each call, so no state passes from one script to the next.
    return TJsScan(aSrc).Run(aFrom);
}

std::size_t FindTitleEnd(std::string_view aSrc, std::size_t aFrom)
{
    return FindRawTextEnd(aSrc, aFrom, "title");
}

/*
 * Finds the word around a caret in UTF-8 text and classifies it as a colour or a number, next to
 * small helpers for ranges, colours, paths and fixed texts. ParseSymbol drives the class: it
 * resets the object, lets GetWordAtPos set StartPos and EndPos, then tries the word as a hex
 * colour and after that as a number. ExtractLeadingNumberFromWord shortens the EndPos that
 * GetWordAtPos left, so it has to run after it. Positions count code points while slicing uses
 * bytes, and the two are advanced together.
 */
#include "lang/TessCommon.h"

#include "lang/ZoStrUtils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <system_error>

namespace {

// The range test comes before the narrowing cast: U+0130 cut to one byte would be 0x30 and pass
// for the digit 0.
bool InAsciiSet(char32_t aChar, std::string_view aSet)
{
    return aChar < 0x80 && aSet.find(static_cast<char>(aChar)) != std::string_view::npos;
}

// Reads the text as a number the way a user writes one into a CSS value, always in the
// C locale: a user whose locale writes decimal commas must still get 1.5 from "1.5".
bool ReadsAsFloat(std::string_view aText)
{
    std::string_view body = aText;
    // from_chars takes no leading plus, so it is dropped here; "+-5" must then be refused, or it
    // would read as -5.
    if (!body.empty() && body.front() == '+') {
        body.remove_prefix(1);
        if (!body.empty() && body.front() == '-')
            return false;
    }
    const std::size_t first = !body.empty() && body.front() == '-' ? 1 : 0;
    // from_chars would also take "inf" and "nan", which no value editor can step.
    if (first >= body.size() ||
        !(InAsciiSet(static_cast<unsigned char>(body[first]), "0123456789.")))
        return false;
    double value = 0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    // Stopping early counts as failure: "1-2" parses as 1 but leaves "-2", so it is no number.
    return error == std::errc() && end == body.data() + body.size();
}

struct TLangConstant
{
    std::string_view Key;
    std::string_view Text;
};

// Keep the size equal to the number of rows: a spare entry would have an empty key and text, and
// GetLangString would match it for an empty key.
constexpr std::array<TLangConstant, 4> LangConstants{{
    {"lngSkippingSameNameFile", "Target folder has a file with the same name (%s), skipped."},
    {"lngHtmlNotParsedYet", "% is still being parsed, click again."},
    {"lngOpenSiteWorkingFolderFirst", "Please open the website's local working folder first!"},
    {"lngFolderAlreadyExists", "A folder with the same name already exists!"},
}};

} // namespace

// ---- TTextRange -------------------------------------------------------------------------

bool TTextRange::IsValid() const
{
    // The start needs its own test, because -1 to -1 also has length 0. An empty range such as 0
    // to 0 is valid.
    return StartPos >= 0 && GetLength() >= 0;
}

int TTextRange::GetLength() const
{
    return EndPos - StartPos;
}

void TTextRange::Init()
{
    StartPos = 0;
    EndPos = 0;
}

void TTextRange::SetInvalidValues()
{
    StartPos = -1;
    EndPos = -1;
}

// ---- TZoSymbolInfo ------------------------------------------------------------------------

TZoSymbolInfo::TZoSymbolInfo()
{
    // A virtual call in a constructor runs this class's Reset, not a descendant's override.
    Reset();
}

// ParseSymbol calls this first, so Lang, HtmlTag and CssAttr set before a parse are lost. The
// pointers are dropped, not freed.
void TZoSymbolInfo::Reset()
{
    Lang = ltPlainText;
    SymbolType = lstUnknown;
    StartPos = -1;
    EndPos = -1;
    Symbol.clear();
    HtmlTag = nullptr;
    CssAttr = nullptr;
}

bool TZoSymbolInfo::IsNumberChar(char32_t aChar)
{
    return InAsciiSet(aChar, "-.0123456789");
}

bool TZoSymbolInfo::IsHtmlColorChar(char32_t aChar)
{
    return InAsciiSet(aChar, "#0123456789ABCDEFabcdef");
}

bool TZoSymbolInfo::IsHtmlDelimiter(char32_t aChar)
{
    return IsZoWhiteSpace(aChar) || InAsciiSet(aChar, "</>\"'={}:;()[]");
}

bool TZoSymbolInfo::IsCssDelimiter(char32_t aChar)
{
    return IsZoWhiteSpace(aChar) || InAsciiSet(aChar, "{}:;/()[]");
}

// '#', '.', '-' and '%' are in neither set, so "#fff" and "-1.5%" stay whole words.
bool TZoSymbolInfo::IsHtmlCssDelimiter(char32_t aChar)
{
    return IsHtmlDelimiter(aChar) || IsCssDelimiter(aChar);
}

// In "a:12px;" with aPos 4, the backward walk stops at the colon and gives start 3, the forward
// walk stops at the semicolon and gives end 6, and the result is "12px". Between two delimiters
// end stays one below start.
std::string TZoSymbolInfo::GetWordAtPos(std::string_view aSrcCode, int aPos)
{
    const int caretPos = std::clamp(aPos, 1, Utf8Length(aSrcCode) + 1);
    const std::size_t caretByte = Utf8CharIndexToByteOffset(aSrcCode, caretPos - 1);

    // Backwards from the character before the caret: the word starts after a delimiter.
    int start = caretPos;
    std::size_t startByte = caretByte;
    while (startByte > 0) {
        const std::size_t prev = Utf8PrevCharStart(aSrcCode, startByte);
        if (IsHtmlCssDelimiter(Utf8DecodeAt(aSrcCode, prev).CodePoint))
            break;
        startByte = prev;
        --start;
    }

    // Forwards from the character at the caret: the word ends before a delimiter.
    int end = caretPos - 1;
    std::size_t endByte = caretByte;
    while (endByte < aSrcCode.size()) {
        const TUtf8Char ch = Utf8DecodeAt(aSrcCode, endByte);
        if (IsHtmlCssDelimiter(ch.CodePoint))
            break;
        endByte += ch.ByteLen;
        ++end;
    }

    StartPos = start;
    EndPos = end;
    if (end < start)
        return {};
    return std::string(aSrcCode.substr(startByte, endByte - startByte));
}

// For "12px" at 3 to 6 the run is "12" and EndPos drops by 2 to 4. Symbol and SymbolType are
// filled even when the result is false, so check the result before using them.
bool TZoSymbolInfo::ExtractLeadingNumberFromWord(std::string_view aWord)
{
    // Number characters are ASCII, so the run's length in bytes is its length in characters.
    std::size_t run = 0;
    while (run < aWord.size() && IsNumberChar(static_cast<unsigned char>(aWord[run])))
        ++run;

    std::string_view number = aWord;
    // With no leading run the whole word is tried, which lets "+5" through although '+' is no
    // number character.
    if (run > 0 && run < aWord.size()) {
        number = aWord.substr(0, run);
        EndPos -= Utf8Length(aWord.substr(run));
    }
    SymbolType = number.find('.') != std::string_view::npos ? lstFloat : lstInteger;
    Symbol = std::string(number);
    return ReadsAsFloat(number);
}

bool TZoSymbolInfo::ParseSymbol(std::string_view aStr, int aPos)
{
    Reset();
    StartPos = aPos;
    EndPos = aPos;
    const std::string word = GetWordAtPos(aStr, aPos);
    if (word.empty())
        return false;
    if (IsHtmlColorHexString(word)) {
        Symbol = word;
        SymbolType = lstHtmlColor;
        return true;
    }
    return ExtractLeadingNumberFromWord(word);
}

bool TZoSymbolInfo::IsHtmlColorHexString(std::string_view aStr)
{
    // Colour characters are ASCII, so checking bytes is checking characters.
    if ((aStr.size() != 7 && aStr.size() != 4) || aStr.front() != '#')
        return false;
    return std::all_of(aStr.begin() + 1, aStr.end(), [](char aChar) {
        return IsHtmlColorChar(static_cast<unsigned char>(aChar));
    });
}

bool TZoSymbolInfo::IsShorthandHtmlColorHexString(std::string_view aStr)
{
    return aStr.size() == 4 && IsHtmlColorHexString(aStr);
}

// "#1af" becomes "#11aaff"; anything else, a full seven-character colour included, gives an empty
// string.
std::string TZoSymbolInfo::ExtendShorthandHtmlColor(std::string_view aHtmlColor)
{
    if (!IsShorthandHtmlColorHexString(aHtmlColor))
        return {};
    std::string out = "#";
    for (const char c : aHtmlColor.substr(1))
        out.append(2, c);
    return out;
}

std::string TZoSymbolInfo::ColorToHtmlHex(TZoColor aColor)
{
    // Room for '#', six digits and the terminator; 255, 128, 0 gives "#FF8000".
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", aColor.R, aColor.G, aColor.B);
    return buffer;
}

// Unreadable text yields the default colour, which callers cannot tell from a real one.
TZoColor TZoSymbolInfo::HtmlHexToColor(std::string_view aHtmlColor)
{
    // The reader widens "#rgb" itself; widening every four-character text beforehand would
    // take a name such as "blue" for a short hex text and turn it black.
    return ReadHtmlColor(aHtmlColor).value_or(TZoColor{});
}

void TZoSymbolInfo::NormalizeHtmlFilePath(std::string& aRelPath)
{
    // Slashes are converted first so that ".\img\a.png" also loses its prefix and becomes
    // "img/a.png". One "./" is removed, and a leading "../" stays.
    std::replace(aRelPath.begin(), aRelPath.end(), '\\', '/');
    if (aRelPath.starts_with("./"))
        aRelPath.erase(0, 2);
}

// ---- Module routines ---------------------------------------------------------------------

std::string LangTypeToFileExt(TZoLangType aLangType)
{
    switch (aLangType) {
    case ltPlainText:
        return ".txt";
    case ltHtml:
        return ".html";
    case ltCss:
        return ".css";
    case ltJs:
        return ".js";
    case ltUndefined:
        break;
    }
    return {};
}

std::string GetLangString(std::string_view aKey, std::string_view aDefault)
{
    // The table wins over aDefault, and the first row with the key is used.
    for (const TLangConstant& constant : LangConstants)
        if (constant.Key == aKey)
            return std::string(constant.Text);
    if (!aDefault.empty())
        return std::string(aDefault);
    return "LangStringNotFound:" + std::string(aKey);
}

std::string GetGrayTextCss()
{
    return ".grayText { \r\n  color: gray; \r\n} ";
}

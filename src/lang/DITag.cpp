/*
 * Stores a tag's name, id, type and attributes, and generates source text from them. The GetCode
 * methods build the delimiters and name, then AppendAttribsCode walks the attributes and calls
 * each class's AddAttribValueCode, which passes its own escaping and name-character rules to the
 * shared AppendAttribValue. The "went unquoted" result travels back up the same path and decides
 * whether a space must precede a closing "/". Attributes live in slots that are reused: only the
 * first FCount are live, so loops and rotations must stop there and not at the vector's size.
 */
#include "lang/DITag.h"

#include "lang/DIHtmlBytes.h"
#include "lang/DIHtmlParser.h"
#include "lang/ZoStrUtils.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

namespace {

// The range test matters, since setting bit 0x20 blindly would also turn "[" into "{". Bytes from
// 0x80 up pass unchanged, which keeps UTF-8 sequences intact.
unsigned char FoldAscii(unsigned char aChar)
{
    return aChar >= 'A' && aChar <= 'Z' ? static_cast<unsigned char>(aChar | 0x20) : aChar;
}

// An empty value counts as all name characters. HTML names are tested byte by byte, but custom-tag
// names need whole code points, because the Unicode spaces they exclude take several bytes in
// UTF-8.
bool AllNameChars(std::string_view aValue, TAttribNameChars aNameChars)
{
    if (aNameChars == ancHtml)
        return std::all_of(aValue.begin(), aValue.end(), [](char aChar) {
            return IsHtmlNameChar(static_cast<unsigned char>(aChar));
        });
    for (std::size_t i = 0; i < aValue.size();) {
        const TUtf8Char ch = Utf8DecodeAt(aValue, i);
        if (!IsCustomTagNameChar(ch.CodePoint))
            return false;
        i += ch.ByteLen;
    }
    return true;
}

// Copies unchanged runs in one go and flushes a run at each replaced character. For a&b, i = 1
// appends "a" and "&amp;" and sets from to 2, and the last append adds "b", giving a&amp;b.
void AppendValueBody(std::string& aOut, std::string_view aValue, char aQuote, bool aKeepAmpBrace)
{
    std::size_t from = 0;
    for (std::size_t i = 0; i < aValue.size(); ++i) {
        const char ch = aValue[i];
        const char* replacement = nullptr;
        // The bounds test comes before the look-ahead, so an "&" at the very end is escaped. With
        // aKeepAmpBrace, "&{x}" stays as it is while "&x" becomes "&amp;x".
        if (ch == '&' && !(aKeepAmpBrace && i + 1 < aValue.size() && aValue[i + 1] == '{'))
            replacement = "&amp;";
        else if (ch == aQuote)
            replacement = aQuote == '"' ? "&quot;" : "&apos;";
        if (replacement) {
            aOut.append(aValue.data() + from, i - from);
            aOut.append(replacement);
            from = i + 1;
        }
    }
    aOut.append(aValue.data() + from, aValue.size() - from);
}

} // namespace

bool IsHtmlNameChar(unsigned char aChar)
{
    return TDIHtmlBytes::IsNameChar(aChar);
}

bool IsCustomTagNameChar(char32_t aChar)
{
    switch (aChar) {
    case ' ': case '=': case '>':
    case 0x00A0: case 0x1680: case 0x180E: case 0x202F: case 0x205F: case 0x3000:
        return false;
    default:
        return !(aChar >= 0x2000 && aChar <= 0x200A);
    }
}

bool AppendAttribValue(std::string& aOut, std::string_view aValue, TDIQuoteTags aQuote,
                       bool aForceQuoted, bool aKeepAmpBrace, TAttribNameChars aNameChars)
{
    // The usual case of the processed HTML: quoted, with nothing inside to escape.
    if (aQuote == qtAlways && std::none_of(aValue.begin(), aValue.end(), [](char aChar) {
            return aChar == '&' || aChar == '"';
        })) {
        // A shortcut with the same result as the code below: without a double quote in the value
        // that code would also choose double quotes, and without "&" it would find nothing to
        // replace.
        aOut += '"';
        aOut.append(aValue);
        aOut += '"';
        return false;
    }
    // An unquoted value that starts with a quote would be read back as a quoted one, so it is kept
    // out of the unquoted forms.
    const bool beginsWithQuote = !aValue.empty() && (aValue[0] == '"' || aValue[0] == '\'');
    bool unquoted = false;
    if (!aForceQuoted && !beginsWithQuote) {
        if (aQuote == qtSpecialChars)
            unquoted = AllNameChars(aValue, aNameChars);
        else if (aQuote == qtWhiteSpace)
            unquoted = std::none_of(aValue.begin(), aValue.end(), [](char aChar) {
                // The cast matters where char is signed: bytes from 0x80 up would be negative
                // there, pass as 32 or less, and force quotes on every non-ASCII value.
                return static_cast<unsigned char>(aChar) <= 32 || aChar == '>';
            });
    }
    if (unquoted) {
        // No enclosing quote means no quote to escape, hence '\0'. "&" is still replaced, so a&b
        // under qtWhiteSpace comes out as a&amp;b without quotes.
        AppendValueBody(aOut, aValue, '\0', aKeepAmpBrace);
        return true;
    }
    const auto doubles = std::count(aValue.begin(), aValue.end(), '"');
    const auto singles = std::count(aValue.begin(), aValue.end(), '\'');
    // Picks the quote that needs fewer escapes, with ties going to double quotes. The value say
    // "hi" has two doubles and no singles, so it is enclosed in apostrophes and needs no escape.
    const char quote = doubles > 0 && singles < doubles ? '\'' : '"';
    aOut += quote;
    AppendValueBody(aOut, aValue, quote, aKeepAmpBrace);
    aOut += quote;
    return false;
}

// ---- TDITag ------------------------------------------------------------------------------------

void TDITag::LowerCaseTagName()
{
    for (char& ch : FTagName)
        ch = static_cast<char>(FoldAscii(static_cast<unsigned char>(ch)));
}

// Changes ASCII letters only, as LowerCaseTagName does, and leaves the tag id as it is.
void TDITag::UpperCaseTagName()
{
    for (char& ch : FTagName)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - ('a' - 'A'));
}

const TDITagAttrib& TDITag::Attrib(int aIdx) const
{
    // The bound is FCount, not the vector's size: slots past it exist but hold leftovers of
    // earlier attributes. The check disappears when asserts are disabled.
    assert(aIdx >= 0 && aIdx < FCount);
    return FItems[static_cast<std::size_t>(aIdx)];
}

TDITagAttrib& TDITag::Attrib(int aIdx)
{
    assert(aIdx >= 0 && aIdx < FCount);
    return FItems[static_cast<std::size_t>(aIdx)];
}

// The view points into the attribute's own string, so it must not be used after that value changes
// or the attributes are refilled. Passing 0 finds the first attribute whose name is not in the
// table.
std::string_view TDITag::GetValueOfNumber(std::uint32_t aNumber) const
{
    for (int i = 0; i < FCount; ++i)
        if (FItems[static_cast<std::size_t>(i)].Number == aNumber)
            return FItems[static_cast<std::size_t>(i)].Value;
    return {};
}

int TDITag::IndexOfNameCI(std::string_view aName) const
{
    for (int i = 0; i < FCount; ++i)
        if (ZoSameText(FItems[static_cast<std::size_t>(i)].Name, aName))
            return i;
    return -1;
}

// An empty result means either a bare attribute or none at all; PItemOfNameCI tells the two apart.
std::string_view TDITag::GetValueOfNameCI(std::string_view aName) const
{
    const TDITagAttrib* item = PItemOfNameCI(aName);
    return item ? std::string_view(item->Value) : std::string_view();
}

// The pointer refers to an element of FItems. Adding an attribute may reallocate the vector, and
// inserting first or deleting moves items between slots, so do not hold it across such calls.
TDITagAttrib* TDITag::PItemOfNameCI(std::string_view aName)
{
    const int idx = IndexOfNameCI(aName);
    return idx < 0 ? nullptr : &FItems[static_cast<std::size_t>(idx)];
}

const TDITagAttrib* TDITag::PItemOfNameCI(std::string_view aName) const
{
    const int idx = IndexOfNameCI(aName);
    return idx < 0 ? nullptr : &FItems[static_cast<std::size_t>(idx)];
}

TDITagAttrib& TDITag::InsertItemFirst(std::string_view aName, std::uint32_t aNumber)
{
    InsertItemLast(aName, aNumber);
    // Moves the new last item to the front and shifts the rest by one: a, b, new becomes new, a,
    // b. Ending at FCount keeps spare slots out of it. The reference from InsertItemLast would now
    // name another attribute, so front() is returned.
    std::rotate(FItems.begin(), FItems.begin() + (FCount - 1), FItems.begin() + FCount);
    return FItems.front();
}

void TDITag::DeleteItem(int aIdx)
{
    assert(aIdx >= 0 && aIdx < FCount);
    // Rotated behind the live items rather than erased, so its storage stays for reuse.
    std::rotate(FItems.begin() + aIdx, FItems.begin() + aIdx + 1, FItems.begin() + FCount);
    // Must follow the rotation, which needs the old count. Deleting index 1 of a, b, c gives a, c,
    // b, and the lower count then turns b into a spare slot.
    --FCount;
}

bool TDITag::ForceAttrib(std::uint32_t aAttribId, std::string_view aAttribName,
                         std::string_view aAttribValue)
{
    for (int i = 0; i < FCount; ++i) {
        TDITagAttrib& item = FItems[static_cast<std::size_t>(i)];
        if (item.Number == aAttribId) {
            // An existing attribute keeps its name as written; aAttribName is used only when a new
            // one is appended.
            item.Value.assign(aAttribValue);
            return true;
        }
    }
    InsertItemLast(aAttribName, aAttribId).Value.assign(aAttribValue);
    return false;
}

bool TDITag::CopyAttrib(const TDITag& aSource, std::uint32_t aAttribId)
{
    for (int i = 0; i < aSource.FCount; ++i) {
        const TDITagAttrib& item = aSource.FItems[static_cast<std::size_t>(i)];
        if (item.Number == aAttribId) {
            // The result of ForceAttrib is dropped: CopyAttrib reports whether the source had the
            // attribute, not whether this tag did.
            ForceAttrib(item.Number, item.Name, item.Value);
            return true;
        }
    }
    return false;
}

void TDITag::AssignDITag(const TDITag& aSource)
{
    // Without this test, assigning a tag to itself would lose its attributes, since the count is
    // reset before the source is read.
    if (&aSource == this)
        return;
    FCount = 0;
    for (int i = 0; i < aSource.FCount; ++i) {
        const TDITagAttrib& src = aSource.FItems[static_cast<std::size_t>(i)];
        // The count grows by one per item because UseSlot can add only the slot directly after the
        // existing ones. Assigning into old slots reuses their string storage.
        TDITagAttrib& dst = UseSlot(FCount++);
        dst.Name.assign(src.Name);
        dst.Value.assign(src.Value);
        dst.Number = src.Number;
    }
    FTagID = aSource.FTagID;
    FTagName.assign(aSource.FTagName);
    FTagType = aSource.FTagType;
}

void TDITag::Clear()
{
    // Resetting the count is enough to drop the attributes; the slots and their strings stay for
    // the next use.
    FCount = 0;
    FTagID = 0;
    FTagName.clear();
    FTagType = ttStartTag;
}

// The result describes the last attribute alone, as only that one borders the closing characters.
// It is false when there are no attributes or the last one is written bare.
bool TDITag::AppendAttribsCode(std::string& aCode, TDIQuoteTags aQuote,
                               bool aEmptyAttribValues) const
{
    bool lastUnquoted = false;
    for (int i = 0; i < FCount; ++i) {
        const TDITagAttrib& item = FItems[static_cast<std::size_t>(i)];
        aCode += ' ';
        aCode += item.Name;
        lastUnquoted = AddAttribValueCode(aCode, item.Value, aQuote, aEmptyAttribValues);
    }
    return lastUnquoted;
}

// ---- TDIHtmlTag --------------------------------------------------------------------------------

bool TDIHtmlTag::AddAttribValueCode(std::string& aCode, std::string_view aValue,
                                    TDIQuoteTags aQuote, bool aEmptyAttribValues) const
{
    if (aValue.empty() && !aEmptyAttribValues)
        return false;
    aCode += '=';
    // aEmptyAttribValues also serves as aForceQuoted, so when it is set every value is quoted and
    // an empty one comes out as name="". The true argument keeps "&{" unescaped in HTML tags.
    return AppendAttribValue(aCode, aValue, aQuote, aEmptyAttribValues, true, ancHtml);
}

std::string TDIHtmlTag::GetStartCode(TDIQuoteTags aQuoteTagValues, bool aEmptyAttribValues) const
{
    std::string code = "<" + TagName();
    // The result can be ignored here: ">" ends an unquoted value, so no space is needed before it.
    AppendAttribsCode(code, aQuoteTagValues, aEmptyAttribValues);
    code += '>';
    return code;
}

std::string TDIHtmlTag::GetEmptyElementCode(TDIQuoteTags aQuoteTagValues,
                                            bool aEmptyAttribValues) const
{
    std::string code = "<" + TagName();
    if (AppendAttribsCode(code, aQuoteTagValues, aEmptyAttribValues))
        code += ' '; // "<a b=c/>" would read the "/" into the value
    code += "/>";
    return code;
}

std::string TDIHtmlTag::GetEndCode() const
{
    return "</" + TagName() + ">";
}

std::string TDIHtmlTag::GetCode(TDIQuoteTags aQuoteTagValues, bool aEmptyAttribValues) const
{
    switch (TagType()) {
    case ttEndTag:
        return GetEndCode();
    case ttEmptyElementTag:
        return GetEmptyElementCode(aQuoteTagValues, aEmptyAttribValues);
    case ttStartTag:
        break;
    }
    // Start tags leave the switch to reach this line, which also gives the function a return value
    // on every path.
    return GetStartCode(aQuoteTagValues, aEmptyAttribValues);
}

// Runs a temporary reader over aCode with start and end tags both shown. The tag found belongs to
// that reader, so it is copied into this object before the reader is destroyed.
void TDIHtmlTag::SetCode(std::string_view aCode)
{
    TDIHtmlParser reader;
    reader.SetHtmlTagsParser(fiShow, fiShow);
    reader.SetSourceBuffer(aCode);
    if (reader.ParseNextPiece())
        AssignDITag(reader.HtmlTag());
    else
        Clear();
}

// ---- TDICustomTag ------------------------------------------------------------------------------

bool TDICustomTag::AddAttribValueCode(std::string& aCode, std::string_view aValue,
                                      TDIQuoteTags aQuote, bool aEmptyAttribValues) const
{
    if (aValue.empty() && !aEmptyAttribValues)
        return false;
    aCode += '=';
    // Unlike in HTML tags, "&" is escaped even before "{". The custom name set is also wider, so a
    // value such as x/y can go unquoted under qtSpecialChars.
    return AppendAttribValue(aCode, aValue, aQuote, aEmptyAttribValues, false, ancCustom);
}

std::string TDICustomTag::GetCode(TDIQuoteTags aQuoteTagValues, char aStartChar,
                                  bool aEmptyAttribValues) const
{
    std::string code = "<";
    code += aStartChar;
    if (TagType() == ttEndTag) {
        code += '/';
        code += TagName();
        code += '>';
        return code;
    }
    code += TagName();
    const bool lastUnquoted = AppendAttribsCode(code, aQuoteTagValues, aEmptyAttribValues);
    if (TagType() == ttEmptyElementTag) {
        // With name n and an attribute a of value x/y, an empty-element tag under qtSpecialChars
        // gives "<#n a=x/y />"; without the space the final "/" would become part of the value.
        if (lastUnquoted)
            code += ' ';
        code += '/';
    }
    code += '>';
    return code;
}

// ---- TDISsiTag ---------------------------------------------------------------------------------

bool TDISsiTag::AddAttribValueCode(std::string& aCode, std::string_view aValue,
                                   TDIQuoteTags aQuote, bool aEmptyAttribValues) const
{
    if (aValue.empty() && !aEmptyAttribValues)
        return false;
    aCode += '=';
    // "-" is an HTML name character, so an unquoted value may end in one, a case GetCode has to
    // handle before it adds the closing "-->".
    return AppendAttribValue(aCode, aValue, aQuote, aEmptyAttribValues, false, ancHtml);
}

std::string TDISsiTag::GetCode(TDIQuoteTags aQuoteTagValues, bool aEmptyAttribValues) const
{
    std::string code = "<!--#";
    if (TagType() == ttEndTag) {
        code += '/';
        code += TagName();
    } else {
        code += TagName();
        const bool lastUnquoted = AppendAttribsCode(code, aQuoteTagValues, aEmptyAttribValues);
        if (TagType() == ttEmptyElementTag) {
            if (lastUnquoted)
                code += ' ';
            code += '/';
        }
    }
    // "--->" would not read back as the end of the tag.
    if (!code.empty() && code.back() == '-')
        code += ' ';
    // With name n and an attribute a of value b-, left unquoted, the space added above gives
    // "<!--#n a=b- -->". The check looks at the text built so far, so it also covers a name that
    // ends in "-".
    code += "-->";
    return code;
}

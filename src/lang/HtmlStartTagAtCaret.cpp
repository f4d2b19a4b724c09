#include "lang/HtmlStartTagAtCaret.h"

#include "lang/DIHtmlBytes.h"
#include "lang/DIHtmlNameIds.h"
#include "lang/ZoHtmlNode.h"
#include "lang/ZoHtmlNodeList.h"
#include "lang/ZoStrUtils.h"

#include <algorithm>
#include <string_view>

namespace {

// Reading from further back costs more than the next model does.
constexpr int MaxReadBack = 64 * 1024;
// Pieces older than this many before the caret's are not looked through for a start.
constexpr int MaxAnchorWalk = 64;
// How far past the caret the first read goes; a piece running on past it is read again,
// wider.
constexpr int FirstReadAhead = 256;
constexpr int MaxReadAhead = 1 << 26;

constexpr std::size_t RanOff = std::string_view::npos;

bool EqualsLowerAscii(std::string_view aText, std::string_view aLower)
{
    if (aText.size() != aLower.size())
        return false;
    for (std::size_t i = 0; i < aText.size(); ++i)
        if (static_cast<char>(aText[i] | (TDIHtmlBytes::IsLetter(aText[i]) ? 0x20 : 0)) != aLower[i])
            return false;
    return true;
}

// After these start tags the parser reads a body of their own kind, not pieces.
bool IsBodyTagName(std::string_view aName)
{
    for (const std::string_view name : {"script", "style", "title", "textarea", "iframe", "noembed",
                                        "noframes", "noscript", "xmp", "plaintext"})
        if (EqualsLowerAscii(aName, name))
            return true;
    return false;
}

bool IsBodyStartTag(const TZoHtmlNode& aNode)
{
    if (aNode.GetTagType() == ttEndTag)
        return false;
    switch (aNode.GetTagId()) {
    case HtmlTagIdScript:
    case HtmlTagIdStyle:
    case HtmlTagIdTitle:
    case HtmlTagIdTextarea:
    case HtmlTagIdIframe:
    case HtmlTagIdNoembed:
    case HtmlTagIdNoframes:
    case HtmlTagIdNoscript:
        return true;
    default:
        return IsBodyTagName(aNode.GetTagName(/*aLowerCase*/ true));
    }
}

std::size_t SkipSpace(std::string_view aText, std::size_t aFrom)
{
    while (aFrom < aText.size() && TDIHtmlBytes::IsHtmlSpace(static_cast<unsigned char>(aText[aFrom])))
        ++aFrom;
    return aFrom;
}

// A name runs to white space, "/" or ">", and an attribute's also to "=".
std::size_t NameEnd(std::string_view aText, std::size_t aFrom, bool aAttrib)
{
    while (aFrom < aText.size()) {
        const auto ch = static_cast<unsigned char>(aText[aFrom]);
        if (TDIHtmlBytes::IsHtmlSpace(ch) || ch == '/' || ch == '>' || (aAttrib && ch == '='))
            break;
        ++aFrom;
    }
    return aFrom;
}

// The end of a tag whose attributes begin at aFrom (just past its ">"), read as a browser
// reads attributes: quotes count only around a value after "="; RanOff when the text ends
// first. aSelfClosing: it ends in "/>".
std::size_t TagEnd(std::string_view aText, std::size_t aFrom, bool& aSelfClosing)
{
    aSelfClosing = false;
    const std::size_t size = aText.size();
    std::size_t i = aFrom;
    for (;;) {
        i = SkipSpace(aText, i);
        if (i >= size)
            return RanOff;
        if (aText[i] == '>')
            return i + 1;
        if (aText[i] == '/') {
            if (++i >= size)
                return RanOff;
            if (aText[i] == '>') {
                aSelfClosing = true;
                return i + 1;
            }
            continue;
        }
        i = NameEnd(aText, i + 1, /*aAttrib*/ true);
        const std::size_t equals = SkipSpace(aText, i);
        if (equals >= size || aText[equals] != '=') {
            i = equals;
            continue;
        }
        i = SkipSpace(aText, equals + 1);
        if (i >= size)
            return RanOff;
        const char quote = aText[i];
        if (quote == '"' || quote == '\'') {
            i = aText.find(quote, i + 1);
            if (i == std::string_view::npos)
                return RanOff;
            ++i;
        } else {
            while (i < size && !TDIHtmlBytes::IsHtmlSpace(static_cast<unsigned char>(aText[i])) &&
                   aText[i] != '>')
                ++i;
        }
    }
}

// Where the text piece from aFrom ends: at the next "<" that starts a piece; RanOff when
// the text ends before that can be told.
std::size_t TextEnd(std::string_view aText, std::size_t aFrom)
{
    const std::size_t size = aText.size();
    for (std::size_t lt = aText.find('<', aFrom + 1); lt != std::string_view::npos;
         lt = aText.find('<', lt + 1)) {
        if (lt + 1 >= size)
            return RanOff;
        const char next = aText[lt + 1];
        if (next == '!' || next == '%' || next == '?' || TDIHtmlBytes::IsLetter(next))
            return lt;
        if (next == '/') {
            if (lt + 2 >= size)
                return RanOff;
            return lt;
        }
    }
    return RanOff;
}

enum class TPiece
{
    Text,
    StartTag,
    EndTag,
    Other, // a comment, declaration, instruction or what a browser takes for a comment
};

// Splits aText (which begins between pieces) into pieces up to the one holding byte
// aCaret. aAtEnd: aText runs to the end of the whole text. False when the answer lies past
// aText's end.
bool ScanToCaret(std::string_view aText, bool aAtEnd, std::size_t aCaret, TTagAtCaret& aKind,
                 std::size_t& aFrom, std::size_t& aTo)
{
    const std::size_t size = aText.size();
    // Past the end of a part read: at the text's end, the end; otherwise read wider.
    const auto end = [size, aAtEnd](std::size_t aAt, std::size_t& aOut) {
        if (aAt != RanOff) {
            aOut = aAt;
            return true;
        }
        aOut = size;
        return aAtEnd;
    };
    std::size_t i = 0;
    while (i < size) {
        TPiece piece = TPiece::Text;
        std::size_t to = size;
        std::string_view name;
        bool selfClosing = false;
        bool closed = false; // by its ">", not by the end of the text
        if (aText[i] != '<' || i + 1 >= size) {
            if (!end(TextEnd(aText, i), to))
                return false;
        } else {
            const char next = aText[i + 1];
            if (next == '!' || next == '?') {
                piece = TPiece::Other;
            } else if (TDIHtmlBytes::IsLetter(next)) {
                piece = TPiece::StartTag;
                const std::size_t nameEnd = NameEnd(aText, i + 1, /*aAttrib*/ false);
                name = aText.substr(i + 1, nameEnd - i - 1);
                const std::size_t tagEnd = TagEnd(aText, nameEnd, selfClosing);
                closed = tagEnd != RanOff;
                if (!end(tagEnd, to))
                    return false;
            } else if (next == '/' && i + 2 >= size) {
                if (!aAtEnd)
                    return false;
                to = size; // "</" at the very end is text
            } else if (next == '/' && TDIHtmlBytes::IsLetter(aText[i + 2])) {
                piece = TPiece::EndTag;
                if (!end(TagEnd(aText, NameEnd(aText, i + 2, /*aAttrib*/ false), selfClosing), to))
                    return false;
            } else if (next == '/') {
                piece = TPiece::Other;
            } else if (!end(TextEnd(aText, i), to)) {
                return false;
            }
        }
        // Bytes that continue a character belong to the piece its first byte is in.
        while (to < size && Utf8IsContinuationByte(static_cast<unsigned char>(aText[to])))
            ++to;
        if (piece == TPiece::Other) {
            aKind = TTagAtCaret::Undecided;
            return true;
        }
        // At the boundary of two pieces the later one holds the caret.
        const bool holds = aCaret < to || (aCaret == to && to == size);
        if (aCaret == to && to == size && !aAtEnd)
            return false;
        if (!holds) {
            if (piece == TPiece::StartTag && IsBodyTagName(name)) {
                aKind = TTagAtCaret::Undecided;
                return true;
            }
            i = to;
            continue;
        }
        aFrom = i;
        aTo = to;
        switch (piece) {
        case TPiece::StartTag:
            // An empty-element tag ("<br/>") is no start tag the model offers names in. Past
            // a tag's ">" at the end of the text nothing is completed, and bytes that do not
            // begin a character there make the parser add a piece of its own.
            if (selfClosing)
                aKind = TTagAtCaret::NotInTag;
            else if (aCaret == to && closed)
                aKind = TTagAtCaret::Undecided;
            else
                aKind = TTagAtCaret::InTag;
            break;
        case TPiece::Text:
            // A "<" being typed: a text piece that is just that.
            aKind = TrimZoWhiteSpace(aText.substr(i, to - i)) == "<" ? TTagAtCaret::InTag
                                                                     : TTagAtCaret::NotInTag;
            break;
        default:
            aKind = TTagAtCaret::NotInTag;
            break;
        }
        return true;
    }
    if (!aAtEnd)
        return false;
    aKind = TTagAtCaret::NotInTag;
    return true;
}

// The 1-based position just past the last tag, among the model's pieces that end by
// aBound, after which the parser reads on between pieces; 1 when there is none before; 0
// when no such start is near enough.
int ReadingStart(const TZoHtmlNodeList& aModel, int aBound)
{
    // Pieces tile the text in order: the first that ends past the bound.
    int lo = 0;
    int hi = aModel.Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (aModel.Nodes(mid)->PosEnd <= aBound)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (int k = lo - 1, walked = 0; k >= 0; --k) {
        const TZoHtmlNode& node = *aModel.Nodes(k);
        if (node.ParentFile() || ++walked > MaxAnchorWalk)
            return 0;
        if (node.IsHtmlTag() && !IsBodyStartTag(node))
            return node.PosEnd;
    }
    return 1;
}

} // namespace

TStartTagAtCaret FindStartTagAtCaret(const TZoHtmlNodeList& aModel, int aUnchangedChars,
                                     int aCharPos, const TCodeCompTextReader& aText)
{
    TStartTagAtCaret result;
    if (aCharPos < 1)
        return result;
    // A tag the edits since have not reached, nor the character after it (a tag the text's
    // end closed would read on into what was added).
    const int start = ReadingStart(aModel, std::min(aUnchangedChars, aCharPos - 1));
    if (start < 1 || aCharPos - start > MaxReadBack)
        return result;
    std::string text;
    if (start > 1) {
        text = aText(start - 1, aCharPos - 1);
        if (text.empty() || text.front() != '>')
            return result;
        std::size_t first = 1; // the ">" with any bytes that continue it
        while (first < text.size() && Utf8IsContinuationByte(static_cast<unsigned char>(text[first])))
            ++first;
        text.erase(0, first);
    } else {
        text = aText(1, aCharPos - 1);
    }
    const std::size_t caret = text.size();
    for (int ahead = FirstReadAhead; ahead <= MaxReadAhead; ahead *= 4) {
        const std::string after = aText(aCharPos, aCharPos + ahead - 1);
        const bool atEnd = Utf8Length(after) < ahead;
        text.resize(caret);
        text += after;
        std::size_t from = 0;
        std::size_t to = 0;
        if (!ScanToCaret(text, atEnd, caret, result.Kind, from, to))
            continue;
        if (result.Kind == TTagAtCaret::InTag) {
            result.Start = start + Utf8Length(std::string_view(text).substr(0, from));
            result.Text = text.substr(from, to - from);
        }
        return result;
    }
    result.Kind = TTagAtCaret::Undecided;
    return result;
}

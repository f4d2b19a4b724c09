// Edits of one start tag's source text that touch only what they change: setting an
// attribute rewrites its value (or inserts ` name="value"` before the tag's end), clearing
// it removes its span, and everything else of the tag - other attributes, PHP or ASP
// pieces, odd spacing, letter case - stays as written. All offsets are UTF-8 bytes
// relative to the tag's "<".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TTagAttrSpan
{
    std::size_t From = 0;      // the blanks before the name included
    std::size_t NameFrom = 0;
    std::size_t NameTo = 0;
    std::size_t ValueFrom = 0; // the value's text, quotes excluded; NameTo without a value
    std::size_t ValueTo = 0;
    std::size_t To = 0;        // past the closing quote or the unquoted value
    char Quote = 0;            // '"', '\'' or 0
    bool HasValue = false;
};

struct TTagAttrs
{
    std::vector<TTagAttrSpan> Attrs;
    // Where a new attribute goes: after the last thing written before ">" or "/>" (or
    // before the end of an unfinished tag).
    std::size_t InsertPos = 0;
    // The offset of the ">" that ends the tag; npos for an unfinished one.
    std::size_t TagEnd = std::string_view::npos;
};

// One replacement inside the tag's text.
struct TTagTextEdit
{
    std::size_t Pos = 0;
    std::size_t Len = 0;
    std::string Text;
};

namespace HtmlTagText {

// The attributes of the start tag aTag begins with ("<name ..."). Server pieces ("<?...?>",
// "<%...%>") between attributes are skipped as a whole, and inside values they never end
// the value.
TTagAttrs ScanStartTag(std::string_view aTag);
// The first attribute named aName, ASCII case ignored; nullptr when there is none.
const TTagAttrSpan* FindAttr(const TTagAttrs& aAttrs, std::string_view aTag, std::string_view aName);
// aValue as the text of a value in aQuote quotes: "&", "<", ">" and that quote as
// references, so that it never opens or closes a server piece of the tag. Server pieces
// inside the value are written as they are.
std::string EscapeAttrValue(std::string_view aValue, char aQuote = '"');
// An attribute value's text as its value: "&amp;", "&quot;", "&#39;", "&lt;" and "&gt;"
// read back outside server pieces; anything else kept.
std::string UnescapeAttrValue(std::string_view aText);
// The value of attribute aName; nullopt when the tag has none of that name.
std::optional<std::string> AttrValue(std::string_view aTag, std::string_view aName);
// The one edit that gives attribute aName the value aValue: its value span rewritten, or
// ` name="value"` inserted; an empty aValue removes the attribute. nullopt when nothing
// changes (an empty value for an attribute the tag does not have, or the value it has).
std::optional<TTagTextEdit> SetAttrEdit(std::string_view aTag, std::string_view aName,
                                        std::string_view aValue);
// aTag with aEdit applied.
std::string Apply(std::string_view aTag, const TTagTextEdit& aEdit);
// Whether the end of aBefore (a page's text from its start, or from a point outside any
// tag) lies in a comment, a server piece ("<?...?>", "<%...%>"), or the code of a script or
// style element: there a "<" is code, not the start of a tag.
bool EndsInCodeOrComment(std::string_view aBefore);

} // namespace HtmlTagText

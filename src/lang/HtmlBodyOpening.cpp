#include "lang/HtmlBodyOpening.h"

#include "lang/DIHtmlParser.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsHtmlSpace(char aChar)
{
    return aChar == ' ' || aChar == '\t' || aChar == '\n' || aChar == '\f' || aChar == '\r';
}

// Elements the builder puts into the head, even after the head has ended.
bool BelongsInHead(std::string_view aName)
{
    static constexpr std::array<std::string_view, 11> Names = {
        "base",     "basefont", "bgsound", "link",     "meta", "noframes",
        "noscript", "script",   "style",   "template", "title"};
    return std::find(Names.begin(), Names.end(), aName) != Names.end();
}

std::string LowerName(const std::string& aName)
{
    std::string lower = aName;
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch | 0x20);
    return lower;
}

} // namespace

std::size_t THtmlBodyOpening::Feed(const TDIHtmlParser& aReader, std::string_view aWritten,
                                   bool aTextStart)
{
    if (Settled())
        return NotOpened;
    switch (aReader.PieceType()) {
    case ptHtmlTag:
        return FeedTag(aReader);
    case ptText: {
        // The text of a noscript or noframes element in the head stays there; that of a
        // textarea and the like comes after its tag, which opened the body.
        if (FTemplates > 0 || aReader.PieceIsRawText())
            return NotOpened;
        std::size_t at = aTextStart && aWritten.substr(0, ByteOrderMark.size()) == ByteOrderMark
                             ? ByteOrderMark.size()
                             : 0;
        while (at < aWritten.size() && IsHtmlSpace(aWritten[at]))
            ++at;
        if (at == aWritten.size())
            return NotOpened; // white space before the body stays out of it
        FMode = bmBodyOpen;
        return at;
    }
    default:
        // Comments, doctypes and what a browser takes for comments go where they stand;
        // the bodies of script, style and title elements follow their start tags.
        return NotOpened;
    }
}

std::size_t THtmlBodyOpening::FeedElement()
{
    return Settled() || FTemplates > 0 ? NotOpened : Open();
}

std::size_t THtmlBodyOpening::FeedTag(const TDIHtmlParser& aReader)
{
    const std::string name = LowerName(aReader.HtmlTagName());
    if (aReader.HtmlTagType() == ttEndTag) {
        if (FTemplates > 0) {
            FTemplates -= name == "template" ? 1 : 0;
            return NotOpened;
        }
        if (name == "head") {
            FMode = bmAfterHead;
            return NotOpened;
        }
        // These end tags end the head and open the body (</br> even makes a line break);
        // the builder ignores every other one here.
        return name == "body" || name == "html" || name == "br" ? Open() : NotOpened;
    }
    if (FTemplates > 0) {
        FTemplates += name == "template" ? 1 : 0;
        return NotOpened;
    }
    if (name == "html")
        return NotOpened;
    if (name == "head") {
        if (FMode == bmBeforeHead)
            FMode = bmInHead;
        return NotOpened;
    }
    if (name == "body") {
        // Opened by its own tag: the body begins after it.
        FMode = bmBodyOpen;
        return NotOpened;
    }
    if (name == "frameset") {
        FMode = bmFrameset;
        return NotOpened;
    }
    if (BelongsInHead(name)) {
        if (FMode == bmBeforeHead)
            FMode = bmInHead;
        FTemplates += name == "template" ? 1 : 0;
        return NotOpened;
    }
    return Open();
}

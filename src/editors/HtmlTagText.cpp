#include "editors/HtmlTagText.h"

#include <array>
#include <utility>

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool IsBlank(char aChar)
{
    return aChar == ' ' || aChar == '\t' || aChar == '\n' || aChar == '\r' || aChar == '\f';
}

char AsciiLower(char aChar)
{
    return aChar >= 'A' && aChar <= 'Z' ? char(aChar - 'A' + 'a') : aChar;
}

bool SameAsciiText(std::string_view aLeft, std::string_view aRight)
{
    if (aLeft.size() != aRight.size())
        return false;
    for (std::size_t i = 0; i < aLeft.size(); ++i)
        if (AsciiLower(aLeft[i]) != AsciiLower(aRight[i]))
            return false;
    return true;
}

// The end (past "?>" or "%>") of the server piece that opens at aPos; npos when none opens
// there or it is never closed.
std::size_t ServerPieceEnd(std::string_view aText, std::size_t aPos)
{
    if (aPos + 1 >= aText.size() || aText[aPos] != '<' ||
        (aText[aPos + 1] != '?' && aText[aPos + 1] != '%'))
        return npos;
    const char closing[3] = {aText[aPos + 1], '>', '\0'};
    const std::size_t found = aText.find(closing, aPos + 2);
    return found == npos ? npos : found + 2;
}

std::size_t SkipBlanks(std::string_view aText, std::size_t aPos)
{
    while (aPos < aText.size() && IsBlank(aText[aPos]))
        ++aPos;
    return aPos;
}

bool EndsTagAt(std::string_view aText, std::size_t aPos)
{
    return aText[aPos] == '>' ||
           (aText[aPos] == '/' && aPos + 1 < aText.size() && aText[aPos + 1] == '>');
}

// Calls aOutside for each run of aText outside closed server pieces and aPiece for each
// piece, in order.
template <typename TOutside, typename TPiece>
void ForEachRun(std::string_view aText, TOutside&& aOutside, TPiece&& aPiece)
{
    std::size_t from = 0;
    for (std::size_t i = 0; i < aText.size(); ++i) {
        const std::size_t end = aText[i] == '<' ? ServerPieceEnd(aText, i) : npos;
        if (end == npos)
            continue;
        aOutside(aText.substr(from, i - from));
        aPiece(aText.substr(i, end - i));
        from = end;
        i = end - 1;
    }
    aOutside(aText.substr(from));
}

} // namespace

namespace HtmlTagText {

TTagAttrs ScanStartTag(std::string_view aTag)
{
    TTagAttrs result;
    const std::size_t n = aTag.size();
    std::size_t pos = aTag.empty() || aTag[0] != '<' ? 0 : 1;
    while (pos < n && !IsBlank(aTag[pos]) && !EndsTagAt(aTag, pos) &&
           ServerPieceEnd(aTag, pos) == npos)
        ++pos;
    std::size_t lastContentEnd = pos;
    while (true) {
        const std::size_t blanksFrom = pos;
        pos = SkipBlanks(aTag, pos);
        if (pos >= n)
            break;
        if (EndsTagAt(aTag, pos)) {
            result.TagEnd = aTag[pos] == '>' ? pos : pos + 1;
            break;
        }
        if (const std::size_t pieceEnd = ServerPieceEnd(aTag, pos); pieceEnd != npos) {
            pos = lastContentEnd = pieceEnd;
            continue;
        }
        if (aTag[pos] == '/') { // a stray slash separates like a blank
            lastContentEnd = ++pos;
            continue;
        }
        TTagAttrSpan attr;
        attr.From = blanksFrom;
        attr.NameFrom = pos;
        // An "=" that starts a name belongs to it.
        if (aTag[pos] == '=')
            ++pos;
        while (pos < n && !IsBlank(aTag[pos]) && aTag[pos] != '=' && !EndsTagAt(aTag, pos) &&
               ServerPieceEnd(aTag, pos) == npos)
            ++pos;
        attr.NameTo = attr.ValueFrom = attr.ValueTo = attr.To = pos;
        const std::size_t equals = SkipBlanks(aTag, pos);
        if (equals < n && aTag[equals] == '=') {
            attr.HasValue = true;
            const std::size_t valueAt = SkipBlanks(aTag, equals + 1);
            attr.ValueFrom = attr.ValueTo = attr.To = pos = equals + 1;
            if (valueAt < n && (aTag[valueAt] == '"' || aTag[valueAt] == '\'')) {
                attr.Quote = aTag[valueAt];
                pos = valueAt + 1;
                while (pos < n && aTag[pos] != attr.Quote) {
                    const std::size_t pieceEnd = ServerPieceEnd(aTag, pos);
                    pos = pieceEnd == npos ? pos + 1 : pieceEnd;
                }
                attr.ValueFrom = valueAt + 1;
                attr.ValueTo = pos;
                attr.To = pos < n ? pos + 1 : n;
                pos = attr.To;
            } else if (valueAt < n && aTag[valueAt] != '>') {
                pos = valueAt;
                while (pos < n && !IsBlank(aTag[pos]) && aTag[pos] != '>') {
                    const std::size_t pieceEnd = ServerPieceEnd(aTag, pos);
                    pos = pieceEnd == npos ? pos + 1 : pieceEnd;
                }
                attr.ValueFrom = valueAt;
                attr.ValueTo = attr.To = pos;
            }
        }
        lastContentEnd = attr.To;
        result.Attrs.push_back(attr);
    }
    result.InsertPos = lastContentEnd;
    // After a dangling "name=" anything written would read as its value.
    if (!result.Attrs.empty()) {
        const TTagAttrSpan& last = result.Attrs.back();
        if (last.HasValue && last.Quote == 0 && last.ValueFrom == last.ValueTo &&
            last.To == lastContentEnd)
            result.InsertPos = last.From;
    }
    return result;
}

const TTagAttrSpan* FindAttr(const TTagAttrs& aAttrs, std::string_view aTag, std::string_view aName)
{
    for (const TTagAttrSpan& attr : aAttrs.Attrs)
        if (SameAsciiText(aTag.substr(attr.NameFrom, attr.NameTo - attr.NameFrom), aName))
            return &attr;
    return nullptr;
}

std::string EscapeAttrValue(std::string_view aValue, char aQuote)
{
    std::string result;
    result.reserve(aValue.size());
    ForEachRun(
        aValue,
        [&](std::string_view aRun) {
            for (const char c : aRun) {
                if (c == '&')
                    result += "&amp;";
                else if (c == '"' && aQuote == '"')
                    result += "&quot;";
                else if (c == '\'' && aQuote == '\'')
                    result += "&#39;";
                else if (c == '<') // never the start of a server piece the tag reads
                    result += "&lt;";
                else if (c == '>') // never the end of one
                    result += "&gt;";
                else
                    result += c;
            }
        },
        [&](std::string_view aPiece) { result += aPiece; });
    return result;
}

std::string UnescapeAttrValue(std::string_view aText)
{
    static constexpr std::array<std::pair<std::string_view, char>, 5> References = {{
        {"&amp;", '&'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}}};
    std::string result;
    result.reserve(aText.size());
    ForEachRun(
        aText,
        [&](std::string_view aRun) {
            for (std::size_t i = 0; i < aRun.size(); ++i) {
                bool replaced = false;
                if (aRun[i] == '&')
                    for (const auto& [reference, character] : References)
                        if (aRun.substr(i, reference.size()) == reference) {
                            result += character;
                            i += reference.size() - 1;
                            replaced = true;
                            break;
                        }
                if (!replaced)
                    result += aRun[i];
            }
        },
        [&](std::string_view aPiece) { result += aPiece; });
    return result;
}

std::optional<std::string> AttrValue(std::string_view aTag, std::string_view aName)
{
    const TTagAttrs attrs = ScanStartTag(aTag);
    const TTagAttrSpan* attr = FindAttr(attrs, aTag, aName);
    if (!attr)
        return std::nullopt;
    return UnescapeAttrValue(aTag.substr(attr->ValueFrom, attr->ValueTo - attr->ValueFrom));
}

std::optional<TTagTextEdit> SetAttrEdit(std::string_view aTag, std::string_view aName,
                                        std::string_view aValue)
{
    const TTagAttrs attrs = ScanStartTag(aTag);
    const TTagAttrSpan* attr = FindAttr(attrs, aTag, aName);
    if (!attr) {
        // After a value whose quote is never closed a new attribute would read as its text.
        const bool openQuote = !attrs.Attrs.empty() && attrs.Attrs.back().Quote != 0 &&
                               attrs.Attrs.back().ValueTo >= aTag.size();
        if (aValue.empty() || openQuote)
            return std::nullopt;
        // Appended, not joined with +: GCC 12 at -O3 reads " " + string as overlapping copies.
        std::string inserted(1, ' ');
        inserted.append(aName).append("=\"").append(EscapeAttrValue(aValue)).append(1, '"');
        return TTagTextEdit{attrs.InsertPos, 0, std::move(inserted)};
    }
    if (aValue.empty()) {
        // The blanks before it go too, unless what follows is glued to it: they then keep it
        // apart from what came before.
        const bool glued = (attr->To < aTag.size() && !IsBlank(aTag[attr->To]) &&
                            !EndsTagAt(aTag, attr->To)) ||
                           // nor may a "?", "%" or "/" before it meet the tag's ">"
                           (attr->From > 0 && (aTag[attr->From - 1] == '?' ||
                                               aTag[attr->From - 1] == '%' ||
                                               aTag[attr->From - 1] == '/'));
        // An attribute that starts with "=" after it would become the value of the one
        // before: such a tag is left alone.
        if (const std::size_t next = SkipBlanks(aTag, attr->To); next < aTag.size() && aTag[next] == '=')
            return std::nullopt;
        // An unquoted value runs on to a blank or ">": a "/" of "/>" brought up against it
        // would become its last character, so one blank stays between them.
        const TTagAttrSpan* previous = attr == attrs.Attrs.data() ? nullptr : attr - 1;
        const bool keepBlank = attr->To < aTag.size() && aTag[attr->To] == '/' && previous &&
                               previous->HasValue && previous->Quote == 0 &&
                               previous->To == attr->From && attr->From < attr->NameFrom;
        const std::size_t from = glued ? attr->NameFrom : attr->From + (keepBlank ? 1 : 0);
        return TTagTextEdit{from, attr->To - from, {}};
    }
    const bool closedQuote = attr->Quote != 0 && attr->ValueTo < aTag.size();
    if (attr->Quote != 0 && !closedQuote)
        return std::nullopt; // a value that runs to the end: rewriting it would eat the tag
    if (closedQuote) {
        std::string text = EscapeAttrValue(aValue, attr->Quote);
        if (aTag.substr(attr->ValueFrom, attr->ValueTo - attr->ValueFrom) == text)
            return std::nullopt;
        return TTagTextEdit{attr->ValueFrom, attr->ValueTo - attr->ValueFrom, std::move(text)};
    }
    // No value or an unquoted one: written again in double quotes after the name.
    return TTagTextEdit{attr->NameTo, attr->To - attr->NameTo,
                        "=\"" + EscapeAttrValue(aValue) + "\""};
}

std::string Apply(std::string_view aTag, const TTagTextEdit& aEdit)
{
    std::string result(aTag.substr(0, aEdit.Pos));
    result += aEdit.Text;
    result += aTag.substr(aEdit.Pos + aEdit.Len);
    return result;
}

bool EndsInCodeOrComment(std::string_view aBefore)
{
    // The closing text of the piece the scan is in; empty in text or a tag.
    std::string_view closing;
    // After a script or style start tag's ">": its code runs to the matching end tag.
    std::string_view rawEnd;
    bool inTag = false;
    char quote = 0;
    std::size_t i = 0;
    const auto startsWith = [&aBefore](std::size_t aAt, std::string_view aText) {
        return aAt + aText.size() <= aBefore.size() &&
               SameAsciiText(aBefore.substr(aAt, aText.size()), aText);
    };
    const auto nameEndsAt = [&aBefore](std::size_t aAt) {
        return aAt >= aBefore.size() || IsBlank(aBefore[aAt]) || aBefore[aAt] == '>' ||
               aBefore[aAt] == '/';
    };
    while (i < aBefore.size()) {
        if (!closing.empty()) {
            const std::size_t end = aBefore.find(closing, i);
            if (end == npos)
                return true;
            i = end + closing.size();
            closing = {};
            continue;
        }
        // Server pieces open anywhere: in text, in a tag, in a value, in code.
        if (aBefore[i] == '<' && i + 1 < aBefore.size() &&
            (aBefore[i + 1] == '?' || aBefore[i + 1] == '%')) {
            closing = aBefore[i + 1] == '?' ? std::string_view("?>") : std::string_view("%>");
            i += 2;
            continue;
        }
        if (!rawEnd.empty()) {
            if (startsWith(i, rawEnd) && nameEndsAt(i + rawEnd.size())) {
                rawEnd = {};
                inTag = true;
                i += 2;
                continue;
            }
            ++i;
            continue;
        }
        const char c = aBefore[i];
        if (inTag) {
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                inTag = false;
            }
            ++i;
            continue;
        }
        if (c != '<') {
            ++i;
            continue;
        }
        if (startsWith(i, "<!--")) {
            closing = "-->";
            i += 4;
            continue;
        }
        const bool script = startsWith(i, "<script") && nameEndsAt(i + 7);
        const bool style = startsWith(i, "<style") && nameEndsAt(i + 6);
        if (script || style) {
            // The start tag is read to its ">", then the code begins.
            std::size_t at = i + (script ? 7 : 6);
            char q = 0;
            while (at < aBefore.size() && (q || aBefore[at] != '>')) {
                if (q && aBefore[at] == q)
                    q = 0;
                else if (!q && (aBefore[at] == '"' || aBefore[at] == '\''))
                    q = aBefore[at];
                ++at;
            }
            if (at >= aBefore.size())
                return false; // still in the start tag
            rawEnd = script ? std::string_view("</script") : std::string_view("</style");
            i = at + 1;
            continue;
        }
        inTag = i + 1 < aBefore.size() &&
                ((aBefore[i + 1] >= 'a' && aBefore[i + 1] <= 'z') ||
                 (aBefore[i + 1] >= 'A' && aBefore[i + 1] <= 'Z') || aBefore[i + 1] == '/' ||
                 aBefore[i + 1] == '!');
        ++i;
    }
    return !rawEnd.empty();
}

} // namespace HtmlTagText

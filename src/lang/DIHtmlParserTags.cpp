// The HTML piece reader: tags (HTML, custom and server-side-include) and their attributes.

#include "lang/DIHtmlParser.h"

#include "lang/DIHtmlBytes.h"
#include "lang/DIHtmlCharRefs.h"
#include "lang/DIHtmlNameIds.h"
#include "lang/ZoStrUtils.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

void AssignAttribValue(std::string& aValue, std::string_view aRaw)
{
    if (std::memchr(aRaw.data(), '&', aRaw.size())) {
        aValue.clear();
        AppendHtmlDecoded(aValue, aRaw, true);
    } else {
        aValue.assign(aRaw);
    }
}

} // namespace

// ---- HTML tags -----------------------------------------------------------------------------

void TDIHtmlParser::ReadHtmlTag(bool aEndTag)
{
    const std::size_t size = FSrc.size();
    const std::size_t nameFrom = FPos + (aEndTag ? 2 : 1);
    std::size_t nameEnd = nameFrom;
    while (nameEnd < size && TDIHtmlBytes::IsNameChar(static_cast<unsigned char>(FSrc[nameEnd])))
        ++nameEnd;
    const std::string_view name = FSrc.substr(nameFrom, nameEnd - nameFrom);
    const std::uint32_t tagId = FTagIds.Find(FSrc, nameFrom, nameEnd - nameFrom, GetHtmlTagNameIdAt);

    FPieceType = ptHtmlTag;
    FHtmlTag.ClearAttribs();
    FAttribSpans.clear();
    FTagBuilt = false;
    FHtmlTag.SetTagName(name);
    FHtmlTag.SetTagID(tagId);
    FHtmlTag.SetTagType(aEndTag ? ttEndTag : ttStartTag);
    FWants = WantsTag(ptHtmlTag, aEndTag, tagId);

    bool selfClosing = false;
    // The language of a script and the Content-Script-Type of a meta tag steer the reading
    // of later pieces, so those two always have their attributes read.
    if (!aEndTag && (FWants.Report || FWants.Plugins || tagId == HtmlTagIdMeta ||
                     tagId == HtmlTagIdScript))
        FPos = ReadHtmlAttribs<true>(nameEnd, selfClosing);
    else
        FPos = ReadHtmlAttribs<false>(nameEnd, selfClosing);

    if (aEndTag) {
        if (tagId == HtmlTagIdPre && FPreDepth > 0)
            --FPreDepth;
        return;
    }
    if (selfClosing) {
        FHtmlTag.SetTagType(ttEmptyElementTag);
        return;
    }
    switch (tagId) {
    case HtmlTagIdPre:
        ++FPreDepth;
        break;
    case HtmlTagIdScript:
        FNextPieceType = ptScript;
        FScriptIsJs = ScriptIsJavaScript();
        break;
    case HtmlTagIdStyle:
        FNextPieceType = ptStyle;
        break;
    case HtmlTagIdTitle:
        FNextPieceType = ptTitle;
        break;
    case HtmlTagIdMeta:
        if (TDIHtmlBytes::SameTextAsLower(SpanValueOfNumber(HtmlAttribIdHttpEquiv, FValueScratch), "content-script-type"))
            FContentScriptType.assign(SpanValueOfNumber(HtmlAttribIdContent, FValueScratch));
        break;
    default:
        break;
    }
}

template <bool aStore>
std::size_t TDIHtmlParser::ReadHtmlAttribs(std::size_t aFrom, bool& aSelfClosing)
{
    const std::string_view src = FSrc;
    const std::size_t size = src.size();
    const auto byteAt = [src](std::size_t aIdx) { return static_cast<unsigned char>(src[aIdx]); };
    std::size_t i = aFrom;
    for (;;) {
        while (i < size && byteAt(i) <= 32)
            ++i;
        if (i >= size)
            return size;
        unsigned char ch = byteAt(i);
        if (ch == '>')
            return i + 1;
        if (ch == '/') {
            ++i;
            if (i >= size)
                return size;
            ch = byteAt(i);
            if (ch == '>') {
                aSelfClosing = true;
                return i + 1;
            }
        }
        if (!TDIHtmlBytes::IsLetter(ch)) {
            ++i; // "<div :class=a @click=b>" reads "class" and "click"
            continue;
        }
        const std::size_t nameFrom = i;
        while (i < size && TDIHtmlBytes::IsNameChar(byteAt(i)))
            ++i;
        if constexpr (aStore) {
            FAttribSpans.push_back({static_cast<std::uint32_t>(nameFrom),
                                    static_cast<std::uint32_t>(i - nameFrom),
                                    static_cast<std::uint32_t>(i), 0,
                                    FAttribIds.Find(src, nameFrom, i - nameFrom, GetHtmlAttribNameIdAt),
                                    false});
        }
        std::size_t k = i;
        while (k < size && byteAt(k) <= 32)
            ++k;
        if (k >= size || src[k] != '=') {
            i = k;
            continue;
        }
        i = k + 1;
        while (i < size && byteAt(i) <= 32)
            ++i;
        if (i >= size)
            return size;
        // One pass finds the value's end and whether it holds a reference to decode.
        std::size_t valueFrom;
        std::size_t valueEnd;
        bool hasAmp = false;
        const unsigned char quote = byteAt(i);
        const bool quoted = quote == '"' || quote == '\'';
        if (quoted) {
            valueFrom = ++i;
            for (; i < size; ++i) {
                const unsigned char c = byteAt(i);
                if (c == quote)
                    break;
                hasAmp |= c == '&';
            }
            valueEnd = i;
            if (i < size)
                ++i;
        } else {
            valueFrom = i;
            for (; i < size; ++i) {
                const unsigned char c = byteAt(i);
                if (c <= 32 || c == '>')
                    break;
                hasAmp |= c == '&';
            }
            valueEnd = i;
        }
        if constexpr (aStore) {
            std::string_view raw = src.substr(valueFrom, valueEnd - valueFrom);
            if (TrimAttribValues && quoted)
                raw = TDIHtmlBytes::TrimControlAndSpace(raw);
            TAttribSpan& span = FAttribSpans.back();
            span.ValueFrom = static_cast<std::uint32_t>(raw.data() - src.data());
            span.ValueLength = static_cast<std::uint32_t>(raw.size());
            span.ValueHasRefs = hasAmp;
        }
    }
}

void TDIHtmlParser::BuildHtmlTag() const
{
    FHtmlTag.ClearAttribs();
    for (const TAttribSpan& span : FAttribSpans) {
        std::string& value = FHtmlTag.InsertItemLast(SpanName(span), span.Number).Value;
        if (span.ValueHasRefs)
            AppendHtmlDecoded(value, SpanRawValue(span), true);
        else
            value.assign(SpanRawValue(span));
    }
    FTagBuilt = true;
}

std::string_view TDIHtmlParser::SpanValueOfNumber(std::uint32_t aNumber, std::string& aScratch) const
{
    for (const TAttribSpan& span : FAttribSpans) {
        if (span.Number != aNumber)
            continue;
        if (!span.ValueHasRefs)
            return SpanRawValue(span);
        aScratch.clear();
        AppendHtmlDecoded(aScratch, SpanRawValue(span), true);
        return aScratch;
    }
    return {};
}

bool TDIHtmlParser::ScriptIsJavaScript()
{
    std::string scratch;
    for (const std::string_view type :
         {SpanValueOfNumber(HtmlAttribIdType, FValueScratch), SpanValueOfNumber(HtmlAttribIdLanguage, scratch),
          std::string_view(FContentScriptType), std::string_view(DefaultContentScriptType)}) {
        if (!type.empty())
            return TDIHtmlBytes::ContainsFolded(type, "javascript");
    }
    return true;
}

bool TDIHtmlParser::PieceIsHtmlStartTag() const
{
    return FPieceType == ptHtmlTag && HtmlTagType() == ttStartTag;
}

bool TDIHtmlParser::PieceIsHtmlStartTag(std::uint32_t aTagID) const
{
    return PieceIsHtmlStartTag() && HtmlTagID() == aTagID;
}

bool TDIHtmlParser::PieceIsHtmlEndTag() const
{
    return FPieceType == ptHtmlTag && HtmlTagType() == ttEndTag;
}

bool TDIHtmlParser::PieceIsHtmlEndTag(std::uint32_t aTagID) const
{
    return PieceIsHtmlEndTag() && HtmlTagID() == aTagID;
}

// ---- Custom and server-side-include tags -------------------------------------------------------

void TDIHtmlParser::ReadCustomTag(bool aEndTag)
{
    const std::size_t size = FSrc.size();
    const auto nameCharAt = [this](std::size_t aAt, bool aValue) -> std::size_t {
        const TUtf8Char ch = Utf8DecodeAt(FSrc, aAt);
        const bool ok = ch.CodePoint > 32 && IsCustomTagNameChar(ch.CodePoint) &&
                        (aValue || ch.CodePoint != '/');
        return ok ? ch.ByteLen : 0;
    };
    const auto runOf = [&](std::size_t aAt, bool aValue) {
        while (aAt < size) {
            const std::size_t len = nameCharAt(aAt, aValue);
            if (len == 0)
                break;
            aAt += len;
        }
        return aAt;
    };

    std::size_t i = FPos + (aEndTag ? 3 : 2);
    const std::size_t nameEnd = runOf(i, false);
    const std::string_view name = FSrc.substr(i, nameEnd - i);
    FPieceType = ptCustomTag;
    FCustomTag.ClearAttribs();
    FCustomTag.SetTagName(name);
    FCustomTag.SetTagID(GetHtmlTagNameId(name));
    FCustomTag.SetTagType(aEndTag ? ttEndTag : ttStartTag);
    FWants = WantsTag(ptCustomTag, aEndTag, FCustomTag.TagID());
    const bool store = !aEndTag && (FWants.Report || FWants.Plugins);

    i = nameEnd;
    for (;;) {
        while (i < size && static_cast<unsigned char>(FSrc[i]) <= 32)
            ++i;
        if (i >= size)
            break;
        if (FSrc[i] == '>') {
            ++i;
            break;
        }
        if (FSrc[i] == '/' && i + 1 < size && FSrc[i + 1] == '>') {
            if (!aEndTag)
                FCustomTag.SetTagType(ttEmptyElementTag);
            i += 2;
            break;
        }
        const std::size_t attrEnd = runOf(i, false);
        if (attrEnd == i) {
            ++i;
            continue;
        }
        TDITagAttrib* attrib = nullptr;
        if (store) {
            const std::string_view attrName = FSrc.substr(i, attrEnd - i);
            attrib = &FCustomTag.InsertItemLast(attrName, GetHtmlAttribNameId(attrName));
        }
        i = attrEnd;
        std::size_t k = i;
        while (k < size && static_cast<unsigned char>(FSrc[k]) <= 32)
            ++k;
        if (k >= size || FSrc[k] != '=') {
            i = k;
            continue;
        }
        i = k + 1;
        while (i < size && static_cast<unsigned char>(FSrc[i]) <= 32)
            ++i;
        std::size_t valueFrom = i;
        std::size_t valueEnd;
        if (i < size && (FSrc[i] == '"' || FSrc[i] == '\'')) {
            valueFrom = i + 1;
            valueEnd = TDIHtmlBytes::FindByte(FSrc, valueFrom, FSrc[i]);
            i = valueEnd < size ? valueEnd + 1 : size;
        } else {
            valueEnd = i = runOf(i, true);
        }
        if (store)
            AssignAttribValue(attrib->Value, FSrc.substr(valueFrom, valueEnd - valueFrom));
    }
    FPos = i;
}

void TDIHtmlParser::ReadSsiTag(bool aEndTag)
{
    const std::size_t size = FSrc.size();
    const auto isNameChar = [this](std::size_t aAt) {
        return TDIHtmlBytes::IsNameChar(static_cast<unsigned char>(FSrc[aAt]));
    };
    std::size_t i = FPos + (aEndTag ? 6 : 5); // past "<!--#" and "/"
    const std::size_t nameFrom = i;
    while (i < size && isNameChar(i) && !TDIHtmlBytes::StartsWithAt(FSrc, i, "--"))
        ++i;
    const std::string_view name = FSrc.substr(nameFrom, i - nameFrom);
    FPieceType = ptSsiTag;
    FSsiTag.ClearAttribs();
    FSsiTag.SetTagName(name);
    FSsiTag.SetTagID(0);
    FSsiTag.SetTagType(aEndTag ? ttEndTag : ttStartTag);
    FWants = WantsTag(ptSsiTag, aEndTag, 0);
    const bool store = !aEndTag && (FWants.Report || FWants.Plugins);

    for (;;) {
        while (i < size && static_cast<unsigned char>(FSrc[i]) <= 32)
            ++i;
        if (i >= size)
            break;
        if (TDIHtmlBytes::StartsWithAt(FSrc, i, "-->")) {
            i += 3;
            break;
        }
        if (TDIHtmlBytes::StartsWithAt(FSrc, i, "/-->")) {
            if (!aEndTag)
                FSsiTag.SetTagType(ttEmptyElementTag);
            i += 4;
            break;
        }
        if (!TDIHtmlBytes::IsLetter(static_cast<unsigned char>(FSrc[i]))) {
            ++i;
            continue;
        }
        const std::size_t attrFrom = i;
        while (i < size && isNameChar(i) && !TDIHtmlBytes::StartsWithAt(FSrc, i, "--"))
            ++i;
        TDITagAttrib* attrib = nullptr;
        if (store) {
            const std::string_view attrName = FSrc.substr(attrFrom, i - attrFrom);
            attrib = &FSsiTag.InsertItemLast(attrName, GetHtmlAttribNameId(attrName));
        }
        std::size_t k = i;
        while (k < size && static_cast<unsigned char>(FSrc[k]) <= 32)
            ++k;
        if (k >= size || FSrc[k] != '=') {
            i = k;
            continue;
        }
        i = k + 1;
        while (i < size && static_cast<unsigned char>(FSrc[i]) <= 32)
            ++i;
        std::string value;
        if (i < size && (FSrc[i] == '"' || FSrc[i] == '\'' || FSrc[i] == '`')) {
            const char quote = FSrc[i++];
            for (; i < size && FSrc[i] != quote; ++i) {
                if (FSrc[i] == '\\' && i + 1 < size && FSrc[i + 1] == quote)
                    ++i;
                value += FSrc[i];
            }
            if (i < size)
                ++i;
        } else {
            while (i < size && static_cast<unsigned char>(FSrc[i]) > 32 && FSrc[i] != '&' &&
                   !TDIHtmlBytes::StartsWithAt(FSrc, i, "-->"))
                value += FSrc[i++];
        }
        if (store)
            attrib->Value = std::move(value);
    }
    FPos = i;
}

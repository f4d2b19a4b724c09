// The HTML piece reader: tags (HTML, custom and server-side-include) and their attributes.

#include "lang/DIHtmlParser.h"

#include "lang/DIHtmlBytes.h"
#include "lang/DIHtmlCharRefs.h"
#include "lang/DIHtmlNameIds.h"
#include "lang/ZoStrUtils.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first position from aFrom that holds neither white space nor a control character.
std::size_t SkipBlanks(std::string_view aText, std::size_t aFrom)
{
    while (aFrom < aText.size() && static_cast<unsigned char>(aText[aFrom]) <= 32)
        ++aFrom;
    return aFrom;
}

// After an attribute name at aPos: true, with aPos on the value's first character, when
// an "=" follows (blanks around it skipped); false, with aPos past the blanks, otherwise.
bool SkipToAttribValue(std::string_view aText, std::size_t& aPos)
{
    const std::size_t at = SkipBlanks(aText, aPos);
    if (at >= aText.size() || aText[at] != '=') {
        aPos = at;
        return false;
    }
    aPos = SkipBlanks(aText, at + 1);
    return true;
}

// An HTML start tag that ends SVG and MathML content where it stands, as a browser reads it.
bool IsForeignBreakout(std::uint32_t aTagId)
{
    static constexpr std::uint32_t Ids[] = {10, 16, 17, 18, 19, 23, 25, 32, 37, 38, 39, 43, 44,
                                            57, 58, 59, 60, 61, 62, 63, 66, 68, 72, 81, 85, 86,
                                            89, 94, 98, 100, 106, 107, 113, 115, 116, 117, 119,
                                            121, 122, 133, 134, 135, 136};
    for (const std::uint32_t id : Ids)
        if (id == aTagId)
            return true;
    return false;
}

// The quoted-value scan below looks at sixteen bytes at once where sixteen remain, so that
// the length of a value decides no branch per byte; the byte loop after it is the
// definition.

// The first position from aFrom that is not HTML white space.
std::size_t SkipHtmlSpace(std::string_view aText, std::size_t aFrom)
{
    while (aFrom < aText.size() && TDIHtmlBytes::IsHtmlSpace(static_cast<unsigned char>(aText[aFrom])))
        ++aFrom;
    return aFrom;
}

// The end of a tag name from aFrom, or of an attribute name when aAttrib: as a browser
// reads names, every character up to white space, "/" or ">" (and "=" for an attribute)
// belongs to it, so "<my-élément>", "data-é=1" and "w<idth=4" keep all they hold.
std::size_t MarkupNameEnd(std::string_view aText, std::size_t aFrom, bool aAttrib)
{
    const std::size_t size = aText.size();
#if defined(__SSE2__)
    // Sixteen bytes at a time: a byte up to 32 stops the run only when it is white space.
    const __m128i equals = _mm_set1_epi8(aAttrib ? '=' : '>');
    while (size - aFrom >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aText.data() + aFrom));
        const __m128i stop = _mm_or_si128(
            _mm_or_si128(_mm_cmplt_epi8(_mm_xor_si128(bytes, _mm_set1_epi8(static_cast<char>(0x80))),
                                        _mm_set1_epi8(static_cast<char>(33 - 128))), // 0..32
                         _mm_cmpeq_epi8(bytes, _mm_set1_epi8('/'))),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('>')), _mm_cmpeq_epi8(bytes, equals)));
        const auto stops = static_cast<unsigned>(_mm_movemask_epi8(stop));
        if (stops == 0) {
            aFrom += 16;
            continue;
        }
        const std::size_t at = aFrom + static_cast<std::size_t>(std::countr_zero(stops));
        const auto ch = static_cast<unsigned char>(aText[at]);
        if (ch > 32 || TDIHtmlBytes::IsHtmlSpace(ch))
            return at;
        aFrom = at + 1; // another control character: part of the name
    }
#endif
    while (aFrom < size) {
        const auto ch = static_cast<unsigned char>(aText[aFrom]);
        if (TDIHtmlBytes::IsHtmlSpace(ch) || ch == '/' || ch == '>' || (aAttrib && ch == '='))
            break;
        ++aFrom;
    }
    return aFrom;
}

// The end of an attribute value from aFrom: the quote aQuote, or for an unquoted value
// (aQuote 0) white space or ">"; aHasAmp set when the value holds an "&".
std::size_t ValueEnd(std::string_view aText, std::size_t aFrom, unsigned char aQuote, bool& aHasAmp)
{
    const std::size_t size = aText.size();
    std::size_t i = aFrom;
    bool hasAmp = false;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8(static_cast<char>(aQuote));
    const __m128i amp = _mm_set1_epi8('&');
    while (size - i >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aText.data() + i));
        // An unquoted value stops at white space or ">"; a byte up to 32 that is not white
        // space belongs to it.
        const __m128i stop =
            aQuote != 0
                ? _mm_cmpeq_epi8(bytes, quote)
                : _mm_or_si128(
                      _mm_cmplt_epi8(_mm_xor_si128(bytes, _mm_set1_epi8(static_cast<char>(0x80))),
                                     _mm_set1_epi8(static_cast<char>(33 - 128))), // 0..32
                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('>')));
        const auto stops = static_cast<unsigned>(_mm_movemask_epi8(stop));
        const auto amps = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, amp)));
        if (stops == 0) {
            hasAmp |= amps != 0;
            i += 16;
            continue;
        }
        const unsigned before = (stops & (0u - stops)) - 1; // the bytes before the first stop
        hasAmp |= (amps & before) != 0;
        const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(stops));
        const auto ch = static_cast<unsigned char>(aText[at]);
        if (aQuote != 0 || ch == '>' || TDIHtmlBytes::IsHtmlSpace(ch)) {
            aHasAmp = hasAmp;
            return at;
        }
        i = at + 1;
    }
#endif
    for (; i < size; ++i) {
        const auto c = static_cast<unsigned char>(aText[i]);
        if (aQuote != 0 ? c == aQuote : TDIHtmlBytes::IsHtmlSpace(c) || c == '>')
            break;
        hasAmp |= c == '&';
    }
    aHasAmp = hasAmp;
    return i;
}

} // namespace

// ---- HTML tags -----------------------------------------------------------------------------

void TDIHtmlParser::ReadHtmlTag(bool aEndTag)
{
    const std::size_t nameFrom = FPos + (aEndTag ? 2 : 1);
    const std::size_t nameEnd = MarkupNameEnd(FSrc, nameFrom, false);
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

    const bool foreign = InForeignContent();
    if (!FForeign.empty())
        TrackNamespace(name, aEndTag, selfClosing);
    else if (tagId == 0 && !aEndTag && !selfClosing &&
             (TDIHtmlBytes::SameTextAsLower(name, "svg") || TDIHtmlBytes::SameTextAsLower(name, "math")))
        TrackNamespace(name, false, false);
    if (aEndTag) {
        if (tagId == HtmlTagIdPre && FPreDepth > 0)
            --FPreDepth;
        return;
    }
    if (selfClosing)
        FHtmlTag.SetTagType(ttEmptyElementTag);
    if (foreign)
        return; // an SVG title or style holds markup
    // A browser ignores the "/" of "<script/>" or "<textarea/>": the text after it is the
    // element's body all the same.
    switch (tagId) {
    case HtmlTagIdTextarea:
        FNextPieceType = ptText;
        FRawTextTag = "textarea";
        break;
    case HtmlTagIdIframe:
        FNextPieceType = ptText;
        FRawTextTag = "iframe";
        break;
    case HtmlTagIdNoembed:
        FNextPieceType = ptText;
        FRawTextTag = "noembed";
        break;
    case HtmlTagIdNoframes:
        FNextPieceType = ptText;
        FRawTextTag = "noframes";
        break;
    case HtmlTagIdNoscript:
        FNextPieceType = ptText;
        FRawTextTag = "noscript";
        break;
    case 0:
        for (const std::string_view plain : {std::string_view("xmp"), std::string_view("plaintext")})
            if (TDIHtmlBytes::SameTextAsLower(name, plain)) {
                FNextPieceType = ptText;
                FRawTextTag = plain;
            }
        break;
    case HtmlTagIdPre:
        if (!selfClosing)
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

// Attributes as a browser reads them: a name runs to white space, "/", ">" or "=" (an
// "=" only starts one), a quoted value to its quote and an unquoted one to white space or
// ">"; a "/" not followed by ">" and anything after a closing quote just go on reading.
template <bool aStore>
std::size_t TDIHtmlParser::ReadHtmlAttribs(std::size_t aFrom, bool& aSelfClosing)
{
    const std::string_view src = FSrc;
    const std::size_t size = src.size();
    const auto byteAt = [src](std::size_t aIdx) { return static_cast<unsigned char>(src[aIdx]); };
    std::size_t i = aFrom;
    for (;;) {
        i = SkipHtmlSpace(src, i);
        if (i >= size)
            return size;
        const unsigned char ch = byteAt(i);
        if (ch == '>')
            return i + 1;
        if (ch == '/') {
            ++i;
            if (i >= size)
                return size;
            if (byteAt(i) == '>') {
                aSelfClosing = true;
                return i + 1;
            }
            continue;
        }
        const std::size_t nameFrom = i;
        i = MarkupNameEnd(src, i + 1, true);
        if constexpr (aStore) {
            FAttribSpans.push_back({static_cast<std::uint32_t>(nameFrom),
                                    static_cast<std::uint32_t>(i - nameFrom),
                                    static_cast<std::uint32_t>(i), 0,
                                    FAttribIds.Find(src, nameFrom, i - nameFrom, GetHtmlAttribNameIdAt),
                                    false});
        }
        const std::size_t equals = SkipHtmlSpace(src, i);
        if (equals >= size || src[equals] != '=') {
            i = equals;
            continue;
        }
        i = SkipHtmlSpace(src, equals + 1);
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
            valueEnd = i = ValueEnd(src, i, quote, hasAmp);
            if (i < size)
                ++i;
        } else {
            valueFrom = i;
            valueEnd = i = ValueEnd(src, i, 0, hasAmp);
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

void TDIHtmlParser::TrackNamespace(std::string_view aName, bool aEndTag, bool aSelfClosing)
{
    std::string lower(aName);
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch | 0x20);
    const bool foreign = InForeignContent();
    if (aEndTag) {
        if (!FForeign.empty() && FForeign.back().Name == lower) {
            if (FForeign.back().Nested > 0)
                --FForeign.back().Nested;
            else
                FForeign.pop_back();
        }
        return;
    }
    if (aSelfClosing)
        return;
    if (!FForeign.empty() && FForeign.back().Name == lower) {
        ++FForeign.back().Nested;
        return;
    }
    if (!foreign) {
        if (lower == "svg" || lower == "math")
            FForeign.push_back({std::move(lower), true, 0});
        return;
    }
    // An HTML element such as div or p ends SVG and MathML where it stands.
    if (IsForeignBreakout(GetHtmlTagNameId(lower))) {
        while (InForeignContent())
            FForeign.pop_back();
        return;
    }
    static constexpr std::string_view HtmlInside[] = {"foreignobject", "desc", "title", "mi",
                                                      "mo", "mn", "ms", "mtext"};
    for (const std::string_view name : HtmlInside)
        if (lower == name)
            FForeign.push_back({std::move(lower), false, 0});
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
        i = SkipBlanks(FSrc, i);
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
        if (!SkipToAttribValue(FSrc, i))
            continue;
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
        i = SkipBlanks(FSrc, i);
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
        if (!SkipToAttribValue(FSrc, i))
            continue;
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

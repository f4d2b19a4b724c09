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

// The scans below look at sixteen bytes at once where sixteen remain, so that the length
// of a name or a value decides no branch per byte; the byte loops after them are the
// definitions.

// The end of the run of name characters from aFrom.
std::size_t NameEnd(std::string_view aText, std::size_t aFrom)
{
    const std::size_t size = aText.size();
#if defined(__SSE2__)
    while (size - aFrom >= 16) {
        const __m128i bytes =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(aText.data() + aFrom));
        // Byte ranges as signed compares: each range is moved to start at -128, where
        // nothing wraps into it.
        const auto inRange = [](__m128i aBytes, char aFirst, char aCount) {
            return _mm_cmplt_epi8(
                _mm_sub_epi8(aBytes, _mm_set1_epi8(static_cast<char>(aFirst + 128))),
                _mm_set1_epi8(static_cast<char>(-128 + aCount)));
        };
        const __m128i letters = inRange(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 26);
        const __m128i names = _mm_or_si128(
            _mm_or_si128(letters, inRange(bytes, '0', 11)), // digits and ":"
            _mm_or_si128(inRange(bytes, '-', 2), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_'))));
        const auto stops = static_cast<unsigned>(~_mm_movemask_epi8(names)) & 0xFFFFu;
        if (stops != 0)
            return aFrom + static_cast<std::size_t>(std::countr_zero(stops));
        aFrom += 16;
    }
#endif
    while (aFrom < size && TDIHtmlBytes::IsNameChar(static_cast<unsigned char>(aText[aFrom])))
        ++aFrom;
    return aFrom;
}

// The end of an attribute value from aFrom: the quote aQuote, or for an unquoted value
// (aQuote 0) a character 0..32 or ">"; aHasAmp set when the value holds an "&".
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
        const __m128i stop =
            aQuote != 0
                ? _mm_cmpeq_epi8(bytes, quote)
                : _mm_or_si128(
                      _mm_cmplt_epi8(_mm_xor_si128(bytes, _mm_set1_epi8(static_cast<char>(0x80))),
                                     _mm_set1_epi8(static_cast<char>(33 - 128))), // 0..32
                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('>')));
        const auto stops = static_cast<unsigned>(_mm_movemask_epi8(stop));
        const auto amps = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, amp)));
        if (stops != 0) {
            const unsigned before = (stops & (0u - stops)) - 1; // the bytes before the first stop
            aHasAmp = hasAmp || (amps & before) != 0;
            return i + static_cast<std::size_t>(std::countr_zero(stops));
        }
        hasAmp |= amps != 0;
        i += 16;
    }
#endif
    for (; i < size; ++i) {
        const auto c = static_cast<unsigned char>(aText[i]);
        if (aQuote != 0 ? c == aQuote : c <= 32 || c == '>')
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
    const std::size_t nameEnd = NameEnd(FSrc, nameFrom);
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
        i = SkipBlanks(src, i);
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
        i = NameEnd(src, i);
        if constexpr (aStore) {
            FAttribSpans.push_back({static_cast<std::uint32_t>(nameFrom),
                                    static_cast<std::uint32_t>(i - nameFrom),
                                    static_cast<std::uint32_t>(i), 0,
                                    FAttribIds.Find(src, nameFrom, i - nameFrom, GetHtmlAttribNameIdAt),
                                    false});
        }
        if (!SkipToAttribValue(src, i))
            continue;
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

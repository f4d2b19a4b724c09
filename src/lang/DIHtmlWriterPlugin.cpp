#include "lang/DIHtmlWriterPlugin.h"

#include "lang/DIHtmlNameIds.h"
#include "lang/DIHtmlParser.h"

#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

TDICustomHtmlWriterPlugin::TDICustomHtmlWriterPlugin(std::unique_ptr<TDIUnicodeHtmlWriter> aWriter)
    : FWriter(std::move(aWriter))
{
}

TDIHtmlWriterPlugin::TDIHtmlWriterPlugin()
    : TDICustomHtmlWriterPlugin(std::make_unique<TDIUnicodeHtmlWriter>())
{
}

TDIHtmlParser& TDICustomHtmlWriterPlugin::Reader() const
{
    if (!HtmlParser())
        Error("HtmlParser is not assigned");
    return *HtmlParser();
}

const TDITag& TDICustomHtmlWriterPlugin::NotNull(const TDICustomHtmlWriterPlugin& aSelf,
                                                 const TDITag* aTag)
{
    if (!aTag)
        aSelf.Error("Tag is not assigned");
    return *aTag;
}

void TDICustomHtmlWriterPlugin::Clear()
{
    FWriter->Clear();
    FPreFormattedNesting = 0;
}

void TDICustomHtmlWriterPlugin::HandlePiece(TDIHtmlPieceType, bool&)
{
    WriteCurrentPiece();
}

void TDICustomHtmlWriterPlugin::WriteCurrentPiece()
{
    switch (Reader().PieceType()) {
    case ptASP: WriteCurrentASP(); break;
    case ptCDataSection: WriteCurrentCDataSection(); break;
    case ptComment: WriteCurrentComment(); break;
    case ptCustomTag: WriteCurrentCustomTag(); break;
    case ptDTD: WriteCurrentDTD(); break;
    case ptExclamationMarkup: WriteCurrentExclamationMarkup(); break;
    case ptHtmlPI: WriteCurrentHtmlPI(); break;
    case ptHtmlTag: WriteCurrentHtmlTag(); break;
    case ptPHP: WriteCurrentPHP(); break;
    case ptScript:
    case ptStyle: WriteCurrentData(); break;
    case ptSsiTag: WriteCurrentSSI(); break;
    case ptText:
    case ptTitle: WriteCurrentText(); break;
    case ptXmlPI: WriteCurrentXmlPI(); break;
    case ptUndefined: break;
    }
}

void TDICustomHtmlWriterPlugin::WriteCurrentASP() { WriteASP(Reader().DataAsStrW()); }
void TDICustomHtmlWriterPlugin::WriteCurrentCDataSection() { WriteCDataSection(Reader().DataAsStrW()); }
void TDICustomHtmlWriterPlugin::WriteCurrentComment() { WriteComment(Reader().DataAsStrW()); }
void TDICustomHtmlWriterPlugin::WriteCurrentCustomTag() { WriteCustomTag(&Reader().CustomTag()); }
void TDICustomHtmlWriterPlugin::WriteCurrentData() { FWriter->WriteStrW(Reader().DataAsStrW()); }
void TDICustomHtmlWriterPlugin::WriteCurrentDTD() { WriteDTD(Reader().DataAsStrW()); }
void TDICustomHtmlWriterPlugin::WriteCurrentExclamationMarkup() { WriteExclamationMarkup(Reader().DataAsStrW()); }
void TDICustomHtmlWriterPlugin::WriteCurrentHtmlPI() { WriteHtmlPI(Reader().DataAsStrW()); }
void TDICustomHtmlWriterPlugin::WriteCurrentHtmlTag() { WriteHtmlTag(&Reader().HtmlTag()); }
void TDICustomHtmlWriterPlugin::WriteCurrentPHP() { WritePHP(Reader().DataAsStrW()); }
void TDICustomHtmlWriterPlugin::WriteCurrentSSI() { WriteSsiTag(&Reader().SsiTag()); }
void TDICustomHtmlWriterPlugin::WriteCurrentText() { WriteText(Reader().DataAsStrW()); }
void TDICustomHtmlWriterPlugin::WriteCurrentXmlPI() { WriteXmlPI(Reader().DataAsStrW()); }

void TDICustomHtmlWriterPlugin::WriteCurrentHtmlTagStart()
{
    WriteHtmlTagForm(Reader().HtmlTag(), ttStartTag);
}

void TDICustomHtmlWriterPlugin::WriteCurrentHtmlTagEnd()
{
    WriteHtmlTagForm(Reader().HtmlTag(), ttEndTag);
}

namespace {

// The bytes text escaping may change, whichever entities the writer is set to write: the
// markup characters, and the lead byte of U+00A0, which it may write as "&nbsp;".
constexpr std::array<bool, 256> EscapableBytes = [] {
    std::array<bool, 256> table{};
    for (const char ch : {'<', '>', '&', '"', '\''})
        table[static_cast<unsigned char>(ch)] = true;
    table[0xC2] = true;
    return table;
}();

// The bytes of aText before the first one escaping may change; aText's size when none.
std::size_t UnescapedPrefix(std::string_view aText)
{
    const char* const data = aText.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i gt = _mm_set1_epi8('>');
    const __m128i amp = _mm_set1_epi8('&');
    const __m128i quot = _mm_set1_epi8('"');
    const __m128i apos = _mm_set1_epi8('\'');
    const __m128i nbspLead = _mm_set1_epi8(static_cast<char>(0xC2));
    for (; i + 16 <= aText.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, lt), _mm_cmpeq_epi8(bytes, gt)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, amp), _mm_cmpeq_epi8(bytes, quot))),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, apos), _mm_cmpeq_epi8(bytes, nbspLead)));
        if (const int mask = _mm_movemask_epi8(hits); mask != 0)
            return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
    }
#endif
    while (i < aText.size() && !EscapableBytes[static_cast<unsigned char>(data[i])])
        ++i;
    return i;
}

// aText escaped as text. The stretches without an escapable byte are copied as they are,
// and each escapable character is escaped on its own: escaping changes single
// characters only, a no-break space (its two bytes kept together here) included, so this
// gives what escaping the whole text would, for every set of entities.
void WriteEscaped(TDIUnicodeHtmlWriter& aWriter, std::string_view aText)
{
    for (;;) {
        const std::size_t plain = UnescapedPrefix(aText);
        if (plain > 0)
            aWriter.WriteStrW(aText.substr(0, plain));
        if (plain == aText.size())
            return;
        std::size_t length = 1;
        if (aText[plain] == '\xC2' && plain + 1 < aText.size() && aText[plain + 1] == '\xA0')
            length = 2;
        aWriter.WriteHtmlStrW(aText.substr(plain, length));
        aText.remove_prefix(plain + length);
    }
}

void WriteWrapped(TDIUnicodeHtmlWriter& aWriter, std::string_view aOpen, std::string_view aContent,
                  std::string_view aClose)
{
    aWriter.WriteStrW(aOpen);
    aWriter.WriteStrW(aContent);
    aWriter.WriteStrW(aClose);
}

} // namespace

void TDICustomHtmlWriterPlugin::WriteASP(std::string_view aContent)
{
    WriteWrapped(*FWriter, "<%", aContent, "%>");
}

void TDICustomHtmlWriterPlugin::WriteCDataSection(std::string_view aContent)
{
    WriteWrapped(*FWriter, "<![CDATA[", aContent, "]]>");
}

void TDICustomHtmlWriterPlugin::WriteComment(std::string_view aContent)
{
    WriteWrapped(*FWriter, "<!--", aContent, "-->");
}

void TDICustomHtmlWriterPlugin::WriteDTD(std::string_view aContent)
{
    WriteWrapped(*FWriter, "<!DOCTYPE", aContent, ">");
}

void TDICustomHtmlWriterPlugin::WriteExclamationMarkup(std::string_view aContent)
{
    WriteWrapped(*FWriter, "<!", aContent, ">");
}

void TDICustomHtmlWriterPlugin::WriteHtmlPI(std::string_view aContent)
{
    WriteWrapped(*FWriter, "<?", aContent, ">");
}

void TDICustomHtmlWriterPlugin::WritePHP(std::string_view aContent)
{
    WriteWrapped(*FWriter, "<?php", aContent, "?>");
}

void TDICustomHtmlWriterPlugin::WriteXmlPI(std::string_view aContent)
{
    WriteWrapped(*FWriter, "<?xml", aContent, "?>");
}

void TDICustomHtmlWriterPlugin::WriteText(std::string_view aText)
{
    WriteEscaped(*FWriter, aText);
}

void TDICustomHtmlWriterPlugin::WriteHtmlTag(const TDITag* aTag)
{
    const TDITag& tag = NotNull(*this, aTag);
    WriteHtmlTagForm(tag, tag.TagType());
}

void TDICustomHtmlWriterPlugin::WriteHtmlTagForm(const TDITag& aTag, TDITagType aType)
{
    FWriter->WriteHtmlTag(aTag, aType);
    if (aTag.TagID() != HtmlTagIdPre || aType == ttEmptyElementTag)
        return;
    if (aType == ttStartTag)
        ++FPreFormattedNesting;
    else if (FPreFormattedNesting > 0)
        --FPreFormattedNesting;
}

void TDICustomHtmlWriterPlugin::WriteCustomTag(const TDITag* aTag)
{
    const TDITag& tag = NotNull(*this, aTag);
    TDIUnicodeHtmlWriter& writer = *FWriter;
    writer.WriteStrW("<");
    writer.WriteStrW(std::string_view(&CustomTagStartChar, 1));
    if (tag.TagType() == ttEndTag) {
        writer.WriteStrW("/");
        writer.WriteStrW(tag.TagName());
        writer.WriteStrW(">");
        return;
    }
    writer.WriteStrW(tag.TagName());
    bool lastUnquoted = false;
    for (int i = 0; i < tag.Count(); ++i) {
        writer.WriteStrW(" ");
        writer.WriteStrW(tag.Attrib(i).Name);
        lastUnquoted = writer.WriteCustomTagAttribValue(tag.Attrib(i).Value);
    }
    if (tag.TagType() == ttEmptyElementTag)
        writer.WriteStrW(lastUnquoted ? " />" : "/>");
    else
        writer.WriteStrW(">");
}

void TDICustomHtmlWriterPlugin::WriteSsiTag(const TDITag* aTag)
{
    const TDITag& tag = NotNull(*this, aTag);
    TDIUnicodeHtmlWriter& writer = *FWriter;
    writer.WriteStrW("<!--#");
    if (tag.TagType() == ttEndTag) {
        writer.WriteStrW("/");
        writer.WriteStrW(tag.TagName());
    } else {
        writer.WriteStrW(tag.TagName());
        bool lastUnquoted = false;
        for (int i = 0; i < tag.Count(); ++i) {
            writer.WriteStrW(" ");
            writer.WriteStrW(tag.Attrib(i).Name);
            lastUnquoted = writer.WriteSsiTagAttribValue(tag.Attrib(i).Value);
        }
        if (tag.TagType() == ttEmptyElementTag)
            writer.WriteStrW(lastUnquoted ? " /" : "/");
    }
    // "--->" would not read back as the end of the tag.
    if (writer.LastChar() == '-')
        writer.WriteStrW(" ");
    writer.WriteStrW("-->");
}

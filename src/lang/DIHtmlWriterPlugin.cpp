/*
 * Turns the current piece of an HTML reader back into markup and collects it in a writer that the
 * plug-in owns. HandlePiece passes control to WriteCurrentPiece, which picks a method by piece
 * kind; that method fetches the data or tag object from the reader and hands it to the matching
 * content method, which adds the delimiters. The content methods take their input as arguments, so
 * they work without a reader, while the WriteCurrent ones need one assigned first. All output goes
 * to the same writer, and the count of open "pre" tags is kept in step with the HTML tags written
 * to it.
 */
#include "lang/DIHtmlWriterPlugin.h"

#include "lang/DIHtmlNameIds.h"
#include "lang/DIHtmlParser.h"

// Takes ownership of aWriter, which must not be null: the other methods use FWriter without
// checking it.
TDICustomHtmlWriterPlugin::TDICustomHtmlWriterPlugin(std::unique_ptr<TDIUnicodeHtmlWriter> aWriter)
    : FWriter(std::move(aWriter))
{
}

TDIHtmlWriterPlugin::TDIHtmlWriterPlugin()
    : TDICustomHtmlWriterPlugin(std::make_unique<TDIUnicodeHtmlWriter>())
{
}

// Looks the reader up on each call instead of keeping a reference, so a change of reader takes
// effect at once. The dereference relies on Error not returning.
TDIHtmlParser& TDICustomHtmlWriterPlugin::Reader() const
{
    if (!HtmlParser())
        Error("HtmlParser is not assigned");
    return *HtmlParser();
}

// Static, so the object is passed in just to raise the error under its name. As in Reader, Error
// must not return, or a null pointer would be dereferenced.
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
    // The count describes the output just emptied, so it has to restart with it; otherwise a "pre"
    // left open in the old output would still count in the new one.
    FPreFormattedNesting = 0;
}

// Ignores both arguments: the kind is read again from the reader, and aShow keeps the value the
// caller gave it.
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
    // An undefined piece adds nothing to the output, yet the reader must still be assigned because
    // the switch has already asked it for the kind.
    case ptUndefined: break;
    }
}

void TDICustomHtmlWriterPlugin::WriteCurrentASP() { WriteASP(Reader().DataAsStrW()); }
void TDICustomHtmlWriterPlugin::WriteCurrentCDataSection() { WriteCDataSection(Reader().DataAsStrW()); }
void TDICustomHtmlWriterPlugin::WriteCurrentComment() { WriteComment(Reader().DataAsStrW()); }
void TDICustomHtmlWriterPlugin::WriteCurrentCustomTag() { WriteCustomTag(&Reader().CustomTag()); }
// Script and style content goes out unescaped, unlike text: HTML does not decode character
// references there, so turning "a && b" into "a &amp;&amp; b" would change the code.
void TDICustomHtmlWriterPlugin::WriteCurrentData() { FWriter->WriteStrW(Reader().DataAsStrW()); }
void TDICustomHtmlWriterPlugin::WriteCurrentDTD() { WriteDTD(Reader().DataAsStrW()); }
void TDICustomHtmlWriterPlugin::WriteCurrentExclamationMarkup() { WriteExclamationMarkup(Reader().DataAsStrW()); }
void TDICustomHtmlWriterPlugin::WriteCurrentHtmlPI() { WriteHtmlPI(Reader().DataAsStrW()); }
void TDICustomHtmlWriterPlugin::WriteCurrentHtmlTag() { WriteHtmlTag(&Reader().HtmlTag()); }
void TDICustomHtmlWriterPlugin::WriteCurrentPHP() { WritePHP(Reader().DataAsStrW()); }
void TDICustomHtmlWriterPlugin::WriteCurrentSSI() { WriteSsiTag(&Reader().SsiTag()); }
void TDICustomHtmlWriterPlugin::WriteCurrentText()
{
    // Decoding and escaping again in one pass spares text full of references a copy.
    TDIHtmlParser& reader = Reader();
    if (reader.DataIsRawDecoded())
        FWriter->WriteHtmlDecodedStrW(reader.RawData());
    else
        WriteText(reader.DataAsStrW());
}
void TDICustomHtmlWriterPlugin::WriteCurrentXmlPI() { WriteXmlPI(Reader().DataAsStrW()); }

// Writes the start form whatever the tag's own type is, so a "pre" written this way raises the
// nesting count even if the tag object is an end tag or an empty-element tag.
void TDICustomHtmlWriterPlugin::WriteCurrentHtmlTagStart()
{
    WriteHtmlTagForm(Reader().HtmlTag(), ttStartTag);
}

void TDICustomHtmlWriterPlugin::WriteCurrentHtmlTagEnd()
{
    WriteHtmlTagForm(Reader().HtmlTag(), ttEndTag);
}

namespace {

// Joins the three parts with nothing between them and without escaping or checking the content. A
// caller must therefore pass content that does not contain the closing delimiter, and include any
// space it needs: " html" gives "<!DOCTYPE html>", while "html" gives "<!DOCTYPEhtml>".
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
    FWriter->WriteHtmlStrW(aText);
}

void TDICustomHtmlWriterPlugin::WriteHtmlTag(const TDITag* aTag)
{
    const TDITag& tag = NotNull(*this, aTag);
    WriteHtmlTagForm(tag, tag.TagType());
}

// Both the markup and the nesting count follow aType, not the tag's own type, so that the count
// matches what was really written even when a caller forces the form.
void TDICustomHtmlWriterPlugin::WriteHtmlTagForm(const TDITag& aTag, TDITagType aType)
{
    FWriter->WriteHtmlTag(aTag, aType);
    // An empty-element "pre" opens and closes at once, so it leaves the count alone.
    if (aTag.TagID() != HtmlTagIdPre || aType == ttEmptyElementTag)
        return;
    // An end tag without a start tag is written but not counted. The output "</pre><pre>" thus
    // ends at 1; counting below zero would give 0 and hide the open element.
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
    // CustomTagStartChar is a single char with no terminator, so it needs a view with an explicit
    // length of 1.
    writer.WriteStrW(std::string_view(&CustomTagStartChar, 1));
    // An end tag carries just its name; attributes held by the tag object are not written.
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
        // Overwritten on each pass because only the last value can touch the closing "/".
        lastUnquoted = writer.WriteCustomTagAttribValue(tag.Attrib(i).Value);
    }
    // "/" is a valid character in an unquoted custom-tag value, so it needs a space before it: b
    // with value c closes as "b=c />" when unquoted and as "b="c"/>" when quoted.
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

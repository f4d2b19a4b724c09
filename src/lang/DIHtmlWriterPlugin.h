#pragma once
// A reader plug-in that writes the reader's current piece back as HTML through its own
// writer. Tags are rebuilt from the tag objects and text is escaped again, so the output is
// equivalent markup, not a copy of the source.

#include "lang/DIHtmlParserPlugin.h"
#include "lang/DIUnicodeHtmlWriter.h"

#include <memory>
#include <string_view>

class TDITag;

class TDICustomHtmlWriterPlugin : public TDIHtmlParserPlugin
{
public:
    TDIUnicodeHtmlWriter& Writer() { return *FWriter; }
    const TDIUnicodeHtmlWriter& Writer() const { return *FWriter; }

    char CustomTagStartChar = '#';
    // "pre" start tags written minus "pre" end tags written, never below 0.
    int PreFormattedNesting() const { return FPreFormattedNesting; }

    // The reader's current piece in the form of its kind. Each of these needs the reader.
    void WriteCurrentPiece();
    void WriteCurrentASP();
    void WriteCurrentCDataSection();
    void WriteCurrentComment();
    void WriteCurrentCustomTag();
    void WriteCurrentData();
    void WriteCurrentDTD();
    void WriteCurrentExclamationMarkup();
    void WriteCurrentHtmlPI();
    void WriteCurrentHtmlTag();
    void WriteCurrentHtmlTagStart();
    void WriteCurrentHtmlTagEnd();
    void WriteCurrentPHP();
    void WriteCurrentSSI();
    void WriteCurrentText();
    void WriteCurrentXmlPI();

    // The same forms with the given content.
    void WriteASP(std::string_view aContent);
    void WriteCDataSection(std::string_view aContent);
    void WriteComment(std::string_view aContent);
    void WriteDTD(std::string_view aContent);
    void WriteExclamationMarkup(std::string_view aContent);
    void WriteHtmlPI(std::string_view aContent);
    void WritePHP(std::string_view aContent);
    void WriteXmlPI(std::string_view aContent);
    void WriteText(std::string_view aText);
    // The tag in the form of its type; a null tag throws.
    void WriteHtmlTag(const TDITag* aTag);
    void WriteCustomTag(const TDITag* aTag);
    void WriteSsiTag(const TDITag* aTag);

    // Empties the output.
    void Clear();

    void HandlePiece(TDIHtmlPieceType aType, bool& aShow) override;

protected:
    explicit TDICustomHtmlWriterPlugin(std::unique_ptr<TDIUnicodeHtmlWriter> aWriter);
    const char* ClassName() const override { return "TDICustomHtmlWriterPlugin"; }

private:
    TDIHtmlParser& Reader() const;
    void WriteHtmlTagForm(const TDITag& aTag, TDITagType aType);
    static const TDITag& NotNull(const TDICustomHtmlWriterPlugin& aSelf, const TDITag* aTag);

    std::unique_ptr<TDIUnicodeHtmlWriter> FWriter;
    int FPreFormattedNesting = 0;
};

class TDIHtmlWriterPlugin : public TDICustomHtmlWriterPlugin
{
public:
    TDIHtmlWriterPlugin();

protected:
    const char* ClassName() const override { return "TDIHtmlWriterPlugin"; }
};

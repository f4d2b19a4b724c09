/*
 * Feeds HTML through a reader and the writer plugin attached to it, or calls the bare writer
 * directly, and compares the output byte for byte. Where the plugin is set to fiHide, the reader
 * leaves it alone and the test itself calls WriteCurrentPiece after a successful ParseNextPiece;
 * with fiShow the reader drives the plugin. The escaping tests take their expected text from
 * EscapedOneByOne, a separate and slower way to the same result, so a shortcut in the writer
 * cannot confirm itself. The DIUnicodeHtmlWriter tests need no reader at all.
 */
#include "lang/DIHtmlWriterPlugin.h"

#include "lang/DIHtmlCharRefs.h"
#include "lang/DIHtmlParser.h"
#include "lang/DIHtmlTestUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Reads aText and writes every piece back, with the settings the element model uses.
std::string Rewritten(std::string_view aText)
{
    // The plugin is given this object's address, so the reader is declared first and destroyed
    // last.
    TDIHtmlParser reader;
    reader.EnablePHP = true;
    reader.SetFullParser();
    TDIHtmlWriterPlugin writer;
    writer.SetHtmlParser(&reader);
    // Quoting is fixed so that each source has one expected form: CLASS=x comes out as CLASS="x".
    // Empty values are not affected and are still written as the bare attribute name.
    writer.Writer().QuoteHtmlTags = qtAlways;
    writer.Writer().QuoteCustomTags = qtAlways;
    // Keeps the reader from calling the plugin on its own, so the WriteCurrentPiece in the loop
    // below is the one source of output.
    writer.SetAllFilters(fiHide);
    reader.SetSourceBuffer(aText);
    // WriteCurrentPiece works on the piece the reader stands on, so it has to run once after each
    // successful step and before the next one.
    while (reader.ParseNextPiece())
        writer.WriteCurrentPiece();
    return writer.Writer().DataToStrW();
}

// aText escaped character by character under aSet, the plainest way there is.
std::string EscapedOneByOne(std::string_view aText, TDIPredefinedEntitiesSet aSet)
{
    // Each entity's enum value is a bit position in the set; the shift brings that bit down to the
    // lowest place.
    const auto has = [aSet](TDIPredefinedEntities aItem) { return (aSet >> aItem) & 1u; };
    std::string out;
    for (std::size_t i = 0; i < aText.size(); ++i) {
        // The order of the branches matters for the apostrophe: peAposNum is tested before peApos,
        // so a set holding both gives &#39;. A no-break space is the two bytes C2 A0, which are
        // taken together by the extra step of i. A C2 followed by something else, or standing
        // last, is copied as it is.
        const char ch = aText[i];
        if (ch == '<' && has(peLt))
            out += "&lt;";
        else if (ch == '>' && has(peGt))
            out += "&gt;";
        else if (ch == '&' && has(peAmp))
            out += "&amp;";
        else if (ch == '"' && has(peQuot))
            out += "&quot;";
        else if (ch == '\'' && has(peAposNum))
            out += "&#39;";
        else if (ch == '\'' && has(peApos))
            out += "&apos;";
        else if (ch == '\xC2' && has(peNbsp) && i + 1 < aText.size() && aText[i + 1] == '\xA0')
            out += "&nbsp;", ++i;
        else
            out += ch;
    }
    return out;
}

// The output need not equal the source, it has to mean the same. Letter case of names is kept,
// quotes are normalized, and constructs cut off by the end of input are closed.
TEST(DIHtmlWriterPlugin, WritesEquivalentMarkup)
{
    struct TCase
    {
        std::string Source;
        std::string Written;
    };
    // Some rows hang on one character. In href=x/ the slash belongs to the unquoted value, so the
    // result is a start tag and not an empty-element tag. An ampersand before "{" stays bare while
    // the one in a&b becomes &amp;. A value of one apostrophe and two double quotes is put in
    // single quotes, as that leaves less to escape. Script and style content is not escaped, and
    // runs of spaces in a title shrink to one.
    const TCase cases[] = {
        {"<P CLASS=x id='a'>Hi</P>", "<P CLASS=\"x\" id=\"a\">Hi</P>"},
        {"<input disabled value=''>", "<input disabled value>"},
        {"<br/><br />", "<br/><br/>"},
        {"<a href=x/>", "<a href=\"x/\">"},
        {"<a t='a&b' u='a&amp;b' v='&{x}'>", "<a t=\"a&amp;b\" u=\"a&amp;b\" v=\"&{x}\">"},
        {"<a t='&apos;&quot;&quot;'>", "<a t='&apos;\"\"'>"},
        // Quotes and ampersands past the first eight bytes of a value.
        {"<a t='0123456789abcdef\"x' u=\"0123456789ab&c\">",
         "<a t='0123456789abcdef\"x' u=\"0123456789ab&amp;c\">"},
        {"a < b && c > d", "a &lt; b &amp;&amp; c &gt; d"},
        {"&nbsp;&copy;", "\u00A0\u00A9"},
        {"Say \"hi\"", "Say &quot;hi&quot;"},
        {"it's", "it's"},
        {"<!doctype html>", "<!DOCTYPE html>"},
        {"<?PHP echo 1; ?>", "<?php echo 1; ?>"},
        {"<?xml version='1.0'>", "<?xml version='1.0'?>"},
        {"<? x >", "<? x >"},
        {"<!-- x --->", "<!-- x -->"},
        {"<![CDATA[<&>]]>", "<![CDATA[<&>]]>"},
        {"<!ELEMENT x>", "<!ELEMENT x>"},
        {"<p>x<!-- y", "<p>x<!-- y-->"},
        {"<div class=", "<div class>"},
        {"<script>if (a<b && c) s = \"'\";</script>", "<script>if (a<b && c) s = \"'\";</script>"},
        {"<style>a>b{}</style>", "<style>a>b{}</style>"},
        {"<title>  A   B  </title>", "<title>A B</title>"},
        {"<pre>\n  x\n</pre>", "<pre>\n  x\n</pre>"},
        // Characters above U+FFFF and U+FFFD come out as they went in.
        {"<script>'\xF0\x9F\x98\x80'</script>\xF0\x9F\x98\x80\xEF\xBF\xBD",
         "<script>'\xF0\x9F\x98\x80'</script>\xF0\x9F\x98\x80\xEF\xBF\xBD"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Rewritten(c.Source), c.Written) << c.Source;
}

TEST(DIHtmlWriterPlugin, TextIsWrittenAsItsWholeDecodedContentEscaped)
{
    // Text is decoded and escaped in one pass, stretch by stretch and reference by
    // reference: for every set of entities the writer may use, that must give the whole
    // decoded content escaped character by character.
    std::string text =
        "a < b && c > d \"q\" it's \xC2\xA0 \xC2&nbsp;\xC2\xA0&amp &#160; "
        "&#xA0;&#60;&#38;&#39;&#34;&#62;"
        "&bogus; & &#; \xF0\x9F\x98\x80&#x1F600; \xC2\xC2\xA0\xC2<\xC2\xC2 \xC2\x80\xC2"
        "0123456789abcdef0123456789abcdef<0123456789abcde\xC2\xA0 0123456789abcdefgh\xC2"
        "&#xA0;0123456789ab\xC2\xC2\xA0"
        "cdef0123456789abcd'ef&nbsp";
    // Escapable characters at every offset of a long stretch, where whole blocks are looked at.
    for (std::size_t at = 0; at < 40; ++at)
        text += std::string(at, 'x') + "<" + std::string(40 - at, 'y') + "\xC2\xA0" +
                std::string(at % 17, 'z');
    for (const THtmlNamedCharRef& ref : HtmlNamedCharRefs)
        text += "&" + std::string(ref.Name) + (ref.Name.back() == ';' ? "" : " ");
    text += "\xC2";
    // One bit for each of the seven entities that EscapedOneByOne knows, so 0 to 127 runs through
    // every combination, the empty set included.
    for (unsigned set = 0; set < 128; ++set) {
        TDIHtmlParser reader;
        reader.SetFullParser();
        TDIHtmlWriterPlugin writer;
        writer.SetHtmlParser(&reader);
        writer.SetAllFilters(fiHide);
        writer.Writer().PredefinedEntities = static_cast<TDIPredefinedEntitiesSet>(set);
        // This writer gets text that is already decoded. It must arrive at the same bytes as the
        // plugin, which decodes and escapes together.
        TDIUnicodeHtmlWriter whole;
        whole.PredefinedEntities = static_cast<TDIPredefinedEntitiesSet>(set);
        reader.SetSourceBuffer(text);
        ASSERT_TRUE(reader.ParseNextPiece());
        ASSERT_EQ(reader.PieceType(), ptText);
        ASSERT_TRUE(reader.DataIsRawDecoded());
        writer.WriteCurrentPiece();
        // The expected text is built from the reader's own decoded content, so this compares
        // escaping and not the decoder's choices.
        const std::string expected =
            EscapedOneByOne(reader.DataAsStrW(), static_cast<TDIPredefinedEntitiesSet>(set));
        ASSERT_EQ(writer.Writer().Data(), expected) << "entity set " << set;
        whole.WriteHtmlStrW(reader.DataAsStrW());
        ASSERT_EQ(whole.Data(), expected) << "entity set " << set;
    }
}

TEST(DIUnicodeHtmlWriter, RepeatedReferencesAreWrittenAsTheFirstTime)
{
    // References met before are written from what was kept of them. Names that share
    // their first bytes, numbers that extend each other, the same name with and without
    // ";", references at the very end, and a writer whose entity set changes between
    // texts must all come out as decoding and then escaping gives.
    std::string text = "&notin;&not;&notinva;&not &notx &#60;&#600;&#6000;&#x3C;&#X3c;&#60 "
                       "&lt;&lt&ltx &lt;&LT;&amp;&amp &ampx&quot;&nbsp;&nbsp&#160;&#xA0;"
                       "&apos;&#39;&CounterClockwiseContourIntegral;&bogus;&#;&nvlt;&nGt;";
    // Each name appears twice, first ended by the next "&" and then run into a letter: lt gives
    // "&lt&ltx". The second is the harder one, since a longer name could have begun there.
    for (const THtmlNamedCharRef& ref : HtmlNamedCharRefs)
        text += "&" + std::string(ref.Name) + "&" + std::string(ref.Name) + "x";
    // In the second half each reference has already been met by the same writer.
    const std::string twice = text + text;
    // One writer serves all rounds, so what it kept under one set is still there under the next.
    // "&lt;" must give "&lt;" in the first round, a bare "<" in the second and third, and "&lt;"
    // again in the fourth.
    TDIUnicodeHtmlWriter writer;
    for (const TDIPredefinedEntitiesSet set :
         {DIEntitySet({peLt, peGt, peAmp, peQuot}), DIEntitySet({peNbsp, peAposNum}),
          DIEntitySet({}), DIEntitySet({peLt, peGt, peAmp, peQuot}),
          DIEntitySet({peLt, peGt, peAmp, peQuot, peApos, peNbsp})}) {
        writer.PredefinedEntities = set;
        // The three short texts follow the long one, so their references are repeats, and each
        // stands at the very end of its text.
        for (const std::string_view raw : {std::string_view(twice), std::string_view("&lt;"),
                                           std::string_view("x&nbsp;"), std::string_view("&#60;")}) {
            std::string decoded;
            AppendHtmlDecoded(decoded, raw, false);
            // Clear empties the output but leaves the entity set, which is assigned once for all
            // four texts.
            writer.Clear();
            writer.WriteHtmlDecodedStrW(raw);
            ASSERT_EQ(writer.Data(), EscapedOneByOne(decoded, set))
                << "entity set " << unsigned{set} << ", text of " << raw.size() << " bytes";
        }
    }
}

TEST(DIHtmlWriterPlugin, HiddenPluginIsNeverCalledByTheReader)
{
    // Counts the calls and then passes them on, so the base class behaves as it would without the
    // counter.
    struct TCounting : TDIHtmlWriterPlugin
    {
        int Calls = 0;
        void HandlePiece(TDIHtmlPieceType aType, bool& aShow) override
        {
            ++Calls;
            TDIHtmlWriterPlugin::HandlePiece(aType, aShow);
        }
    };
    TDIHtmlParser reader;
    reader.SetFullParser();
    TCounting writer;
    writer.SetHtmlParser(&reader);
    writer.SetAllFilters(fiHide);
    reader.SetSourceBuffer("<p>a<!--b--></p>");
    int pieces = 0;
    while (reader.ParseNextPiece())
        ++pieces;
    // The tag, the text, the comment and the end tag. The reader still reports every piece when
    // the plugin is hidden.
    EXPECT_EQ(pieces, 4);
    EXPECT_EQ(writer.Calls, 0);
    EXPECT_EQ(writer.Writer().DataToStrW(), "");
}

TEST(DIHtmlWriterPlugin, ShownPluginCopiesTheDocumentDuringParseAll)
{
    TDIHtmlParser reader;
    TDIHtmlWriterPlugin writer;
    writer.SetHtmlParser(&reader);
    // With fiShow the reader hands pieces to the plugin during ParseAll, and no WriteCurrentPiece
    // is needed. Quoting is left at its default here, so class=a stays unquoted, and the li
    // without an end tag is copied without one.
    writer.SetAllFilters(fiShow);
    reader.SetSourceBuffer("<ul><li class=a>x<pre>y</pre></ul>");
    reader.ParseAll();
    EXPECT_EQ(writer.Writer().DataToStrW(), "<ul><li class=a>x<pre>y</pre></ul>");
    // The nesting count must be back at zero once the pre element has been closed.
    EXPECT_EQ(writer.PreFormattedNesting(), 0);
}

TEST(DIHtmlWriterPlugin, ErrorsNameTheClass)
{
    TDIHtmlWriterPlugin writer;
    try {
        writer.WriteCurrentPiece();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Class TDIHtmlWriterPlugin: HtmlParser is not assigned");
    }
    try {
        // The plugin still has no reader at this point, yet the message is about the tag: a null
        // tag is reported whether or not a reader was assigned.
        writer.WriteHtmlTag(nullptr);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Class TDIHtmlWriterPlugin: Tag is not assigned");
    }
}

TEST(DIUnicodeHtmlWriter, EscapingFollowsTheEntitySet)
{
    TDIUnicodeHtmlWriter writer;
    writer.PredefinedEntities = DIEntitySet({peApos, peNbsp});
    // Only the apostrophe and the no-break space are in the set, so the angle brackets and the
    // double quote pass unchanged.
    writer.WriteHtmlStrW("<'\xC2\xA0\">");
    EXPECT_EQ(writer.DataToStrW(), "<&apos;&nbsp;\">");
    writer.Clear();
    // With both apostrophe entities in the set the numeric form wins.
    writer.PredefinedEntities = DIEntitySet({peAposNum, peApos});
    writer.WriteHtmlStrW("'\xC3\xA9");
    // Writes the character as a hexadecimal reference, whatever the entity set holds; WriteCharW
    // below writes the same character as its four UTF-8 bytes.
    writer.WriteHtmlCharEncodeW(0x1F600);
    writer.WriteCharW(0x1F600);
    EXPECT_EQ(writer.DataToStrW(), "&#39;\xC3\xA9&#x1F600;\xF0\x9F\x98\x80");
}

TEST(DIUnicodeHtmlWriter, LongTextsAreEscapedWhole)
{
    // Long texts are escaped in slices; no character may be split or lost at their edges.
    std::string text(16383, 'a');
    // The two bytes of the no-break space land at offsets 16383 and 16384, so a cut at 16384 would
    // fall between them.
    text += "\xC2\xA0&";
    // Each round adds six bytes, 18000 in all, which takes the text past 32768 as well. That
    // offset lies inside an emoji, after its first byte.
    for (int i = 0; i < 3000; ++i)
        text += "<\xF0\x9F\x98\x80>";
    TDIUnicodeHtmlWriter writer;
    writer.PredefinedEntities = DIEntitySet({peLt, peGt, peAmp, peNbsp});
    writer.WriteHtmlStrW(text);
    std::string expected(16383, 'a');
    expected += "&nbsp;&amp;";
    for (int i = 0; i < 3000; ++i)
        expected += "&lt;\xF0\x9F\x98\x80&gt;";
    EXPECT_EQ(writer.DataToStrW(), expected);
}

TEST(DIUnicodeHtmlWriter, AttributeValueModes)
{
    struct TCase
    {
        TDIQuoteTags Quote;
        bool EmptyValues;
        const char* Value;
        const char* Written;
        bool Unquoted;
    };
    // The result tells whether a value was written without quotes, so an empty value that writes
    // nothing gives false. An unquoted value is still escaped, as a/b&c shows, and under
    // qtWhiteSpace a ">" or a leading apostrophe forces quotes as a space does.
    const TCase cases[] = {
        {qtAlways, false, "", "", false},
        {qtAlways, true, "", "=\"\"", false},
        {qtSpecialChars, false, "a-b.c:d_1", "=a-b.c:d_1", true},
        {qtSpecialChars, false, "a b", "=\"a b\"", false},
        {qtWhiteSpace, false, "a/b&c", "=a/b&amp;c", true},
        {qtWhiteSpace, false, "a>b", "=\"a>b\"", false},
        {qtWhiteSpace, false, "'a", "=\"'a\"", false},
    };
    for (const TCase& c : cases) {
        TDIUnicodeHtmlWriter writer;
        writer.QuoteHtmlTags = c.Quote;
        writer.EmptyHtmlAttribValues = c.EmptyValues;
        EXPECT_EQ(writer.WriteHtmlTagAttribValue(c.Value), c.Unquoted) << c.Value;
        EXPECT_EQ(writer.DataToStrW(), c.Written) << c.Value;
    }
    // For custom and SSI tags, under the default settings, an empty value counts as unquoted.
    TDIUnicodeHtmlWriter custom;
    EXPECT_TRUE(custom.WriteCustomTagAttribValue(""));
    EXPECT_TRUE(custom.WriteSsiTagAttribValue(""));
}

} // namespace

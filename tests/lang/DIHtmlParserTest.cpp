/*
 * Runs the HTML reader over short texts and compares the pieces, positions and attributes it
 * reports with expected ones. A reader is given filters, then a source buffer, and is then
 * advanced with ParseNextPiece; its accessors describe the piece that call stopped at. Two tables
 * of cases go through DescribeAllPieces, which turns each piece into a string of its kind, a colon
 * and its content, while other tests query a reader directly. The fast scan of names and
 * attributes is also compared with a plain second implementation on generated tags.
 */
#include "lang/DIHtmlParser.h"

#include "lang/DIHtmlNameIds.h"
#include "lang/DIHtmlTestUtil.h"
#include "lang/ZoStrUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using TPieces = std::vector<std::string>;

// Positions count from 1 and End is exclusive, so an empty piece has Start equal to End.
struct TSpan
{
    TDIHtmlPieceType Type;
    int Start;
    int End;
    friend bool operator==(const TSpan&, const TSpan&) = default;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of TSpan;
// without it a failure would print the raw bytes of the struct.
std::ostream& operator<<(std::ostream& aOut, const TSpan& aSpan)
{
    return aOut << DescribePieceType(aSpan.Type) << "(" << aSpan.Start << "," << aSpan.End << ")";
}

std::vector<TSpan> Spans(std::string_view aText)
{
    TDIHtmlParser reader;
    reader.EnablePHP = true;
    reader.SetFullParser();
    reader.SetSourceBuffer(aText);
    std::vector<TSpan> out;
    while (reader.ParseNextPiece())
        out.push_back({reader.PieceType(), reader.StartPos(), reader.EndPos()});
    return out;
}

TEST(DIHtmlParser, EmptyTextHasNoPiece)
{
    TDIHtmlParser reader;
    reader.SetFullParser();
    reader.SetSourceBuffer("");
    EXPECT_FALSE(reader.ParseNextPiece());
}

TEST(DIHtmlParser, NothingIsReportedUntilAFilterIsSet)
{
    // Without a filter the reader runs over all the tags and text and returns false at once, just
    // as it does at the end of a text.
    TDIHtmlParser reader;
    reader.SetSourceBuffer("a<b>c</b>");
    EXPECT_FALSE(reader.ParseNextPiece());
}

TEST(DIHtmlParser, PositionsAreCodePointsOnePastTheEnd)
{
    // The prefix is plain text and joins the text that follows it. With "a" it makes p + 1
    // characters, which start at 1 and so end at p + 2.
    const int p = HtmlPrefixChars;
    EXPECT_EQ(Spans(HtmlPrefix + "a<b>c</b>"),
              (std::vector<TSpan>{{ptText, 1, p + 2}, {ptHtmlTag, p + 2, p + 5},
                                  {ptText, p + 5, p + 6}, {ptHtmlTag, p + 6, p + 10}}));
    // An empty script body is still reported, as a piece of no length: the start tag takes 8
    // characters and ends at p + 9, and the end tag starts at that same position.
    EXPECT_EQ(Spans(HtmlPrefix + "<script></script>"),
              (std::vector<TSpan>{{ptText, 1, p + 1}, {ptHtmlTag, p + 1, p + 9},
                                  {ptScript, p + 9, p + 9}, {ptHtmlTag, p + 9, p + 18}}));
    // An unterminated body runs to the end of the text.
    EXPECT_EQ(Spans("<script>abc"),
              (std::vector<TSpan>{{ptHtmlTag, 1, 9}, {ptScript, 9, 12}}));
    // A character above U+FFFF is one position, like every other.
    EXPECT_EQ(Spans("<p>\xF0\x9F\x98\x80</p>x"),
              (std::vector<TSpan>{{ptHtmlTag, 1, 4}, {ptText, 4, 5}, {ptHtmlTag, 5, 9},
                                  {ptText, 9, 10}}));
}

TEST(DIHtmlParser, StrayContinuationBytesCountAsTheEditorCountsThem)
{
    // The editor starts a character at every byte that is not a continuation byte and at the
    // text's first byte, whatever it is.
    const std::string text = "\x80\x80<b>\xBF";
    const std::vector<TSpan> spans = Spans(text);
    // The first 0x80 counts as a character because it opens the text, the second adds none, so the
    // text ends at 2. The tag then takes positions 2 to 4.
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0], (TSpan{ptText, 1, 2}));
    EXPECT_EQ(spans[1], (TSpan{ptHtmlTag, 2, 5}));
    // This piece is one byte long but starts no character, so its start and end positions are
    // equal.
    EXPECT_EQ(spans[2], (TSpan{ptText, 5, 5}));
    EXPECT_EQ(Utf8Length(text), 4);
}

// Each piece has to begin where the one before it ended, both in bytes and in positions, and the
// last has to end with the text. A dropped, repeated or overlapping stretch therefore fails even
// when the pieces look right one by one.
TEST(DIHtmlParser, PiecesTileTheText)
{
    const std::string page = "<!doctype html><html><head><title> T </title><style>p{}</style>"
                             "<script>if (a < b) x = '</p>';</script></head><body x=1>"
                             "<!-- c --><?php echo 1; ?><![CDATA[d]]><?xml v?>&amp; \xC3\xA9<br/>"
                             "<p>unclosed <div class=";
    // Mostly ASCII, and dense with other characters: positions are worked out differently.
    std::string dense;
    // Each round adds 16 bytes, 9 of them above 0x7F, which make 10 characters. After 300 rounds
    // byte offsets and positions are 1800 apart, so mixing them up cannot go unnoticed.
    for (int i = 0; i < 300; ++i)
        dense += "<b>\xE4\xB8\xAD\xF0\x9F\x98\x80</b>\xC3\xA9";
    // The third text opens with a stray continuation byte, which counts as a character only
    // because it comes first.
    for (const std::string& text : {HtmlPrefix + page, dense + page, "\x80" + dense}) {
        TDIHtmlParser reader;
        reader.EnablePHP = true;
        reader.SetFullParser();
        reader.SetSourceBuffer(text);
        // Bytes count from 0 and positions from 1, hence the different start values here and the
        // added 1 in the comparisons below.
        std::size_t byte = 0;
        int pos = 1;
        while (reader.ParseNextPiece()) {
            ASSERT_EQ(reader.StartByte(), byte);
            ASSERT_EQ(reader.StartPos(), pos);
            // Every piece here ends at a character boundary.
            ASSERT_EQ(reader.EndPos(), Utf8ByteOffsetToCharIndex(text, reader.EndByte()) + 1);
            byte = reader.EndByte();
            pos = reader.EndPos();
        }
        EXPECT_EQ(byte, text.size());
        EXPECT_EQ(pos, Utf8Length(text) + 1);
    }
}

TEST(DIHtmlParser, LinesAndColumns)
{
    TDIHtmlParser reader;
    reader.SetFullParser();
    reader.SetSourceBuffer("\xC3\xA9\r\n<b>\rx\n<i>");
    ASSERT_TRUE(reader.ParseNextPiece()); // "é\r\n"
    EXPECT_EQ(reader.StartLine(), 1);
    EXPECT_EQ(reader.StartCol(), 1);
    // The end lies one past the piece, so a piece that finishes with a line break ends in column 1
    // of the next line.
    EXPECT_EQ(reader.EndLine(), 2);
    EXPECT_EQ(reader.EndCol(), 1);
    ASSERT_TRUE(reader.ParseNextPiece()); // <b>
    // The end column is asked for before the start line, so an accessor must not rely on another
    // having been called first.
    EXPECT_EQ(reader.EndCol(), 4);
    EXPECT_EQ(reader.StartLine(), 2);
    EXPECT_EQ(reader.StartCol(), 1);
    EXPECT_EQ(reader.EndLine(), 2);
    ASSERT_TRUE(reader.ParseNextPiece()); // "\rx\n"
    ASSERT_TRUE(reader.ParseNextPiece()); // <i>
    EXPECT_EQ(reader.StartLine(), 4);
    EXPECT_EQ(reader.StartCol(), 1);
    EXPECT_EQ(reader.EndLine(), 4);
    EXPECT_EQ(reader.EndCol(), 4);
}

// One text and the full list of pieces it must give. Label becomes part of the test's name, so it
// has to be unique in its table and made of letters, digits and underscores, as googletest
// demands.
struct TReadCase
{
    const char* Label;
    std::string Text;
    TPieces Pieces;
};

class DIHtmlParserReads : public testing::TestWithParam<TReadCase>
{
};

// The whole lists are compared, so a surplus or missing piece fails just as a wrong one does.
TEST_P(DIHtmlParserReads, Pieces)
{
    EXPECT_EQ(DescribeAllPieces(GetParam().Text), GetParam().Pieces);
}

// An attribute is printed with "=" even if it had no value, so "disabled" gives "disabled=", and
// quotes around values are dropped. References are decoded in ordinary text, titles and attribute
// values, but stay as written in raw text such as that of xmp. &#128; becomes the euro sign, as
// browsers read it, and "&#;" stays as it is. A title also has its white space trimmed and
// collapsed. Constructs left open at the end of the text still give a piece, except a bare "</",
// which is text.
const TReadCase ReadCases[] = {
    {"Tags", "a<b>c</b>", {"text:a", "start:b", "text:c", "end:b"}},
    {"TagNameKeepsCase", "<DIV></Div>", {"start:DIV", "end:Div"}},
    {"EmptyElements", "<br/><br /><input disabled/>",
     {"empty:br", "empty:br", "empty:input disabled="}},
    {"SlashBelongsToUnquotedValue", "<a href=x/>", {"start:a href=x/"}},
    {"Attributes",
     "<input disabled value=a&amp;b title='x &gt; y' data-x='1'>",
     {"start:input disabled= value=a&b title=x > y data-x=1"}},
    // Names keep every character a browser keeps in them.
    {"AttributeNamesKeepOddCharacters", "<div :class='a' @click='b'>",
     {"start:div :class=a @click=b"}},
    {"NamesKeepNonAsciiLetters", "<my-\xC3\xA9l\xC3\xA9ment data-\xC3\xA9=1>",
     {"start:my-\xC3\xA9l\xC3\xA9ment data-\xC3\xA9=1"}},
    {"NamesSplitOnlyWhereABrowserSplitsThem", "<td w<idth=4 a\"b='c' d'e=f =g h=i=j>",
     {"start:td w<idth=4 a\"b=c d'e=f =g= h=i=j"}},
    {"SlashInsideTagIsSkipped", "<a / b=1/c>", {"start:a b=1/c"}},
    {"ControlCharactersAreNotWhiteSpace", "<a b=1\x01c\x02d>", {"start:a b=1\x01c\x02d"}},
    {"RepeatedAttribute", "<a x=1 X=2>", {"start:a x=1 X=2"}},
    {"AttributeSpacesAroundEquals", "<a x = \"1\" y =2>", {"start:a x=1 y=2"}},
    {"QuotedValueHoldsGreaterThan", "<a t=\"1>2\">x", {"start:a t=1>2", "text:x"}},
    {"EndTagAttributesIgnored", "</p class=x>", {"end:p"}},
    {"UnclosedStartTag", "<div class=", {"start:div class="}},
    {"UnclosedQuotedValue", "<a b='c d", {"start:a b=c d"}},
    {"LessThanThatStartsNothing", "a < b <3 <\xC3\xA9", {"text:a < b <3 <\xC3\xA9"}},
    // "</" without a letter is a comment to a browser, up to the next ">"; "</>" is nothing.
    {"EndTagOpenerWithoutLetterIsAComment", "a</ c>b</3 d>e", {"text:a", "comment: c", "text:b",
                                                              "comment:3 d", "text:e"}},
    {"EmptyEndTagIsAnEmptyComment", "a</>b", {"text:a", "comment:", "text:b"}},
    {"EndTagOpenerAtTheEndIsText", "a</", {"text:a</"}},
    {"AspOpenerEndsTextEvenWhenOff", "a <% b", {"text:a ", "text:<% b"}},
    {"HtmlPI", "a <? b > c", {"text:a ", "pi: b ", "text: c"}},
    {"HtmlPIEndsAtFirstGreaterThan", "<?= $a ?>", {"pi:= $a ?"}},
    {"UnclosedPI", "x<? y", {"text:x", "pi: y"}},
    {"UnclosedBang", "x<!y", {"text:x", "markup:y"}},
    {"Php", "<?php echo 1; ?>", {"php: echo 1; "}},
    {"PhpUpperCase", "<?PHP x?>", {"php: x"}},
    {"PhpHoldsGreaterThan", "<?php $a->b(); ?>x", {"php: $a->b(); ", "text:x"}},
    {"PhpUnclosed", "<?php echo", {"php: echo"}},
    {"XmlDeclaration", "<?xml version='1.0'?>", {"xml: version='1.0'"}},
    {"XmlStylesheet", "<?xml-stylesheet href='a'?>", {"xml:-stylesheet href='a'"}},
    {"XmlEndsAtGreaterThan", "<?xml version='1.0'>", {"xml: version='1.0'"}},
    {"Doctype", "<!doctype html>", {"dtd: html"}},
    {"DoctypeNoSpace", "<!DOCTYPEhtml>", {"dtd:html"}},
    {"CData", "<![CDATA[a<b]]>c", {"cdata:a<b", "text:c"}},
    {"Markup", "<!ELEMENT x>", {"markup:ELEMENT x"}},
    {"EmptyComment", "<!---->", {"comment:"}},
    {"CommentLongCloser", "<!-- a --->", {"comment: a "}},
    // As a browser reads them: "<!-->" and "<!--->" are empty comments, "--!>" ends one.
    {"CommentClosedAtOnce", "<!-->x-->", {"comment:", "text:x-->"}},
    {"CommentClosedAtOnceWithDash", "<!--->x", {"comment:", "text:x"}},
    {"CommentEndsAtBangCloser", "<!-- a --!>b-->", {"comment: a ", "text:b-->"}},
    {"CommentWithDashes", "<!-- a -- b -->", {"comment: a -- b "}},
    {"CommentUnclosed", "<p>x<!-- y", {"start:p", "text:x", "comment: y"}},
    {"Title", "<title>  My   Page </title>", {"start:title", "title:My Page", "end:title"}},
    {"TitleKeepsOtherTags", "<title>a <b> c</title >", {"start:title", "title:a <b> c",
                                                          "end:title"}},
    {"TitleEntities", "<title>A&amp;B&#10;C</title>", {"start:title", "title:A&B C", "end:title"}},
    {"Style", "<style>p > a { }</style>", {"start:style", "style:p > a { }", "end:style"}},
    {"StyleEndWithAttributes", "<style>x</STYLE foo='1'>", {"start:style", "style:x", "end:STYLE"}},
    {"StyleEndNeedsTagLikeText", "<style>a</style<b</style>",
     {"start:style", "style:a</style<b", "end:style"}},
    {"StyleEndNeedsSpaceSlashOrGreaterThan", "<style>a</style=x>b</style x='<'>c",
     {"start:style", "style:a</style=x>b", "end:style", "text:c"}},
    // A browser ignores the "/": what follows is the script.
    {"EmptyScriptElement", "<script/>x", {"empty:script", "script:x"}},
    {"ScriptEndUpperCase", "<script>x</SCRIPT >", {"start:script", "script:x", "end:SCRIPT"}},
    {"ScriptEndWithAttribute", "<script>x</script foo='x'>",
     {"start:script", "script:x", "end:script"}},
    {"ScriptEndWithExtraLetters", "<script>x</scripts>y", {"start:script", "script:x</scripts>y"}},
    // Elements whose content a browser reads as text: no tags inside them.
    {"TextareaHoldsText", "<textarea><p>a&amp;b</textarea ><p>",
     {"start:textarea", "text:<p>a&b", "end:textarea", "start:p"}},
    {"XmpHoldsRawText", "<XMP><b>&amp;</xmp>", {"start:XMP", "text:<b>&amp;", "end:xmp"}},
    {"IframeNoembedNoframesNoscriptHoldRawText",
     "<iframe><i></iframe><noembed><i></noembed><noframes><i></noframes><noscript><i></noscript>",
     {"start:iframe", "text:<i>", "end:iframe", "start:noembed", "text:<i>", "end:noembed",
      "start:noframes", "text:<i>", "end:noframes", "start:noscript", "text:<i>", "end:noscript"}},
    {"PlaintextRunsToTheEnd", "<plaintext><p></plaintext>x", {"start:plaintext", "text:<p></plaintext>x"}},
    {"TextareaEndNeedsItsOwnName", "<textarea></textareas></textarea>",
     {"start:textarea", "text:</textareas>", "end:textarea"}},
    {"EmptyTextarea", "<textarea></textarea>", {"start:textarea", "text:", "end:textarea"}},
    // SVG's title and style hold markup; HTML inside foreignObject is HTML again.
    {"SvgTitleIsAnElement", "<svg><title><b>t</b></title></svg><title>x</title>",
     {"start:svg", "start:title", "start:b", "text:t", "end:b", "end:title", "end:svg",
      "start:title", "title:x", "end:title"}},
    {"SvgStyleHoldsMarkup", "<svg><style><i></style><foreignObject><style><i></style></foreignObject></svg>",
     {"start:svg", "start:style", "start:i", "end:style", "start:foreignObject", "start:style",
      "style:<i>", "end:style", "end:foreignObject", "end:svg"}},
    {"HtmlElementLeavesSvg", "<svg><p><title>x</title>", {"start:svg", "start:p", "start:title",
                                                          "title:x", "end:title"}},
    {"PreDepthDoesNotChangeText", "<pre> a  b </pre>", {"start:pre", "text: a  b ", "end:pre"}},
    {"EntitiesInText", "&amp;&copy&copy;&#65;&#65 x&#65x&#x20AC;&#128;&#x10000;&#;",
     {"text:&\u00A9\u00A9AA xAx\u20AC\u20AC\U00010000&#;"}},
    {"CharactersAboveFFFFStayIntact", "<p title='\xF0\x9F\x98\x80'>\xF0\x9F\x98\x80</p>",
     {"start:p title=\xF0\x9F\x98\x80", "text:\xF0\x9F\x98\x80", "end:p"}},
    {"MetaAttributesAlwaysRead", "<META http-equiv=x>", {"start:META http-equiv=x"}},
};

INSTANTIATE_TEST_SUITE_P(DIHtmlParser, DIHtmlParserReads, testing::ValuesIn(ReadCases),
                         [](const testing::TestParamInfo<TReadCase>& aInfo) {
                             return std::string(aInfo.param.Label);
                         });

// Body is what follows the start tag. Expected equals it where the end tags inside it are ignored,
// and is shorter where one of them ends the script.
struct TScriptCase
{
    const char* Label;
    std::string Tag;  // the script start tag
    std::string Body; // the text after it, up to the end tag "</script>" that ends it
    std::string Expected;
};

// In a JavaScript body an end tag does not count inside a string, a block or HTML comment, a CDATA
// section or a regular expression class. In a line comment it does count. A body of another script
// type ends at the first end tag, whatever surrounds it.
class DIHtmlParserScripts : public testing::TestWithParam<TScriptCase>
{
};

// The body the reader finds when aBody is followed by "</script>": either all of it, or the
// part before the end tag it found inside.
TEST_P(DIHtmlParserScripts, BodyEnds)
{
    const TScriptCase& c = GetParam();
    const TPieces pieces = DescribeAllPieces(c.Tag + c.Body + "</script>");
    // Piece 0 is the start tag and piece 1 the body, and the check keeps the index valid. Later
    // pieces are not compared, since they vary with where the body ended: the rest of Body and the
    // appended end tag may follow as text and tag.
    ASSERT_GE(pieces.size(), 2u);
    EXPECT_EQ(pieces[1], "script:" + c.Expected);
}

// Whether a slash divides or opens a regular expression depends on what comes before it. After "("
// it opens one, so the quote in /'/ starts no string and the appended end tag is still found. A
// slash inside [...] or after a backslash does not close the expression. For the script type, a
// missing attribute, text/javascript and the language JavaScript1.2 count as JavaScript; module,
// JSON and template types do not, so "x='</script>'" is cut to "x='".
const TScriptCase ScriptCases[] = {
    {"EndInDoubleQuotedString", "<script>", "a = \"</script>\";", "a = \"</script>\";"},
    {"EndInSingleQuotedString", "<script>", "a = '</script>';", "a = '</script>';"},
    {"EscapedQuoteInString", "<script>", "a = 'x\\'</script>';", "a = 'x\\'</script>';"},
    {"EndInBlockComment", "<script>", "/* </script> */ x", "/* </script> */ x"},
    {"EndInRegexClass", "<script>", "x = /[</script>]/g;", "x = /[</script>]/g;"},
    {"SlashInRegexClass", "<script>", "x = (/[/]'/); y = 1", "x = (/[/]'/); y = 1"},
    {"EscapedSlashInRegex", "<script>", "x = /\\/'/; y = 1", "x = /\\/'/; y = 1"},
    {"DivisionIsNoRegex", "<script>", "x = a / b; y = c / d</script>z", "x = a / b; y = c / d"},
    {"EndInHtmlComment", "<script>", "<!-- </script> --> x", "<!-- </script> --> x"},
    {"LineCommentEndsAtEndTag", "<script>", "x; // c </script> y", "x; // c "},
    {"LineCommentSkipsCData", "<script>", "// <![CDATA[ </script> ]]>\nx", "// <![CDATA[ </script> ]]>\nx"},
    {"CDataInScript", "<script>", "<![CDATA[ </script> ]]>", "<![CDATA[ </script> ]]>"},
    {"UnterminatedStringTakesMarkup", "<script>", "a = 'x</script><p>'", "a = 'x</script><p>'"},
    {"ApostropheInTemplateLiteral", "<script>", "`it's</script>`'", "`it's</script>`'"},
    {"NotJavaScriptEndsAtFirstEndTag", "<script type='text/template'>", "a = '</script>';",
     "a = '"},
    {"ModuleIsNotJavaScript", "<script type=module>", "x='</script>'", "x='"},
    {"JsonIsNotJavaScript", "<script type='application/json'>", "\"</script>\"", "\""},
    {"LanguageAttribute", "<script language='JavaScript1.2'>", "'</script>'", "'</script>'"},
    {"TypeTextJavaScript", "<script type='text/javascript'>", "'</script>'", "'</script>'"},
    {"RegexAfterParen", "<script>", "if (/'/.test(s)) x = 1;", "if (/'/.test(s)) x = 1;"},
    {"IncrementBeforeDivision", "<script>", "i++ / 2; j = '</script>'", "i++ / 2; j = '</script>'"},
    {"WideSpaceKeepsState", "<script>", "x\xE2\x80\xA8/ 2 /'</script>'", "x\xE2\x80\xA8/ 2 /'</script>'"},
    {"Emoji", "<script>", "s = '\xF0\x9F\x98\x80';", "s = '\xF0\x9F\x98\x80';"},
};

INSTANTIATE_TEST_SUITE_P(DIHtmlParser, DIHtmlParserScripts, testing::ValuesIn(ScriptCases),
                         [](const testing::TestParamInfo<TScriptCase>& aInfo) {
                             return std::string(aInfo.param.Label);
                         });

TEST(DIHtmlParser, ContentScriptTypeMetaSteersScripts)
{
    const TPieces pieces = DescribeAllPieces(
        "<meta http-equiv='Content-Script-Type' content='text/vbscript'><script>'</script>'");
    // The five are the meta tag, the script start tag, the body, the end tag and the last quote as
    // text. Read as JavaScript, the two quotes would form a string that hides the end tag.
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_EQ(pieces[2], "script:'");
    // Here neither a meta tag nor the script tag names a type, so the reader's default decides; it
    // is set in the callback, before reading starts.
    const TPieces byDefault = DescribeAllPieces(
        "<script>'</script>'", [](TDIHtmlParser& aReader) {
            aReader.DefaultContentScriptType = "text/tcl";
        });
    EXPECT_EQ(byDefault[1], "script:'");
}

TEST(DIHtmlParser, TagIdsAndAttributeIds)
{
    TDIHtmlParser reader;
    reader.SetFullParser();
    reader.SetSourceBuffer("<A HREF=x><my-widget><input disabled value=a title=b data-x=1>");
    ASSERT_TRUE(reader.ParseNextPiece());
    EXPECT_EQ(reader.HtmlTag().TagName(), "A");
    EXPECT_EQ(reader.HtmlTag().TagID(), 1u);
    ASSERT_EQ(reader.HtmlTag().Count(), 1);
    EXPECT_EQ(reader.HtmlTag().Attrib(0).Name, "HREF");
    // Number holds the same id that the attribute name lookup gives, so code can compare ids
    // without caring about the letter case in the source.
    EXPECT_EQ(reader.HtmlTag().Attrib(0).Number, 69u);
    EXPECT_EQ(reader.HtmlTag().GetValueOfNumber(HtmlAttribIdHref), "x");
    EXPECT_TRUE(reader.PieceIsHtmlStartTag(1));
    ASSERT_TRUE(reader.ParseNextPiece());
    // A custom element is still a tag piece; it just has no id. Code that must tell such tags
    // apart has to use the name.
    EXPECT_EQ(reader.HtmlTag().TagID(), 0u);
    ASSERT_TRUE(reader.ParseNextPiece());
    // This refers to the reader's own tag object, so it describes the input tag only until the
    // next piece is read.
    const TDIHtmlTag& input = reader.HtmlTag();
    ASSERT_EQ(input.Count(), 4);
    EXPECT_EQ(input.Attrib(0).Number, 47u);
    EXPECT_EQ(input.Attrib(1).Number, 161u);
    EXPECT_EQ(input.Attrib(2).Number, 155u);
    // An attribute without an id of its own, such as data-x, is kept in the list with 0.
    EXPECT_EQ(input.Attrib(3).Number, 0u);
}

TEST(DIHtmlParser, AttributeSpansPointIntoTheText)
{
    // The prefix moves the tag away from the start of the buffer, so offsets counted from the tag
    // instead of the text would give the wrong characters.
    const std::string text = HtmlPrefix + "<a HREF='x&amp;y' b c = d>";
    TDIHtmlParser reader;
    reader.SetFullParser();
    reader.SetSourceBuffer(text);
    ASSERT_TRUE(reader.ParseNextPiece()); // the prefix text
    ASSERT_TRUE(reader.ParseNextPiece());
    const auto& spans = reader.AttribSpans();
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(reader.SpanName(spans[0]), "HREF");
    EXPECT_EQ(reader.SpanRawValue(spans[0]), "x&amp;y");
    // The flag tells that the raw value contains "&", so only such a value needs decoding.
    EXPECT_TRUE(spans[0].ValueHasRefs);
    EXPECT_EQ(spans[0].Number, HtmlAttribIdHref);
    // An attribute without "=" has a span like any other, with an empty raw value. The blanks
    // after "b" must not tie it to "c", which has the "=".
    EXPECT_EQ(reader.SpanRawValue(spans[1]), "");
    EXPECT_EQ(reader.SpanRawValue(spans[2]), "d");
    EXPECT_FALSE(spans[2].ValueHasRefs);
    // The tag object is built from them on demand, and changes to it last for the piece.
    EXPECT_EQ(reader.HtmlTag().GetValueOfNumber(HtmlAttribIdHref), "x&y");
    // The new item goes into the tag object, which brings its count to 4; a second call to HtmlTag
    // must return that same object and not build it afresh from the spans.
    reader.HtmlTag().InsertItemLast("tessid").Value = "5";
    EXPECT_EQ(reader.HtmlTag().Count(), 4);
    EXPECT_EQ(reader.HtmlTagName(), "a");
}

// The reader's tag name is the name as written, whether or not the tag object was built;
// a name changed through the object is the name from then on, and pieces read later have
// their own.
TEST(DIHtmlParser, TagNameAsWrittenBeforeAndAfterTheTagIsBuilt)
{
    // Mixed case everywhere, so a name that was folded for the id lookup cannot pass for the name
    // as written.
    const std::string text = "<DiV class=a>x<Span>y</SPAN>";
    TDIHtmlParser reader;
    reader.SetFullParser();
    reader.SetSourceBuffer(text);
    ASSERT_TRUE(reader.ParseNextPiece());
    EXPECT_EQ(reader.HtmlTagName(), "DiV");
    EXPECT_EQ(reader.HtmlTag().TagName(), "DiV");
    EXPECT_EQ(reader.HtmlTagName(), "DiV");
    reader.HtmlTag().SetTagName("section");
    EXPECT_EQ(reader.HtmlTagName(), "section");
    ASSERT_TRUE(reader.ParseNextPiece()); // the text
    ASSERT_TRUE(reader.ParseNextPiece());
    // The tag object is not asked for here, so the name has to come from the text and not from the
    // object renamed to "section".
    EXPECT_EQ(reader.HtmlTagName(), "Span");
    ASSERT_TRUE(reader.ParseNextPiece());
    ASSERT_TRUE(reader.ParseNextPiece());
    EXPECT_EQ(reader.HtmlTagName(), "SPAN");
    EXPECT_EQ(reader.HtmlTag().TagName(), "SPAN");
    reader.RewindSource();
    // After a rewind there is no current piece until ParseNextPiece is called again, so the old
    // name must be gone.
    EXPECT_EQ(reader.HtmlTagName(), "");
}

// The tag grammar written out byte by byte: the name and attributes of the start tag at
// aText[0], as (name, raw value, value holds an "&") triples after the tag name.
struct TPlainAttrib
{
    std::string Name;
    std::string Value;
    // Set by any "&" in the value, even one that begins no valid reference; the test compares it
    // with ValueHasRefs.
    bool HasAmp = false;
    bool operator==(const TPlainAttrib&) const = default;
};

std::ostream& operator<<(std::ostream& aOut, const TPlainAttrib& aAttrib)
{
    return aOut << aAttrib.Name << "=[" << aAttrib.Value << "]" << aAttrib.HasAmp;
}

// Only these five bytes separate names and values. Other control characters and the bytes of a
// no-break space stay part of the name or value they stand in.
bool IsPlainSpace(unsigned char aChar)
{
    return aChar == ' ' || aChar == '\t' || aChar == '\n' || aChar == '\f' || aChar == '\r';
}

// The tag as a browser reads it, one byte at a time.
std::vector<TPlainAttrib> PlainAttribs(std::string_view aText, std::string& aTagName)
{
    const auto at = [&aText](std::size_t aIdx) { return static_cast<unsigned char>(aText[aIdx]); };
    // The end of the text ends a name too, so callers need no bounds check of their own. "=" ends
    // an attribute name but not a tag name: "<a=b>" is a tag called "a=b".
    const auto ends = [&](std::size_t aIdx, bool aAttrib) {
        return aIdx >= aText.size() || IsPlainSpace(at(aIdx)) || at(aIdx) == '/' || at(aIdx) == '>' ||
               (aAttrib && at(aIdx) == '=');
    };
    // Skips the "<", which the caller guarantees to be at index 0.
    std::size_t i = 1;
    while (!ends(i, false))
        ++i;
    aTagName = aText.substr(1, i - 1);
    std::vector<TPlainAttrib> out;
    for (;;) {
        while (i < aText.size() && IsPlainSpace(at(i)))
            ++i;
        if (i >= aText.size() || at(i) == '>')
            return out;
        // A slash between attributes is skipped like a blank, so "<a / b=1/c>" has the one
        // attribute b.
        if (at(i) == '/') {
            ++i;
            if (i >= aText.size() || at(i) == '>')
                return out;
            continue;
        }
        TPlainAttrib attrib;
        // The first byte is taken without a test, so a leading "=" belongs to the name: "=g" is an
        // attribute called "=g" with no value. It also makes sure that each round of the loop
        // moves forward.
        const std::size_t nameFrom = i++;
        while (!ends(i, true))
            ++i;
        attrib.Name = aText.substr(nameFrom, i - nameFrom);
        // Looks past the blanks with a second index, because they matter only if an "=" follows.
        // In "b c = d" the byte found after "b" is "c", so b is stored without a value and reading
        // goes on at c.
        std::size_t k = i;
        while (k < aText.size() && IsPlainSpace(at(k)))
            ++k;
        if (k >= aText.size() || at(k) != '=') {
            out.push_back(attrib);
            i = k;
            continue;
        }
        i = k + 1;
        while (i < aText.size() && IsPlainSpace(at(i)))
            ++i;
        // The text ends right after "=", as in "<div class=": the attribute counts, with an empty
        // value.
        if (i >= aText.size()) {
            out.push_back(attrib);
            return out;
        }
        const unsigned char quote = at(i);
        const bool quoted = quote == '"' || quote == '\'';
        if (quoted)
            ++i;
        const std::size_t valueFrom = i;
        // A quoted value stops only at the quote that opened it, so it may hold ">" and blanks. An
        // unquoted one stops at a blank or ">", and keeps slashes, quotes and "=": "href=x/" gives
        // "x/".
        while (i < aText.size() && (quoted ? at(i) != quote : !IsPlainSpace(at(i)) && at(i) != '>'))
            attrib.HasAmp |= at(i++) == '&';
        attrib.Value = aText.substr(valueFrom, i - valueFrom);
        // A quoted value that was never closed has run to the end of the text, so there is no
        // quote left to step over.
        if (quoted && i < aText.size())
            ++i;
        out.push_back(attrib);
    }
}

TEST(DIHtmlParser, LongAndOddNamesAndValuesReadAsByteByByte)
{
    // Names and values are scanned sixteen bytes at a time: every length around that, and
    // a stop, an "&" or a byte above 0x7F at every place in it, must read as byte by byte.
    const char* const nameParts[] = {"a", "Z",    "data-", "x.y",  "_", ":",   "0",
                                     "-", "\xC1", "\xDA",  "\xE1", "@", "\x80"};
    // These include quotes, blanks and ">", so a value may end early and its rest be read as more
    // attributes or lie outside the tag. That needs no special care, since the expected list comes
    // from PlainAttribs reading the same bytes.
    const char* const valueParts[] = {"v", "&", "&amp;",    " ",    "\t", ">",    "\"",
                                      "'", "=", "\xC2\xA0", "\xFF", "/",  "\x01", "x"};
    // A fixed start value gives the same tags on every run, so a failure can be repeated.
    std::uint64_t state = 77;
    const auto next = [&state](std::uint64_t aBelow) {
        // A linear congruential generator that relies on unsigned arithmetic wrapping at 64 bits.
        // Its low bits repeat after short periods, so the shift below drops them. aBelow must not
        // be 0.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % aBelow;
    };
    for (int round = 0; round < 4000; ++round) {
        // The letter after "<" makes sure that this reads as a start tag even if no name part is
        // added.
        std::string tag = "<t";
        // n is drawn once, when the loop starts; drawing it in the condition would change the
        // limit on each turn. It ranges from 0 to 39, so names fall on both sides of one and two
        // blocks of the scan.
        for (std::uint64_t i = 0, n = next(40); i < n; ++i)
            tag += nameParts[next(std::size(nameParts))];
        for (std::uint64_t a = 0, count = next(4); a < count; ++a) {
            tag += next(3) ? " " : "\n ";
            tag += "a";
            for (std::uint64_t i = 0, n = next(36); i < n; ++i)
                tag += nameParts[next(std::size(nameParts))];
            // 0 leaves the attribute without a value, 1 uses double quotes, 2 single quotes, and 3
            // no quotes but blanks around the "=".
            const std::uint64_t form = next(4);
            if (form == 0)
                continue;
            tag += form == 3 ? " = " : "=";
            const char* quote = form == 1 ? "\"" : form == 2 ? "'" : "";
            tag += quote;
            for (std::uint64_t i = 0, n = next(40); i < n; ++i)
                tag += valueParts[next(std::size(valueParts))];
            tag += quote;
        }
        // About half of the tags stay open, so the scan also meets the end of the text inside a
        // name, a value or the blanks between them.
        if (next(2))
            tag += ">";
        std::string plainName;
        const std::vector<TPlainAttrib> expected = PlainAttribs(tag, plainName);
        TDIHtmlParser reader;
        reader.SetFullParser();
        reader.SetSourceBuffer(tag);
        // Only the first piece is compared; whatever follows an early ">" is left unread.
        ASSERT_TRUE(reader.ParseNextPiece());
        ASSERT_EQ(reader.PieceType(), ptHtmlTag) << tag;
        ASSERT_EQ(reader.HtmlTagName(), plainName) << tag;
        std::vector<TPlainAttrib> read;
        // Names and raw values are copied into strings so that they compare with the plain list,
        // order and repeated names included.
        for (const TDIHtmlParser::TAttribSpan& span : reader.AttribSpans())
            read.push_back({std::string(reader.SpanName(span)),
                            std::string(reader.SpanRawValue(span)), span.ValueHasRefs});
        ASSERT_EQ(read, expected) << tag;
    }
}

TEST(DIHtmlParser, OptionsChangeWhatIsRecognised)
{
    // Turns a setter into the callable that DescribeAllPieces applies to its reader.
    const auto with = [](auto aSet) {
        return [aSet](TDIHtmlParser& aReader) { aSet(aReader); };
    };
    // With PHP off this is an ordinary processing instruction, which ends at the first ">". The
    // "?" before it stays in the content and the second ">" is left as text.
    EXPECT_EQ(DescribeAllPieces("<?php x ?>>", with([](TDIHtmlParser& r) { r.EnablePHP = false; })),
              (TPieces{"pi:php x ?", "text:>"}));
    // Turning a kind off does not skip it; the next rule that fits takes over. "<!-- x -->" still
    // begins with "<!", so it is read as markup.
    EXPECT_EQ(DescribeAllPieces("<!-- x -->", with([](TDIHtmlParser& r) { r.EnableComments = false; })),
              (TPieces{"markup:-- x --"}));
    EXPECT_EQ(DescribeAllPieces("<!x>", with([](TDIHtmlParser& r) { r.EnableExclamationMarkups = false; })),
              (TPieces{"text:<!x>"}));
    EXPECT_EQ(DescribeAllPieces("a&amp;", with([](TDIHtmlParser& r) { r.EnableEntities = false; })),
              (TPieces{"text:a&amp;"}));
    EXPECT_EQ(DescribeAllPieces("<b>x", with([](TDIHtmlParser& r) { r.EnableHtmlTags = false; })),
              (TPieces{"text:<b>x"}));
    EXPECT_EQ(DescribeAllPieces("<% a %>b", with([](TDIHtmlParser& r) { r.EnableASP = true; })),
              (TPieces{"asp: a ", "text:b"}));
    // The blanks lie inside the quotes and are part of the value unless trimming is on.
    EXPECT_EQ(DescribeAllPieces("<a b=' c '>", with([](TDIHtmlParser& r) { r.TrimAttribValues = true; })),
              (TPieces{"start:a b=c"}));
    // Each run of white space shrinks to one blank, line breaks included, but the text inside pre
    // is left as it is.
    EXPECT_EQ(DescribeAllPieces("a \n b<pre> c  d </pre>",
                                with([](TDIHtmlParser& r) { r.NormalizeWhiteSpace = true; })),
              (TPieces{"text:a b", "start:pre", "text: c  d ", "end:pre"}));
}

TEST(DIHtmlParser, CustomAndServerSideIncludeTags)
{
    const auto enable = [](TDIHtmlParser& aReader) {
        aReader.EnableCustomTags = true;
        aReader.EnableSSI = true;
    };
    // A slash right after "#" makes an end tag, and one before the closing ">" an empty tag.
    EXPECT_EQ(DescribeAllPieces("<#x a=1 b='2'>t<#/x><#y/>", enable),
              (TPieces{"custom-start:x a=1 b=2", "text:t", "custom-end:x", "custom-empty:y"}));
    // The same slashes work here, though the tag sits in a comment: the one before "--" marks x as
    // empty and the blank before the closer does not join the value.
    EXPECT_EQ(DescribeAllPieces("<!--#include file=\"a.html\" --><!--#x a=b /--><!--#/x-->", enable),
              (TPieces{"ssi-start:include file=a.html", "ssi-empty:x a=b", "ssi-end:x"}));
    // Off, both read as other pieces.
    EXPECT_EQ(DescribeAllPieces("<#x><!--#y -->"), (TPieces{"text:<#x>", "comment:#y "}));
}

TEST(DIHtmlParser, ResetKeepsThePositionRewindStartsOver)
{
    TDIHtmlParser reader;
    reader.SetFullParser();
    reader.SetSourceBuffer("<script>a</script>b");
    ASSERT_TRUE(reader.ParseNextPiece());
    reader.Reset(); // forgets that a script body follows
    ASSERT_TRUE(reader.ParseNextPiece());
    // Reading goes on behind the start tag, but the "a" is now ordinary text. A full restart would
    // have given the script tag again.
    EXPECT_EQ(DescribePiece(reader), "text:a");
    reader.RewindSource();
    ASSERT_TRUE(reader.ParseNextPiece());
    EXPECT_EQ(DescribePiece(reader), "start:script");
    EXPECT_EQ(reader.StartPos(), 1);
}

TEST(DIHtmlParser, DeepNestingNeedsNoStack)
{
    std::string text;
    // No element is ever closed, so a reader that recursed for each open one would run out of call
    // stack at this depth.
    for (int i = 0; i < 100000; ++i)
        text += "<div>";
    TDIHtmlParser reader;
    reader.SetFullParser();
    reader.SetSourceBuffer(text);
    int count = 0;
    while (reader.ParseNextPiece())
        ++count;
    // Start tags alone are reported: the end of the text adds no end tags for the elements left
    // open.
    EXPECT_EQ(count, 100000);
}

} // namespace

#include "toolkit/ZoHtmlSnippet.h"
#include "toolkit/ZoUiUtils.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

const QString KLineSep{QChar(QChar::LineSeparator)};

TEST(ZoHtmlSnippet, TagsAreDroppedAndReferencesDecoded)
{
    const struct
    {
        const char* Markup;
        QString Text;
    } cases[] = {
        {"a<B>b</B>c", "abc"},
        {"x<BR>y<br>z", "x" + KLineSep + "y" + KLineSep + "z"},
        {"a&lt;b&gt;c.html", "a<b>c.html"},
        {"&quot;q&quot; &amp; &#39;s&#39; &apos;", "\"q\" & 's' '"},
        {"a&nbsp;b", "a" + QString(QChar(0xA0)) + "b"},
        {"&#x2F;img&#47;a.png", "/img/a.png"},
        {"&#x1F600;&#128512;", QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80")},
        // Not a reference: kept as written.
        {"&foo; & &; &#; &#xZ; &lt", "&foo; & &; &#; &#xZ; &lt"},
        {"&#0;&#xD800;&#x110000;&#9999999;", QString(4, QChar(0xFFFD))},
        // Control characters go, whether written or referenced.
        {"a\tb\nc&#9;d&#10;e", "abcde"},
        // An unclosed tag runs to the end.
        {"a<b", "a"},
        {"<>a<<b>>", "a>"},
        // A reference's text is never read as a tag.
        {"&lt;b&gt;bold?&lt;/b&gt;", "<b>bold?</b>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseSimpleHtml(QString::fromUtf8(c.Markup)).Text, c.Text) << c.Markup;
    // Two lone surrogate halves do not become one character when the tag between them goes.
    const char16_t halves[] = {0xD800, u'<', u'b', u'>', 0xDF3D};
    const TZoHtmlSnippet s = ParseSimpleHtml(QStringView(halves, 5));
    EXPECT_EQ(s.Text, QString(2, QChar(0xFFFD)));
}

TEST(ZoHtmlSnippet, EscapedDataReadsBackAsWritten)
{
    for (const char* data :
         {"a<b>c.html", "it's \"q\" & <i>x</i>", "&amp;lt;", "e\xCC\x81\xF0\x9F\x98\x80 <BR>"}) {
        const QString text = QString::fromUtf8(data);
        EXPECT_EQ(ParseSimpleHtml(EscapeHtml(text)).Text, text) << data;
        EXPECT_TRUE(ParseSimpleHtml(EscapeHtml(text)).Formats.isEmpty()) << data;
    }
}

TEST(ZoHtmlSnippet, FormatsCoverTheirTextOnly)
{
    // Each row: markup, then the range that carries the format and a check of it.
    const auto bold = [](const QTextCharFormat& f) { return f.fontWeight() == QFont::Bold; };
    const auto red = [](const QTextCharFormat& f) {
        return f.foreground().color() == QColor(255, 0, 0);
    };
    const auto grey = [](const QTextCharFormat& f) {
        return f.foreground().color() == QColor(0x80, 0x80, 0x80);
    };
    const struct
    {
        const char* Markup;
        int Start, Length;
        std::function<bool(const QTextCharFormat&)> Check;
    } cases[] = {
        {"a<B>bb</B>c", 1, 2, bold},
        {"a<b>&lt;</b>c", 1, 1, bold},
        {"p<FONT COLOR=#FF0000>rr</FONT COLOR>q", 1, 2, red},
        {"p<font color=clRed>rr</font>q", 1, 2, red},
        {"p<FONT COLOR=255>rr</FONT COLOR>q", 1, 2, red},     // blue-green-red order
        {"<font color=#808080>a/b/</font>c.css", 0, 4, grey}, // as FormatPathAsHtml writes it
        {"\xF0\x9F\x98\x80<B>\xF0\x9F\x98\x80</B>", 2, 2, bold},
    };
    for (const auto& c : cases) {
        const TZoHtmlSnippet s = ParseSimpleHtml(QString::fromUtf8(c.Markup));
        ASSERT_EQ(s.Formats.size(), 1) << c.Markup;
        EXPECT_EQ(s.Formats[0].start, c.Start) << c.Markup;
        EXPECT_EQ(s.Formats[0].length, c.Length) << c.Markup;
        EXPECT_TRUE(c.Check(s.Formats[0].format)) << c.Markup;
    }
    // A colour that does not parse, or an empty value, changes nothing.
    EXPECT_TRUE(ParseSimpleHtml(u"a<FONT COLOR=#zz>b</FONT COLOR>").Formats.isEmpty());
    EXPECT_TRUE(ParseSimpleHtml(u"a<FONT COLOR=>b").Formats.isEmpty());
}

TEST(ZoHtmlSnippet, ClosingColourRestoresTheOneBefore)
{
    // The tags do not nest: each closing form restores the one colour its kind remembered.
    const TZoHtmlSnippet s =
        ParseSimpleHtml(u"<FONT COLOR=#00FF00>g<FONT COLOR=#FF0000>r</FONT COLOR>g</FONT COLOR>n");
    ASSERT_EQ(s.Formats.size(), 3);
    EXPECT_EQ(s.Formats[1].format.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(s.Formats[2].format.foreground().color(), QColor(0, 255, 0));
    EXPECT_EQ(s.Formats[2].start + s.Formats[2].length, 4);
}

TEST(ZoHtmlSnippet, DocumentSnippetKeepsClassStyles)
{
    QTextDocument doc;
    doc.setDefaultStyleSheet(QStringLiteral(".grayText { color: gray; }"));
    doc.setHtml(QStringLiteral("<span class=\"grayText\">&#47;img&#47;</span>a&lt;b&gt;.png"));
    const TZoHtmlSnippet s = SnippetFromDocument(doc);
    EXPECT_EQ(s.Text, QStringLiteral("/img/a<b>.png"));
    ASSERT_FALSE(s.Formats.isEmpty());
    EXPECT_EQ(s.Formats[0].start, 0);
    EXPECT_EQ(s.Formats[0].length, 5);
    EXPECT_EQ(s.Formats[0].format.foreground().color(), QColor(0x80, 0x80, 0x80)); // CSS gray
}

} // namespace

/*
 * Checks the HTML that search results are drawn with, and the container that gathers results file
 * by file. The line-row tests run a real search on one line and pass its matches to the row
 * builder, so the engine's byte positions are tested together with the markup made from them. The
 * container is fed whole files and asked for its caption, count and order.
 */
#include "editors/FindResults.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TZoFindOptions Plain()
{
    return {false, false, false};
}

// The markup of the one matching line of aLine for aQuery.
QString RowOf(const std::string& aLine, const char* aQuery, const QString& aPreview = QString())
{
    // Just one line may match, so its matches begin at index 0 of Matches, and a pointer to the
    // first with a count describes them all.
    const TZoFindResult result = FindInText(TZoFindPattern(aQuery, Plain()), aLine);
    EXPECT_EQ(result.Lines.size(), 1u);
    // EXPECT does not leave the helper, and Lines[0] must not be read when there is no line.
    if (result.Lines.empty())
        return {};
    const TZoFindLine& line = result.Lines[0];
    return FindLineRowHtml(result.LineText(aLine, line), &result.Matches[0], line.MatchCount,
                           aPreview);
}

// Rows bold exactly the match after wide characters and indents, and escape the line.
TEST(FindResults, LineRowsBoldExactlyTheMatches)
{
    struct TRow
    {
        std::string Line;
        const char* Query;
        const char* Html;
    };
    // The indent is not drawn, so positions must move with it: in "\t😀é€" the é is at byte 5 of
    // the line but at byte 4 of what is shown.
    const TRow rows[] = {
        {"\t\tfoo bar", "foo", "<b>foo</b> bar"},
        {"  é foo", "foo", "é <b>foo</b>"},
        {"€x😀foo😀 foo", "foo", "€x😀<b>foo</b>😀 <b>foo</b>"},
        {"\t😀é€", "é", "😀<b>é</b>€"},
        {"<a href=\"x\">foo & bar</a>", "foo",
         "&lt;a href=&quot;x&quot;&gt;<b>foo</b> &amp; bar&lt;/a&gt;"},
        {"a<b", "<", "a<b>&lt;</b>b"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Line);
        EXPECT_EQ(RowOf(row.Line, row.Query), QString::fromUtf8(row.Html));
    }
}

TEST(FindResults, PreviewShowsTheReplacementEscapedInPlaceOfEachMatch)
{
    EXPECT_EQ(RowOf("x foo y foo", "foo", QStringLiteral("<i>")),
              QStringLiteral("x <b><font color=#0000ff>&lt;i&gt;</font></b> y <b><font "
                             "color=#0000ff>&lt;i&gt;</font></b>"));
}

TEST(FindResults, AMinifiedLineDrawsABoundedExcerptAroundItsMatch)
{
    std::string line(3'600'000, 'a');
    // The replacement keeps the length, so the needle lies far from both ends and an ellipsis is
    // due on each side.
    line.replace(2'000'000, 6, "needle");
    const QString html = RowOf(line, "needle");
    EXPECT_LT(html.size(), 1000);
    EXPECT_TRUE(html.startsWith(QStringLiteral("…")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("…")));
    EXPECT_TRUE(html.contains(QStringLiteral("<b>needle</b>")));
    // The excerpt never cuts a character in two.
    std::string wide = std::string(100, 'x') + "é€😀" + std::string(100, 'y') + "needle";
    for (int i = 0; i < 500; ++i)
        wide += "é";
    const QString cut = RowOf(wide, "needle");
    // Qt's UTF-8 decoder puts U+FFFD in place of a broken sequence, so it would betray a cut
    // inside a character.
    EXPECT_FALSE(cut.contains(QChar(0xFFFD)));
    EXPECT_TRUE(cut.contains(QStringLiteral("<b>needle</b>")));
}

TEST(FindResults, FileRowsGreyTheFolderAndExtensionAndEscapeTheName)
{
    EXPECT_EQ(
        FindFileRowHtml(QStringLiteral("/site/a&b.html"), 3),
        QStringLiteral("<font color=#808080>/site/</font>a&amp;b<font color=#808080>.html</font> "
                       "<font color=#808080><b>(3)</b></font>"));
}

TEST(FindResults, CaptionCountsLinesAndFiles)
{
    TZoFindResults results;
    EXPECT_EQ(results.Caption(), QStringLiteral("Found nothing!"));
    auto file = [](qint64 aId, const std::string& aText) {
        auto f = std::make_shared<TZoFileResults>();
        f->EditorId = aId;
        f->Text = QByteArray::fromStdString(aText);
        // The search reads the file's stored text, so Text has to be set first.
        f->Result = FindInText(TZoFindPattern("x", Plain()), f->TextView());
        return f;
    };
    results.Put(file(2, "x\nx\ny"), 1);
    EXPECT_EQ(results.Caption(), QStringLiteral("Found (2) in 1 file"));
    results.Put(file(1, "x\nx x\nx\nx\nx"), 0);
    // Two lines and five make 7: "x x" holds two matches but counts as one line.
    EXPECT_EQ(results.Caption(), QStringLiteral("Found (7) in 2 files"));
    // Kept in search order whatever order they arrive in; a file's new results replace its old.
    EXPECT_EQ(results.Files().front()->EditorId, 1);
    results.Put(file(2, "x"), 1);
    EXPECT_EQ(results.MatchingLineCount(), 6);
    EXPECT_TRUE(results.Remove(1));
    EXPECT_FALSE(results.Remove(1));
    EXPECT_EQ(results.Caption(), QStringLiteral("Found (1) in 1 file"));
}

} // namespace

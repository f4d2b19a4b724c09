// A page of 2 MB or more, which its editor does not parse: the preview still shows it, as the
// editor's raw text without tessid, and says why it neither follows edits nor selects.
#include "BrowserTestSupport.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

// A page whose UTF-8 text is at least aBytes long, its last paragraph "last".
QString PageOf(qsizetype aBytes)
{
    const QString head = U("<!DOCTYPE html><html><head><title>Big</title></head><body>"
                           "<p id=\"first\">fïrst</p>");
    const QString tail = U("<p id=\"last\">last</p></body></html>");
    const QString filler = U("<p class=\"filler\">") + QString(90, u'x') + U("</p>\n");
    QString page = head;
    while (page.toUtf8().size() + tail.toUtf8().size() < aBytes)
        page += filler.repeated(1000);
    return page + tail;
}

} // namespace

TEST(PreviewLargePage, APageTooLargeToParseIsShownRawWithANoticeUntilItShrinks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + U("/big.html");
    const QString big = PageOf(2097152);
    ASSERT_GE(big.toUtf8().size(), 2097152);

    TPreviewSession s;
    // Opened as the HTML editor opens such a file: published raw, and no parse ever ends.
    TTestEditor& page = s.OpenEditor(path, ltHtml, big);
    TfraWebPreview& preview = s.ShowPreview(page, false);
    ASSERT_TRUE(s.WaitForPageReady());

    EXPECT_EQ(s.Page(U("document.getElementById('first').textContent")).toString(), U("fïrst"));
    EXPECT_EQ(s.Page(U("document.getElementById('last').textContent")).toString(), U("last"));
    EXPECT_EQ(s.Page(U("document.querySelectorAll('[tessid]').length")).toInt(), 0);
    EXPECT_TRUE(preview.ShowsUnprocessedPage());
    const auto* notice = preview.findChild<QLabel*>(U("lblUnprocessedNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains(U("2 MB or larger"))) << notice->text().toStdString();

    // Cut below the limit, the page is parsed again: it loads processed, and the notice goes.
    s.MarkDocument();
    page.Edit(PageOf(1000));
    ASSERT_TRUE(WaitFor([&] { return !s.DocumentIsMarked(); }));
    ASSERT_TRUE(s.WaitForPageReady());
    EXPECT_GT(s.Page(U("document.querySelectorAll('[tessid]').length")).toInt(), 0);
    EXPECT_FALSE(preview.ShowsUnprocessedPage());
    EXPECT_FALSE(notice->isVisible());
}

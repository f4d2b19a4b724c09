// A large local page is laid out whole once the browser has read it, not after every piece
// of it: a page of a megabyte or so is held out of layout whole while it is read, a page of
// many megabytes all but its first screen (the first children of every element), which
// shows at once; the hold ends at DOMContentLoaded and nothing of it stays behind. A page
// small enough to arrive at once is not held, so its scripts measure the layout while it
// loads as they would in a browser.
#include "BrowserTestSupport.h"

#include "preview/VaWebPage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString PageWithPadding(qsizetype aPaddingBytes)
{
    QString padding;
    const QString para = QStringLiteral("<p>padding padding padding padding padding</p>\n");
    while (padding.size() < aPaddingBytes)
        padding += para;
    return QStringLiteral("<!DOCTYPE html><html><head><title>Hold</title></head><body>"
                          "<p id=\"a\">a</p><script>window.displayWhileRead = "
                          "getComputedStyle(document.documentElement).display;"
                          "window.widthWhileRead = document.getElementById('a').offsetWidth;"
                          "</script>") +
           padding +
           QStringLiteral("<p id=\"z\">z</p><script>window.lastDisplayWhileRead = "
                          "getComputedStyle(document.getElementById('z')).display;</script>"
                          "</body></html>");
}

} // namespace

TEST(PreviewRenderHold, APageIsHeldByItsSizeWhileReadAndNoneKeepsATraceOfTheHold)
{
    using THold = TVaWebPage::TRenderHold;
    struct TCase
    {
        const char* Name;
        qsizetype Padding;
        THold Hold;
    } cases[] = {
        {"small", 1000, THold::None},
        {"large", TVaWebPage::RenderHoldMinBytes + 1000, THold::WholePage},
        {"huge", TVaWebPage::FirstScreenHoldMinBytes + 1000, THold::FirstScreen},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString text = PageWithPadding(c.Padding);
        ASSERT_EQ(TVaWebPage::RenderHoldFor(text.toUtf8().size()), c.Hold);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        TPreviewSession s;
        TTestEditor& page = s.OpenEditor(dir.path() + QStringLiteral("/hold.html"), ltHtml, text);
        s.ShowPreview(page, true);

        // While the page is read: the first screen is laid out unless the whole page is held,
        // and what lies past it only when nothing is held.
        const bool firstShown = c.Hold != THold::WholePage;
        EXPECT_EQ(s.Page(QStringLiteral("window.displayWhileRead")).toString(),
                  firstShown ? QStringLiteral("block") : QStringLiteral("none"));
        EXPECT_EQ(s.Page(QStringLiteral("window.widthWhileRead > 0")).toBool(), firstShown);
        // (Under a root held whole, an element keeps its own display: the root's hides it.)
        EXPECT_EQ(s.Page(QStringLiteral("window.lastDisplayWhileRead")).toString(),
                  c.Hold == THold::FirstScreen ? QStringLiteral("none") : QStringLiteral("block"));
        // Once read, all of it, and no trace of the hold.
        EXPECT_EQ(s.Page(QStringLiteral("getComputedStyle(document.getElementById('z')).display"))
                      .toString(),
                  QStringLiteral("block"));
        EXPECT_EQ(
            s.Page(QStringLiteral("getComputedStyle(document.documentElement).display")).toString(),
            QStringLiteral("block"));
        EXPECT_EQ(s.Page(QStringLiteral("document.adoptedStyleSheets.length")).toInt(), 0);
        EXPECT_GT(s.Page(QStringLiteral("document.getElementById('a').offsetHeight")).toInt(), 0);
    }
}

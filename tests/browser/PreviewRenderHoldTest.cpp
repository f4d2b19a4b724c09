// A large local page is laid out whole once the browser has read it, not after every piece
// of it: while it is read only its first screen is laid out (the first children of every
// element), which shows at once, the rest is held out of layout until DOMContentLoaded, and
// nothing of the hold stays behind. A page small enough to arrive at once is not held, so
// its scripts measure the layout while it loads as they would in a browser.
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

TEST(PreviewRenderHold, OnlyALargePageIsHeldWhileReadAndNoneKeepsATraceOfTheHold)
{
    struct TCase
    {
        const char* Name;
        qsizetype Padding;
        bool Held;
    } cases[] = {
        {"small", 1000, false},
        {"large", TVaWebPage::RenderHoldMinBytes + 1000, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        TPreviewSession s;
        TFakeCodeEditor& page = s.OpenEditor(dir.path() + QStringLiteral("/hold.html"), ltHtml,
                                             PageWithPadding(c.Padding));
        s.ShowPreview(page, true);

        // The first screen is laid out while the page is read, held or not.
        EXPECT_EQ(s.Page(QStringLiteral("window.displayWhileRead")).toString(),
                  QStringLiteral("block"));
        EXPECT_TRUE(s.Page(QStringLiteral("window.widthWhileRead > 0")).toBool());
        EXPECT_EQ(s.Page(QStringLiteral("window.lastDisplayWhileRead")).toString(),
                  c.Held ? QStringLiteral("none") : QStringLiteral("block"));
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

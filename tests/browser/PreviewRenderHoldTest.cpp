// A local page is laid out once the browser has read it, not after every piece of it: its
// root is held out of layout until DOMContentLoaded, and nothing of the hold stays behind.
#include "BrowserTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(PreviewRenderHold, ALocalPageIsLaidOutOnceReadAndKeepsNoTraceOfTheHold)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TPreviewSession s;
    TFakeCodeEditor& page = s.OpenEditor(
        dir.path() + QStringLiteral("/hold.html"), ltHtml,
        QStringLiteral("<!DOCTYPE html><html><head><title>Hold</title></head><body>"
                       "<p id=\"a\">a</p><script>window.displayWhileRead = "
                       "getComputedStyle(document.documentElement).display;</script>"
                       "<p>b</p></body></html>"));
    s.ShowPreview(page, true);

    EXPECT_EQ(s.Page(QStringLiteral("window.displayWhileRead")).toString(), QStringLiteral("none"));
    EXPECT_EQ(s.Page(QStringLiteral("getComputedStyle(document.documentElement).display")).toString(),
              QStringLiteral("block"));
    EXPECT_EQ(s.Page(QStringLiteral("document.adoptedStyleSheets.length")).toInt(), 0);
    EXPECT_GT(s.Page(QStringLiteral("document.getElementById('a').offsetHeight")).toInt(), 0);
}

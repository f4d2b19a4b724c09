// The console panel under the preview's page: the page's console messages with their
// level, reached through the page view's context menu.
#include "BrowserTestSupport.h"

#include "preview/BrowserLogFrame.h"
#include "preview/VaConsolePane.h"
#include "toolkit/ZoLogList.h"

#include <QAction>
#include <QSplitter>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Returns copies, so the result stays valid when the log changes later. The flush comes first
// because the loop sees only lines that already have a node in the tree.
std::vector<TZoLogLine> Lines(TfraBrowserLog& aLog)
{
    TVirtualLogTree& tree = aLog.TreeLogs();
    tree.FlushLines();
    std::vector<TZoLogLine> lines;
    for (std::uint32_t i = 0; i < tree.RootNodeCount(); ++i)
        lines.push_back(*tree.LineOfNode(tree.Nodes().ChildAtRow(ZoRootNode, i)));
    return lines;
}

} // namespace

// Logs while the panel is hidden, then toggles it twice through its action, checking visibility
// and place.
TEST(PreviewConsole, ThePagesMessagesWithTheirLevelsShowInTheToggledPanel)
{
    TPreviewSession s;
    TTestEditor& page =
        s.OpenEditor(BrowserFixture(QString::fromUtf8("Ünï site/index page.html")), ltHtml);
    TfraWebPreview& preview = s.ShowPreview(page);
    TVaConsolePane* pane = preview.ConsolePane();
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->isVisible());
    TfraBrowserLog& log = pane->BrowserLog();
    // Drops whatever the page logged while loading, so that exactly three lines can be expected
    // below.
    log.TreeLogs().ClearLog();

    // Messages while the panel is hidden are kept.
    s.Page(QStringLiteral("console.log('plain \\u20ac'); console.warn('careful'); "
                          "console.error('broken'); 1"));
    // Waits for at least three, so an extra message fails the exact count below instead of running
    // into the timeout.
    ASSERT_TRUE(WaitFor([&] { return log.TreeLogs().LineCount() >= 3; }));
    const auto lines = Lines(log);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].Text.startsWith(QString::fromUtf8("plain € (LINE: 1) (URL: ")))
        << lines[0].Text.toStdString();
    EXPECT_EQ(lines[0].Level, llInfo);
    EXPECT_EQ(lines[1].Level, llWarning);
    EXPECT_EQ(lines[2].Level, llError);

    auto* split = preview.findChild<QSplitter*>(QStringLiteral("SplitBottom"));
    ASSERT_NE(split, nullptr);
    pane->ToggleAction()->trigger();
    EXPECT_TRUE(pane->isVisible());
    EXPECT_TRUE(pane->ToggleAction()->isChecked());
    // Index 1 puts the panel second in the splitter, after the page.
    EXPECT_EQ(split->indexOf(pane), 1);
    EXPECT_EQ(pane->height(), TVaConsolePane::InitialHeight);
    pane->ToggleAction()->trigger();
    EXPECT_FALSE(pane->isVisible());
}

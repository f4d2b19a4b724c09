/*
 * Posts console messages on the application's event bus and checks what a preview's log pane makes
 * of them. The pane is tied to one preview, takes only that sender's messages and keeps a limited
 * number of lines, counting those it drops. Tests read the result back through the pane's log
 * tree, which must be flushed before its rows are counted.
 */
#include "preview/BrowserLogFrame.h"

#include "foundation/VaAppEvents.h"
#include "foundation/VaEventBus.h"
#include "preview/panes/FakeWebPreview.h"
#include "support/EventLoopTestHelpers.h"
#include "toolkit/ZoLogList.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Uses the shared default bus, so a living pane has to pick out its own messages by aFrom. The
// fixed URL reappears in the expected texts.
void PostConsole(TFakeWebPreview* aFrom, const QString& aText, int aLine = 1,
                 TVaConsoleLevel aLevel = TVaConsoleLevel::Info)
{
    TVaEventBus::Default().Post(
        TEventBrowerConsoleMsg(aFrom, aText, QStringLiteral("file:///s/p.html"), aLine, aLevel));
}

// The lines the list shows, oldest first.
std::vector<const TZoLogLine*> ShownLines(const TfraBrowserLog& aPane)
{
    TVirtualLogTree& tree = aPane.TreeLogs();
    // New lines can wait before they become nodes, so without the flush the row count could lag
    // behind the messages. The returned pointers are meant for reading before the log changes
    // again.
    tree.FlushLines();
    std::vector<const TZoLogLine*> lines;
    for (std::uint32_t i = 0; i < tree.RootNodeCount(); ++i)
        lines.push_back(tree.LineOfNode(tree.Nodes().ChildAtRow(ZoRootNode, i)));
    return lines;
}

TEST(BrowserLogFrame, ShowsOnlyItsOwnPreviewsMessagesWithTheirLevel)
{
    TFakeWebPreview own;
    TFakeWebPreview other;
    TfraBrowserLog pane(&own, nullptr); // never shown: a hidden pane keeps messages too
    // The %s and %1 must come out as they went in: a page's text may not act as a format string.
    PostConsole(&own, QStringLiteral("hello %s %1"), 3);
    PostConsole(&other, QStringLiteral("not mine"));
    PostConsole(nullptr, QStringLiteral("no sender"));
    PostConsole(&own, QStringLiteral("careful"), 4, TVaConsoleLevel::Warning);
    PostConsole(&own, QStringLiteral("broken"), 5, TVaConsoleLevel::Error);

    const auto lines = ShownLines(pane);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->Text, QStringLiteral("hello %s %1 (LINE: 3) (URL: file:///s/p.html)"));
    EXPECT_EQ(lines[0]->Level, llInfo);
    EXPECT_EQ(lines[1]->Text, QStringLiteral("careful (LINE: 4) (URL: file:///s/p.html)"));
    EXPECT_EQ(lines[1]->Level, llWarning);
    EXPECT_EQ(lines[2]->Level, llError);
    EXPECT_FALSE(pane.TreeLogs().ShowDateColumn());
}

TEST(BrowserLogFrame, KeepsTheNewestLinesAndCountsTheDropped)
{
    TFakeWebPreview own;
    TfraBrowserLog pane(&own, nullptr);
    // With 250 messages over the limit, m0 to m249 are dropped and m250 is the oldest one left.
    const int total = TfraBrowserLog::MaxLines + 250;
    for (int i = 0; i < total; ++i)
        PostConsole(&own, QStringLiteral("m%1").arg(i), i);

    EXPECT_EQ(pane.TreeLogs().LineCount(), std::size_t(TfraBrowserLog::MaxLines));
    EXPECT_EQ(pane.DroppedCount(), 250);
    const auto lines = ShownLines(pane);
    ASSERT_EQ(lines.size(), std::size_t(TfraBrowserLog::MaxLines));
    // The space after the number matters, as "m250" alone would also match m2500.
    EXPECT_TRUE(lines.front()->Text.startsWith(QStringLiteral("m250 ")));
    EXPECT_TRUE(lines.back()->Text.startsWith(QStringLiteral("m%1 ").arg(total - 1)));

    auto* note = pane.findChild<QLabel*>(QStringLiteral("lblDropped"));
    ASSERT_NE(note, nullptr);
    // The count is right at once, but the note is updated through the event loop.
    ASSERT_TRUE(WaitUntil([&] { return !note->isHidden(); }));
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("250 older messages dropped")));

    // After a clear the log takes messages again and counts from nothing.
    pane.TreeLogs().ClearLog();
    PostConsole(&own, QStringLiteral("after"));
    EXPECT_EQ(pane.TreeLogs().LineCount(), 1u);
}

} // namespace

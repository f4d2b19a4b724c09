/*
 * These tests cover the log list from its line store up to the painted view. Log() only queues a
 * line; FlushLines() brings the waiting lines into the model at once, so most tests log, flush and
 * then read the rows back through ShownTexts. The store numbers its lines in sequence and drops
 * the oldest when full, while the levels decide which held lines become rows. A line can therefore
 * be held, saved and copied without being shown.
 */
#include "toolkit/ZoLogList.h"
#include "toolkit/ZoUiUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Reads column 1, the message text, in row order. Lines hidden by their level have no row and so
// do not appear.
QStringList ShownTexts(const TVirtualLogTree& aLog)
{
    QStringList texts;
    const auto& model = aLog.Model();
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, 1).data().toString();
    return texts;
}

TEST(ZoLogListRing, KeepsTheNewestLinesAndFindsThemBySequence)
{
    TZoLogListRing ring(5);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(ring.Push({llInfo, 0, QString::number(i)}), std::uint64_t(i));
    // Twelve pushes numbered 0 to 11 into five places leave 7 to 11, so the first number held is
    // 12 - 5 = 7.
    EXPECT_EQ(ring.Size(), 5u);
    EXPECT_EQ(ring.FirstSeq(), 7u);
    // Number 6 has been dropped and 12 not yet given out; both ends of the range answer with null.
    EXPECT_EQ(ring.Find(6), nullptr);
    EXPECT_EQ(ring.Find(12), nullptr);
    for (std::uint64_t seq = 7; seq < 12; ++seq)
        EXPECT_EQ(ring.Find(seq)->Text, QString::number(seq));

    // Shrinking drops from the old end: of 7 to 11 only 10 and 11 stay.
    ring.SetCapacity(2);
    EXPECT_EQ(ring.FirstSeq(), 10u);
    EXPECT_EQ(ring.Find(10)->Text, "10");
    // Growing brings nothing back, so the ring holds 10 and 11, and the next push makes three.
    ring.SetCapacity(100);
    ring.Push({llInfo, 0, "12"});
    EXPECT_EQ(ring.Size(), 3u);
    EXPECT_EQ(ring.Find(12)->Text, "12");
    ring.Clear();
    EXPECT_EQ(ring.Size(), 0u);
    EXPECT_EQ(ring.Push({llInfo, 0, "13"}), 13u) << "numbers go on after a clear";
}

TEST(ZoLogList, ControlCharactersBecomeBlanksWhenAsked)
{
    // The first text is split after \x7f because a hex escape takes every hex digit that follows,
    // and the "e" would become part of it.
    const struct
    {
        bool Remove;
        const char* Text;
        const char* Shown;
    } cases[] = {
        {true,
         "a\tb\nc\rd\x7f"
         "e",
         "a b c d e"},
        {true, "plain", "plain"},
        {false, "a\tb", "a\tb"},
    };
    for (const auto& c : cases) {
        // A fresh log for each row, so the one expected text is the whole content.
        TVirtualLogTree log;
        log.SetRemoveControlCharacters(c.Remove);
        log.Log(QString::fromLatin1(c.Text));
        log.FlushLines();
        EXPECT_EQ(ShownTexts(log), QStringList{QString::fromLatin1(c.Shown)}) << c.Text;
    }
}

TEST(ZoLogList, MaximumLinesDropsTheOldestWithOneSignalPerUpdate)
{
    TVirtualLogTree log;
    log.SetMaximumLines(3);
    // The spies are attached before the first line is logged, so their counts cover the whole
    // test.
    QSignalSpy inserted(&log.Model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&log.Model(), &QAbstractItemModel::rowsRemoved);
    for (const char* text : {"1", "2", "3", "4"})
        log.Log(QString::fromLatin1(text));
    log.FlushLines();
    // With a limit of three, "1" is gone before the first flush and never gets a row.
    EXPECT_EQ(ShownTexts(log), (QStringList{"2", "3", "4"}));
    EXPECT_EQ(inserted.count(), 1) << "lines logged between two updates reach the view together";

    for (const char* text : {"5", "6"})
        log.Log(QString::fromLatin1(text));
    log.FlushLines();
    EXPECT_EQ(ShownTexts(log), (QStringList{"4", "5", "6"}));
    // Rows "2" and "3" leave together: two lines removed, one signal.
    EXPECT_EQ(removed.count(), 1);

    // Lines that came and went between two updates never show.
    for (int i = 7; i <= 20; ++i)
        log.Log(QString::number(i));
    log.FlushLines();
    EXPECT_EQ(ShownTexts(log), (QStringList{"18", "19", "20"}));
    EXPECT_EQ(log.TotalCount(), 3u);

    // Lowering the limit trims lines that are already shown: of 18, 19 and 20 the oldest goes.
    log.SetMaximumLines(2);
    log.FlushLines();
    EXPECT_EQ(ShownTexts(log), (QStringList{"19", "20"}));
}

TEST(ZoLogList, WithoutALimitTheRingStopsAtAMillionLines)
{
    TVirtualLogTree log;
    // Five lines over the limit push out indexes 0 to 4, so index 5, the only error, becomes the
    // oldest one held.
    const int total = TVirtualLogTree::MaxLinesHeld + 5;
    for (int i = 0; i < total; ++i)
        log.Log(QStringLiteral("x"), i == 5 ? llError : llInfo);
    // LineCount() is read before the flush and counts held lines; TotalCount() is read after it
    // and counts rows.
    EXPECT_EQ(log.LineCount(), std::size_t(TVirtualLogTree::MaxLinesHeld));
    log.FlushLines();
    EXPECT_EQ(log.TotalCount(), std::uint32_t(TVirtualLogTree::MaxLinesHeld));
    EXPECT_EQ(log.LineOfNode(log.GetNodeByIndex(ZoRootNode, 0))->Level, llError)
        << "the oldest held line is the sixth logged";
}

TEST(ZoLogList, LevelsHideLinesAndEnableAllLeavesThemHidden)
{
    TVirtualLogTree log;
    log.Log("info", llInfo);
    log.Log("error", llError);
    log.Log("debug", llDebug);
    log.SetLogLevels({llError, llDebug});
    // No FlushLines() before this check: setting the levels has to bring in the waiting lines by
    // itself.
    EXPECT_EQ(ShownTexts(log), (QStringList{"error", "debug"}));
    log.Log("hidden info", llInfo);
    log.FlushLines();
    EXPECT_EQ(ShownTexts(log), (QStringList{"error", "debug"}));
    // Applies to lines logged from here on. "info" and "hidden info" were filtered out earlier and
    // stay without a row.
    log.EnableAllLogLevels();
    log.Log("new info", llInfo);
    log.FlushLines();
    EXPECT_EQ(ShownTexts(log), (QStringList{"error", "debug", "new info"}));
    // Saving and copying all lines take the hidden ones too.
    log.SetShowDateColumn(false);
    EXPECT_EQ(log.GetAllLogsAsText(), "info\nerror\ndebug\nhidden info\nnew info\n");
}

TEST(ZoLogList, NewLinesFollowTheEndUntilTheUserMovesAway)
{
    QWidget window;
    // The window is the parent and deletes the log, so there is no delete here.
    auto* log = new TVirtualLogTree(&window);
    log->resize(400, 200);
    window.show();
    QApplication::setActiveWindow(&window);
    log->setFocus();
    // Focus arrives through the event loop, so the test waits for it instead of assuming it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->hasFocus(); }));

    for (int i = 0; i < 30; ++i)
        log->Log(QString::number(i));
    log->FlushLines();
    // Thirty lines give rows 0 to 29; the focus must have moved to the last.
    EXPECT_EQ(log->FocusedNode(), log->GetNodeByIndex(ZoRootNode, 29));

    // The user selects an earlier line: new lines leave the focus there.
    const TZoNodeId earlier = log->GetNodeByIndex(ZoRootNode, 3);
    log->ScrollIntoViewAndSelectNode(earlier, false);
    log->Log("30");
    log->FlushLines();
    EXPECT_EQ(log->FocusedNode(), earlier);

    // Back on the last line, they follow again.
    log->ScrollIntoViewAndSelectNode(log->GetNodeByIndex(ZoRootNode, 30), false);
    log->Log("31");
    log->FlushLines();
    EXPECT_EQ(log->FocusedNode(), log->GetNodeByIndex(ZoRootNode, 31));
    // Following moves the selection along with the focus; the lines followed before do not stay
    // selected.
    EXPECT_EQ(log->SelectedCount(), 1u);
}

TEST(ZoLogList, LongLinesAreDrawnCutButCopiedWhole)
{
    TVirtualLogTree log;
    log.SetShowDateColumn(false);
    // An emoji across the cut: never split in two.
    const QString longLine = QString(TVirtualLogTree::MaxDrawnChars - 1, QLatin1Char('a')) +
                             QString::fromUtf8("😀") + QString(500, 'b');
    // The emoji takes two UTF-16 units, the first at index MaxDrawnChars - 1 and the second at
    // MaxDrawnChars. A plain cut after MaxDrawnChars units would keep only its first half.
    log.Log(longLine);
    log.Log("short");
    log.FlushLines();
    const QString drawn = ShownTexts(log).value(0);
    // The cut steps back before the emoji, so MaxDrawnChars - 1 letters and the ellipsis remain.
    EXPECT_EQ(drawn, QString(TVirtualLogTree::MaxDrawnChars - 1, QLatin1Char('a')) + QChar(0x2026));
    EXPECT_EQ(ShownTexts(log).value(1), "short");

    log.SelectTopmostNode();
    EXPECT_EQ(log.GetSelectedLogsAsText(), longLine + "\n");
    log.CopySelectedLogsToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), longLine + "\n");
    log.clearSelection();
    // No selection gives an empty text, not a lone line break.
    EXPECT_EQ(log.GetSelectedLogsAsText(), QString());
}

TEST(ZoLogList, OnlyHttpAndHttpsLinksOpen)
{
    // Blanks around the address and a scheme in capitals are accepted. An address without a
    // scheme, or with a scheme but no host, is refused just like a foreign scheme.
    const struct
    {
        const char* Text;
        bool Opens;
    } cases[] = {
        {"http://example.org/a?b=1", true},
        {"  https://example.org  ", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"www.example.org", false},
        {"http://", false},
        {"", false},
    };
    for (const auto& c : cases) {
        QUrl url;
        EXPECT_EQ(ParseWebLink(QString::fromLatin1(c.Text), url), c.Opens) << c.Text;
    }
}

TEST(ZoLogList, SavingIsWholeAndAtomic)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TVirtualLogTree log;
    const QDateTime time = QDateTime::currentDateTime();
    log.Log("first\tline", llWarning, time);
    log.Log("no time", llNone, time);
    const QString file = dir.filePath("log.txt");
    {
        // The scope closes the file, so the old content is on disk before the save replaces it.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content that is longer than the log");
    }
    log.SaveToFile(TVirtualLogTree::TLogEnum::All, file);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The tab is the separator between time and text, so the one inside the message has become a
    // blank. A line of level llNone has no time but keeps the separator, which leaves the columns
    // aligned.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()),
              FormatDayAndTime(time) + "\tfirst line\n" + "\tno time\n");

    // A failed save says why and leaves everything as it was.
    const QString missing = dir.filePath("no/such/folder/log.txt");
    EXPECT_THROW(log.SaveToFile(TVirtualLogTree::TLogEnum::All, missing), std::runtime_error);
    EXPECT_FALSE(QFile::exists(missing));
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    try {
        // A folder already has this name, so the finished file cannot take its place. The error
        // text has to contain the name.
        log.SaveToFile(TVirtualLogTree::TLogEnum::All, dir.filePath("taken"));
        ADD_FAILURE() << "saving over a folder must fail";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("taken"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(QFileInfo(dir.filePath("taken")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"log.txt"})
        << "no temporary file left";
}

TEST(ZoLogList, OnLogMayChangeOrCancelALine)
{
    TVirtualLogTree log;
    int after = 0;
    // The callback gets the text by reference and can rewrite it before it is stored; setting
    // aCancel discards the line.
    log.OnLog = [](TVirtualLogTree&, QString& aText, bool& aCancel, TLogLevel aLevel) {
        aCancel = aLevel == llDebug;
        aText = aText.toUpper();
    };
    log.OnAfterLog = [&](TVirtualLogTree&) { ++after; };
    log.Log("kept", llInfo);
    log.Log("dropped", llDebug);
    log.FlushLines();
    EXPECT_EQ(ShownTexts(log), QStringList{"KEPT"});
    // Two lines were logged, but the cancelled one does not reach OnAfterLog.
    EXPECT_EQ(after, 1);
}

TEST(ZoLogList, LevelsGiveColoursAndTheMenuItsItems)
{
    TVirtualLogTree log;
    log.Log("warning", llWarning);
    log.Log("error", llError);
    log.Log("success", llSuccess);
    log.FlushLines();
    const auto& model = log.Model();
    EXPECT_EQ(model.index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 136, 5));
    EXPECT_EQ(model.index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_TRUE(model.index(1, 1).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(model.index(2, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 89, 0));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Time");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Log");

    QStringList items;
    for (QAction* action : log.PopupMenu()->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items, (QStringList{"&Copy Selected", "Copy &All", "-", "C&lear", "-",
                                  "&Save All To File..."}));
    // Separators count as actions, so index 3 is "C&lear": copy, copy all, separator, clear.
    log.PopupMenu()->actions().at(3)->trigger();
    EXPECT_EQ(log.LineCount(), 0u);
    // Clearing takes the rows away at once, without a flush.
    EXPECT_EQ(log.TotalCount(), 0u);
}

TEST(ZoLogList, WebLinkLinesShowAHandOnlyOverThemselves)
{
    TVirtualLogTree log;
    log.resize(500, 300);
    log.Log("plain", llInfo);
    log.Log("https://example.org/", llWebLink);
    log.Log("", llWebLink);
    log.FlushLines();
    log.show();
    QApplication::processEvents();
    // Moves the pointer to the middle of the row's text cell and returns the viewport's cursor.
    // The extra event is sent directly to the viewport, so the move is handled before the cursor
    // is read.
    auto cursorOver = [&](int aRow) {
        const QRect rect = log.visualRect(log.Model().index(aRow, 1));
        QTest::mouseMove(log.viewport(), rect.center());
        QMouseEvent move(QEvent::MouseMove, rect.center(),
                         log.viewport()->mapToGlobal(rect.center()), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(log.viewport(), &move);
        return log.viewport()->cursor().shape();
    };
    // The link row comes first, so the next check also proves that the hand goes away again.
    EXPECT_EQ(cursorOver(1), Qt::PointingHandCursor);
    EXPECT_EQ(cursorOver(0), Qt::ArrowCursor);
    EXPECT_EQ(cursorOver(2), Qt::ArrowCursor) << "a link line without text";
    EXPECT_FALSE(QGuiApplication::overrideCursor()) << "never the application's cursor";
}

TEST(ZoLogList, ImagesByLevelAndTheLogColumnGrowsToItsWidestText)
{
    TVirtualLogTree log;
    log.resize(500, 300);
    QList<QIcon> images;
    // Five different icons, so each index can be told apart; the checks below expect debug at
    // index 0 and error at index 3.
    for (Qt::GlobalColor colour : {Qt::red, Qt::green, Qt::blue, Qt::black, Qt::gray}) {
        QPixmap pixmap(8, 8);
        pixmap.fill(colour);
        images << QIcon(pixmap);
    }
    log.SetImages(images);
    const QString wide(300, QLatin1Char('W'));
    log.Log("debug", llDebug);
    log.Log(wide, llError);
    log.FlushLines();
    // QIcon has no comparison operator, so icons are compared by cache key; an empty icon stands
    // for "no image".
    const auto icon = [&](int aRow, int aColumn) {
        return log.Model().index(aRow, aColumn).data(Qt::DecorationRole).value<QIcon>().cacheKey();
    };
    EXPECT_EQ(icon(0, 0), images[0].cacheKey());
    EXPECT_EQ(icon(1, 0), images[3].cacheKey());
    EXPECT_EQ(icon(1, 1), QIcon().cacheKey()) << "only the first shown column";
    // With the time column hidden, column 1 is the first one shown and takes over the image.
    log.SetShowDateColumn(false);
    EXPECT_EQ(icon(1, 1), images[3].cacheKey());
    log.SetShowImages(false);
    EXPECT_EQ(icon(1, 1), QIcon().cacheKey());

    log.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&log));
    // The repaint and then the queued events run before the width is read, so a change made in
    // either counts.
    log.viewport()->repaint();
    QApplication::processEvents();
    EXPECT_GE(log.columnWidth(1), log.fontMetrics().horizontalAdvance(wide));
}

} // namespace

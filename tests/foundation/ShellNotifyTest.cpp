/*
 * Drives a folder watcher with real file operations and compares the notices it reports, in order,
 * with an expected list. The fixture's handler appends each notice to a shared list while the
 * event loop runs. NoticesUntilMarker ends a step: it writes a marker file, waits for that file's
 * notice, returns the others and empties the list for the next step. Changing the folders or the
 * event set closes the watcher, so activation has to come last.
 */
#include "foundation/ShellNotify.h"
#include "foundation/ZoFileUtils.h"

#include "support/EventLoopTestHelpers.h"
#include "FileTestHelpers.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <vector>

#include <sys/stat.h>

// One reported change. The defaulted comparison covers the event and both paths, so comparing two
// vectors of these also checks the order and the number of notices. Path2 is filled for renames
// only and is empty otherwise.
struct TNotice
{
    TShellNotifyEvent Event;
    QString Path1;
    QString Path2;
    bool operator==(const TNotice& aOther) const = default;
};

// Names an event for failure messages. Events that the tests do not expect print as "other".
static const char* EventName(TShellNotifyEvent aEvent)
{
    switch (aEvent) {
    case neAttributes:
        return "neAttributes";
    case neCreate:
        return "neCreate";
    case neDelete:
        return "neDelete";
    case neMkDir:
        return "neMkDir";
    case neRenameFolder:
        return "neRenameFolder";
    case neRenameItem:
        return "neRenameItem";
    case neRmDir:
        return "neRmDir";
    case neUpdateDir:
        return "neUpdateDir";
    case neUpdateItem:
        return "neUpdateItem";
    default:
        return "other";
    }
}

// GoogleTest finds this by argument-dependent lookup when it prints a TNotice, so it has to stay
// in the same namespace as the struct.
static void PrintTo(const TNotice& aNotice, std::ostream* aOut)
{
    *aOut << EventName(aNotice.Event) << "(" << aNotice.Path1.toStdString() << ", "
          << aNotice.Path2.toStdString() << ")";
}

// Uses the plain system rename, which replaces an existing target in one step. A failed ASSERT
// leaves only this helper, and the calling test goes on.
static void RenameOrFail(const QString& aFrom, const QString& aTo)
{
    ASSERT_EQ(std::rename(QFile::encodeName(aFrom).constData(), QFile::encodeName(aTo).constData()),
              0);
}

// A watcher over a fresh folder that records every notice. The tests never wait for
// silence: they end each step with a change that is reported, wait for that one, and then
// look at everything that came before it.
class ShellNotifyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // Expected paths are built from this key form of the root, so that they equal the paths
        // the watcher reports.
        FRoot = MakePathKey(FDir.path());
        FWatcher.SetOnNotify([this](QObject* aSender, TShellNotifyEvent aEvent,
                                    const QString& aPath1, const QString& aPath2) {
            EXPECT_EQ(aSender, &FWatcher);
            FNotices.push_back({aEvent, aPath1, aPath2});
        });
        FWatcher.SetNotifyEvents({}); // everything
        // Setting the list leaves the watcher closed, so this comes before the activation.
        FWatcher.SetPathList({FRoot});
        FWatcher.SetActive(true);
        ASSERT_TRUE(FWatcher.GetActive());
    }

    QString Path(const QString& aName) const { return FRoot + u'/' + aName; }

    // Creates the marker file and waits for its notice; returns what came before it.
    std::vector<TNotice> NoticesUntilMarker()
    {
        // A new number each time keeps this step's notice from being confused with that of an
        // earlier marker.
        const QString marker = Path(QStringLiteral("marker-%1").arg(++FMarkers));
        WriteTestFile(marker, "m");
        // Waits for the update and not the creation: it is the last notice the marker causes, and
        // it also arrives when the event set holds neUpdateItem alone.
        const TNotice expected{neUpdateItem, marker, QString()};
        EXPECT_TRUE(WaitUntil([&] {
            return std::find(FNotices.begin(), FNotices.end(), expected) != FNotices.end();
        }));
        std::vector<TNotice> before;
        for (const TNotice& notice : FNotices) {
            // Drops all notices of markers, including the neCreate that precedes the update waited
            // for.
            if (notice.Path1.contains(u"/marker-"))
                continue;
            before.push_back(notice);
        }
        FNotices.clear();
        return before;
    }

    QTemporaryDir FDir;
    QString FRoot;
    TShellNotify FWatcher;
    std::vector<TNotice> FNotices;
    int FMarkers = 0;
};

TEST_F(ShellNotifyTest, WritesRenamesAndDeletesOfAFile)
{
    const QString a = Path(QStringLiteral("é€😀.html"));
    const QString b = Path(QStringLiteral("b.html"));

    // A new file gives two notices: one when it appears and one when it is closed after writing.
    WriteTestFile(a, "one");
    EXPECT_EQ(NoticesUntilMarker(),
              (std::vector<TNotice>{{neCreate, a, {}}, {neUpdateItem, a, {}}}));

    // Rewritten in place: one notice for the close, however many writes there were.
    {
        QFile file(a);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("two");
        file.flush();
        file.write("three");
    }
    EXPECT_EQ(NoticesUntilMarker(), (std::vector<TNotice>{{neUpdateItem, a, {}}}));

    // A change of mode alone is reported as neAttributes, with no update of the content.
    ASSERT_EQ(::chmod(QFile::encodeName(a).constData(), 0600), 0);
    EXPECT_EQ(NoticesUntilMarker(), (std::vector<TNotice>{{neAttributes, a, {}}}));

    RenameOrFail(a, b);
    // A file rename is followed by an update of the new name, so a handler that looks only at
    // neUpdateItem still learns that this path has new content.
    EXPECT_EQ(NoticesUntilMarker(),
              (std::vector<TNotice>{{neRenameItem, a, b}, {neUpdateItem, b, {}}}));

    ASSERT_TRUE(QFile::remove(b));
    EXPECT_EQ(NoticesUntilMarker(), (std::vector<TNotice>{{neDelete, b, {}}}));
}

TEST_F(ShellNotifyTest, ASaveByRenameIsAChangeOfTheTarget)
{
    const QString target = Path(QStringLiteral("page.html"));
    WriteTestFile(target, "old");
    // Discards the notices caused by the preparation, so the next list holds only those of the
    // save.
    NoticesUntilMarker();

    // Another program: a temporary file renamed over the target.
    const QString temp = Path(QStringLiteral(".page.html.swp"));
    WriteTestFile(temp, "new");
    RenameOrFail(temp, target);
    EXPECT_EQ(NoticesUntilMarker(), (std::vector<TNotice>{{neCreate, temp, {}},
                                                          {neUpdateItem, temp, {}},
                                                          {neRenameItem, temp, target},
                                                          {neUpdateItem, target, {}}}));

    // Our own atomic save does the same, and the target is reported changed exactly once.
    QSaveFile save(target);
    ASSERT_TRUE(save.open(QIODevice::WriteOnly));
    save.write("newer");
    ASSERT_TRUE(save.commit());
    const std::vector<TNotice> notices = NoticesUntilMarker();
    // The name of QSaveFile's temporary file is not known here, so the full list cannot be written
    // down. Only the target's updates are counted.
    EXPECT_EQ(std::count(notices.begin(), notices.end(), TNotice{neUpdateItem, target, {}}), 1);
    EXPECT_EQ(ReadTestFile(target), "newer");
}

TEST_F(ShellNotifyTest, DeleteAndRecreate)
{
    const QString file = Path(QStringLiteral("a.css"));
    WriteTestFile(file, "x");
    NoticesUntilMarker();

    ASSERT_TRUE(QFile::remove(file));
    WriteTestFile(file, "y");
    EXPECT_EQ(NoticesUntilMarker(),
              (std::vector<TNotice>{
                  {neDelete, file, {}}, {neCreate, file, {}}, {neUpdateItem, file, {}}}));
}

TEST_F(ShellNotifyTest, MovesAcrossTheEdgeOfTheWatchedFolders)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString inside = Path(QStringLiteral("a.js"));
    const QString away = outside.filePath(QStringLiteral("a.js"));

    WriteTestFile(away, "x");
    // The watcher sees only the arriving half of this move, so the file is reported as created and
    // then updated, not as renamed.
    RenameOrFail(away, inside);
    EXPECT_EQ(NoticesUntilMarker(),
              (std::vector<TNotice>{{neCreate, inside, {}}, {neUpdateItem, inside, {}}}));

    // Moved out: no second half ever comes, so after a short wait it counts as deleted.
    RenameOrFail(inside, away);
    // No marker is written here, so the delete has to come from the wait running out and not from
    // a later change in the folder.
    EXPECT_TRUE(WaitUntil([&] { return !FNotices.empty(); }));
    EXPECT_EQ(FNotices, (std::vector<TNotice>{{neDelete, inside, {}}}));
    FNotices.clear();

    // Between two watched folders it is one rename.
    FWatcher.SetPathList({FRoot, outside.path()});
    FWatcher.SetActive(true);
    WriteTestFile(inside, "y");
    NoticesUntilMarker();
    RenameOrFail(inside, away);
    EXPECT_EQ(NoticesUntilMarker(), (std::vector<TNotice>{{neRenameItem, inside, MakePathKey(away)},
                                                          {neUpdateItem, MakePathKey(away), {}}}));
}

TEST_F(ShellNotifyTest, Folders)
{
    const QString sub = Path(QStringLiteral("sub"));
    const QString renamed = Path(QStringLiteral("sub2"));
    ASSERT_TRUE(QDir().mkdir(sub));
    // Inside a subfolder nothing is watched.
    WriteTestFile(sub + QStringLiteral("/inner.txt"), "x");
    EXPECT_EQ(NoticesUntilMarker(), (std::vector<TNotice>{{neMkDir, sub, {}}}));

    RenameOrFail(sub, renamed);
    // Unlike a file, a renamed folder brings no neUpdateItem after the rename.
    EXPECT_EQ(NoticesUntilMarker(), (std::vector<TNotice>{{neRenameFolder, sub, renamed}}));

    // The file inside is deleted too, but only the removal of the folder itself is reported.
    ASSERT_TRUE(QDir(renamed).removeRecursively());
    EXPECT_EQ(NoticesUntilMarker(), (std::vector<TNotice>{{neRmDir, renamed, {}}}));
}

TEST_F(ShellNotifyTest, TheEventSetFiltersWhatIsReported)
{
    FWatcher.SetNotifyEvents({neUpdateItem});
    EXPECT_FALSE(FWatcher.GetActive()); // a new set needs a new activation
    FWatcher.SetActive(true);

    const QString a = Path(QStringLiteral("a.txt"));
    WriteTestFile(a, "x");
    ASSERT_TRUE(QDir().mkdir(Path(QStringLiteral("d"))));
    RenameOrFail(a, Path(QStringLiteral("b.txt")));
    // The creation, the new folder and the rename itself are filtered out. The update that follows
    // a rename passes, which is how b.txt still shows up.
    EXPECT_EQ(NoticesUntilMarker(),
              (std::vector<TNotice>{{neUpdateItem, a, {}},
                                    {neUpdateItem, Path(QStringLiteral("b.txt")), {}}}));
}

TEST_F(ShellNotifyTest, AHandlerMayCloseTheWatcherInTheMiddleOfABatch)
{
    int calls = 0;
    // Replaces the recording handler with one that closes the watcher from inside its own
    // callback.
    FWatcher.SetOnNotify([&](QObject*, TShellNotifyEvent, const QString&, const QString&) {
        ++calls;
        FWatcher.SetActive(false);
    });
    // Both files' notices arrive in one read; only the first is delivered.
    WriteTestFile(Path(QStringLiteral("a")), "x");
    WriteTestFile(Path(QStringLiteral("b")), "y");
    EXPECT_TRUE(WaitUntil([&] { return calls > 0; }));
    // The watcher's descriptor is closed (checked below): nothing more can be read from it,
    // and what was read in the batch has run once the loop is settled.
    ASSERT_TRUE(WaitUntilSettled());
    // Each file would give a creation and an update, four notices in all. A count of 1 shows that
    // closing also drops those already read.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(FWatcher.GetActive());
    EXPECT_EQ(FWatcher.Handle(), -1);
}

TEST_F(ShellNotifyTest, DeactivatingStopsTheNoticesAndANewListNeedsANewActivation)
{
    // The list is the same as before, yet setting it still closes the watcher.
    FWatcher.SetPathList({FRoot});
    EXPECT_FALSE(FWatcher.GetActive());
    EXPECT_EQ(FWatcher.Handle(), -1);
    WriteTestFile(Path(QStringLiteral("unseen")), "x");
    EXPECT_TRUE(FNotices.empty());
    // The notices are kept until the marker below arrives: one of "unseen" would show there.

    FWatcher.SetActive(true);
    // The handle is an open descriptor while the watcher is active and -1 while it is closed.
    EXPECT_GE(FWatcher.Handle(), 0);
    const QString seen = Path(QStringLiteral("seen"));
    WriteTestFile(seen, "x");
    EXPECT_EQ(NoticesUntilMarker(),
              (std::vector<TNotice>{{neCreate, seen, {}}, {neUpdateItem, seen, {}}}));
}

TEST(ShellNotify, FoldersThatCannotBeWatchedLeaveItClosed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("file.txt"));
    WriteTestFile(file, "x");

    for (const QString& path : {dir.filePath(QStringLiteral("missing")), file}) {
        TShellNotify watcher;
        // The first folder could be watched. The second path is missing or is a file, and this one
        // failure must leave the whole watcher closed, with no descriptor left open.
        watcher.SetPathList({dir.path(), path});
        EXPECT_THROW(watcher.SetActive(true), EZoFileError) << qPrintable(path);
        EXPECT_FALSE(watcher.GetActive());
        EXPECT_EQ(watcher.Handle(), -1);
    }

    // Without folders it is active and reports nothing.
    TShellNotify idle;
    idle.SetActive(true);
    EXPECT_TRUE(idle.GetActive());
    // The default set lacks neUpdateItem and neAttributes, which is why the fixture passes an
    // empty set to receive everything.
    EXPECT_EQ(idle.GetNotifyEvents(), (TShellNotifyEvents{neCreate, neDelete, neMkDir,
                                                          neRenameFolder, neRenameItem, neRmDir}));
}

TEST_F(ShellNotifyTest, FoldersAreAddedAndRemovedWithoutDroppingOtherNotices)
{
    const QString sub = Path(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(sub));
    NoticesUntilMarker();

    // Read by nobody yet when the folder is added: the open descriptor keeps it.
    const QString early = Path(QStringLiteral("early.html"));
    WriteTestFile(early, "e");
    // Unlike SetPathList, this keeps the watcher active, so no second activation follows and the
    // waiting notices of early.html are still delivered first.
    ASSERT_TRUE(FWatcher.AddPath(sub));
    EXPECT_TRUE(FWatcher.GetActive());
    const QString inside = sub + QStringLiteral("/in.html");
    WriteTestFile(inside, "i");
    EXPECT_EQ(NoticesUntilMarker(),
              (std::vector<TNotice>{{neCreate, early, {}},
                                    {neUpdateItem, early, {}},
                                    {neCreate, inside, {}},
                                    {neUpdateItem, inside, {}}}));
    EXPECT_TRUE(FWatcher.GetPathList().contains(sub));
    // A folder that cannot be added gives false here, where SetActive would throw.
    EXPECT_FALSE(FWatcher.AddPath(Path(QStringLiteral("missing"))));

    FWatcher.RemovePath(sub);
    EXPECT_FALSE(FWatcher.GetPathList().contains(sub));
    WriteTestFile(sub + QStringLiteral("/after.html"), "a");
    // The marker's arrival proves that the watcher is still active after the removal, and the
    // empty list that the removed folder is no longer watched.
    EXPECT_EQ(NoticesUntilMarker(), std::vector<TNotice>{});
}

/*
 * Walks a small real folder tree and checks which entries the directory enumeration yields, in
 * what order and with what details. SetUp builds the tree anew for each test, and Collect turns a
 * walk into a map by relative name, so most tests compare sorted names and do not depend on the
 * order the file system lists them. The tests on order and early stopping loop over the walk
 * directly, since a map would hide both.
 */
#include "foundation/FileSysEnum.h"

#include "FileTestHelpers.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

// root/
//   a.txt (3 bytes)   .hidden   readonly.txt (mode 0444)   link-to-a -> a.txt
//   sub/ x.txt, deeper/ y.txt, up -> ..     link-to-sub -> sub
//   é€😀/ 😀.txt
class FileSysEnumTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        WriteTestFile(Path("a.txt"), "abc");
        WriteTestFile(Path(".hidden"));
        WriteTestFile(Path("readonly.txt"));
        // The mode is set after the file is written, because a file with mode 0444 could not be
        // opened for writing by an ordinary user.
        ASSERT_EQ(::chmod(QFile::encodeName(Path("readonly.txt")).constData(), 0444), 0);
        WriteTestFile(Path("sub/x.txt"));
        WriteTestFile(Path("sub/deeper/y.txt"));
        WriteTestFile(Path(U("é€😀/😀.txt")), "12345");
        // A relative link target is resolved from the folder that holds the link, so "a.txt" means
        // the file beside it and ".." in sub/up means the root.
        MakeTestSymlink("a.txt", Path("link-to-a"));
        MakeTestSymlink("sub", Path("link-to-sub"));
        MakeTestSymlink("..", Path("sub/up")); // a cycle, if links were followed
    }

    QString Path(const QString& aRelative) const { return FDir.filePath(aRelative); }

    static QMap<QString, TFileSystemEntry> Collect(const QString& aFolder, bool aRecursive)
    {
        QMap<QString, TFileSystemEntry> entries;
        for (const TFileSystemEntry& entry : EnumerateDirectory(aFolder, aRecursive)) {
            // Inserting into the map would silently replace an earlier entry of the same name, so
            // duplicates are caught before that.
            EXPECT_FALSE(entries.contains(entry.FName)) << qPrintable(entry.FName);
            entries.insert(entry.FName, entry);
        }
        return entries;
    }

    QTemporaryDir FDir;
};

TEST_F(FileSysEnumTest, RecursiveWalkYieldsEveryEntryOnceWithoutFollowingLinks)
{
    // Written in the map's key order, which compares UTF-16 code units: "." sorts before letters,
    // "sub" before "sub/deeper", and "é" after all ASCII names. Nothing below link-to-sub or
    // sub/up is listed, since links are not entered.
    const QStringList expected = {".hidden",      "a.txt",     "link-to-a",  "link-to-sub",
                                  "readonly.txt", "sub",       "sub/deeper", "sub/deeper/y.txt",
                                  "sub/up",       "sub/x.txt", U("é€😀"),     U("é€😀/😀.txt")};
    EXPECT_EQ(Collect(FDir.path(), true).keys(), expected);
}

TEST_F(FileSysEnumTest, NonRecursiveWalkStaysInTheFolder)
{
    const QStringList expected = {".hidden",      "a.txt", "link-to-a", "link-to-sub",
                                  "readonly.txt", "sub",   U("é€😀")};
    EXPECT_EQ(Collect(FDir.path(), false).keys(), expected);
}

TEST_F(FileSysEnumTest, FoldersComeBeforeTheirContents)
{
    QStringList order;
    for (const TFileSystemEntry& entry : EnumerateDirectory(FDir.path(), true))
        order << entry.FName;
    for (qsizetype k = 0; k < order.size(); ++k) {
        const qsizetype slash = order[k].lastIndexOf(u'/');
        if (slash < 0)
            continue;
        // For "sub/deeper/y.txt" the last slash is at 10, so the parent looked up is "sub/deeper".
        // It must be found, and at a smaller index than the entry. Top-level names have no slash
        // and were skipped above.
        const qsizetype parentAt = order.indexOf(order[k].left(slash));
        EXPECT_GE(parentAt, 0) << qPrintable(order[k]);
        EXPECT_LT(parentAt, k) << qPrintable(order[k]);
        // Pre-order: everything between the folder and this entry lies inside the folder.
        for (qsizetype m = parentAt + 1; m < k; ++m)
            EXPECT_TRUE(order[m].startsWith(order[parentAt] + u'/')) << qPrintable(order[m]);
    }
}

TEST_F(FileSysEnumTest, EntriesCarryPathsSizesAndAttributes)
{
    const auto entries = Collect(FDir.path() + u'/', true); // a trailing "/" changes nothing
    struct TCase
    {
        QString Name;
        qint64 Size;
        quint32 Attr;
    };
    // Size and kind are those of a link's target: link-to-a has the 3 bytes of a.txt, and a link
    // to a folder carries both faSymLink and faDirectory. Folders report size 0.
    const TCase cases[] = {
        {"a.txt", 3, 0},
        {".hidden", 0, faHidden},
        {"readonly.txt", 0, faReadOnly},
        {"sub", 0, faDirectory},
        {"sub/deeper/y.txt", 0, 0},
        {"link-to-a", 3, faSymLink},
        {"link-to-sub", 0, faSymLink | faDirectory},
        {"sub/up", 0, faSymLink | faDirectory},
        {U("é€😀/😀.txt"), 5, 0},
    };
    for (const TCase& c : cases) {
        ASSERT_TRUE(entries.contains(c.Name)) << qPrintable(c.Name);
        const TFileSystemEntry& entry = entries[c.Name];
        EXPECT_EQ(entry.FFullPath, FDir.path() + u'/' + c.Name);
        EXPECT_EQ(entry.FSize, c.Size) << qPrintable(c.Name);
        EXPECT_EQ(entry.FAttr, c.Attr) << qPrintable(c.Name);
    }
    // One matching bit is enough: link-to-sub is a folder but not read-only, and the answer is
    // still true. a.txt has neither bit asked for.
    EXPECT_TRUE(FileEntryHasAttr(entries["link-to-sub"], faDirectory | faReadOnly));
    EXPECT_FALSE(FileEntryHasAttr(entries["a.txt"], faDirectory | faHidden));
}

// A walk that asks for kinds only yields the same entries with the same kinds, links
// included (a link to a folder still reads as a folder and is still not entered), and
// leaves out what only a stat of each entry tells.
TEST_F(FileSysEnumTest, AKindOnlyWalkKeepsEntriesAndKindsButNoSizesOrPermissions)
{
    for (const bool recursive : {true, false}) {
        const auto full = Collect(FDir.path(), recursive);
        QMap<QString, TFileSystemEntry> kinds;
        for (const TFileSystemEntry& entry :
             EnumerateDirectory(FDir.path(), recursive, TEntryDetails::KindOnly))
            kinds.insert(entry.FName, entry);
        ASSERT_EQ(kinds.keys(), full.keys());
        for (const QString& name : full.keys()) {
            EXPECT_EQ(kinds[name].FFullPath, full[name].FFullPath);
            // The read-only bit comes from the permissions, so it is masked out of the full walk's
            // value. Hidden, folder and link bits must agree in both walks.
            EXPECT_EQ(kinds[name].FAttr, full[name].FAttr & ~faReadOnly) << qPrintable(name);
            EXPECT_EQ(kinds[name].FSize, 0) << qPrintable(name);
        }
    }
}

TEST_F(FileSysEnumTest, SizesBeyondFourGigabytes)
{
    QFile sparse(Path("big.bin"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // 5 GiB + 7 is 5368709127. Cut to 32 bits it would read 1073741831, so a lost high part shows
    // up in the comparison.
    const qint64 size = (qint64(5) << 30) + 7;
    // Growing the file this way writes no data, so where holes are supported it takes hardly any
    // disk space.
    if (!sparse.resize(size))
        GTEST_SKIP() << "the temporary folder holds no sparse files";
    sparse.close();
    EXPECT_EQ(Collect(FDir.path(), false)["big.bin"].FSize, size);
}

TEST_F(FileSysEnumTest, EachLoopStartsAFreshWalk)
{
    // One walk object serves both loops. Each must count x.txt, deeper and up, so the second would
    // give 0 if the position were kept in the object.
    const TDirectoryEnum walk = EnumerateDirectory(Path("sub"), false);
    int first = 0;
    for ([[maybe_unused]] const TFileSystemEntry& entry : walk)
        ++first;
    int second = 0;
    for ([[maybe_unused]] const TFileSystemEntry& entry : walk)
        ++second;
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 3);
}

TEST_F(FileSysEnumTest, MissingOrEmptyFoldersYieldNothing)
{
    EXPECT_TRUE(Collect(Path("missing"), true).isEmpty());
    // A path that names a file is treated like a missing folder: the walk is empty and nothing is
    // thrown.
    EXPECT_TRUE(Collect(Path("a.txt"), true).isEmpty());
    EXPECT_TRUE(Collect("", true).isEmpty());
    ASSERT_TRUE(QDir().mkpath(Path("empty")));
    EXPECT_TRUE(Collect(Path("empty"), true).isEmpty());
}

static qsizetype OpenDescriptorCount()
{
    // Listing the folder may itself open a descriptor, but it does so in each call alike, so only
    // the difference between two counts has a meaning.
    return QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
}

TEST_F(FileSysEnumTest, StoppingEarlyClosesEveryOpenListing)
{
    const qsizetype before = OpenDescriptorCount();
    int seen = 0;
    // The walk and its iterators live only as long as this loop. Leaving it by break destroys
    // them, and that must close the listings of the subfolder and of its parents.
    for (const TFileSystemEntry& entry : EnumerateDirectory(FDir.path(), true)) {
        if (entry.FName.contains(u'/')) { // inside a subfolder: listings are open
            ++seen;
            break;
        }
    }
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(OpenDescriptorCount(), before);
}

// The routines of ZoFileUtils that look at or change the disk.
#include "foundation/ZoFileUtils.h"

#include "FileTestHelpers.h"
#include "support/EventLoopTestHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

// Runs the disk routines against a real temporary folder, then checks both what they returned and
// what they left on disk. gtest builds a new fixture for each TEST_F, so each of those tests
// starts in an empty folder of its own that goes away with the fixture. A test lays out files,
// folders and links under Path(), calls the routine and compares contents, permissions or a
// Listing() with what it expects. The XDG test at the end makes its own temporary home instead,
// because it redirects environment variables.
class ZoFileUtilsDisk : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test works with paths built
    // on a folder that could not be created.
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QString Path(const QString& aRelative) const { return FDir.filePath(aRelative); }
    QStringList Listing(const QString& aFolder) const
    {
        // Hidden is needed to notice a leftover dot file, and System to list dangling links and
        // FIFOs. Sorting by name lets two listings be compared directly.
        return QDir(aFolder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir FDir;
};

// A fixed probe name could be a file of the user's: it must survive the test untouched,
// and no probe may be left behind.
TEST_F(ZoFileUtilsDisk, CanWriteToFolderNeverTouchesExistingFiles)
{
    WriteTestFile(Path("____tmp____.txt"), "the user's own notes");
    const QStringList before = Listing(FDir.path());

    EXPECT_TRUE(CanWriteToFolder(FDir.path()));

    EXPECT_EQ(Listing(FDir.path()), before);
    // The listing holds names only, so a file emptied or rewritten under its old name shows up
    // only here.
    EXPECT_EQ(ReadTestFile(Path("____tmp____.txt")), "the user's own notes");
}

// An exception would fail the test just as a wrong answer does. The empty name must not be taken
// as the current folder, which is how QDir reads it.
TEST_F(ZoFileUtilsDisk, CanWriteToFolderAnswersFalseWithoutRaising)
{
    WriteTestFile(Path("file.txt"));
    EXPECT_FALSE(CanWriteToFolder(Path("missing")));
    EXPECT_FALSE(CanWriteToFolder(Path("file.txt")));
    EXPECT_FALSE(CanWriteToFolder(""));
    ASSERT_TRUE(QDir().mkpath(Path(U("é€😀"))));
    EXPECT_TRUE(CanWriteToFolder(Path(U("é€😀/"))));
}

TEST_F(ZoFileUtilsDisk, CanWriteToFolderDetectsAReadOnlyFolder)
{
    // Root bypasses the permission bits, so the chmod below would not make the folder unwritable.
    if (RunningAsRoot())
        GTEST_SKIP() << "root may write into any folder";
    const QString folder = Path("locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // EXPECT, not ASSERT: the test goes on after a failure, so the write permission is still
    // restored.
    EXPECT_FALSE(CanWriteToFolder(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

// Links are followed: a link to a file counts as a file, a link to a folder as a folder, and a
// dangling link as neither.
TEST_F(ZoFileUtilsDisk, ExistingFileAndDirectory)
{
    WriteTestFile(Path(U("é€😀/a.html")));
    MakeTestSymlink(Path(U("é€😀/a.html")), Path("link-to-file"));
    MakeTestSymlink(Path(U("é€😀")), Path("link-to-dir"));
    MakeTestSymlink(Path("nowhere"), Path("dangling"));

    struct TCase
    {
        QString Path;
        bool File;
        bool Dir;
    };
    const TCase cases[] = {
        {Path(U("é€😀/a.html")), true, false}, {Path(U("é€😀")), false, true},
        {Path(U("é€😀/")), false, true},       {Path("link-to-file"), true, false},
        {Path("link-to-dir"), false, true},   {Path("dangling"), false, false},
        {Path("missing"), false, false},      {"", false, false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(IsExistingFile(c.Path), c.File) << qPrintable(c.Path);
        EXPECT_EQ(IsExistingDirectory(c.Path), c.Dir) << qPrintable(c.Path);
    }
}

TEST_F(ZoFileUtilsDisk, IsFileReadOnly)
{
    WriteTestFile(Path(U("é€😀.html")));
    EXPECT_FALSE(IsFileReadOnly(Path(U("é€😀.html"))));
    EXPECT_TRUE(IsFileReadOnly(Path("missing.html"))); // cannot be examined: read-only
    EXPECT_TRUE(IsFileReadOnly(""));
}

TEST_F(ZoFileUtilsDisk, IsFileReadOnlyHonoursPermissions)
{
    if (RunningAsRoot())
        GTEST_SKIP() << "root may write any file";
    WriteTestFile(Path("ro.html"));
    ASSERT_EQ(::chmod(QFile::encodeName(Path("ro.html")).constData(), 0444), 0);
    EXPECT_TRUE(IsFileReadOnly(Path("ro.html")));
}

TEST_F(ZoFileUtilsDisk, GetFileVersionString)
{
    // The application version is shared by the whole process, so it is put back before other tests
    // can see the change.
    const QString saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("1.2.3.4");
    EXPECT_EQ(GetFileVersionString(""), "1.2.3.4");
    QCoreApplication::setApplicationVersion(saved);

    WriteTestFile(Path("a.bin"));
    // The file exists but is empty, so the exception comes from the lack of version information,
    // not from a missing file.
    EXPECT_THROW(GetFileVersionString(Path("a.bin")), EZoFileError);
}

TEST_F(ZoFileUtilsDisk, GetFileModifiedTime)
{
    WriteTestFile(Path(U("é€😀.css")));
    // Whole seconds, so the comparison also holds on a file system that stores no finer times.
    const QDateTime stamp(QDate(2021, 3, 4), QTime(5, 6, 7));
    {
        // The inner scope closes the file before its time is read back. ReadWrite gives
        // setFileTime a writable handle without truncating the file.
        QFile file(Path(U("é€😀.css")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(GetFileModifiedTime(Path(U("é€😀.css"))), stamp);

    const QDateTime missing = GetFileModifiedTime(Path("missing.css"));
    EXPECT_FALSE(missing.isValid());
    EXPECT_LT(missing, stamp); // a missing file is never "newer"
}

// The number goes before the extension, has three digits and starts at 002. With page.html and
// page-002.html taken the answer is page-003.html, while a free name comes back unchanged.
TEST_F(ZoFileUtilsDisk, MakeUniqueFileName)
{
    WriteTestFile(Path("page.html"));
    WriteTestFile(Path("page-002.html"));
    EXPECT_EQ(MakeUniqueFileName(Path("page.html")), Path("page-003.html"));
    EXPECT_EQ(MakeUniqueFileName(Path("new.html")), Path("new.html"));

    // The only dot is in the folder's name, so README has no extension and the number goes at the
    // very end.
    WriteTestFile(Path(U("é€😀.d/README")));
    EXPECT_EQ(MakeUniqueFileName(Path(U("é€😀.d/README"))), Path(U("é€😀.d/README-002")));

    // A dangling symlink still blocks the name: writing there would follow the link.
    MakeTestSymlink(Path("nowhere"), Path("style.css"));
    EXPECT_EQ(MakeUniqueFileName(Path("style.css")), Path("style-002.css"));
}

TEST_F(ZoFileUtilsDisk, MakeUniqueDirName)
{
    ASSERT_TRUE(QDir().mkpath(Path(U("site-é€😀"))));
    ASSERT_TRUE(QDir().mkpath(Path(U("site-é€😀-002"))));
    // The trailing slash is dropped before the number is added; otherwise the number would name
    // something inside the folder.
    EXPECT_EQ(MakeUniqueDirName(Path(U("site-é€😀/"))), Path(U("site-é€😀-003")));
    EXPECT_EQ(MakeUniqueDirName(Path("other")), Path("other"));
}

TEST_F(ZoFileUtilsDisk, CopyWithShellCopiesAFile)
{
    WriteTestFile(Path(U("é€😀.html")), "<p>x</p>");
    // Under the common umask 022 a new file gets 0644, so 0640 reveals a copy that does not carry
    // the permissions over.
    ASSERT_EQ(::chmod(QFile::encodeName(Path(U("é€😀.html"))).constData(), 0640), 0);

    EXPECT_TRUE(CopyWithShell(Path(U("é€😀.html")), Path("copy.html")));
    EXPECT_EQ(ReadTestFile(Path("copy.html")), "<p>x</p>");
    EXPECT_EQ(QFile::permissions(Path("copy.html")), QFile::permissions(Path(U("é€😀.html"))));
}

TEST_F(ZoFileUtilsDisk, CopyWithShellNeverOverwrites)
{
    WriteTestFile(Path("a.html"), "new");
    WriteTestFile(Path("b.html"), "keep me");
    EXPECT_FALSE(CopyWithShell(Path("a.html"), Path("b.html")));
    EXPECT_EQ(ReadTestFile(Path("b.html")), "keep me");

    // A folder onto an existing folder: nothing is merged into it.
    WriteTestFile(Path("src/x.txt"), "x");
    WriteTestFile(Path("dst/y.txt"), "y");
    EXPECT_FALSE(CopyWithShell(Path("src"), Path("dst")));
    EXPECT_EQ(Listing(Path("dst")), QStringList{"y.txt"});

    // Not even through a dangling symlink.
    MakeTestSymlink(Path("target-of-link"), Path("link"));
    // An ordinary existence test follows the link and finds nothing there, so the link itself has
    // to be noticed. The next check would see a file created at its target.
    EXPECT_FALSE(CopyWithShell(Path("a.html"), Path("link")));
    EXPECT_FALSE(QFile::exists(Path("target-of-link")));
}

TEST_F(ZoFileUtilsDisk, CopyWithShellCopiesAFolderTree)
{
    WriteTestFile(Path(U("site/é€😀/😀.css")), "body{}");
    WriteTestFile(Path("site/index.html"), "<html>");
    ASSERT_TRUE(QDir().mkpath(Path("site/empty")));
    // Both links hold relative text, so the copied ones must resolve inside the copy and not back
    // in the source.
    MakeTestSymlink("index.html", Path("site/alias.html"));
    MakeTestSymlink("..", Path("site/up")); // followed, it would copy forever

    ASSERT_TRUE(CopyWithShell(Path("site"), Path("site-002")));

    // This compares the top level only; the checks below look at the nested file, the empty folder
    // and the links.
    EXPECT_EQ(Listing(Path("site-002")), Listing(Path("site")));
    EXPECT_EQ(ReadTestFile(Path(U("site-002/é€😀/😀.css"))), "body{}");
    EXPECT_TRUE(IsExistingDirectory(Path("site-002/empty")));
    EXPECT_EQ(QFileInfo(Path("site-002/alias.html")).symLinkTarget(), Path("site-002/index.html"));
    EXPECT_TRUE(QFileInfo(Path("site-002/up")).isSymLink());
}

TEST_F(ZoFileUtilsDisk, CopyWithShellRefusesImpossibleCopies)
{
    WriteTestFile(Path("site/a.html"));
    // The destination lies inside the source, so a recursive copy could meet its own output. It
    // must be refused before the folder is made.
    EXPECT_FALSE(CopyWithShell(Path("site"), Path("site/inner-copy")));
    EXPECT_FALSE(QFile::exists(Path("site/inner-copy")));
    EXPECT_FALSE(CopyWithShell(Path("missing"), Path("copy")));
    EXPECT_FALSE(CopyWithShell("", Path("copy")));
    EXPECT_FALSE(CopyWithShell(Path("site/a.html"), ""));
    EXPECT_FALSE(QFile::exists(Path("copy")));
}

// The copy's own paths grow longer than the system allows deep inside the tree, so the
// copy fails after it has begun; what it made must go again.
TEST_F(ZoFileUtilsDisk, CopyWithShellRemovesAHalfDoneCopy)
{
    // The source stays below PATH_MAX (4096), its copy under a 255-character name cannot.
    QString deep = Path("s");
    // Each pass adds 201 bytes, so the loop ends between 3850 and 4050, and "/f.txt" brings the
    // source to 4056 at most. In the copy "s" becomes 255 characters, 254 more, which makes at
    // least 4104 for the deepest folder alone.
    for (char16_t k = 0; QFile::encodeName(deep).size() < 3850; ++k)
        deep += u'/' + QString(200, QChar(u'a' + k));
    // A short path near the top gives the copy something it is able to create.
    WriteTestFile(Path("s/first.html"), "a");
    WriteTestFile(deep + "/f.txt", "z");

    // 255 bytes is the usual limit for one name on Linux, so the destination folder itself can
    // still be made.
    const QString dest = Path(QString(255, u'c'));
    EXPECT_FALSE(CopyWithShell(Path("s"), dest));
    EXPECT_FALSE(QFileInfo::exists(dest));
}

TEST_F(ZoFileUtilsDisk, ReadFileToBytes)
{
    QByteArray content;
    // 7 and 256 share no factor, so all 256 values occur before the pattern repeats: 0, 7 and so
    // on to 252, then 259, which wraps to 3.
    for (int k = 0; k < 200000; ++k) // several read chunks, every byte value
        content.append(char(k * 7));
    WriteTestFile(Path(U("é€😀.bin")), content);
    EXPECT_EQ(ReadFileToBytes(Path(U("é€😀.bin"))), content);

    WriteTestFile(Path("empty.txt"));
    EXPECT_TRUE(ReadFileToBytes(Path("empty.txt")).isEmpty());

    MakeTestSymlink(Path(U("é€😀.bin")), Path("link.bin"));
    EXPECT_EQ(ReadFileToBytes(Path("link.bin")), content);
}

// Gives the message of the EZoFileError that reading raises, or an empty string if reading
// succeeds. Other exceptions pass through and fail the calling test.
static QString ReadError(const QString& aFileName)
{
    try {
        ReadFileToBytes(aFileName);
    } catch (const EZoFileError& e) {
        return e.Message();
    }
    return QString();
}

TEST_F(ZoFileUtilsDisk, ReadFileToBytesReportsAMissingFile)
{
    const QString missing = Path(U("é€😀-missing.html"));
    EXPECT_EQ(ReadError(missing), "File \"" + missing + "\" does not exist.");
    ASSERT_TRUE(QDir().mkpath(Path("folder")));
    EXPECT_EQ(ReadError(Path("folder")), "File \"" + Path("folder") + "\" does not exist.");
    WriteTestFile(Path("plain"));
    // Here a plain file stands where a folder is needed. The system reports that differently from
    // a missing name, but the message must be the same.
    EXPECT_EQ(ReadError(Path("plain/below")),
              "File \"" + Path("plain/below") + "\" does not exist.");
}

// Opening a FIFO for reading waits for a writer: a reader that did so would hang here.
TEST_F(ZoFileUtilsDisk, ReadFileToBytesRefusesAFifo)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe")).constData(), 0600), 0);
    const QString error = ReadError(Path("pipe"));
    EXPECT_FALSE(error.isEmpty());
    // The pipe does exist, so the refusal must not claim that it is missing.
    EXPECT_FALSE(error.contains("does not exist")) << qPrintable(error);
}

TEST(ZoFileUtilsFolders, SpecialFoldersFollowTheXdgFolders)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QString config;
    QString data;
    {
        const TScopedEnv dataHome("XDG_DATA_HOME", QFile::encodeName(home.filePath(U("data-é€😀"))));
        const TScopedEnv configHome("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
        // Both paths are fetched while the variables are set and kept in strings declared outside
        // the block, so the checks can run after the scope ends.
        config = GetSpecialFolderPath(QStandardPaths::GenericConfigLocation);
        data = GetCommonAppDataFolder();
    }

    EXPECT_EQ(config, home.filePath("config"));
    // The added slash demands a folder below the data home, not the data home itself or a
    // neighbour whose name merely starts the same.
    EXPECT_TRUE(data.startsWith(home.filePath(U("data-é€😀")) + u'/')) << qPrintable(data);
    EXPECT_TRUE(IsExistingDirectory(data)); // created on demand
    EXPECT_TRUE(CanWriteToFolder(data));
}

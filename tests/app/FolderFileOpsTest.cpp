/*
 * Checks rename, create, import, duplicate and delete operations on real files in a temporary
 * folder. The fixture keeps a work folder and a trash side by side there and points XDG_DATA_HOME
 * at the latter before a test body runs, so deletions land where the test can read them. Refusals
 * are mostly proved by taking a snapshot of the work folder before the call and comparing it
 * afterwards, successes by the returned path and the file contents. Names with spaces, newlines, a
 * leading dash or bytes that are not UTF-8 run through several tests, which is why some steps use
 * C file calls on raw bytes instead of Qt paths.
 */
#include "app/FolderFileOps.h"

#include "foundation/FileTestHelpers.h"
#include "foundation/ZoTrash.h"

#include "support/TestText.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include <sys/stat.h>

namespace {

// Every entry below aFolder as raw relative paths ("d/" for folders) with file contents,
// so that a failed operation can be shown to have changed nothing at all.
std::set<std::string> Snapshot(const QString& aFolder)
{
    namespace fs = std::filesystem;
    // Directory iteration has no fixed order. The sorted set makes two snapshots of the same tree
    // compare equal anyway.
    std::set<std::string> entries;
    const fs::path root(QFile::encodeName(aFolder).toStdString());
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // The native string keeps the name's bytes as they are on disk. A file a.html holding "x"
        // becomes "a.html=x", an empty folder d becomes "d/".
        std::string rel = entry.path().lexically_relative(root).native();
        if (entry.is_directory())
            entries.insert(rel + "/");
        else
            entries.insert(rel + "=" +
                           ReadTestFile(QFile::decodeName(entry.path().c_str())).toStdString());
    }
    return entries;
}

// Each test gets its own folder and its own trash (XDG_DATA_HOME inside the temporary
// folder, on the same file system).
class FolderFileOpsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Value and presence are saved separately, because qgetenv returns an empty array both for
        // an unset variable and for one set to nothing.
        FOldDataHome = qgetenv("XDG_DATA_HOME");
        FHadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(FDir.path() + S("/data")));
        // The work folder is a sibling of the data folder, so trashed files never show up in a
        // snapshot of the work folder.
        QDir().mkpath(Work());
    }
    // The environment belongs to the whole process, so without this later tests would inherit a
    // data folder that is already deleted.
    void TearDown() override
    {
        if (FHadDataHome)
            qputenv("XDG_DATA_HOME", FOldDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    QString Work() const { return FDir.path() + S("/work"); }
    // Joins the parts without cleaning the path, so a trailing slash in aRel survives.
    QString W(const QString& aRel) const { return Work() + u'/' + aRel; }
    QString Trash() const { return FDir.path() + S("/data/Trash"); }

    QTemporaryDir FDir;
    QByteArray FOldDataHome;
    bool FHadDataHome = false;
};

} // namespace

TEST_F(FolderFileOpsTest, RenameTable)
{
    struct TRow
    {
        const char* Files; // ";"-separated, "d/" for a folder
        const char* From;
        const char* NewName;
        bool Ok;
        // Read only for rows with Ok set; refused rows leave it empty.
        const char* Gone; // what no longer exists after a rename that worked
    };
    const TRow rows[] = {
        {"index.html", "index.html", "home.html", true, "index.html"},
        // Case-only renames are renames of their own on a file system that keeps case.
        {"index.html", "index.html", "Index.html", true, "index.html"},
        {"a.html;A.html", "a.html", "A.html", false, ""},
        {"a.html;b.html", "a.html", "b.html", false, ""},
        // rename(2) would silently replace an empty folder.
        {"d/;e/", "d", "e", false, ""},
        {"d/;e.html", "d", "e.html", false, ""},
        {"a.html", "a.html", "", false, ""},
        {"a.html", "a.html", ".", false, ""},
        {"a.html", "a.html", "..", false, ""},
        {"a.html", "a.html", "../x.html", false, ""},
        {"a.html", "a.html", "x/y.html", false, ""},
        {"a.html", "missing.html", "b.html", false, ""},
        {"a.html", "a.html", "with space.html", true, "a.html"},
        {"a.html", "a.html", "é.html", true, "a.html"},
        {"a.html", "a.html", "new\nline.html", true, "a.html"},
        {"a.html", "a.html", "-rf.html", true, "a.html"},
        {"d/;d/x.html", "d", "renamed", true, "d"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(std::string(row.From) + " -> " + row.NewName);
        // The rows share one work folder, so leftovers of the previous row would cause false
        // clashes.
        QDir(Work()).removeRecursively();
        QDir().mkpath(Work());
        // Each file holds its own listed name as content. If a.html replaced b.html, the snapshot
        // would show "b.html=a.html" instead of "b.html=b.html".
        for (const QString& file : S(row.Files).split(u';'))
            if (file.endsWith(u'/'))
                QDir().mkpath(W(file));
            else
                WriteTestFile(W(file), file.toUtf8());
        const auto before = Snapshot(Work());
        const TFolderOpResult result = TFolderFileOps::Rename(W(S(row.From)), S(row.NewName));
        EXPECT_EQ(result.Ok, row.Ok) << qPrintable(result.Error);
        // A refusal must give a reason and leave names and contents as they were. The checks after
        // this block apply to successful renames only.
        if (!row.Ok) {
            EXPECT_FALSE(result.Error.isEmpty());
            EXPECT_EQ(Snapshot(Work()), before);
            continue;
        }
        EXPECT_EQ(result.Path, W(S(row.NewName)));
        EXPECT_TRUE(QFileInfo::exists(result.Path));
        EXPECT_FALSE(QFileInfo::exists(W(S(row.Gone))));
        // The names differ after a rename, so only the number of entries is compared: a copy left
        // behind would raise it, a lost child would lower it. For "d/;d/x.html" it stays at 2.
        EXPECT_EQ(Snapshot(Work()).size(), before.size());
    }
}

TEST_F(FolderFileOpsTest, CheckRenameAgreesWithRenameWithoutTouchingTheDisk)
{
    WriteTestFile(W(S("a.html")));
    WriteTestFile(W(S("b.html")));
    const auto before = Snapshot(Work());
    EXPECT_FALSE(TFolderFileOps::CheckRename(W(S("a.html")), S("b.html")).Ok);
    EXPECT_TRUE(TFolderFileOps::CheckRename(W(S("a.html")), S("c.html")).Ok);
    // Keeping the current name is not a clash with itself: the check succeeds and returns the
    // unchanged path.
    const TFolderOpResult same = TFolderFileOps::CheckRename(W(S("a.html")), S("a.html"));
    EXPECT_TRUE(same.Ok);
    EXPECT_EQ(same.Path, W(S("a.html")));
    EXPECT_EQ(Snapshot(Work()), before);
}

TEST_F(FolderFileOpsTest, NewFilesFromATemplateAreUniqueExclusiveAndWritable)
{
    const QString tpl = FDir.path() + S("/Default.html");
    WriteTestFile(tpl, "<p>template</p>");
    // The template is made read-only so that a copy taking over its permissions would be caught by
    // the owner write check below.
    ASSERT_EQ(::chmod(QFile::encodeName(tpl).constData(), 0444), 0);

    const TFolderOpResult first = TFolderFileOps::NewFileFromTemplate(Work(), ltHtml, tpl);
    // The first call has taken the plain name, so this one must get the number, placed before the
    // extension.
    const TFolderOpResult second = TFolderFileOps::NewFileFromTemplate(Work(), ltHtml, tpl);
    ASSERT_TRUE(first.Ok) << qPrintable(first.Error);
    ASSERT_TRUE(second.Ok) << qPrintable(second.Error);
    EXPECT_EQ(first.Path, W(S("New html File.html")));
    EXPECT_EQ(second.Path, W(S("New html File-002.html")));
    EXPECT_EQ(ReadTestFile(second.Path), QByteArray("<p>template</p>"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(first.Path).constData(), &st), 0);
    // The mode bit is tested rather than an attempt to write, since a process run as root can
    // write without it.
    EXPECT_TRUE(st.st_mode & S_IWUSR);
    EXPECT_EQ(TFolderFileOps::NewFileName(ltCss), S("New css File.css"));
    EXPECT_EQ(TFolderFileOps::NewFileName(ltJs), S("New js File.js"));

    // A missing template makes nothing.
    const auto before = Snapshot(Work());
    EXPECT_FALSE(TFolderFileOps::NewFileFromTemplate(Work(), ltCss, S("/nonexistent/x.css")).Ok);
    EXPECT_EQ(Snapshot(Work()), before);

    // An existing file is never replaced by an exclusive creation.
    const TFolderOpResult clash = TFolderFileOps::CreateFileExclusively(first.Path, "new");
    EXPECT_FALSE(clash.Ok);
    EXPECT_EQ(ReadTestFile(first.Path), QByteArray("<p>template</p>"));
}

TEST_F(FolderFileOpsTest, NewFolderImportAndDuplicateRefuseClashes)
{
    WriteTestFile(W(S("sub/page.html")), "mine");
    const QString outside = FDir.path() + S("/page.html");
    WriteTestFile(outside, "theirs");

    EXPECT_EQ(TFolderFileOps::NewFolder(Work(), S("sub")).Error,
              S("A folder with the same name already exists!"));
    // A new folder's name must be a single path component; a separator or ".." would lead out of
    // the given parent.
    EXPECT_FALSE(TFolderFileOps::NewFolder(Work(), S("sub/page.html")).Ok);
    EXPECT_FALSE(TFolderFileOps::NewFolder(Work(), S("..")).Ok);
    WriteTestFile(W(S("file")));
    // A plain file blocks the name just as a folder does.
    EXPECT_FALSE(TFolderFileOps::NewFolder(Work(), S("file")).Ok);
    const TFolderOpResult made = TFolderFileOps::NewFolder(Work(), S("new é"));
    ASSERT_TRUE(made.Ok);
    EXPECT_TRUE(QFileInfo(W(S("new é"))).isDir());

    // The two files share a name but differ in content, so "mine" surviving proves that the import
    // did not overwrite it.
    const TFolderOpResult clash = TFolderFileOps::ImportFile(outside, W(S("sub")));
    EXPECT_EQ(clash.Error, S("Target folder has a file with the same name (page.html), skipped."));
    EXPECT_EQ(ReadTestFile(W(S("sub/page.html"))), QByteArray("mine"));
    const TFolderOpResult imported = TFolderFileOps::ImportFile(outside, Work());
    ASSERT_TRUE(imported.Ok);
    EXPECT_EQ(ReadTestFile(W(S("page.html"))), QByteArray("theirs"));

    // This copy has to come before the folder is duplicated: the page-002.html made here is looked
    // for inside sub-002 to show that the contents were copied too.
    const TFolderOpResult fileCopy = TFolderFileOps::Duplicate(W(S("sub/page.html")));
    EXPECT_EQ(fileCopy.Path, W(S("sub/page-002.html")));
    const TFolderOpResult folderCopy = TFolderFileOps::Duplicate(W(S("sub")));
    EXPECT_EQ(folderCopy.Path, W(S("sub-002")));
    EXPECT_EQ(ReadTestFile(W(S("sub-002/page-002.html"))), QByteArray("mine"));
    EXPECT_FALSE(TFolderFileOps::Duplicate(W(S("missing"))).Ok);
}

TEST_F(FolderFileOpsTest, DeleteGoesToATrashItCanBeRestoredFrom)
{
    const QByteArray work = QFile::encodeName(Work());
    // A percent sign starts an escape and a newline ends an entry in a .trashinfo file, so both
    // must be encoded there. The last name is not valid UTF-8.
    const QByteArray names[] = {"plain.html", "100%.html",     "with space.html", "new\nline.html",
                                "-rf",        "\xc3\xa9.html", "bad\xff.html"};
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray path = work + "/" + name;
        {
            std::FILE* file = std::fopen(path.constData(), "wb");
            ASSERT_NE(file, nullptr);
            // The name doubles as the content, so the file found in the trash can be matched to
            // the one deleted.
            std::fwrite(name.constData(), 1, size_t(name.size()), file);
            std::fclose(file);
        }
        if (name.contains('\xff')) {
            // The QString path would name another file: the bytes go to the trash as they are.
            const TTrashResult trashed = MoveToTrash(path);
            ASSERT_EQ(trashed.Outcome, TTrashOutcome::Trashed) << qPrintable(trashed.Error);
        } else {
            const TFolderOpResult result = TFolderFileOps::Delete(QFile::decodeName(path));
            ASSERT_TRUE(result.Ok) << qPrintable(result.Error);
        }
        // lstat takes the raw bytes, so it also works for the name that a QString cannot carry.
        struct stat st;
        EXPECT_NE(::lstat(path.constData(), &st), 0);
        // Restoring reads Path= back: it must decode to the exact bytes of the old path.
        QByteArray info;
        // If the file cannot be opened, info stays empty and the assertion below fails instead of
        // the later split running out of lines.
        if (std::FILE* file = std::fopen(
                (QFile::encodeName(Trash()) + "/info/" + name + ".trashinfo").constData(), "rb")) {
            char text[512] = {};
            info = QByteArray(text, qsizetype(std::fread(text, 1, sizeof text, file)));
            std::fclose(file);
        }
        ASSERT_TRUE(info.startsWith("[Trash Info]\nPath=")) << info.toStdString();
        const QByteArray line = info.split('\n').at(1);
        // Skips the five characters of "Path=". An unencoded newline in the name would have cut
        // this line short and the comparison would fail.
        EXPECT_EQ(QByteArray::fromPercentEncoding(line.mid(5)), path);
        EXPECT_FALSE(line.contains(' '));
        std::FILE* kept =
            std::fopen((QFile::encodeName(Trash()) + "/files/" + name).constData(), "rb");
        ASSERT_NE(kept, nullptr);
        // 64 bytes are ample, as the longest name in the table has 15.
        char content[64] = {};
        const size_t got = std::fread(content, 1, sizeof content, kept);
        std::fclose(kept);
        EXPECT_EQ(QByteArray(content, qsizetype(got)), name);
    }

    // A second file of a trashed name takes the next free name in the trash.
    WriteTestFile(W(S("plain.html")), "again");
    ASSERT_TRUE(TFolderFileOps::Delete(W(S("plain.html"))).Ok);
    // The number goes before the extension, and the info file carries the same new name, which
    // keeps the pair together.
    EXPECT_EQ(ReadTestFile(Trash() + S("/files/plain.2.html")), QByteArray("again"));
    EXPECT_TRUE(QFileInfo::exists(Trash() + S("/info/plain.2.html.trashinfo")));

    // Folders go whole.
    WriteTestFile(W(S("d/x.html")), "x");
    ASSERT_TRUE(TFolderFileOps::Delete(W(S("d"))).Ok);
    EXPECT_EQ(ReadTestFile(Trash() + S("/files/d/x.html")), QByteArray("x"));
    // The folder has already moved to the trash, so deleting it again must report failure.
    EXPECT_FALSE(TFolderFileOps::Delete(W(S("d"))).Ok);
    // QTemporaryDir cannot spell the name that is not UTF-8.
    std::filesystem::remove_all(QFile::encodeName(FDir.path()).toStdString());
}

TEST_F(FolderFileOpsTest, DeleteForGoodRemovesOnlyFilesAndEmptyFolders)
{
    WriteTestFile(W(S("d/x.html")));
    QDir().mkpath(W(S("empty")));
    // Nothing can be restored after this call, so a folder with content is refused and its file
    // must still be there. The file itself and an empty folder are accepted.
    EXPECT_FALSE(TFolderFileOps::DeleteForGood(W(S("d"))).Ok);
    EXPECT_TRUE(QFileInfo::exists(W(S("d/x.html"))));
    EXPECT_TRUE(TFolderFileOps::DeleteForGood(W(S("d/x.html"))).Ok);
    EXPECT_TRUE(TFolderFileOps::DeleteForGood(W(S("empty"))).Ok);
    EXPECT_FALSE(QFileInfo::exists(W(S("empty"))));
}

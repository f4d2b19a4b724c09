/*
 * Checks folder loading, sorting, masks and limits against real files in a temporary folder, then
 * the naming and copying of the default template files. A folder test writes its files, has
 * TFolderMgr fill a root object on the stack, and reads the result through lookups, counts or the
 * one-line text that Shape makes of a tree. Trees are sorted before their shape or a child's index
 * is checked, so that the expected values do not depend on the order in which the disk lists
 * names.
 */
#include "app/FolderMgr.h"
#include "app/TemplateMgr.h"

#include "foundation/FileTestHelpers.h"

#include "support/FileTreeShape.h"
#include "support/TestText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Sets access and modification time alike, in whole seconds. A failed ASSERT leaves only this
// helper, so the calling test carries on after it.
void SetMTime(const QString& aPath, time_t aSeconds)
{
    const struct timeval times[2] = {{aSeconds, 0}, {aSeconds, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(aPath).constData(), times), 0);
}

class FolderMgrTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object per test, so a test starts with an empty folder of
    // its own, which is removed when the object dies.
    QTemporaryDir FDir;
    // Joins the texts without cleaning the path: P("css/") keeps its trailing slash, which the
    // comparison with GetPath relies on.
    QString P(const char* aRel) const { return FDir.path() + u'/' + S(aRel); }
};

} // namespace

TEST_F(FolderMgrTest, LoadsTheTreeWithTheLinuxSkippingRules)
{
    WriteTestFile(P("index.html"));
    WriteTestFile(P(".hidden.html"));
    WriteTestFile(P(".git/config"));
    WriteTestFile(P("css/site.css"));
    WriteTestFile(P("css/.cache/x.css"));
    WriteTestFile(P("locked.html"));
    // Mode 0444 makes the file read-only; that alone must not keep it out of the tree.
    ASSERT_EQ(::chmod(QFile::encodeName(P("locked.html")).constData(), 0444), 0);
    MakeTestSymlink(P("css"), P("css-link"));          // a folder link: skipped
    MakeTestSymlink(P("index.html"), P("home.html"));  // a file link: listed
    MakeTestSymlink(P("nowhere"), P("dangling.html")); // points at nothing: skipped
    // A named pipe is neither a regular file nor a folder, and the expected shape has no place for
    // it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(P("pipe")).constData(), 0600), 0);

    TFileSysObj root;
    const TFolderLoadResult result = TFolderMgr::LoadFolderAsTree(FDir.path(), root);
    root.Children().SortByFileName(true);

    EXPECT_EQ(Shape(root), S("css/[site.css] home.html index.html locked.html"));
    // The folder counts as well as the files: css, site.css, home.html, index.html and locked.html
    // make 5. The root itself is not counted.
    EXPECT_EQ(result.Entries, 5);
    EXPECT_EQ(root.GetFullPath(), FDir.path() + u'/');
    EXPECT_EQ(root.GetName(), QDir(FDir.path()).dirName());
    const TFileSysObj* site = root.FindByPath(P("css/site.css"));
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->GetFullPath(), P("css/site.css"));
    EXPECT_EQ(site->GetPath(), P("css/"));
    // FName holds the path relative to the loaded folder, not the bare file name; FFullPath is the
    // absolute one.
    EXPECT_EQ(site->Props().FName, S("css/site.css"));
    EXPECT_EQ(site->Props().FFullPath, P("css/site.css"));
    EXPECT_TRUE(site->Exists());
    EXPECT_TRUE(root.FindByPath(P("css"))->IsFolder());
}

TEST_F(FolderMgrTest, AMissingFolderLoadsNothing)
{
    TFileSysObj root;
    EXPECT_EQ(TFolderMgr::LoadFolderAsTree(P("missing"), root).Entries, 0);
    EXPECT_FALSE(root.HasChildren());
    // The root stays without a path, so a failed load can be told from an empty folder.
    EXPECT_TRUE(root.GetFullPath().isEmpty());
}

TEST_F(FolderMgrTest, ANameThatIsNotUtf8IsMarkedAndItsSubtreeToo)
{
    const QByteArray folder = QFile::encodeName(FDir.path());
    // The byte 0xff cannot occur in UTF-8, so this folder is made with raw bytes and a POSIX call;
    // a QString could not carry the name unchanged.
    ASSERT_EQ(::mkdir((folder + "/d\xff").constData(), 0755), 0);
    // A hex escape runs on to the first character that is no hex digit. Here a slash or a dot ends
    // it; a letter from a to f right behind it would be swallowed.
    for (const QByteArray& name : {folder + "/d\xff/a.html", folder + "/a\xfe.html"}) {
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    WriteTestFile(P("é.html"));

    TFileSysObj root;
    TFolderMgr::LoadFolderAsTree(FDir.path(), root);
    root.Children().SortByFileName(true);
    ASSERT_EQ(root.GetChildrenCount(), 3);
    // Folders sort before files, so index 0 is the folder with the bad name.
    const TFileSysObj* badFolder = root.Children()[0];
    ASSERT_TRUE(badFolder->IsFolder());
    EXPECT_TRUE(badFolder->HasBadPath());
    ASSERT_EQ(badFolder->GetChildrenCount(), 1);
    EXPECT_TRUE((*badFolder->ChildList())[0]->HasBadPath()); // "a.html" itself is fine
    // The attribute marks an object's own name, while HasBadPath also answers for the folders
    // above it. This file has the second without the first.
    EXPECT_FALSE((*badFolder->ChildList())[0]->Attr() & faBadName);
    int bad = 0, good = 0;
    root.VisitChildren([&](TFileSysObj& aObj) { (aObj.HasBadPath() ? bad : good)++; }, true);
    // Bad are the folder, the a.html inside it and the file with 0xfe in its name; good is é.html.
    // The visit goes into subfolders and leaves out the root, hence 3 + 1.
    EXPECT_EQ(bad, 3);
    EXPECT_EQ(good, 1);
    EXPECT_NE(root.FindByPath(P("é.html")), nullptr);
    // QTemporaryDir cannot spell the names that are not UTF-8.
    std::filesystem::remove_all(folder.toStdString());
}

TEST_F(FolderMgrTest, SortsByNameNaturallyWithFoldersFirstAndExactCaseKept)
{
    for (const char* name : {"file10.html", "file9.html", "b.html", "B.html", "a.html"})
        WriteTestFile(P(name));
    WriteTestFile(P("zdir/x.txt"));
    WriteTestFile(P("Adir/x.txt"));
    TFileSysObj root;
    TFolderMgr::LoadFolderAsTree(FDir.path(), root);
    root.Children().SortList(fskSortByFileName, true);
    // Numbers compare by value: file9 comes before file10, although "1" sorts before "9" as text.
    // B.html and b.html differ only in case and still need a fixed order.
    EXPECT_EQ(Shape(root),
              S("Adir/[x.txt] zdir/[x.txt] a.html B.html b.html file9.html file10.html"));
    // Exact paths: the lookup never confuses b.html with B.html.
    EXPECT_EQ(root.FindByPath(P("b.html"))->GetName(), S("b.html"));
    EXPECT_EQ(root.FindByPath(P("B.html"))->GetName(), S("B.html"));
    EXPECT_EQ(root.FindByPath(P("A.html")), nullptr);
    // The path leads out of the loaded folder through "..", so it must find nothing, even though a
    // file called a.html exists in the root.
    EXPECT_EQ(root.FindByPath(FDir.path() + S("/../x/a.html")), nullptr);

    root.Children().SortList(fskSortByFullName, true);
    EXPECT_EQ(Shape(root),
              S("Adir/[x.txt] zdir/[x.txt] a.html B.html b.html file9.html file10.html"));
    // The cast gives a kind that SortList does not accept; it has to throw rather than fall back
    // to some order.
    EXPECT_THROW(root.Children().SortList(TFileSortKind(7), false), std::invalid_argument);
}

TEST_F(FolderMgrTest, SortsByTimeNewestFilesFirstThenFoldersByNameWithTimesReadOnce)
{
    WriteTestFile(P("old.html"));
    WriteTestFile(P("new.html"));
    WriteTestFile(P("mid.html"));
    WriteTestFile(P("b/x.html"));
    WriteTestFile(P("a/y.html"));
    WriteTestFile(P("a/z.html"));
    SetMTime(P("old.html"), 1000);
    SetMTime(P("mid.html"), 2000);
    SetMTime(P("new.html"), 3000);
    // Inside folder a the newer y.html (5000) must precede z.html (4000), so the time order is
    // checked below the root too.
    SetMTime(P("a/y.html"), 5000);
    SetMTime(P("a/z.html"), 4000);

    TFileSysObj root;
    TFolderLoadOptions options;
    // Asks the walk to read the file times, which the sort by time below depends on.
    options.ReadStat = true;
    TFolderMgr::LoadFolderAsTree(FDir.path(), root, options);
    // The disk changing after the load does not move anything: the sort uses the times
    // the walk read.
    SetMTime(P("old.html"), 9000);
    root.Children().SortList(fskSortByModTime, true);
    EXPECT_EQ(Shape(root), S("new.html mid.html old.html a/[y.html z.html] b/[x.html]"));
    // ModTime counts in milliseconds: 3000 seconds become 3000000.
    EXPECT_EQ(root.FindByPath(P("new.html"))->ModTime(), 3000000);
}

TEST_F(FolderMgrTest, FlatListWithTwoMasksIgnoringCaseAndNoFolders)
{
    for (const char* name : {"a.CSS", "b.js", "c.html", "sub/d.css", "sub/deep/e.JS", "sub/f.txt"})
        WriteTestFile(P(name));
    TFileSysObj root;
    // The blank after the semicolon must not become part of the second mask, or b.js and e.JS
    // would be missing.
    TFolderMgr::LoadFolderAsFlatList(FDir.path(), root, /*aIncludeDir*/ false, S("*.css; *.js"));
    root.Children().SortByFullName(false);
    QStringList paths;
    // Drops the folder's path and the slash after it, hence size + 1.
    for (const auto& child : root.Children())
        paths.append(child->GetFullPath().mid(FDir.path().size() + 1));
    EXPECT_EQ(paths.join(u' '), S("a.CSS b.js sub/d.css sub/deep/e.JS"));
    // Even in a flat list the name is the last part of the path, without "sub/deep/".
    EXPECT_EQ(root.Children()[3]->GetName(), S("e.JS"));

    TFileSysObj withDirs;
    TFolderMgr::LoadFolderAsFlatList(FDir.path(), withDirs, /*aIncludeDir*/ true, QString());
    // An empty mask lets all through: six files plus the folders sub and sub/deep make 8.
    EXPECT_EQ(withDirs.GetChildrenCount(), 8);
}

TEST_F(FolderMgrTest, MasksAndSkippingTable)
{
    struct TRow
    {
        const char* Name;
        quint32 Attr;
        const char* Masks;
        bool Skipped;
    };
    // Masks are not applied to folders, so "dir" passes "*.css". A link is skipped only together
    // with the folder attribute. The question mark stands for exactly one character: page1.html
    // fits "page?.html", page10.html does not.
    const TRow rows[] = {
        {".", faDirectory, "", true},
        {"..", faDirectory, "", true},
        {".env", 0, "", true},
        {".git", faDirectory, "", true},
        {"locked.html", faReadOnly, "", false},
        {"linked", faDirectory | faSymLink, "", true},
        {"link.html", faSymLink, "", false},
        {"dir", faDirectory, "*.css", false},
        {"A.CSS", 0, "*.css", false},
        {"a.css.bak", 0, "*.css", true},
        {"page1.html", 0, "page?.html;*.js", false},
        {"page10.html", 0, "page?.html;*.js", true},
    };
    for (const TRow& row : rows) {
        TFileSystemEntry entry;
        entry.FName = S(row.Name);
        entry.FAttr = row.Attr;
        EXPECT_EQ(
            TFolderMgr::FileSysObjShouldBeSkipped(entry, TFolderMgr::SplitMasks(S(row.Masks))),
            row.Skipped)
            << row.Name << " " << row.Masks;
    }
}

TEST_F(FolderMgrTest, StopsAtTheEntryLimitAndOnCancel)
{
    // Spreads 50 files over 5 folders, 55 entries in all, so a limit of 20 falls well inside the
    // walk.
    for (int i = 0; i < 50; ++i)
        WriteTestFile(FDir.path() + QStringLiteral("/d%1/f%2.txt").arg(i % 5).arg(i));
    TFileSysObj root;
    TFolderLoadOptions options;
    options.MaxEntries = 20;
    const TFolderLoadResult limited = TFolderMgr::LoadFolderAsTree(FDir.path(), root, options);
    EXPECT_TRUE(limited.Truncated);
    EXPECT_EQ(limited.Entries, 20);

    TFileSysObj cancelledRoot;
    TFolderLoadOptions cancelled;
    cancelled.Cancel = MakeCancelToken();
    // Set before the load starts, so the result does not depend on timing.
    cancelled.Cancel->store(true);
    EXPECT_TRUE(TFolderMgr::LoadFolderAsTree(FDir.path(), cancelledRoot, cancelled).Cancelled);
}

TEST(TemplateMgrTest, NamesTheTemplateFilesPerLanguage)
{
    // The data folder may be given with or without its trailing slash; the joined path has a
    // single one either way.
    EXPECT_EQ(TTemplateMgr::GetDefaultTemplateFile(ltCss, S("/data/")),
              S("/data/Templates/css/Default.css"));
    EXPECT_EQ(TTemplateMgr::GetDefaultTemplateFile(ltHtml, S("/data")),
              S("/data/Templates/html/Default.html"));
    EXPECT_EQ(TTemplateMgr::GetRootFolderForLang(ltPlainText, S("/data/")),
              S("/data/Templates/text"));
    EXPECT_EQ(TTemplateMgr::GetRootFolderForLang(ltUndefined, S("/data/")), S("/data/Templates/"));
}

TEST(TemplateMgrTest, CopiesTheShippedTemplateWritableAndNeverOverwritesTheUsersOwn)
{
    QTemporaryDir data;
    const QString html = TTemplateMgr::EnsureDefaultTemplateFile(ltHtml, data.path());
    ASSERT_EQ(html, TTemplateMgr::GetDefaultTemplateFile(ltHtml, data.path()));
    EXPECT_TRUE(ReadTestFile(html).contains("<!DOCTYPE html>"));
    EXPECT_EQ(::access(QFile::encodeName(html).constData(), W_OK), 0);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(html).constData(), &st), 0);
    // The access check succeeds for root whatever the mode says, so the owner's write bit is
    // checked as well.
    EXPECT_TRUE(st.st_mode & S_IWUSR);

    // Stands for a template the user has edited: a second call must return the same path and leave
    // the content alone.
    WriteTestFile(html, "mine");
    EXPECT_EQ(TTemplateMgr::EnsureDefaultTemplateFile(ltHtml, data.path()), html);
    EXPECT_EQ(ReadTestFile(html), QByteArray("mine"));
    EXPECT_FALSE(TTemplateMgr::EnsureDefaultTemplateFile(ltJs, data.path()).isEmpty());
    EXPECT_TRUE(TTemplateMgr::EnsureDefaultTemplateFile(ltUndefined, data.path()).isEmpty());
}

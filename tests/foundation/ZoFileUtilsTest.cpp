// Path text: the routines here never touch the disk.
#include "foundation/ZoFileUtils.h"

#include "FileTestHelpers.h"

#include <QHash>
#include <gtest/gtest.h>

// Pins down how path text is compared, normalised, split, joined and recognised by extension, and
// how a byte order mark is measured. Most tests run a table of inputs and expected results through
// one or two routines and print the input on failure, so the failing row can be found. The tests
// share no state and can run in any order. SamePath and MakePathKey have to change together,
// because hashes keyed by one rely on the equality defined by the other.
TEST(ZoFileUtilsPath, SamePathComparesExactly)
{
    struct TCase
    {
        const char* A;
        const char* B;
        bool Expected;
    };
    // Repeated and trailing slashes, "." and ".." are resolved before comparing, so "/a/b/../c"
    // becomes "/a/c". A ".." at the root has nothing to remove and disappears. An empty path
    // equals nothing, not even another empty path.
    const TCase cases[] = {
        {"/home/a/", "/home/a", true},
        {"/", "/", true},
        {"/home/é€😀/x.html", "/home/é€😀/x.html/", true},
        {"/a//b/./c", "/a/b/c", true},
        {"/a/b/../c", "/a/c", true},
        {"/../a", "/a", true},
        // Linux file systems are case-sensitive: these are two files.
        {"/Home/a", "/home/a", false},
        {"/home/É.html", "/home/é.html", false},
        // "\" is part of a name, not a delimiter.
        {"/a\\b", "/a/b", false},
        {"", "", false},
        {"", "/a", false},
        {"/a", "", false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(SamePath(U(c.A), U(c.B)), c.Expected) << c.A << " vs " << c.B;
        // The swapped call checks that the order of the arguments does not matter.
        EXPECT_EQ(SamePath(U(c.B), U(c.A)), c.Expected) << c.B << " vs " << c.A;
    }
}

// The key is the normalised path with its case kept. The root keeps its slash. An empty path gives
// an empty key, so two empty paths share a key although SamePath calls them different.
TEST(ZoFileUtilsPath, MakePathKeyIsTheOneRuleForHashKeys)
{
    EXPECT_EQ(MakePathKey("/home/a/"), "/home/a");
    EXPECT_EQ(MakePathKey("/"), "/");
    EXPECT_EQ(MakePathKey(""), "");
    EXPECT_EQ(MakePathKey(U("/h/é€😀//x.html")), U("/h/é€😀/x.html"));

    // Whatever SamePath calls equal lands in one slot of a hash keyed by MakePathKey.
    QHash<QString, int> byPath;
    byPath.insert(MakePathKey("/site/css/"), 1);
    // This has the same key as the line before, so it replaces 1 with 2. "/site/CSS" gets its own
    // entry, which makes two in all.
    byPath.insert(MakePathKey("/site/./css"), 2);
    byPath.insert(MakePathKey("/site/CSS"), 3);
    EXPECT_EQ(byPath.size(), 2);
    EXPECT_EQ(byPath.value(MakePathKey("/site//css")), 2);
}

TEST(ZoFileUtilsPath, AbsoluteAndLocalPaths)
{
    struct TCase
    {
        const char* Path;
        bool Expected;
    };
    // One table serves both routines: a path counts only if it starts with a slash. "~" is not
    // expanded, and URLs and drive letters are turned down, even a file URL.
    const TCase cases[] = {
        {"/", true},          {"/home/é€😀.html", true}, {"a/b", false},      {"", false},
        {"file:///a", false}, {"C:\\a", false},         {"~/a.html", false}, {"http://x/a", false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(IsAbsolutePath(U(c.Path)), c.Expected) << c.Path;
        EXPECT_EQ(IsLocalPath(U(c.Path)), c.Expected) << c.Path;
    }
}

TEST(ZoFileUtilsPath, LastPathPart)
{
    struct TCase
    {
        const char* Path;
        const char* LastPart;
        const char* Replaced; // ReplaceLastPathPart with "new"
    };
    // A trailing slash is ignored, so "/a/b/" has the last part "b" and turns into "/a/new"
    // without the slash. The root and the empty path have no last part, so there is nothing to
    // replace and they stay as they are.
    const TCase cases[] = {
        {"/a/b/", "b", "/a/new"},
        {"/a/b.html", "b.html", "/a/new"},
        {"b", "b", "new"},
        {"/", "", "/"},
        {"", "", ""},
        {"/a/é€😀.html", "é€😀.html", "/a/new"},
        {"/a/b\\c", "b\\c", "/a/new"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ExtractLastPathPart(U(c.Path)), U(c.LastPart)) << c.Path;
        EXPECT_EQ(ReplaceLastPathPart(U(c.Path), "new"), U(c.Replaced)) << c.Path;
    }
}

TEST(ZoFileUtilsPath, NamesAndExtensions)
{
    EXPECT_EQ(ChangeFileName("/a/b.html", "c.css"), "/a/c.css");
    EXPECT_EQ(ChangeFileName("b.html", "c.css"), "c.css");
    EXPECT_EQ(ChangeFileName(U("/é€😀/b.html"), U("😀.css")), U("/é€😀/😀.css"));

    EXPECT_EQ(RemoveFileExt("/a/b.html"), "/a/b");
    // Only the last extension goes, so a double one loses just its second half.
    EXPECT_EQ(RemoveFileExt("a.tar.gz"), "a.tar");
    EXPECT_EQ(RemoveFileExt("/a.d/b"), "/a.d/b");         // a dot in a folder is no extension
    EXPECT_EQ(RemoveFileExt("/a/.bashrc"), "/a/.bashrc"); // nor is a hidden name's dot
    EXPECT_EQ(RemoveFileExt(U("/x/é€😀.css")), U("/x/é€😀"));

    EXPECT_EQ(EnsureLeadingDot("html"), ".html");
    EXPECT_EQ(EnsureLeadingDot(".css"), ".css");
    // An empty extension still gets its dot.
    EXPECT_EQ(EnsureLeadingDot(""), ".");
}

TEST(ZoFileUtilsPath, HtmlAndCssNames)
{
    // Case is ignored, but the extension has to be the last one and needs its dot: "html" alone is
    // a bare name.
    for (const char* name : {"a.html", "a.HTM", "/x/é€😀.XHTML"})
        EXPECT_TRUE(IsHtmlFileName(U(name))) << name;
    for (const char* name : {"a.html.bak", "html", "a.shtml.txt", ""})
        EXPECT_FALSE(IsHtmlFileName(U(name))) << name;
    EXPECT_TRUE(IsCssFileName("/x/A.CSS"));
    // Testing for the ending "css" without the dot would wrongly accept this name.
    EXPECT_FALSE(IsCssFileName("/x/a.scss"));
    EXPECT_FALSE(IsCssFileName("/x/a.css.map"));
}

TEST(ZoFileUtilsPath, MakeRelativePath)
{
    struct TCase
    {
        const char* FileName;
        const char* Folder;
        const char* Expected;
    };
    // The second argument is a folder, with or without a trailing slash. From "/home/u/site/sub"
    // to "/home/u/site/a.html" the shared part is "/home/u/site", so one step up gives
    // "../a.html". Spaces and non-ASCII letters stay as they are, with no percent encoding.
    const TCase cases[] = {
        {"/home/u/site/css/a.css", "/home/u/site", "css/a.css"},
        {"/home/u/site/css/a.css", "/home/u/site/", "css/a.css"},
        {"/home/u/site/a.html", "/home/u/site/sub", "../a.html"},
        {"/home/u/é€😀/a b.html", "/home/u", "é€😀/a b.html"},
        {"/Home/a.html", "/home", "../Home/a.html"}, // case-sensitive
        {"/a.html", "/", "a.html"},
        // No relative path exists without two absolute paths.
        {"a.html", "/home", ""},
        {"/home/a.html", "home", ""},
        {"", "/home", ""},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(MakeRelativePath(U(c.FileName), U(c.Folder)), U(c.Expected))
            << c.FileName << " from " << c.Folder;
    }
}

TEST(ZoFileUtilsPath, ExpandRelativePath)
{
    struct TCase
    {
        const char* RelPath;
        const char* Base;
        const char* Expected;
    };
    // The base is a folder too: ".." removes "html" from "/home/u/site/html" before "css/a.css" is
    // added. An absolute path ignores the base and is only normalised. With an empty base a
    // leading ".." has nothing to cancel, so it stays.
    const TCase cases[] = {
        {"../css/a.css", "/home/u/site/html", "/home/u/site/css/a.css"},
        {"./a.html", "/home/u/", "/home/u/a.html"},
        {"a.html", "/", "/a.html"},
        {"é€😀/../😀.html", "/h", "/h/😀.html"},
        {"a\\b.html", "/h", "/h/a\\b.html"},
        {"/abs/./x.html", "/home", "/abs/x.html"},
        {"../../../../x", "/a", "/x"}, // cannot climb above the root
        {"../x", "", "../x"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ExpandRelativePath(U(c.RelPath), U(c.Base)), U(c.Expected))
            << c.RelPath << " on " << c.Base;
    }
}

TEST(ZoFileUtilsPath, ExpandRelativePathHasNoLengthLimit)
{
    QString base = "/";
    for (int k = 0; k < 80; ++k)
        base += U("folder-é€😀-") + QString::number(k) + u'/';
    ASSERT_GT(base.size(), 1000);
    const QString expanded = ExpandRelativePath("../x/./a.html", base);
    // The base ends in a slash, so the search starts one character before it and finds the slash
    // ahead of the last folder. Cutting there does what ".." should do: folder 79 goes and "x"
    // takes its place.
    EXPECT_EQ(expanded, base.left(base.lastIndexOf(u'/', -2)) + "/x/a.html");
}

TEST(ZoFileUtilsPath, DetectBomLength)
{
    struct TCase
    {
        QByteArray Bytes;
        int Expected;
    };
    // The explicit lengths matter where a zero byte occurs, since QByteArray would otherwise stop
    // at the first one. A mark that is cut short counts as none and gives 0.
    const TCase cases[] = {
        {QByteArray("\xEF\xBB\xBF\x41"), 3},
        {QByteArray("\xFF\xFE\x41\x00", 4), 2},
        {QByteArray("\xFE\xFF", 2), 2},
        {QByteArray("\xFF\xFE\x00\x00", 4), 2}, // the UTF-32LE mark reads as UTF-16LE
        {QByteArray("\x00\x00\xFE\xFF", 4), 4},
        {QByteArray("\xFF", 1), 0},
        {QByteArray("\xEF\xBB", 2), 0},
        {QByteArray("\x00\x00\xFE", 3), 0},
        {QByteArray("AB"), 0},
        {QByteArray(), 0},
    };
    // The bytes are printed as hex because they may be unprintable or contain zeros.
    for (const TCase& c : cases)
        EXPECT_EQ(DetectBomLength(c.Bytes), c.Expected) << c.Bytes.toHex().constData();
}

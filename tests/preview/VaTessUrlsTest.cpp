// The preview's own scheme and the file: URLs the rest of the program knows must convert
// into each other without losing a character of a path.
#include "preview/VaTessUrls.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

// Decodes as UTF-8, so that the accented letters, the euro sign and the emoji in the tables reach
// the functions as the characters written here.
QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

// Where Expected is "", the comparison accepts a null QString as well as an empty one, since Qt
// treats the two as equal.
struct TUrlCase
{
    const char* Input;
    const char* Expected;
};

} // namespace

TEST(VaTessUrls, ConvertsBetweenTessFileAndFileUrls)
{
    // Only a leading scheme is swapped, in either letter case. Escapes and the reload query pass
    // through untouched, and a tessfile: further inside an https URL is left alone.
    const TUrlCase toFile[] = {
        {"tessfile:///home/a/b.html", "file:///home/a/b.html"},
        {"TESSFILE:///home/a/b.html", "file:///home/a/b.html"},
        {"tessfile:///site%20x/%C3%A9.css?tess_reload=1",
         "file:///site%20x/%C3%A9.css?tess_reload=1"},
        {"https://example.com/tessfile:/x", "https://example.com/tessfile:/x"},
        {"file:///already.html", "file:///already.html"},
        {"", ""},
    };
    for (const TUrlCase& c : toFile)
        EXPECT_EQ(TessFileUrlToFileUrl(U(c.Input)), U(c.Expected)) << c.Input;

    EXPECT_EQ(FileUrlToTessFileUrl(U("file:///a/b.css")), U("tessfile:///a/b.css"));
    // The new scheme comes out in lower case however the old one was written.
    EXPECT_EQ(FileUrlToTessFileUrl(U("FILE:///a/b.css")), U("tessfile:///a/b.css"));
    EXPECT_EQ(FileUrlToTessFileUrl(U("http://h/file:///x")), U("http://h/file:///x"));
    EXPECT_TRUE(IsTessFileUrl(U("TessFile:///x")));
    EXPECT_FALSE(IsTessFileUrl(U("file:///x")));
}

TEST(VaTessUrls, LocalPathsRoundTripThroughTheScheme)
{
    const char* paths[] = {"/tmp/a b/index page.html", "/tmp/Ünïcödé site/mäin € 😀.css",
                           "/tmp/q?mark/#hash.html", "/tmp/100%/x.html", "/tmp/back\\slash.html"};
    // A ?, # or % left unescaped would break the way back: /tmp/q?mark/#hash.html would be cut at
    // the ?, and the % in 100% would read as a bad escape.
    for (const char* path : paths) {
        const QString url = PathToTessFileUrl(U(path));
        EXPECT_TRUE(url.startsWith(QLatin1String("tessfile:///"))) << path;
        EXPECT_FALSE(url.contains(u' ')) << "encoded: " << path;
        EXPECT_EQ(LocalPathOfUrl(url), U(path)) << url.toStdString();
        EXPECT_EQ(LocalPathOfUrl(TessFileUrlToFileUrl(url)), U(path)) << url.toStdString();
    }
    // A relative or null path gets no URL at all rather than one that names some other file.
    EXPECT_TRUE(PathToTessFileUrl(U("relative/a.html")).isEmpty());
    EXPECT_TRUE(PathToTessFileUrl(QString()).isEmpty());
}

TEST(VaTessUrls, LocalPathOfUrlCutsQueryReloadAndRefusesWhatIsNoFile)
{
    // The query and fragment must be cut before escapes are decoded, as an escaped ? belongs to
    // the path and a plain one ends it. So a.css?x=1&tess_reload=123 gives a.css, while
    // a%20b.css#frag gives "a b.css".
    const TUrlCase cases[] = {
        {"tessfile:///s/a.css?tess_reload=123", "/s/a.css"},
        {"tessfile:///s/a.css?x=1&tess_reload=123", "/s/a.css"},
        {"file:///s/a%20b.css#frag", "/s/a b.css"},
        {"tessfile:///s/%E2%82%AC.css", "/s/€.css"},
        {"tessfile:///s/bad%zz.css", ""}, // a bad escape names no file
        {"tessfile:///s/bad%2.css", ""},
        {"https://example.com/a.css", ""},
        {"tesshost:/GetEditorText?id=1", ""},
        {"tessfile:relative.css", ""},
        // A host names the same local file to the browser; it must be judged as that file.
        {"file://host/etc/passwd", "/etc/passwd"},
        {"FILE://localhost/s/a%20b.css", "/s/a b.css"},
        {"tessfile://site-1/s/a.css", "/s/a.css"},
        {"file://host", ""},
    };
    for (const TUrlCase& c : cases)
        EXPECT_EQ(LocalPathOfUrl(U(c.Input)), U(c.Expected)) << c.Input;
}

TEST(VaTessUrls, PreviewLoadsLocalPagesThroughItsSchemeAndWebPagesAsTheyAre)
{
    // A bare absolute path is escaped and given the scheme, and a file: URL changes its scheme
    // only. Other addresses stay as typed, even with a raw space in them.
    const TUrlCase cases[] = {
        {"/home/u/my site/index.html", "tessfile:///home/u/my%20site/index.html"},
        {"file:///home/u/index.html", "tessfile:///home/u/index.html"},
        {"https://example.com/a b", "https://example.com/a b"},
        {"about:blank", "about:blank"},
    };
    for (const TUrlCase& c : cases)
        EXPECT_EQ(PreviewLoadUrl(U(c.Input)), U(c.Expected)) << c.Input;
}

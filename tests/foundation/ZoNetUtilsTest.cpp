/*
 * Pins the rules for telling web and file URLs from other text, for cutting a URL down to its file
 * name, and for turning local paths into file URLs and back. The larger tests walk a table of
 * inputs and print the input of a row that fails. The two path conversions are checked apart first
 * and then as a pair, where a path must come back unchanged.
 */
#include "foundation/ZoNetUtils.h"

#include <gtest/gtest.h>

#include <cstring>

static QString U(const char* aUtf8)
{
    return QString::fromUtf8(aUtf8);
}

TEST(ZoNetUtils, IsUrl)
{
    struct TCase
    {
        const char* Value;
        bool Expected;
    };
    const TCase cases[] = {
        {"see http://example.com/a for more", true},
        {"https://example.com", true},
        {"file:///home/a/b.html", true},
        {"é€😀http://x.org/p", true}, // non-ASCII letters are no word characters for \b
        {"ftp://example.com/a", false},
        {"HTTP://EXAMPLE.COM/A", false}, // letter case counts
        {"xhttp://example.com", false},  // no word boundary before the scheme
        {"http://", false},
        {"https://é.com", false},
        {"   ", false},
        {"", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsUrl(U(c.Value)), c.Expected) << c.Value;
}

TEST(ZoNetUtils, IsFileUrl)
{
    EXPECT_TRUE(IsFileUrl("file:///home/a.html"));
    EXPECT_TRUE(IsFileUrl("FILE:///home/a.html"));
    EXPECT_FALSE(IsFileUrl("file://host/a.html"));
    EXPECT_FALSE(IsFileUrl("http://x/a.html"));
    EXPECT_FALSE(IsFileUrl("/home/a.html"));
}

TEST(ZoNetUtils, StripUrlQueryAndFileName)
{
    // A "?" at the very start is not cut, so the text comes back whole; "a?b?c" is cut at its
    // first "?", not its last.
    EXPECT_EQ(StripUrlQuery("?abc"), "?abc");
    EXPECT_EQ(StripUrlQuery("a?b?c"), "a");
    EXPECT_EQ(StripUrlQuery("abc"), "abc");

    EXPECT_EQ(ExtractUrlFileName("http://x.com/p/style.css?v=2"), "style.css");
    // This query has slashes of its own, so it has to go before the last "/" is looked for;
    // otherwise the name would come out as "r".
    EXPECT_EQ(ExtractUrlFileName("http://x.com/p/a.css?next=/q/r"), "a.css");
    EXPECT_EQ(ExtractUrlFileName(U("http://x.com/é€😀/😀.js")), U("😀.js"));
    // Nothing after the last slash and no slash at all both give an empty name.
    EXPECT_EQ(ExtractUrlFileName("http://x.com/"), "");
    EXPECT_EQ(ExtractUrlFileName("style.css"), "");
}

TEST(ZoNetUtils, FileUrlToPath)
{
    struct TCase
    {
        const char* Url;
        const char* Path;
    };
    const TCase cases[] = {
        {"file:///home/a/b.html", "/home/a/b.html"},
        {"FILE:///home/a/b.html", "/home/a/b.html"},
        {"file:///home/My%20Dir/a.html?x=1", "/home/My Dir/a.html"},
        {"file:///home/a.html#top", "/home/a.html"},
        // Query and fragment are cut before decoding: encoded "?" and "#" are name characters.
        {"file:///h/a%3Fb%23c.html?q=%zz#f", "/h/a?b#c.html"},
        {"file:///h/%C3%A9%E2%82%AC%F0%9F%98%80.html", "/h/é€😀.html"},
        {"file:///h/é€😀 raw.html", "/h/é€😀 raw.html"},
        {"file:///h/a%5Cb.html", "/h/a\\b.html"},
        {"file:///h/a\\b.html", "/h/a\\b.html"},
        {"file:///h/%FF.html", "/h/\xEF\xBF\xBD.html"}, // not UTF-8: U+FFFD
        {"file:///", "/"},
        // Not a file URL: no local path.
        {"http://x.com/a.html", ""},
        {"file://server/share/a.html", ""},
        {"/home/a.html", ""},
        {"", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FileUrlToPath(U(c.Url)), U(c.Path)) << c.Url;
}

TEST(ZoNetUtils, FileUrlToPathRaisesOnABadEscape)
{
    // Four broken escapes: "%" before a character that is no hex digit, before two letters that
    // are none, with a single digit left, and at the very end.
    for (const char* url :
         {"file:///h/100%.html", "file:///h/%zz.html", "file:///h/a%4", "file:///h/%"}) {
        // A plain try block instead of EXPECT_THROW, because the message is checked too.
        // ADD_FAILURE notes a missing exception and lets the loop go on to the next URL.
        try {
            FileUrlToPath(U(url));
            ADD_FAILURE() << "no exception for " << url;
        } catch (const EZoUrlDecodeError& e) {
            EXPECT_STREQ(e.what(), "String to be decoded contains invalid % escape sequence");
        }
    }
    // Callers may also catch it as a plain runtime error.
    EXPECT_THROW(FileUrlToPath("file:///%g0"), std::runtime_error);
}

TEST(ZoNetUtils, PathToFileUrl)
{
    struct TCase
    {
        const char* Path;
        // Encodes the finished URL once more as a whole: "a b" becomes "a%20b" and then "a%2520b",
        // and the ":" and "/" of the scheme are escaped as well.
        bool EncodeAgain;
        const char* Url;
    };
    // "c:d/e.html" gets a leading "./" because a colon in the first segment would make "c" read as
    // a URL scheme.
    const TCase cases[] = {
        {"/home/a/b.html", false, "file:///home/a/b.html"},
        {"/h/é€😀 b.html", false, "file:///h/%C3%A9%E2%82%AC%F0%9F%98%80%20b.html"},
        {"/h/a\\b?#%.html", false, "file:///h/a%5Cb%3F%23%25.html"},
        {"/h/!$&'()*+,-.:;=@_~", false, "file:///h/!$&'()*+,-.:;=@_~"},
        {"/h/\"<>[]^`{|}", false, "file:///h/%22%3C%3E%5B%5D%5E%60%7B%7C%7D"},
        {"/h/a b.html", true, "file%3A%2F%2F%2Fh%2Fa%2520b.html"},
        // Relative paths become relative references, never file URLs.
        {"a b/c.html", false, "a%20b/c.html"},
        {"c:d/e.html", false, "./c:d/e.html"},
        {"", false, ""},
        {"", true, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PathToFileUrl(U(c.Path), c.EncodeAgain), U(c.Url)) << c.Path;
}

TEST(ZoNetUtils, PathsSurviveTheRoundTrip)
{
    // Names full of characters that mean something in a URL. "%41" has to be written as "%2541",
    // so that decoding once gives "%41" back and not "A".
    const char* paths[] = {
        "/home/a/b.html",    "/",
        "/h/é€😀/😀 x.html",   "/h/a\\b.html",
        "/h/what?.html",     "/h/#1.html",
        "/h/100%.html",
        "/h/%41.html", // looks like an escape, is a name
        "/h/a+b=c&d;e.html", "/h/\xF0\x9F\x98\x80\xF0\x9F\x98\x80.css",
    };
    for (const char* path : paths) {
        const QString url = PathToFileUrl(U(path), false);
        // Both checks must accept what PathToFileUrl makes from an absolute path.
        EXPECT_TRUE(IsFileUrl(url)) << path;
        EXPECT_TRUE(IsUrl(url)) << path;
        EXPECT_EQ(FileUrlToPath(url), U(path)) << path << " via " << qPrintable(url);
    }
}

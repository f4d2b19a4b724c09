// The linked-file list decides which style-sheet edits reload a sheet in the page.
#include "preview/VaLinkedFiles.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(VaLinkedFiles, ReadsStripsAndSortsThePagesAnswer)
{
    const QString json = QString::fromUtf8(
        R"([{"fileType":"js","link":"file:///s/js/b%20app.js"},
            {"fileType":"css","link":"file:///s/css/Zeta.css?tess_reload=17"},
            {"fileType":"css","link":"https://cdn.example.com/lib/alpha.min.css?v=3&tess_reload=9"},
            {"fileType":"js","link":"file:///s/js/a.js"},
            {"fileType":"css","link":""}])");
    QStringList asked;
    // The callback's result becomes the Opened flag, so a.js comes out opened and b%20app.js does
    // not.
    const QList<TExternalFileInfo> files =
        TVaLinkedFiles::Parse(json, [&asked](const QString& aLink) {
            asked << aLink;
            return aLink.endsWith(QLatin1String("a.js"));
        });

    ASSERT_EQ(files.size(), 4);
    EXPECT_EQ(files[0].FullUrl, QLatin1String("https://cdn.example.com/lib/alpha.min.css?v=3"));
    EXPECT_EQ(files[0].FileName, QLatin1String("alpha.min"));
    EXPECT_EQ(files[0].FileExt, QLatin1String(".css"));
    EXPECT_EQ(files[1].FullUrl, QLatin1String("file:///s/css/Zeta.css"));
    EXPECT_EQ(files[1].ContentType, QLatin1String("css"));
    EXPECT_EQ(files[2].FileName, QLatin1String("a"));
    EXPECT_TRUE(files[2].Opened);
    // The name is cut from the link as it stands, so %20 is not decoded.
    EXPECT_EQ(files[3].FileName, QLatin1String("b%20app"));
    EXPECT_FALSE(files[3].Opened);
    // The workspace is asked with the link as the page sent it.
    EXPECT_TRUE(asked.contains(QLatin1String("file:///s/css/Zeta.css?tess_reload=17")));
}

TEST(VaLinkedFiles, MalformedAnswersGiveNoFiles)
{
    // The empty text and the lone brace do not parse; the others are valid JSON of the wrong
    // shape.
    for (const char* text : {"", "{", "{\"fileType\":\"css\"}", "null", "[1, \"x\"]"})
        EXPECT_TRUE(TVaLinkedFiles::Parse(QString::fromUtf8(text), nullptr).isEmpty()) << text;
}

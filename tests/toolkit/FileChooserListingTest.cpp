/*
 * Checks the helper behind a file chooser's list: which files a recursive walk finds, when it
 * stops early, and how a path becomes cell markup or a link inside a page. The listing test builds
 * a real temporary tree and walks it three times. The other tests hand strings and sizes straight
 * to static functions and need no files.
 */
#include "toolkit/FileChooserListing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList Paths(const TChooserListing& aListing)
{
    QStringList paths;
    for (const TChooserFile& file : aListing.Files)
        paths << file.Path;
    return paths;
}

} // namespace

TEST(FileChooserListing, ListsImagesOfAnyCaseAndNeverFollowsALinkedFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("img/sub")));
    // The last three names must be left out: a wrong extension, a bare "png" without a dot, and a
    // ".png" that is not at the end.
    for (const char* name : {"img/a.png", "PHOTO.JPG", "b.gif", "c.bmp", "d.svg", "e.webp",
                             "img/sub/é x#.jpeg", "note.txt", "png", "x.png.txt"}) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1234");
    }
    // A link back up: a walk that followed it would never end.
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath(QStringLiteral("img/sub/loop"))));
    const TChooserListing listing =
        FileChooserListing::ListFiles(dir.path(), FileChooserListing::ImageMasks());
    // Order counts here: paths are relative to the listed folder and sorted, with "PHOTO.JPG"
    // ahead of "b.gif".
    EXPECT_EQ(Paths(listing),
              QStringList({QStringLiteral("PHOTO.JPG"), QStringLiteral("b.gif"),
                           QStringLiteral("c.bmp"), QStringLiteral("d.svg"),
                           QStringLiteral("e.webp"), QStringLiteral("img/a.png"),
                           QStringLiteral("img/sub/é x#.jpeg")}));
    EXPECT_FALSE(listing.Truncated);

    // Seven images match, so a cap of 3 has to cut the list and set the flag.
    const TChooserListing capped =
        FileChooserListing::ListFiles(dir.path(), FileChooserListing::ImageMasks(), nullptr, 3);
    EXPECT_EQ(capped.Files.size(), 3u);
    EXPECT_TRUE(capped.Truncated);

    // The flag is set before the walk starts, so even the "*" mask finds nothing.
    const std::atomic<bool> cancelled{true};
    EXPECT_TRUE(FileChooserListing::ListFiles(dir.path(), {QStringLiteral("*")}, &cancelled)
                    .Files.empty());
}

TEST(FileChooserListing, CellsAreEscapedWithTheFolderPartGrey)
{
    EXPECT_EQ(FileChooserListing::CellHtml(QStringLiteral("a<b>/c&d.png"), QStringLiteral("/")),
              QStringLiteral("<span class=\"grayText\">/a&lt;b&gt;</span>/c&amp;d.png"));
    // The second argument appears only in front of a folder; a file at the top gets neither it nor
    // a span.
    EXPECT_EQ(FileChooserListing::CellHtml(QStringLiteral("top.png"), QStringLiteral("/")),
              QStringLiteral("top.png"));
}

TEST(FileChooserListing, TheSizeFollowsThePathGreyUnlessSelected)
{
    EXPECT_EQ(FileChooserListing::SizeHtml(2048, false),
              QStringLiteral("<span class=\"grayText\"> (2 Kb)</span>"));
    EXPECT_EQ(FileChooserListing::SizeHtml(0, true), QStringLiteral(" (0 Bytes)"));
    // A file removed since the listing shows no size rather than a wrong one.
    EXPECT_EQ(FileChooserListing::SizeHtml(-1, false), QString());
}

TEST(FileChooserListing, APageReachesAFileByARelativeEncodedPath)
{
    struct TCase
    {
        const char* PageFolder;
        const char* File;
        const char* Src;
    };
    // A file below the page's folder, one that needs a step up, and a name with URL characters: an
    // unencoded "#" or "?" would end the path part of the link.
    const TCase cases[] = {
        {"/site", "/site/img/a.png", "img/a.png"},
        {"/site/other", "/site/sub/a.png", "../sub/a.png"},
        {"/site", "/site/é x#1?%.png", "é%20x%231%3F%25.png"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FileChooserListing::RelativeSrc(QString::fromUtf8(c.PageFolder),
                                                  QString::fromUtf8(c.File)),
                  QString::fromUtf8(c.Src));
}

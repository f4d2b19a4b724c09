// The private copies through which the preview shows files from outside a page's site: a
// copy lies at its file's own path under a folder no other user may enter, a script's copy
// under a name the browser takes for plain text, and whatever lies under the folder maps
// back to the file it stands for.
#include "preview/VaOutsideCopies.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

QByteArray ReadAll(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

TEST(VaOutsideCopies, ACopyStandsAtItsFilesPathAndMapsBack)
{
    TVaOutsideCopies& copies = TVaOutsideCopies::Instance();
    const QString sheet = U("/home/u/Ünï site/css/a b.css");
    const QString script = U("/home/u/Ünï site/js/app.js");

    const QString sheetCopy = copies.Write(sheet, "#x { color: red; }", false);
    ASSERT_FALSE(sheetCopy.isEmpty());
    EXPECT_TRUE(sheetCopy.endsWith(sheet)) << sheetCopy.toStdString();
    EXPECT_EQ(ReadAll(sheetCopy), "#x { color: red; }");
    // Written again with the editor's newer text.
    EXPECT_EQ(copies.Write(sheet, "#x { color: blue; }", false), sheetCopy);
    EXPECT_EQ(ReadAll(sheetCopy), "#x { color: blue; }");

    const QString scriptCopy = copies.Write(script, "window.ran = 1;", true);
    ASSERT_FALSE(scriptCopy.isEmpty());
    EXPECT_TRUE(scriptCopy.startsWith(sheetCopy.left(sheetCopy.size() - sheet.size())));
    EXPECT_TRUE(scriptCopy.endsWith(U(".txt"))) << scriptCopy.toStdString();

    // The folder is the user's alone.
    const QString folder = sheetCopy.left(sheetCopy.size() - sheet.size());
    EXPECT_EQ(QFileInfo(folder).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                   QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());

    const struct
    {
        const char* Case;
        QString Path;
        bool IsCopy;
        QString Original;
    } rows[] = {
        {"a sheet's copy", sheetCopy, true, sheet},
        {"a script's copy", scriptCopy, true, script},
        {"an image the sheet's copy names", folder + U("/home/u/Ünï site/img/dot.png"), false,
         U("/home/u/Ünï site/img/dot.png")},
        {"a file outside the folder", sheet, false, QString()},
        {"a folder that only begins like it", folder + U("x/home/u/a.css"), false, QString()},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(copies.IsCopy(row.Path), row.IsCopy) << row.Case;
        EXPECT_EQ(copies.Original(row.Path), row.Original) << row.Case;
    }
    EXPECT_TRUE(copies.Write(U("relative/x.css"), "x", false).isEmpty());
}

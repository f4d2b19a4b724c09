// The file chooser, headless: the folder is listed in the background while the event loop
// runs, filtering narrows the rows, Down and Enter accept the path, and the value held by
// the edit is selected when the list arrives.
#include "toolkit/FileChooserForm.h"
#include "toolkit/ZoStringTree.h"

#include "support/EventLoopTestHelpers.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(FileChooserForm, ListsFiltersAndAcceptsAPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("img")));
    for (const char* name : {"img/a.png", "img/b.gif", "c.PNG", "d.txt"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QLineEdit edit;
    edit.show();
    TfrmFileChooser chooser;
    QSignalSpy accepted(&chooser, &TfrmBaseDropdown::Accepted);
    QSignalSpy loaded(&chooser, &TfrmFileChooser::Loaded);
    chooser.DropDown(&edit, true, dir.filePath(QStringLiteral("img/b.gif")));
    chooser.LoadFilesFromFolder(dir.path(), QStringLiteral("/"), FileChooserListing::ImageMasks());
    ASSERT_TRUE(WaitUntil([&] { return loaded.count() == 1; }));
    EXPECT_EQ(chooser.ShownPaths(), QStringList({QStringLiteral("/c.PNG"), QStringLiteral("/img/a.png"),
                                                 QStringLiteral("/img/b.gif")}));
    EXPECT_EQ(chooser.width(), edit.width());
    // The edit's value is selected.
    EXPECT_EQ(chooser.GetSelectedValue(), dir.filePath(QStringLiteral("img/b.gif")));

    chooser.SearchBox()->setText(QStringLiteral("png"));
    ASSERT_TRUE(WaitUntil([&] { return chooser.ShownPaths().size() == 2; }));
    chooser.List()->clearSelection();
    QTest::keyClick(chooser.SearchBox(), Qt::Key_Down);
    QTest::keyClick(chooser.List(), Qt::Key_Return);
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_EQ(accepted.front().front().toString(), dir.filePath(QStringLiteral("c.PNG")));
    EXPECT_FALSE(chooser.isVisible());
}

TEST(FileChooserForm, AMissingFolderKeepsTheList)
{
    TfrmFileChooser chooser;
    chooser.LoadFilesFromFolder(QStringLiteral("/no/such/folder"), QStringLiteral("/"),
                                FileChooserListing::ImageMasks());
    EXPECT_FALSE(chooser.IsLoading());
    EXPECT_TRUE(chooser.ShownPaths().isEmpty());
}

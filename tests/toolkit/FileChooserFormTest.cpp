// The file chooser, headless: the folder is listed in the background while the event loop
// runs, filtering narrows the rows, Down and Enter accept the path, the value held by the
// edit is selected when the list arrives, the keys of the box and the list, and the one
// shared chooser.
#include "toolkit/FileChooserForm.h"
#include "foundation/ZoTask.h"
#include "toolkit/EditControlKeyboardEnhancer.h"
#include "toolkit/ZoHtmlVirtualTreePainter.h"
#include "toolkit/ZoStringTree.h"

#include "support/EventLoopTestHelpers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

// Four files are laid out and three match the image masks: d.txt is left out, while c.PNG counts
// despite its capitals.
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
    // The spy must exist before the load starts, or the signal could be missed.
    QSignalSpy loaded(&chooser, &TfrmFileChooser::Loaded);
    // The edit's value is handed over before there are any rows; the selection can be made only
    // when the list arrives.
    chooser.DropDown(&edit, true, dir.filePath(QStringLiteral("img/b.gif")));
    chooser.LoadFilesFromFolder(dir.path(), QStringLiteral("/"), FileChooserListing::ImageMasks());
    ASSERT_TRUE(WaitUntil([&] { return loaded.count() == 1; }));
    // Rows show the path below the folder with the given "/" in front, whereas the selected and
    // accepted values are full paths on disk.
    EXPECT_EQ(chooser.ShownPaths(),
              QStringList({QStringLiteral("/c.PNG"), QStringLiteral("/img/a.png"),
                           QStringLiteral("/img/b.gif")}));
    EXPECT_EQ(chooser.width(), edit.width());
    // The edit's value is selected.
    EXPECT_EQ(chooser.GetSelectedValue(), dir.filePath(QStringLiteral("img/b.gif")));

    chooser.SearchBox()->setText(QStringLiteral("png"));
    // "png" keeps /c.PNG and /img/a.png and drops the gif, so the filter ignores case too. It may
    // take effect later, hence the wait.
    ASSERT_TRUE(WaitUntil([&] { return chooser.ShownPaths().size() == 2; }));
    // Down keeps an existing selection, so it is cleared first to make Down pick the top row,
    // c.PNG.
    chooser.List()->clearSelection();
    QTest::keyClick(chooser.SearchBox(), Qt::Key_Down);
    QTest::keyClick(chooser.List(), Qt::Key_Return);
    ASSERT_EQ(accepted.count(), 1);
    // The first argument of the first signal is the accepted path.
    EXPECT_EQ(accepted.front().front().toString(), dir.filePath(QStringLiteral("c.PNG")));
    EXPECT_FALSE(chooser.isVisible());
}

TEST(FileChooserForm, ARowShowsItsFilesSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("img")));
    // 3072 bytes are 3 times 1024 and show as "3 Kb"; 10 stays below one Kb and shows as "10
    // Bytes". Each file closes at the end of its pass, so the full size is on disk before the
    // folder is listed.
    for (const auto& [name, size] : {std::pair{"a.png", 3072}, std::pair{"img/b.png", 10}}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
    }
    QLineEdit edit;
    edit.show();
    TfrmFileChooser chooser;
    QSignalSpy loaded(&chooser, &TfrmFileChooser::Loaded);
    chooser.DropDown(&edit, true, QString());
    chooser.LoadFilesFromFolder(dir.path(), QStringLiteral("/"), FileChooserListing::ImageMasks());
    ASSERT_TRUE(WaitUntil([&] { return loaded.count() == 1; }));
    const QModelIndex first = chooser.List()->model()->index(0, 0);
    const QModelIndex second = chooser.List()->model()->index(1, 0);
    // Selecting the second row shows both forms of the text: an unselected row has its size in
    // grey, a selected one has it in the normal colour, and the folder part stays grey even there.
    chooser.List()->selectionModel()->select(second, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(chooser.GetNodeHtmlText(first),
              QStringLiteral("a.png<span class=\"grayText\"> (3 Kb)</span>"));
    EXPECT_EQ(chooser.GetNodeHtmlText(second),
              QStringLiteral("<span class=\"grayText\">/img</span>/b.png (10 Bytes)"));
}

TEST(FileChooserForm, AMissingFolderKeepsTheList)
{
    TfrmFileChooser chooser;
    chooser.LoadFilesFromFolder(QStringLiteral("/no/such/folder"), QStringLiteral("/"),
                                FileChooserListing::ImageMasks());
    // Checked without waiting: for a folder that does not exist no load may be left running, and
    // the new chooser's empty list stays empty.
    EXPECT_FALSE(chooser.IsLoading());
    EXPECT_TRUE(chooser.ShownPaths().isEmpty());
}

namespace {

// Which of the chooser's two widgets has the keyboard focus.
enum class TPlace
{
    Box,
    List
};

// A list of 40 files, all matching the box's text ".png", dropped down under an edit.
class FileChooserKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        for (int i = 0; i < 40; ++i) {
            // The number is padded to two digits, f00.png to f39.png, so that name order equals
            // row order and a row can be read back from its file name.
            QFile file(FDir.filePath(QStringLiteral("f%1.png").arg(i, 2, 10, QLatin1Char('0'))));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        FEdit.show();
        FChooser.resize(300, 200);
        QSignalSpy loaded(&FChooser, &TfrmFileChooser::Loaded);
        FChooser.LoadFilesFromFolder(FDir.path(), QStringLiteral("/"),
                                     FileChooserListing::ImageMasks());
        ASSERT_TRUE(WaitUntil([&] { return loaded.count() == 1; }));
    }

    // The row of the selected file, -1 for none.
    int SelectedRow() const
    {
        // The last six characters of ".../f07.png" are "07.png", and their first two give row 7.
        // This relies on the names made in SetUp.
        const QString value = FChooser.GetSelectedValue();
        return value.isEmpty() ? -1 : value.mid(value.size() - 6, 2).toInt();
    }

    QTemporaryDir FDir;
    QLineEdit FEdit;
    TfrmFileChooser FChooser;
};

} // namespace

// All cases run on one chooser, so each pass first restores the text, the drop-down, the selection
// and the focus that the case before may have changed.
TEST_F(FileChooserKeysTest, KeysOfTheBoxAndTheList)
{
    // Equal MinRow and MaxRow demand one exact row. A wider range is for keys whose result depends
    // on the page height or on the refiltered list: PageDown from row 0 may land anywhere from 2
    // to 39, but must move more than one row.
    struct TCase
    {
        const char* Name;
        TPlace Focus; // where the key is typed
        int Selected; // the selected row before, -1 for none
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Text; // what the key types
        TPlace FocusAfter;
        int MinRow, MaxRow; // where the selection is afterwards (-1, -1: none)
        const char* BoxAfter;
        bool Shown;           // the chooser is still dropped down
        const char* Accepted; // the file handed back, "" for none
    };
    const auto ctrl = Qt::ControlModifier;
    const auto none = Qt::NoModifier;
    const TCase cases[] = {
        {"Down selects the top row", TPlace::Box, -1, Qt::Key_Down, none, "", TPlace::List, 0, 0,
         ".png", true, ""},
        {"Down keeps a selection", TPlace::Box, 5, Qt::Key_Down, none, "", TPlace::List, 5, 5,
         ".png", true, ""},
        {"PageDown moves a page down the list", TPlace::Box, 0, Qt::Key_PageDown, none, "",
         TPlace::List, 2, 39, ".png", true, ""},
        {"Ctrl+Backspace clears the box", TPlace::Box, 5, Qt::Key_Backspace, ctrl, "", TPlace::Box,
         5, 5, "", true, ""},
        {"Escape in the box closes", TPlace::Box, 5, Qt::Key_Escape, none, "", TPlace::Box, 5, 5,
         ".png", false, ""},
        {"Up on the top row returns to the box", TPlace::List, 0, Qt::Key_Up, none, "", TPlace::Box,
         0, 0, ".png", true, ""},
        {"Up below the top row moves up", TPlace::List, 3, Qt::Key_Up, none, "", TPlace::List, 2, 2,
         ".png", true, ""},
        {"PageUp moves a page up the list", TPlace::List, 39, Qt::Key_PageUp, none, "",
         TPlace::List, 0, 37, ".png", true, ""},
        {"Enter accepts the selected file", TPlace::List, 7, Qt::Key_Return, none, "", TPlace::List,
         7, 7, ".png", false, "f07.png"},
        {"Enter without a selection does nothing", TPlace::List, -1, Qt::Key_Return, none, "",
         TPlace::List, -1, -1, ".png", true, ""},
        {"Escape in the list closes", TPlace::List, 7, Qt::Key_Escape, none, "", TPlace::List, 7, 7,
         ".png", false, ""},
        {"A character typed in the list replaces the box's text", TPlace::List, 7, Qt::Key_1, none,
         "1", TPlace::Box, -1, 39, "1", true, ""},
        {"Backspace in the list deletes in the box", TPlace::List, 7, Qt::Key_Backspace, none, "",
         TPlace::Box, -1, 39, ".pn", true, ""},
        {"Ctrl with a letter stays in the list", TPlace::List, 7, Qt::Key_C, ctrl, "\x03",
         TPlace::List, 7, 7, ".png", true, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new spy for each pass counts only this case's acceptances.
        QSignalSpy accepted(&FChooser, &TfrmBaseDropdown::Accepted);
        // Two words: Ctrl+Backspace clears more than the edit's own word deletion.
        FChooser.SearchBox()->setText(QStringLiteral(".png"));
        // Some cases close the chooser, so it is dropped down again each time.
        FChooser.DropDown(&FEdit, false, QString());
        SettleEvents();
        // The text left by the previous case may have filtered rows away; all 40 must be back
        // before a row is selected by its index.
        ASSERT_EQ(FChooser.ShownPaths().size(), 40);
        if (c.Selected < 0)
            FChooser.List()->clearSelection();
        else
            FChooser.List()->ScrollIntoViewAndSelectNode(
                FChooser.List()->GetNodeByIndex(ZoRootNode, c.Selected), false);
        QWidget* focus =
            c.Focus == TPlace::Box ? static_cast<QWidget*>(FChooser.SearchBox()) : FChooser.List();
        focus->setFocus();
        // The event carries its text as well as its key, because a character typed in the list has
        // to arrive in the box as text.
        QKeyEvent press(QEvent::KeyPress, c.Key, c.Modifiers, QString::fromLatin1(c.Text));
        QCoreApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, c.Key, c.Modifiers, QString::fromLatin1(c.Text));
        QCoreApplication::sendEvent(focus, &release);
        SettleEvents();
        QWidget* expectedFocus = c.FocusAfter == TPlace::Box
                                     ? static_cast<QWidget*>(FChooser.SearchBox())
                                     : FChooser.List();
        // Focus is compared only while the chooser is still dropped down; for the closing cases
        // FocusAfter merely decides whether the cursor is checked.
        if (c.Shown) {
            EXPECT_EQ(FChooser.focusWidget(), expectedFocus);
        }
        EXPECT_EQ(FChooser.SearchBox()->text(), QString::fromLatin1(c.BoxAfter));
        // The cursor must stand behind the last character so that typing can go on, for example at
        // 3 in ".pn". An empty box has only one position.
        if (c.FocusAfter == TPlace::Box && *c.BoxAfter) {
            EXPECT_EQ(FChooser.SearchBox()->cursorPosition(), int(strlen(c.BoxAfter)));
        }
        // No selection reads as -1, so the bounds -1, -1 demand that nothing is selected.
        const int row = SelectedRow();
        EXPECT_GE(row, c.MinRow);
        EXPECT_LE(row, c.MaxRow);
        EXPECT_EQ(FChooser.isVisible(), c.Shown);
        if (*c.Accepted) {
            ASSERT_EQ(accepted.count(), 1);
            EXPECT_EQ(accepted.front().front().toString(),
                      FDir.filePath(QString::fromLatin1(c.Accepted)));
        } else {
            EXPECT_EQ(accepted.count(), 0);
        }
    }
}

// The form that owns the edit takes the chosen value.
TEST(FileChooserForm, TheValueGoesToTheFormOwningTheEdit)
{
    // Keeps what it is handed, so that both the sender and the number of deliveries can be
    // checked.
    class TClient : public QWidget, public IDropDownClient
    {
    public:
        void AcceptDropDownValue(TfrmBaseDropdown* aDropDown, const QString& aValue) override
        {
            From = aDropDown;
            Values << aValue;
        }
        TfrmBaseDropdown* From = nullptr;
        QStringList Values;
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("a.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    TClient client;
    // A plain widget stands between the edit and the client, so looking at the edit's direct
    // parent would not find the client.
    auto* edit = new QLineEdit(new QWidget(&client));
    client.show();
    TfrmFileChooser chooser;
    QSignalSpy loaded(&chooser, &TfrmFileChooser::Loaded);
    chooser.DropDown(edit, true, dir.filePath(QStringLiteral("a.png")));
    chooser.LoadFilesFromFolder(dir.path(), QStringLiteral("/"), FileChooserListing::ImageMasks());
    ASSERT_TRUE(WaitUntil([&] { return loaded.count() == 1; }));
    // Nothing is selected by hand: the load selected the edit's value, and that is what gets
    // accepted.
    ASSERT_TRUE(chooser.TryAcceptSelection());
    EXPECT_EQ(client.From, &chooser);
    EXPECT_EQ(client.Values, QStringList{dir.filePath(QStringLiteral("a.png"))});
}

TEST(FileChooserForm, OneSharedChooserMadeOnFirstUse)
{
    // Request 0 only reads the shared pointer and makes nothing. This holds only if nothing
    // earlier in the same process has called Instance without releasing it.
    ASSERT_EQ(TfrmFileChooser::AccessInstance(0), nullptr);
    TfrmFileChooser& chooser = TfrmFileChooser::Instance();
    EXPECT_EQ(&TfrmFileChooser::Instance(), &chooser);
    EXPECT_EQ(TfrmFileChooser::AccessInstance(0), &chooser);
    EXPECT_EQ(TfrmFileChooser::AccessInstance(1), &chooser);
    // The nearest values on either side of the accepted requests 0 to 2.
    for (const int request : {-1, 3}) {
        try {
            TfrmFileChooser::AccessInstance(request);
            // Reached only when the call did not throw; the loop still goes on to the next
            // request.
            ADD_FAILURE() << "request " << request << " was taken";
        } catch (const std::invalid_argument& aError) {
            EXPECT_EQ(std::string(aError.what()),
                      "Illegal request " + std::to_string(request) + " in AccessInstance");
        }
    }
    // A load still running when the chooser is freed reaches nobody.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    chooser.LoadFilesFromFolder(dir.path(), QStringLiteral("/"), FileChooserListing::ImageMasks());
    // The chooser is freed while its load may still be running in the task pool.
    TfrmFileChooser::ReleaseInstance();
    EXPECT_EQ(TfrmFileChooser::AccessInstance(0), nullptr);
    // First the worker has to finish, then the event loop delivers whatever it sent back; a result
    // that still reached for the freed chooser would show here.
    ASSERT_TRUE(TZoTaskPool::Inst().WaitForDone(10000));
    SettleEvents();
    // Clearing the reference leaves the chooser to whoever holds it.
    const std::unique_ptr<TfrmFileChooser> orphan(&TfrmFileChooser::Instance());
    // Request 2 forgets the chooser without deleting it. The unique_ptr already owns it and frees
    // it at the end of the test.
    EXPECT_EQ(TfrmFileChooser::AccessInstance(2), nullptr);
    EXPECT_EQ(TfrmFileChooser::AccessInstance(0), nullptr);
}

// The cells are drawn by the HTML tree painter with the grey-text style sheet (the chooser
// had a delegate of its own, so the painter and its CSS renderer ran only in tests), and
// the search box has the keyboard enhancer.
TEST(FileChooserForm, CellsAreDrawnByTheHtmlTreePainter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("img")));
    // The file lies in a subfolder so that its row has both a folder part and a name to draw.
    QFile file(dir.filePath(QStringLiteral("img/a.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QLineEdit edit;
    edit.show();
    TfrmFileChooser chooser;
    // The cast gives null for a delegate of another class, so this fails if the list draws its
    // cells some other way.
    EXPECT_NE(qobject_cast<TZoHtmlVirtualTreePainter*>(chooser.List()->itemDelegate()), nullptr);
    EXPECT_NE(chooser.findChild<TEditControlKeyboardEnhancer*>(), nullptr);
    QSignalSpy loaded(&chooser, &TfrmFileChooser::Loaded);
    chooser.DropDown(&edit, true, QString());
    chooser.LoadFilesFromFolder(dir.path(), QStringLiteral("/"), FileChooserListing::ImageMasks());
    ASSERT_TRUE(WaitUntil([&] { return loaded.count() == 1; }));
    // A selected row gets different markup, so the colours are judged on an unselected one.
    chooser.List()->clearSelection();
    // The folder part grey, the file name in the (dark) text colour: both are on screen.
    const QModelIndex row = chooser.List()->model()->index(0, 0);
    // Grabbing the row's rectangle from the viewport paints it through the delegate, just as on
    // screen.
    const QImage image = chooser.List()->viewport()->grab(chooser.List()->visualRect(row)).toImage();
    bool grey = false;
    bool dark = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Grey means equal channels with red from 121 to 135, that is within 7 of 0x80. One
            // such pixel is enough, as smoothed glyph edges have many other shades.
            grey = grey || (qAbs(c.red() - 0x80) < 8 && c.red() == c.green() && c.green() == c.blue());
            // Lightness runs from 0 to 255, so this takes pixels in the darkest quarter.
            dark = dark || c.lightness() < 0x40;
        }
    EXPECT_TRUE(grey) << "no grey folder part";
    EXPECT_TRUE(dark) << "no file name in a dark text colour";

    // Two words, because the edit's own Ctrl+Backspace would delete only "png" and leave "img ";
    // an empty box proves that the enhancer is at work.
    chooser.SearchBox()->setText(QStringLiteral("img png"));
    QTest::keyClick(chooser.SearchBox(), Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_TRUE(WaitUntil([&] { return chooser.SearchBox()->text().isEmpty(); }));
}

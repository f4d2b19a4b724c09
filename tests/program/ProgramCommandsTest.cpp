// The command catalogue in the whole program, offscreen, on a real workspace and editor:
// the toolbar's category menus, typing in the menu, F10 at the caret, and keys that run
// commands through key routing or go on to the focused control.
#include "app/MainFormCustom.h"
#include "app/MainToolbarFrame.h"
#include "app/MyApp.h"
#include "app/VaStartup.h"
#include "app/WorkspaceFrame.h"
#include "commands/AppMainMenuForm.h"
#include "commands/SearchableMenuFrame.h"
#include "editors/BaseEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "foundation/ZoTask.h"
#include "support/EventLoopTestHelpers.h"
#include "support/MainWindowTestHelpers.h"
#include "support/TestText.h"
#include "toolkit/ZoStringTree.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The keys a control received after key routing was done with them.
class TKeyRecorder final : public QObject
{
public:
    // In order of arrival, since the test compares the whole list.
    QList<int> Keys;

protected:
    bool eventFilter(QObject*, QEvent* aEvent) override
    {
        // Zero stands for an event that is not a key press, so releases are not recorded and a
        // click counts once.
        const int key =
            aEvent->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(aEvent)->key() : 0;
        // QTest sends a press of the Control key itself before a Ctrl combination. It is left out
        // so that the list holds just the keys under test.
        if (key != 0 && key != Qt::Key_Control)
            Keys.append(key);
        // Lets the event go on to the control, which still has to act on it.
        return false;
    }
};

// Starts the program's main window on a small style sheet in a temporary folder, and gives the
// tests its editor, toolbar and menu. SetUp ends with the editor focused, the state the tests
// start from.
class ProgramCommandsTest : public ::testing::Test
{
protected:
    QTemporaryDir FDir;
    QString FFile;
    std::unique_ptr<TfrmMainCustom> FWindow;
    TfraWorkspace* FWorkspace = nullptr;
    TfraBaseEditor* FEditor = nullptr;

    void SetUp() override
    {
        FFile = FDir.filePath(S("style.css"));
        QFile file(FFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("body { color: red; }\n");
        // The bytes have to be on disk before the window opens the file.
        file.close();
        TVaStartup::ConfigureGlobalThreadPool();
        FWindow = ShowMainWindow({S("vantle"), FFile});
        ASSERT_TRUE(WaitUntil(
            [&] {
                // Both pointers are fetched anew at each poll, because the workspace and the
                // editor may not exist yet when the window appears.
                FWorkspace = FWindow->Workspace();
                FEditor =
                    FWorkspace
                        ? dynamic_cast<TfraBaseEditor*>(FWorkspace->GetCodeEditorByFileName(FFile))
                        : nullptr;
                return FEditor && FWindow->Toolbar();
            },
            20000))
            << "the file did not open";
        FEditor->FocusEditor();
        ASSERT_TRUE(WaitUntil([&] { return FEditor->IsFocused(); }));
    }

    // Runs before the fixture's members are destroyed, so the window closes while the temporary
    // folder still exists.
    void TearDown() override { CloseMainWindow(FWindow); }

    TfraMainToolbar& Toolbar() { return *FWindow->Toolbar(); }
    // Searches by category, not by caption, and gives null for an unknown one. The empty category
    // is a valid argument: it belongs to the first button.
    QToolButton* Button(const char* aCategory)
    {
        for (QToolButton* button : Toolbar().MenuButtons())
            if (TfraMainToolbar::CategoryOf(*button) == S(aCategory))
                return button;
        return nullptr;
    }
    TfrmAppMainMenu* Menu() { return TfrmAppMainMenu::Existing(); }
    // Goes through Menu() unchecked, so call it only after MenuShows() has been true.
    QLineEdit* Box() { return Menu()->MenuFrame()->SearchBox(); }
    bool MenuShows() { return Menu() && Menu()->IsDroppedDown(); }
    QWidget* EditorControl() { return FEditor->Editor(); }
};

TEST_F(ProgramCommandsTest, EditDropsItsMenuAndUpperRunsOnTheSelection)
{
    // Positions here count from 1: in "body { color: red; }" the "r" of "red" is character 15.
    FEditor->SelectText(15, 3, false, false); // "red"
    ASSERT_EQ(FEditor->GetSelectedText(), S("red"));
    QToolButton* edit = Button("Edit");
    ASSERT_NE(edit, nullptr);
    edit->click();
    ASSERT_TRUE(WaitUntil([&] { return MenuShows(); }));
    EXPECT_EQ(Menu()->width(), 500);
    // A menu dropped from a category button hides the category list, while F10 opens the menu with
    // the list showing.
    EXPECT_FALSE(Menu()->MenuFrame()->IsCategoryListVisible());
    EXPECT_TRUE(edit->isChecked());
    ASSERT_TRUE(WaitUntil([&] { return Box()->hasFocus(); })) << "the search box has no focus";

    QTest::keyClicks(Box(), S("upper"));
    // Return has to wait until the filter has narrowed the list to the one match, or it could run
    // another item.
    ASSERT_TRUE(WaitUntil([&] { return Menu()->MenuFrame()->ItemList()->RootNodeCount() == 1; }));
    QTest::keyClick(Box(), Qt::Key_Return);
    EXPECT_TRUE(WaitUntil([&] { return FEditor->GetEditorText(false).contains(S("RED")); }))
        << FEditor->GetEditorText(false).toStdString();
    // Checked without waiting: by the time the text has changed, the menu must be gone and the
    // button up.
    EXPECT_FALSE(MenuShows());
    EXPECT_FALSE(edit->isChecked()) << "the button stayed down";
    EXPECT_TRUE(WaitUntil([&] { return FEditor->IsFocused(); })) << "the editor lost the focus";
}

TEST_F(ProgramCommandsTest, F10OpensTheMenuAtTheCaretOnScreen)
{
    FEditor->SelectText(1, 0, false, false);
    QTest::keyClick(EditorControl(), Qt::Key_F10);
    ASSERT_TRUE(WaitUntil([&] { return MenuShows(); }));
    EXPECT_TRUE(Menu()->MenuFrame()->IsCategoryListVisible());
    const QPoint caret = FEditor->GetCaretPoint_LineTop(true);
    // Taken from the menu's own screen, so the test does not depend on the size of the offscreen
    // display.
    const QRect screen = Menu()->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(Menu()->geometry())) << "the menu runs off the screen";
    // 10 pixels right of the caret, moved back onto the (small, offscreen) screen.
    EXPECT_EQ(Menu()->geometry(), TfrmAppMainMenu::PlaceOnScreen(
                                      caret + QPoint(10, 0), Menu()->size(), caret.y(), screen));
    QTest::keyClick(Box(), Qt::Key_Escape);
    EXPECT_FALSE(MenuShows());
}

// Arrow keys in an empty search box move between the toolbar's categories: Right goes from Edit to
// Select, and Left from the first button wraps to Help. The checked button has to move along with
// the category.
TEST_F(ProgramCommandsTest, RightInTheEmptyBoxOpensTheNextCategory)
{
    Button("Edit")->click();
    // The order matters: Box() may be called only once the menu is there.
    ASSERT_TRUE(WaitUntil([&] { return MenuShows() && Box()->hasFocus(); }));
    QTest::keyClick(Box(), Qt::Key_Right);
    EXPECT_TRUE(WaitUntil([&] { return Menu()->MenuFrame()->CurrentCategory() == S("Select"); }));
    EXPECT_TRUE(Button("Select")->isChecked());
    EXPECT_FALSE(Button("Edit")->isChecked());
    // Going back from the first button wraps to the last.
    Button("")->click();
    ASSERT_TRUE(WaitUntil([&] { return Box()->hasFocus(); }));
    QTest::keyClick(Box(), Qt::Key_Left);
    EXPECT_TRUE(WaitUntil([&] { return Button("Help")->isChecked(); }));
    QTest::keyClick(Box(), Qt::Key_Escape);
}

// Types one letter at the start of the file and saves with the key alone. The bytes read back from
// disk prove the save, not just the cleared modified flag.
TEST_F(ProgramCommandsTest, CtrlSSavesThroughKeyRouting)
{
    FEditor->SelectText(1, 0, false, false);
    QTest::keyClicks(EditorControl(), S("a"));
    ASSERT_TRUE(FEditor->GetIsModified());
    QTest::keyClick(EditorControl(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(WaitUntil([&] { return !FEditor->GetIsModified(); }));
    QFile file(FFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("abody { color: red; }\n"));
}

TEST_F(ProgramCommandsTest, F3AndF5AlsoReachTheFocusedControl)
{
    TKeyRecorder recorder;
    EditorControl()->installEventFilter(&recorder);
    QTest::keyClick(EditorControl(), Qt::Key_F3);
    QTest::keyClick(EditorControl(), Qt::Key_F5);
    QTest::keyClick(EditorControl(), Qt::Key_L, Qt::ControlModifier); // consumed: Delete Line
    EditorControl()->removeEventFilter(&recorder);
    // Ctrl+L must be missing from the list, while both function keys arrive although routing saw
    // them first.
    EXPECT_EQ(recorder.Keys, (QList<int>{Qt::Key_F3, Qt::Key_F5}));
    EXPECT_TRUE(FEditor->GetEditorText(false).isEmpty() ||
                !FEditor->GetEditorText(false).contains(S("body")))
        << "Ctrl+L did not delete the line";
}

// Guards against the main window's key routing taking caret keys away from a plain line edit and
// giving them to the editor.
TEST_F(ProgramCommandsTest, HomeInALineEditOfTheMainWindowMovesItsCaret)
{
    auto* edit = new QLineEdit(S("filter"), FWindow.get());
    edit->show();
    edit->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }));
    edit->setCursorPosition(6);
    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_EQ(edit->cursorPosition(), 0);
    QTest::keyClick(edit, Qt::Key_End);
    EXPECT_EQ(edit->cursorPosition(), 6);
    // The selecting forms too: they select in the box and leave the editor's selection alone.
    FEditor->SetSelectionPos(3, 3);
    QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(edit->selectedText(), S("filter"));
    QTest::keyClick(edit, Qt::Key_End);
    // From the end, Left puts the caret at 5, so Shift+End selects just the "r" of "filter".
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(edit->selectedText(), S("r"));
    EXPECT_EQ(FEditor->GetSelStart(), 3);
    EXPECT_TRUE(FEditor->GetSelectedText().isEmpty());
    // The window owns the edit as its child. Deleting it here takes it off the parent, so it is
    // not deleted twice.
    delete edit;
}

} // namespace

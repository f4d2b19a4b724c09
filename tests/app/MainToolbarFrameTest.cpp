// The main toolbar over a shown workspace of fake editors and the real catalogue: the
// editor's position and encoding labels, button states, the pressed category button while
// the menu shows, and stepping between the category menus.
#include "app/MainToolbarFrame.h"
#include "commands/AppMainMenuDataProviderImpl.h"
#include "commands/AppMainMenuForm.h"
#include "commands/SearchableMenuFrame.h"
#include "foundation/VaEventBus.h"

#include "WorkspaceFixture.h"
#include "support/EventLoopTestHelpers.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

namespace {

// The toolbar reaches the catalogue and the workspace through functions that capture the fixture.
// Adding it to the layout makes it a child of FHost, which is why FToolbar is a plain pointer that
// nothing here deletes.
class MainToolbarFrameTest : public TWorkspaceFixture
{
protected:
    std::unique_ptr<TdmAppMainMenuDataProviderImpl> FCatalogue;
    TfraMainToolbar* FToolbar = nullptr;

    void SetUp() override
    {
        TWorkspaceFixture::SetUp();
        TCatalogueServices services;
        services.Workspace = [this] { return FWorkspace; };
        FCatalogue = std::make_unique<TdmAppMainMenuDataProviderImpl>(services);
        FToolbar = new TfraMainToolbar([this] { return FCatalogue.get(); },
                                       [this] { return FWorkspace; }, FHost.get());
        FHost->layout()->addWidget(FToolbar);
        SettleEvents();
    }
    void TearDown() override
    {
        // The menu form is one shared instance reached through static calls. Without this,
        // Existing() could hand the next test a menu left over from this one.
        TfrmAppMainMenu::FreeInst();
        TWorkspaceFixture::TearDown();
    }
    // Index 0 is the menu of all categories, 1 to 10 are the single categories from File to Help.
    // An index outside this range is a programming error, as at() does not check it gently.
    QToolButton* Button(int aIndex) { return FToolbar->MenuButtons().at(aIndex); }
};

TEST_F(MainToolbarFrameTest, CategoryButtonsCarryTheirMnemonicsAndCategories)
{
    // The order matters beyond this test, since the others address buttons by number: 1 is File, 2
    // is Edit, 10 is Help. The button for all categories has an empty category.
    QStringList categories;
    for (QToolButton* button : FToolbar->MenuButtons())
        categories.append(TfraMainToolbar::CategoryOf(*button));
    EXPECT_EQ(categories, (QStringList{QString(), QStringLiteral("File"), QStringLiteral("Edit"),
                                       QStringLiteral("Select"), QStringLiteral("Delete"),
                                       QStringLiteral("HTML"), QStringLiteral("Find"),
                                       QStringLiteral("Navigation"), QStringLiteral("View"),
                                       QStringLiteral("Preview"), QStringLiteral("Help")}));
    EXPECT_EQ(Button(6)->text(), QStringLiteral("F&ind"));
    EXPECT_EQ(Button(10)->text(), QStringLiteral("He&lp"));
}

// The right part reads encoding, separator, line:col from left to right (it had the
// position first).
TEST_F(MainToolbarFrameTest, TheRightPartIsEncodingSeparatorThenLineAndColumn)
{
    TFakeCodeEditor* editor = Open(WriteFile(QStringLiteral("a.txt")));
    ASSERT_NE(editor, nullptr);
    editor->SetFocus();
    SettleEvents();
    const QWidget* separator = FToolbar->findChild<QWidget*>(QStringLiteral("SplitEditorInfoTop"));
    ASSERT_NE(separator, nullptr);
    // right() is the last pixel inside the rectangle, so the strict comparison still allows
    // neighbours to touch. A label 50 pixels wide at 0 ends at 49 and passes with a separator at
    // 50.
    const int encoding = FToolbar->EncodingLabel()->geometry().right();
    EXPECT_LT(encoding, separator->geometry().left());
    EXPECT_LT(separator->geometry().right(), FToolbar->LineColLabel()->geometry().left());
}

TEST_F(MainToolbarFrameTest, EditorInfoFollowsTheEditorsAndEmptiesWhenTheLastCloses)
{
    // Before a file is open the label is empty, which differs from the "0:0" of an editor whose
    // caret is at the start.
    EXPECT_TRUE(FToolbar->LineColLabel()->text().isEmpty());
    EXPECT_FALSE(FToolbar->UndoAction()->isEnabled());
    EXPECT_FALSE(FToolbar->RedoAction()->isEnabled());
    EXPECT_FALSE(FToolbar->FormatAction()->isEnabled());

    TFakeCodeEditor* editor = Open(WriteFile(QStringLiteral("a.txt")));
    ASSERT_NE(editor, nullptr);
    editor->SetFocus();
    SettleEvents();
    EXPECT_EQ(FToolbar->LineColLabel()->text(), QStringLiteral("0:0"));
    EXPECT_TRUE(FToolbar->FormatAction()->isEnabled());

    ASSERT_TRUE(FWorkspace->CloseEditorByFileName(editor->GetFileName()));
    SettleEvents();
    EXPECT_TRUE(FToolbar->LineColLabel()->text().isEmpty()) << "the closed file's position stayed";
    EXPECT_TRUE(FToolbar->EncodingLabel()->text().isEmpty());
    EXPECT_FALSE(FToolbar->FormatAction()->isEnabled());
}

TEST_F(MainToolbarFrameTest, TheMenusButtonStaysDownWhileItShowsAndStepsWrapAround)
{
    Button(2)->click(); // Edit
    TfrmAppMainMenu* menu = TfrmAppMainMenu::Existing();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->IsDroppedDown());
    EXPECT_EQ(FToolbar->CurrentMenuButton(), 2);
    EXPECT_TRUE(Button(2)->isChecked());
    EXPECT_EQ(menu->MenuFrame()->CurrentCategory(), QStringLiteral("Edit"));

    // The checks follow without a turn of the event loop, so Post has to deliver the event before
    // it returns. The step moves the showing menu from button 2 to button 3 and must release the
    // old button.
    TVaEventBus::Default().Post(TEventGotoNextMainMenu(menu, /*aGoForward*/ true));
    EXPECT_EQ(FToolbar->CurrentMenuButton(), 3);
    EXPECT_FALSE(Button(2)->isChecked());
    EXPECT_TRUE(Button(3)->isChecked());
    EXPECT_EQ(menu->MenuFrame()->CurrentCategory(), QStringLiteral("Select"));

    Button(10)->click(); // Help; forward wraps to the menu of all categories
    TVaEventBus::Default().Post(TEventGotoNextMainMenu(menu, true));
    EXPECT_EQ(FToolbar->CurrentMenuButton(), 0);
    EXPECT_TRUE(menu->MenuFrame()->IsCategoryListVisible());
    // Stepping back from 0 gives 10, the last of the eleven buttons. It must not give -1, which
    // stands for no current button.
    TVaEventBus::Default().Post(TEventGotoNextMainMenu(menu, false));
    EXPECT_EQ(FToolbar->CurrentMenuButton(), 10);

    // Hiding the menu by itself, with no click on the toolbar, must still reset the toolbar's
    // current button.
    menu->hide();
    EXPECT_EQ(FToolbar->CurrentMenuButton(), -1);
    for (QToolButton* button : FToolbar->MenuButtons())
        EXPECT_FALSE(button->isChecked());
    // Without a current button, stepping does nothing.
    TVaEventBus::Default().Post(TEventGotoNextMainMenu(menu, true));
    EXPECT_FALSE(menu->IsDroppedDown());
}

TEST_F(MainToolbarFrameTest, ThePointerRestingOnAnotherCategoryButtonSwitchesTheMenu)
{
    Button(1)->click(); // File
    TfrmAppMainMenu* menu = TfrmAppMainMenu::Existing();
    ASSERT_TRUE(menu && menu->IsDroppedDown());
    const QPoint overEdit = Button(2)->mapToGlobal(Button(2)->rect().center());
    // The target has to lie outside the menu, or the move would belong to the menu's own content
    // and say nothing about the buttons.
    ASSERT_FALSE(menu->geometry().contains(overEdit));
    // The real pointer goes to the same spot as the event below, so code that reads QCursor and
    // code that reads the event agree.
    QCursor::setPos(overEdit);
    // The pop-up takes the mouse while it shows; it passes the pointer's entry on.
    QMouseEvent move(QEvent::MouseMove, menu->mapFromGlobal(overEdit), overEdit, Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &move);
    // Handling the move alone must not switch. The change may come only later, while WaitUntil
    // turns the event loop.
    EXPECT_EQ(FToolbar->CurrentMenuButton(), 1) << "switched before the pointer rested";
    EXPECT_TRUE(WaitUntil([&] { return FToolbar->CurrentMenuButton() == 2; }, 2000));
    EXPECT_EQ(menu->MenuFrame()->CurrentCategory(), QStringLiteral("Edit"));
    menu->hide();
}

TEST_F(MainToolbarFrameTest, SaveRunsTheCatalogueCommandOnTheActiveEditor)
{
    TFakeCodeEditor* editor = Open(WriteFile(QStringLiteral("b.txt")));
    ASSERT_NE(editor, nullptr);
    editor->SetFocus();
    SettleEvents();
    const int before = editor->SaveCount;
    // The eleven category buttons take 0 to 10, so Save is found at 11. A button added before it
    // shifts this number, and the check of the hint below then stops the test before a wrong
    // button is clicked.
    auto* save = FToolbar->findChildren<QToolButton*>().at(11);
    // The hint names the shortcut the catalogue binds.
    ASSERT_EQ(save->toolTip(), QStringLiteral("Save [Ctrl+S]"));
    save->click();
    // Compared with the count taken before the click, so saves made earlier do not matter.
    EXPECT_EQ(editor->SaveCount, before + 1);
}

} // namespace

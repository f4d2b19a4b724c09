// The searchable menu in its drop-down window over the real catalogue: display modes and
// sizes, typing and keys, running the row shown, closing, and the window's place on screen.
#include "CommandTestFakes.h"

#include "commands/AppMainMenuForm.h"
#include "commands/SearchableMenuFrame.h"
#include "commands/ZoCmd.h"
#include "foundation/ProcQueue.h"
#include "foundation/VaEventBus.h"
#include "support/EventLoopTestHelpers.h"
#include "support/TestText.h"
#include "toolkit/ZoStringTree.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Drives the real menu window and catalogue against recording fakes, then checks what is shown,
// which editor operations ran and which menu events were sent. The fixture wires the fakes into a
// catalogue, subscribes to the event bus and offers helpers to open the menu, type a search and
// list the rows shown. Searching and some key actions finish in a later turn of the event loop, so
// the tests either wait for a result or deliberately act before it arrives. The menu and the bus
// are shared by the whole process and must be released after each test.
void Press(QWidget* aTarget, int aKey, Qt::KeyboardModifiers aShift = Qt::NoModifier,
           const QString& aText = QString())
{
    QKeyEvent press(QEvent::KeyPress, aKey, aShift, aText);
    QApplication::sendEvent(aTarget, &press);
}

class SearchableMenuTest : public ::testing::Test
{
protected:
    // The fakes are declared before the catalogue, so they are destroyed after it and the pointer
    // its workspace callback returns stays valid throughout its life.
    TRecordingEditor FEditor;
    TRecordingWorkspace FWorkspace;
    std::unique_ptr<TdmAppMainMenuDataProviderImpl> FCatalogue;
    QWidget FHost;
    QPushButton* FAnchor = nullptr;
    // Serves as the owner of all bus subscriptions, so one Unregister call in TearDown removes
    // them together.
    QObject FListener;
    QStringList FEvents;

    void SetUp() override
    {
        TCatalogueServices services;
        // The callback captures the fixture, so the catalogue must not be used after the fixture
        // is gone.
        services.Workspace = [this] { return &FWorkspace; };
        FCatalogue = std::make_unique<TdmAppMainMenuDataProviderImpl>(services);
        FWorkspace.AddCodeEditor(&FEditor);
        FWorkspace.SetActiveCodeEditor(&FEditor);
        FHost.resize(800, 300);
        FAnchor = new QPushButton(S("Edit"), &FHost);
        FHost.show();
        TVaEventBus& bus = TVaEventBus::Default();
        bus.Subscribe<TEventMainMenuDroppedDown>(
            &FListener, [this](const TEventMainMenuDroppedDown& e) {
                // Records whether the event carried an anchor, which separates a menu dropped from
                // a button from one shown at a bare point.
                FEvents.append(e.AnchorControl() ? S("dropped:anchor") : S("dropped"));
            });
        bus.Subscribe<TEventMainMenuClosedUp>(
            &FListener, [this](const TEventMainMenuClosedUp&) { FEvents.append(S("closed")); });
        bus.Subscribe<TEventGotoNextMainMenu>(&FListener, [this](const TEventGotoNextMainMenu& e) {
            FEvents.append(e.IsGoingForward() ? S("next") : S("previous"));
        });
    }
    void TearDown() override
    {
        // The handlers write to FEvents, so they are removed from the default bus before the menu
        // goes and before the fixture is destroyed.
        TVaEventBus::Default().Unregister(&FListener);
        // Members are destroyed only after TearDown, so the catalogue the menu was given still
        // exists while the menu is being freed.
        TfrmAppMainMenu::FreeInst();
    }

    TfrmAppMainMenu& Menu() { return TfrmAppMainMenu::Inst(*FCatalogue); }
    TfraSearchableMenu& Frame() { return *Menu().MenuFrame(); }
    QLineEdit* Box() { return Frame().SearchBox(); }
    TzoStringTree* Items() { return Frame().ItemList(); }

    void Open(const char* aCategory)
    {
        // A null category means no anchor and an empty name, which opens the menu with all
        // categories.
        Menu().ShowAtScreenPoint(aCategory ? FAnchor : nullptr, 100, 100,
                                 S(aCategory ? aCategory : ""));
        RunQueued();
        // A failure here ends only this helper; the calling test carries on with a menu that is
        // not open.
        ASSERT_TRUE(Menu().IsDroppedDown());
    }
    // Types into the box and waits until the item list shows the search's result.
    void Type(const char* aText)
    {
        bool refreshed = false;
        // Connected before the text changes, so a refresh that comes at once is not missed.
        auto connection = QObject::connect(&Frame(), &TfraSearchableMenu::itemsRefreshed,
                                           [&refreshed] { refreshed = true; });
        Box()->setText(S(aText));
        // An expectation rather than an assertion, so that after a timeout the disconnect below
        // still runs. The slot holds a reference to a local variable and must not outlive this
        // function.
        EXPECT_TRUE(WaitUntil([&refreshed] { return refreshed; }));
        QObject::disconnect(connection);
    }
    QStringList ShownCaptions()
    {
        QStringList captions;
        // Asks the frame for each row's command instead of reading the cell text, which can hold
        // highlight tags.
        for (std::uint32_t row = 0; row < Items()->RootNodeCount(); ++row)
            captions.append(Frame().ShownItem(int(row))->Caption());
        return captions;
    }
};

TEST(SearchableMenuFrameTest, NeedsACatalogue)
{
    try {
        TfraSearchableMenu frame(nullptr, nullptr);
        // Reached only if the constructor did not throw; without this line a missing exception
        // would let the test pass.
        ADD_FAILURE() << "made without a catalogue";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "TfraSearchableMenu.Create() needs @aMenuDataProvider parameter!");
    }
}

TEST_F(SearchableMenuTest, OneCategoryDropsA500PixelMenuWithTheBoxFocused)
{
    Open("Edit");
    EXPECT_EQ(Menu().width(), 500);
    EXPECT_FALSE(Frame().IsCategoryListVisible());
    EXPECT_EQ(Items()->RootNodeCount(), 18u);
    // Height is 24 pixels a row plus 98 for the rest, here 18 * 24 + 98 = 530.
    EXPECT_EQ(Menu().height(), 18 * 24 + 98);
    // Focus arrives through the event loop, so it is waited for and not checked at once.
    EXPECT_TRUE(WaitUntil([&] { return Box()->hasFocus(); }));
    EXPECT_EQ(FEvents, QStringList{S("dropped:anchor")});
    EXPECT_EQ(Items()->Text(Items()->GetNodeByIndex(ZoRootNode, 4), 1), S("Shift+Ctrl+L"));
    EXPECT_EQ(Menu().findChild<QLabel*>(S("lblKeyHint"))->text(), S("Press ↓ ↑ → ← ↵ Esc"));
}

TEST_F(SearchableMenuTest, AllCategoriesShowTheCategoryListWithCounts)
{
    Open(nullptr);
    EXPECT_EQ(Menu().width(), 650);
    ASSERT_TRUE(Frame().IsCategoryListVisible());
    TzoStringTree* cats = Frame().CategoryList();
    EXPECT_EQ(cats->RootNodeCount(), 10u);
    const TZoNodeId file = cats->GetNodeByIndex(ZoRootNode, 0);
    EXPECT_EQ(cats->Text(file, 0), S("File"));
    EXPECT_EQ(cats->Text(file, 1), S("(13)"));
    EXPECT_EQ(Frame().CurrentCategory(), S("File"));
    EXPECT_EQ(ShownCaptions().size(), 13);
    // The height follows the commands of the current category, not the ten categories: 13 * 24 +
    // 98 = 410.
    EXPECT_EQ(Menu().height(), 13 * 24 + 98);
    Type("e");
    // The cap takes hold from 21 rows on, since 20 rows need 578 pixels and 21 would need 602.
    EXPECT_EQ(Menu().height(), 600) << "a long result is capped";
}

TEST_F(SearchableMenuTest, TypingSearchesAndEnterRunsTheFirstMatch)
{
    Open(nullptr);
    Type("save");
    EXPECT_EQ(ShownCaptions(), (QStringList{S("Save File"), S("Save As...")}));
    EXPECT_EQ(Items()->Text(Items()->GetNodeByIndex(ZoRootNode, 0), 0), S("<b>Save</b> File"));
    // A search covers all categories, so none of them stays selected while its result is shown.
    EXPECT_EQ(Frame().CategoryList()->SelectedCount(), 0u);
    // The first match is selected without any arrow key, which is what lets Enter run it straight
    // from the box.
    EXPECT_EQ(Items()->FirstSelectedNode(), Items()->GetNodeByIndex(ZoRootNode, 0));
    Press(Box(), Qt::Key_Return);
    EXPECT_FALSE(Menu().IsDroppedDown());
    // The exact list also fixes the order: the command runs first, and then the focus goes back to
    // the editor.
    EXPECT_EQ(FEditor.Calls, (QStringList{S("Save"), S("SetFocus")}));
    EXPECT_EQ(FEvents.last(), S("closed"));
}

TEST_F(SearchableMenuTest, EnterRunsTheRowShownNotANewerSearchsRow)
{
    Open(nullptr);
    Type("upper");
    ASSERT_EQ(ShownCaptions(), QStringList{S("Convert to Upper Case")});
    // Typed on, and Enter before the new search's result is shown.
    Box()->setText(S("lower"));
    // No event loop turn lies between the new text and this key, so the rows still belong to
    // "upper". Enter must act on what the user sees.
    Press(Box(), Qt::Key_Return);
    EXPECT_EQ(FEditor.Calls, QStringList{S("ConvertSelToUpperCase")});
}

TEST_F(SearchableMenuTest, EnterRunsTheShownCategoryRowWhileAnOlderSearchIsStillInstalled)
{
    Open(nullptr);
    Type("upper");
    // Choosing a category empties the box; the empty search it starts is not installed yet.
    TzoStringTree* cats = Frame().CategoryList();
    // The signal is emitted directly, so no mouse position or layout is involved. Row 1 is "Edit".
    emit cats->clicked(cats->IndexOf(cats->GetNodeByIndex(ZoRootNode, 1)));
    ASSERT_EQ(Frame().CurrentCategory(), S("Edit"));
    ASSERT_EQ(ShownCaptions().value(0), S("Show Popup Node Editor"));
    // Gives Enter a selected row in the category's list. The "z" typed next starts another search
    // that has no result yet, so three states compete and the visible row has to win.
    Items()->SelectTopmostNode();
    Box()->setText(S("z"));
    Press(Box(), Qt::Key_Return);
    EXPECT_EQ(FEditor.Calls, QStringList{S("TryShowNodeEditorForCurrentToken")})
        << "ran a row of the search that no longer shows";
}

TEST_F(SearchableMenuTest, NoMatchSaysSoAndOneCategoryFindsOnlyItsOwn)
{
    Open("Edit");
    Type("line");
    // The whole list is compared, so a matching command from another category would fail the test
    // just as a missing one would.
    EXPECT_EQ(ShownCaptions(), (QStringList{S("Copy current Line"), S("Cut Current Line"),
                                            S("Duplicate Line"), S("Comment Selected Lines")}));
    // The message label is a child of the item list and exists before it is needed; only its
    // visibility changes.
    auto* noMatch = Items()->findChild<QLabel*>();
    ASSERT_NE(noMatch, nullptr);
    EXPECT_FALSE(noMatch->isVisible());
    Type("no such command");
    EXPECT_TRUE(ShownCaptions().isEmpty());
    EXPECT_TRUE(noMatch->isVisible());
    EXPECT_EQ(noMatch->text(), S("No menu command found"));
}

TEST_F(SearchableMenuTest, KeysMoveBetweenTheBoxAndTheLists)
{
    Open(nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Box()->hasFocus(); }));
    // With an empty box Down leads to the category list, and Up on its first row leads back. Once
    // there is search text, the same key leads to the items instead.
    Press(Box(), Qt::Key_Down);
    EXPECT_TRUE(Frame().CategoryList()->hasFocus());
    Press(Frame().CategoryList(), Qt::Key_Up);
    EXPECT_TRUE(Box()->hasFocus());
    Type("zoom");
    Press(Box(), Qt::Key_Down);
    EXPECT_TRUE(Items()->hasFocus());
    EXPECT_EQ(Items()->FirstSelectedNode(), Items()->GetNodeByIndex(ZoRootNode, 0));

    // Backspace in a list deletes the box's last character; a letter replaces its text.
    Press(Items(), Qt::Key_Backspace);
    EXPECT_TRUE(Box()->hasFocus());
    EXPECT_EQ(Box()->text(), S("zoo"));
    Items()->setFocus();
    Press(Items(), Qt::Key_C, Qt::NoModifier, S("c"));
    EXPECT_EQ(Box()->text(), S("c"));
    EXPECT_TRUE(Box()->hasFocus());

    // Ctrl+Backspace clears the box through the queue, so the text is still there right after the
    // key and gone once the queue has run.
    Press(Box(), Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(Box()->text(), S("c")) << "cleared before the next turn";
    RunQueued();
    EXPECT_TRUE(Box()->text().isEmpty());
}

TEST_F(SearchableMenuTest, TheLastSearchIsSelectedWhenTheMenuOpensAgain)
{
    Open(nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Box()->hasFocus(); }));
    Type("upper");
    // Closing with Escape keeps the search text, and opening again selects it whole, so the next
    // letter typed overwrites it.
    Press(Box(), Qt::Key_Escape);
    ASSERT_FALSE(Menu().IsDroppedDown());
    Open(nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Box()->hasFocus(); }));
    EXPECT_EQ(Box()->selectedText(), S("upper"));
    // What is typed now replaces it.
    Press(Box(), Qt::Key_L, Qt::NoModifier, S("l"));
    EXPECT_EQ(Box()->text(), S("l"));
}

TEST_F(SearchableMenuTest, EscClosesAndArrowsInTheEmptyBoxAskForTheNextMenu)
{
    Open("Edit");
    ASSERT_TRUE(WaitUntil([&] { return Box()->hasFocus(); }));
    // Drops the event recorded on opening, so that the comparison below sees only the two arrow
    // keys.
    FEvents.clear();
    Press(Box(), Qt::Key_Right);
    Press(Box(), Qt::Key_Left);
    EXPECT_EQ(FEvents, (QStringList{S("next"), S("previous")}));
    Box()->setText(S("ab"));
    Box()->setCursorPosition(0);
    Press(Box(), Qt::Key_Right);
    // The event count stays at 2 as well: with text in the box the arrow belongs to the caret and
    // does not ask for another menu.
    EXPECT_EQ(Box()->cursorPosition(), 1) << "Right with text moves the caret";
    EXPECT_EQ(FEvents.size(), 2);
    Press(Box(), Qt::Key_Escape);
    EXPECT_FALSE(Menu().IsDroppedDown());
    EXPECT_EQ(FEvents.last(), S("closed"));
}

TEST_F(SearchableMenuTest, HandleShortcutRunsTheBoundCommand)
{
    // The fake reports no focused editor by default, so the test names one for the shortcut
    // handling.
    FWorkspace.Focused = &FEditor;
    struct TCase
    {
        int Key;
        Qt::KeyboardModifiers Shift;
        bool Cancel;
        const char* Call;
    } cases[] = {
        {Qt::Key_S, Qt::ControlModifier, true, "Save"},
        {Qt::Key_F3, Qt::NoModifier, false, ""},
        {Qt::Key_Z, Qt::ControlModifier, false, ""},
    };
    for (const TCase& c : cases) {
        FEditor.Calls.clear();
        // Starts as the opposite of the expected value, so a handler that forgets to set it fails
        // the row.
        bool cancel = !c.Cancel;
        Menu().HandleShortcut(c.Shift, c.Key, cancel);
        EXPECT_EQ(cancel, c.Cancel) << c.Key;
        // value(0) yields an empty string when nothing was logged, which is what the F3 and Ctrl+Z
        // rows expect at this moment.
        EXPECT_EQ(FEditor.Calls.value(0), S(c.Call)) << c.Key;
    }
    // The search queued by F3 runs only now, after the loop's last clear, so its entry is still in
    // the list.
    RunQueued();
    EXPECT_TRUE(FEditor.Calls.contains(S("FindNextMatch"))) << "F3 queues the search";
}

TEST_F(SearchableMenuTest, RestingOnACategoryFor100MsShowsItsCommands)
{
    Open(nullptr);
    TzoStringTree* cats = Frame().CategoryList();
    const auto restOn = [&](int aIndex) {
        const QModelIndex index = cats->IndexOf(cats->GetNodeByIndex(ZoRootNode, aIndex));
        // The real cursor is moved as well as the signal sent, because the outcome depends on
        // where the pointer is when the timer fires.
        QCursor::setPos(cats->viewport()->mapToGlobal(cats->visualRect(index).center()));
        emit cats->entered(index);
    };
    restOn(7); // View
    // Passing on before the 100 ms are up changes nothing.
    QCursor::setPos(Menu().mapToGlobal(QPoint(-50, -50)));
    // Takes the frame's first direct child timer. Giving the frame another timer of its own could
    // make this find the wrong one.
    auto* hoverTimer = Frame().findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(hoverTimer, nullptr);
    ASSERT_TRUE(hoverTimer->isActive());
    ASSERT_TRUE(WaitUntil([&] { return !hoverTimer->isActive(); })); // it has fired
    // The timer has run out, yet "File" is still current, because the pointer had left the list by
    // then.
    EXPECT_EQ(Frame().CurrentCategory(), S("File"));
    restOn(7);
    EXPECT_TRUE(WaitUntil([&] { return Frame().CurrentCategory() == S("View"); }, 2000));
    EXPECT_EQ(ShownCaptions().value(0), S("Toggle Text Edit Mode for HTML"));
}

TEST_F(SearchableMenuTest, TheRowUnderTheMouseIsHot)
{
    Open("Edit");
    // Reads the colour from the model, so nothing has to be painted. An invalid colour means the
    // row has no highlight of its own.
    const auto background = [&](int aRow) {
        return Items()
            ->IndexOf(Items()->GetNodeByIndex(ZoRootNode, aRow))
            .data(Qt::BackgroundRole)
            .value<QColor>();
    };
    emit Items()->entered(Items()->IndexOf(Items()->GetNodeByIndex(ZoRootNode, 2)));
    EXPECT_EQ(background(2), QColor(217, 232, 251));
    EXPECT_FALSE(background(1).isValid());
    // Entering another row must clear the previous one, so at most one row is hot; leaving the
    // viewport clears the last.
    emit Items()->entered(Items()->IndexOf(Items()->GetNodeByIndex(ZoRootNode, 3)));
    EXPECT_FALSE(background(2).isValid());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Items()->viewport(), &leave);
    EXPECT_FALSE(background(3).isValid());
}

// Records the Enter events a widget receives.
class TEnterRecorder final : public QObject
{
public:
    int Enters = 0;

protected:
    bool eventFilter(QObject*, QEvent* aEvent) override
    {
        if (aEvent->type() == QEvent::Enter)
            ++Enters;
        // Returning false lets the event continue to the button, so recording does not change how
        // it behaves.
        return false;
    }
};

TEST_F(SearchableMenuTest, ThePointerMovingOutsideTheMenuEntersTheControlUnderIt)
{
    Open(nullptr);
    TEnterRecorder recorder;
    FAnchor->installEventFilter(&recorder);
    const QPoint over = FAnchor->mapToGlobal(FAnchor->rect().center());
    // If the menu lay over the button, the point would be inside the menu and the test would check
    // nothing.
    ASSERT_FALSE(Menu().geometry().contains(over)) << "the menu covers the button";
    for (int i = 0; i < 2; ++i) {
        // The move is sent to the menu, with a position outside it, yet the button must get the
        // Enter event. The second pass repeats the same point and must not add another.
        QMouseEvent move(QEvent::MouseMove, Menu().mapFromGlobal(over), over, Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&Menu(), &move);
    }
    EXPECT_EQ(recorder.Enters, 1) << "entered once however often the pointer moves on it";
    FAnchor->removeEventFilter(&recorder);
}

TEST(AppMainMenuPlaceTest, KeepsTheMenuOnTheScreen)
{
    // The screen is passed in, so the results do not depend on the monitor the tests run on.
    const QRect screen(0, 0, 1920, 1080);
    const QSize size(650, 600);
    struct TCase
    {
        QPoint At;
        int AboveY;
        QRect Expected;
    } cases[] = {
        {{100, 100}, 100, QRect(100, 100, 650, 600)},
        // Near the bottom: above the point (the caret's line).
        {{100, 900}, 880, QRect(100, 280, 650, 600)},
        // Near the right edge: moved left.
        {{1800, 100}, 100, QRect(1270, 100, 650, 600)},
        // Above would run off the top too: inside the screen.
        {{100, 700}, 300, QRect(100, 0, 650, 600)},
    };
    // At 900 the menu would end at 1500, past 1080, so it goes above the line: 880 - 600 = 280. At
    // x 1800 it would end at 2450, so the left edge becomes 1920 - 650 = 1270. In the last row 300
    // - 600 is negative, and the top becomes 0.
    for (const TCase& c : cases)
        EXPECT_EQ(TfrmAppMainMenu::PlaceOnScreen(c.At, size, c.AboveY, screen), c.Expected)
            << c.At.x() << "," << c.At.y();
}

} // namespace

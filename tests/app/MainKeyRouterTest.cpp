/*
 * Sends key presses to a TMainKeyRouter and checks, for each, whether the router calls the key
 * consumed and which stages it reached on the way. The router knows the program only through the
 * callbacks in TKeyRouteTargets, so the fixture fills these with fakes that record what they were
 * offered or asked to run. The table test takes one router through many states of window, focus
 * and list. The other two put a popup in front, or install the router as the application's event
 * filter to see what still reaches a real text box.
 */
#include "app/MainKeyRouter.h"

#include "WorkspaceFixture.h"
#include "support/EventLoopTestHelpers.h"

#include <QKeyEvent>
#include <QMenu>

namespace {

// Three tabs, the second showing; a completion list, a command catalogue and a menu that
// record what reached them.
class MainKeyRouterTest : public TWorkspaceFixture
{
protected:
    TFakeCompletionList FList;
    TFakeCommands FCommands;
    bool FOwnWindowActive = true;
    // Menu and command calls in the order they came. The list and the editor keep their own
    // KeysOffered, which the table test puts in front of these entries.
    QStringList FTrace;
    // The index is the tab index, because SetUp opens the files in order. The tests work with
    // index 1, which is 2.txt.
    QList<TFakeCodeEditor*> FEditors;

    void SetUp() override
    {
        TWorkspaceFixture::SetUp();
        for (const char* name : {"1.txt", "2.txt", "3.txt"})
            FEditors.append(Open(WriteFile(QLatin1String(name))));
        FList.ConsumedKeys = {Qt::Key_Escape, Qt::Key_Return};
        // Q is also bound to "Quiet" below, so one key shows both outcomes: with the editor
        // focused the trace is "editor", without focus it is "cmd:Quiet".
        FEditors[1]->ConsumedKeys = {Qt::Key_Return, Qt::Key_Q};
        // A fourth value of true marks a command that hands its key back: FindNext runs, yet the
        // row for F3 expects the key unconsumed. The last two bindings differ in KeypadModifier,
        // and the rows expect it to count as part of the shortcut.
        FCommands.Bindings = {
            {Qt::Key_S, Qt::ControlModifier, QStringLiteral("FileSave")},
            {Qt::Key_F3, Qt::NoModifier, QStringLiteral("FindNext"), true},
            {Qt::Key_Q, Qt::NoModifier, QStringLiteral("Quiet")},
            {Qt::Key_X, Qt::NoModifier, QStringLiteral("Cut")},
            {Qt::Key_Y, Qt::NoModifier, QStringLiteral("Yank"), true},
            {Qt::Key_Slash, Qt::ControlModifier, QStringLiteral("CommentSelectedLines")},
            {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier,
             QStringLiteral("WebZoomIn")},
        };
    }

    // The callbacks capture the fixture and read its fields when called. That lets a test change
    // FOwnWindowActive or FList after the router is built, and it means the router must not
    // outlive the fixture.
    TKeyRouteTargets Targets()
    {
        TKeyRouteTargets targets;
        targets.CompletionList = [this] { return &FList; };
        targets.IsOwnWindowActive = [this] { return FOwnWindowActive; };
        targets.Workspace = [this]() -> IWorkSpace* { return FWorkspace; };
        targets.ShowMenuAtCaret = [this] { FTrace.append(QStringLiteral("menu@caret")); };
        targets.ShowMenuAtCenter = [this] { FTrace.append(QStringLiteral("menu@center")); };
        targets.FindCommand = [this](int aKey, Qt::KeyboardModifiers aShift) {
            return FCommands.Find(aKey, aShift);
        };
        // The command has to run before the trace is written, because the name is taken from the
        // last entry of Ran. aEatKey is passed on by reference, so a command's decision to hand
        // the key back reaches the router.
        targets.RunCommand = [this](TZoCmd& aCmd, bool& aEatKey) {
            FCommands.Run(aCmd, aEatKey);
            FTrace.append(QStringLiteral("cmd:") + FCommands.Ran.last());
        };
        return targets;
    }

    QString ActiveName() const { return QFileInfo(FWorkspace->GetActiveFileName()).fileName(); }
};

TEST_F(MainKeyRouterTest, EachKeyReachesTheStagesInOrder)
{
    const Qt::KeyboardModifiers None = Qt::NoModifier;
    const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Consumed is what RouteKey must return, and Trace lists the stages reached, separated by
    // spaces. For Ctrl+S with a focused editor that is true and "editor cmd:FileSave": the editor
    // was asked, declined, and the command ran.
    const struct
    {
        const char* Case;
        int Key;
        Qt::KeyboardModifiers Shift;
        bool ListShowing;
        bool OwnWindow;
        bool EditorFocused;
        bool WorkspaceShown;
        bool Consumed;
        const char* Trace;
    } rows[] = {
        {"list takes its keys first", Qt::Key_Escape, None, true, true, true, true, true, "list"},
        {"list takes its keys in any window", Qt::Key_Escape, None, true, false, true, true, true,
         "list"},
        {"list leaves other keys to the editor", Qt::Key_Q, None, true, true, true, true, true,
         "list editor"},
        {"another window: nothing more", Qt::Key_A, None, true, false, true, true, false, "list"},
        {"F10 at the caret", Qt::Key_F10, None, false, true, true, true, true, "menu@caret"},
        {"F10 without a focused editor", Qt::Key_F10, None, false, true, false, true, true,
         "menu@center"},
        {"Shift+F10 is not the menu key", Qt::Key_F10, Qt::ShiftModifier, false, true, true, true,
         false, "editor"},
        {"Ctrl+Tab: next tab", Qt::Key_Tab, Ctrl, false, true, true, true, true, "tab:3.txt"},
        {"Ctrl+Shift+Tab: previous tab", Qt::Key_Backtab, CtrlShift, false, true, true, true, true,
         "tab:1.txt"},
        {"Ctrl+3: third tab", Qt::Key_3, Ctrl, false, true, false, true, true, "tab:3.txt"},
        {"keypad digit is no tab key", Qt::Key_3, Ctrl | Qt::KeypadModifier, false, true, true,
         true, false, "editor"},
        {"hidden workspace: tab keys fall through", Qt::Key_Tab, Ctrl, false, true, false, false,
         false, ""},
        {"editor consumes before the catalogue", Qt::Key_Q, None, false, true, true, true, true,
         "editor"},
        {"unfocused editor is not asked", Qt::Key_Q, None, false, true, false, true, true,
         "cmd:Quiet"},
        {"catalogue after the editor", Qt::Key_S, Ctrl, false, true, true, true, true,
         "editor cmd:FileSave"},
        {"command hands the key back", Qt::Key_F3, None, false, true, true, true, false,
         "editor cmd:FindNext"},
        {"no command for the key", Qt::Key_Z, Ctrl, false, true, true, true, false, "editor"},
        {"another window: no command", Qt::Key_S, Ctrl, false, false, true, true, false, ""},
        {"main keyboard's Ctrl+/", Qt::Key_Slash, Ctrl, false, true, true, true, true,
         "editor cmd:CommentSelectedLines"},
        {"keypad's Ctrl+/ is not the main keyboard's", Qt::Key_Slash, Ctrl | Qt::KeypadModifier,
         false, true, true, true, false, "editor"},
        {"keypad's Shift+Ctrl++", Qt::Key_Plus, CtrlShift | Qt::KeypadModifier, false, true, true,
         true, true, "editor cmd:WebZoomIn"},
        {"main keyboard's Shift+Ctrl++ is not the keypad's", Qt::Key_Plus, CtrlShift, false, true,
         true, true, false, "editor"},
    };

    TMainKeyRouter router(Targets(), nullptr);
    for (const auto& row : rows) {
        FHost->setVisible(row.WorkspaceShown);
        if (row.WorkspaceShown)
            Activate(FHost.get());
        // Each row starts from the second tab again. Ctrl+Tab then leads to 3.txt and
        // Ctrl+Shift+Tab to 1.txt, whatever tab the row before had left showing.
        FWorkspace->ActivateTabByIndex(1, true);
        // Rows with a focused editor rely on the activation above to focus it, so taking the focus
        // away has to come after it.
        if (!row.EditorFocused)
            FWorkspace->MainSite()->setFocus();
        SettleEvents();
        // Checks the row's starting state before the key is sent. A focus that did not arrive
        // would otherwise look like a routing error.
        ASSERT_EQ(FWorkspace->GetFocusedCodeEditor() != nullptr,
                  row.EditorFocused && row.WorkspaceShown)
            << row.Case;
        FList.Showing = row.ListShowing;
        FOwnWindowActive = row.OwnWindow;
        // The records pile up from row to row, so they are emptied after the setup has settled and
        // right before the key.
        FList.KeysOffered.clear();
        FEditors[1]->KeysOffered.clear();
        FTrace.clear();
        const QString before = ActiveName();

        const QKeyEvent key(QEvent::KeyPress, row.Key, row.Shift);
        const bool consumed = router.RouteKey(key);

        QStringList trace;
        if (!FList.KeysOffered.isEmpty())
            trace.append(QStringLiteral("list"));
        if (!FEditors[1]->KeysOffered.isEmpty())
            trace.append(QStringLiteral("editor"));
        trace += FTrace;
        // A tab switch is seen only by comparing the active name before and after. Ctrl+3 on 2.txt
        // gives "tab:3.txt", while a key that stays on 2.txt adds nothing.
        if (row.WorkspaceShown && ActiveName() != before)
            trace.append(QStringLiteral("tab:") + ActiveName());
        EXPECT_EQ(consumed, row.Consumed) << row.Case;
        EXPECT_EQ(trace.join(QLatin1Char(' ')), QLatin1String(row.Trace)) << row.Case;
    }
}

// Ctrl+S and F10 would run a command and open the menu in the table test. With a popup open the
// router must return false for them and touch neither the targets nor the editor.
TEST_F(MainKeyRouterTest, KeysTypedIntoAPopupAreThePopupsOwn)
{
    TMainKeyRouter router(Targets(), nullptr);
    FWorkspace->ActivateTabByIndex(1, true);
    SettleEvents();
    QMenu popup;
    popup.addAction(QStringLiteral("entry"));
    popup.popup(QPoint(10, 10));
    // popup() returns at once, unlike exec(), so the test waits until Qt reports an active popup
    // before it asks the router.
    ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    for (const auto& [key, shift] : {std::pair{int(Qt::Key_Home), Qt::KeyboardModifiers(Qt::ShiftModifier)},
                                     std::pair{int(Qt::Key_S), Qt::KeyboardModifiers(Qt::ControlModifier)},
                                     std::pair{int(Qt::Key_F10), Qt::KeyboardModifiers()}}) {
        const QKeyEvent press(QEvent::KeyPress, key, shift);
        EXPECT_FALSE(router.RouteKey(press)) << key;
    }
    EXPECT_TRUE(FTrace.isEmpty()) << FTrace.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(FEditors[1]->KeysOffered.isEmpty());
    popup.close();
}

TEST_F(MainKeyRouterTest, AsTheApplicationFilterItRoutesEachKeyOnceBeforeTheFocusedControl)
{
    TMainKeyRouter router(Targets(), nullptr);
    qApp->installEventFilter(&router);
    FWorkspace->ActivateTabByIndex(1, true);
    SettleEvents();
    QPlainTextEdit* control = FEditors[1]->Control;
    ASSERT_TRUE(control->hasFocus());

    for (int key : {Qt::Key_X, Qt::Key_Y}) {
        // The letter key codes equal the capital letters, so Key_X gives "X" and then "x". The
        // text box inserts this text, not the key code.
        const QString text = QString(QChar(key)).toLower();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        // sendEvent passes the application's filters before the control and returns when both are
        // done. A filter that returns true keeps the event from the text box.
        QApplication::sendEvent(control, &press);
    }
    qApp->removeEventFilter(&router);

    // "x" was consumed by its command; "y" ran its command and went on to the text box.
    EXPECT_EQ(FCommands.Ran, (QStringList{QStringLiteral("Cut"), QStringLiteral("Yank")}));
    EXPECT_EQ(control->toPlainText(), QStringLiteral("y"));
}

} // namespace

// The program's key routing: one application-wide event filter that offers every key
// press, before the focused control sees it, to these stages in order:
//   1. the completion list, while it shows (whatever window is active);
//   then, only while the main window or one of its floating panels is the active window and
//   no pop-up (a menu) is open:
//   2. the window's own keys: F10 (searchable menu), Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+1..9;
//   3. the focused code editor;
//   4. the command catalogue's shortcut lookup, last. A command found there consumes the
//      key, unless running it hands the key back (some commands let it go on to the
//      focused control).
// A key no stage consumes goes on to the focused control as usual.
#pragma once

#include <QObject>
#include <QtCore/qnamespace.h>

#include <functional>

class ICodeCompListWindow;
class IWorkSpace;
class QKeyEvent;
class TZoCmd;

// Where the stages are found; each may be empty or answer nullptr, and its stage is then
// skipped.
struct TKeyRouteTargets
{
    std::function<ICodeCompListWindow*()> CompletionList;
    // The active window is the main window or one of its floating panels.
    std::function<bool()> IsOwnWindowActive;
    std::function<IWorkSpace*()> Workspace;
    // F10 with a focused code editor: the menu at its caret.
    std::function<void()> ShowMenuAtCaret;
    // F10 anywhere else: the menu centred on the main window.
    std::function<void()> ShowMenuAtCenter;
    // The catalogue's command bound to the key, or nullptr; a keypad key comes with
    // Qt::KeypadModifier.
    std::function<TZoCmd*(int aKey, Qt::KeyboardModifiers aShift)> FindCommand;
    // Runs a command the catalogue found; aEatKey starts true and the command may clear it.
    std::function<void(TZoCmd& aCmd, bool& aEatKey)> RunCommand;
};

class TMainKeyRouter final : public QObject
{
    Q_OBJECT

public:
    TMainKeyRouter(TKeyRouteTargets aTargets, QObject* aParent);

    // Offers the key to the stages; true when one consumed it.
    bool RouteKey(const QKeyEvent& aEvent);

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    // Stage 2; true when the key is one of the window's own, whether or not it acted.
    bool RouteWindowKey(int aKey, Qt::KeyboardModifiers aShift, IWorkSpace* aWorkspace,
                        bool aHasFocusedEditor);

    TKeyRouteTargets FTargets;
};

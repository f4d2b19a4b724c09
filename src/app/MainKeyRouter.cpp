#include "app/MainKeyRouter.h"

#include "foundation/ZoErrorBoundary.h"
#include "interfaces/ICodeCompListWindow.h"
#include "interfaces/ICodeEditor.h"
#include "interfaces/IWorkSpace.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

template <typename T> T* Get(const std::function<T*()>& aGetter)
{
    return aGetter ? aGetter() : nullptr;
}

constexpr Qt::KeyboardModifiers ShiftStateMask =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

TMainKeyRouter::TMainKeyRouter(TKeyRouteTargets aTargets, QObject* aParent)
    : QObject(aParent), FTargets(std::move(aTargets))
{}

bool TMainKeyRouter::RouteKey(const QKeyEvent& aEvent)
{
    if (ICodeCompListWindow* list = Get(FTargets.CompletionList); list && list->IsDisplaying()) {
        bool handled = false;
        list->HandleShortcut(aEvent, handled);
        if (handled)
            return true;
    }
    if (!FTargets.IsOwnWindowActive || !FTargets.IsOwnWindowActive())
        return false;
    // A pop-up (the searchable menu, a context menu) leaves the active window as it was;
    // what is typed into it is its own (Shift+Home selects in the menu's search box).
    if (QApplication::activePopupWidget())
        return false;

    const int key = aEvent.key();
    // The keypad's digits are not the tab keys.
    const bool onKeypad = aEvent.modifiers().testFlag(Qt::KeypadModifier);
    const Qt::KeyboardModifiers shift = aEvent.modifiers() & ShiftStateMask;
    IWorkSpace* workspace = Get(FTargets.Workspace);
    ICodeEditor* focused = workspace ? workspace->GetFocusedCodeEditor() : nullptr;

    bool handled = !onKeypad && RouteWindowKey(key, shift, workspace, focused);
    if (!handled && focused)
        focused->HandleShortcut(shift, key, handled);
    // Bindings tell the keypad from the main keyboard: Ctrl with the keypad's slash is the
    // editor's zoom, never Comment Selected Lines.
    const Qt::KeyboardModifiers commandShift = onKeypad ? shift | Qt::KeypadModifier : shift;
    if (!handled && FTargets.FindCommand && FTargets.RunCommand)
        if (TZoCmd* command = FTargets.FindCommand(key, commandShift)) {
            handled = true;
            FTargets.RunCommand(*command, handled);
        }
    return handled;
}

bool TMainKeyRouter::RouteWindowKey(int aKey, Qt::KeyboardModifiers aShift, IWorkSpace* aWorkspace,
                                    bool aHasFocusedEditor)
{
    const bool workspaceShows = aWorkspace && aWorkspace->IsVisible();
    if (aKey == Qt::Key_F10 && aShift == Qt::NoModifier) {
        const std::function<void()>& show =
            aHasFocusedEditor ? FTargets.ShowMenuAtCaret : FTargets.ShowMenuAtCenter;
        if (!show)
            return false;
        show();
        return true;
    }
    if (!workspaceShows)
        return false;
    if (aKey == Qt::Key_Tab && aShift == Qt::ControlModifier) {
        aWorkspace->ActivateNextTab();
        return true;
    }
    // Shift+Tab arrives as Backtab.
    if ((aKey == Qt::Key_Backtab || aKey == Qt::Key_Tab) &&
        aShift == (Qt::ControlModifier | Qt::ShiftModifier)) {
        aWorkspace->ActivatePreviousTab();
        return true;
    }
    if (aKey >= Qt::Key_1 && aKey <= Qt::Key_9 && aShift == Qt::ControlModifier) {
        aWorkspace->ActivateTabByIndex(aKey - Qt::Key_1, true);
        return true;
    }
    return false;
}

bool TMainKeyRouter::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aEvent->type() != QEvent::KeyPress)
        return false;
    // A key the focused control leaves alone travels on to its parents, passing this filter
    // again each time; it is routed once, when it reaches its first receiver.
    QWidget* firstReceiver = QApplication::focusWidget();
    if (!firstReceiver)
        firstReceiver = QApplication::activeWindow();
    if (aWatched != firstReceiver)
        return false;
    bool consumed = false;
    RunGuarded(QStringLiteral("key routing"),
               [&] { consumed = RouteKey(static_cast<const QKeyEvent&>(*aEvent)); });
    return consumed;
}

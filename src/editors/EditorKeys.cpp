#include "editors/EditorKeys.h"

#include "editors/CodeEditorCommands.h"
#include "editors/ZoCodeEditor.h"
#include "foundation/ProcQueue.h"

#include <QKeyEvent>
#include <QWheelEvent>

TEditorKeys::TEditorKeys(TzoCodeEditor& aEditor, THandlers aHandlers, QObject* aParent)
    : QObject(aParent), FEditor(aEditor), FHandlers(std::move(aHandlers))
{
}

bool TEditorKeys::HandleShortcut(Qt::KeyboardModifiers aShift, int aKey)
{
    const Qt::KeyboardModifiers shift = aShift & ~Qt::KeypadModifier;
    if ((aKey != Qt::Key_Return && aKey != Qt::Key_Enter) ||
        !(shift == Qt::NoModifier || shift == Qt::ControlModifier || shift == Qt::ShiftModifier) ||
        !(FHandlers.IsActiveAndFocused && FHandlers.IsActiveAndFocused()))
        return false;
    if (shift == Qt::NoModifier && FHandlers.EnterTypedOver && FHandlers.EnterTypedOver())
        return true;
    // Replacing while the main window still dispatches the key would let the control see
    // the same Enter afterwards.
    const QString newLine = CodeEditorCommands::NewLineWithIndent(FEditor);
    ProcQueue::Enqueue(
        [this, newLine] {
            FEditor.ReplaceSel(newLine);
            FEditor.ScrollCaret();
        },
        this);
    return true;
}

bool TEditorKeys::KeyDown(QKeyEvent* aEvent)
{
    if (aEvent->key() == Qt::Key_Alt && aEvent->modifiers() == Qt::AltModifier &&
        FHandlers.ShowInplaceEditor)
        FHandlers.ShowInplaceEditor();
    // The menu's key for the editor's default zoom. The control sees the keypad's slash as
    // the main keyboard's, and Control with that one does nothing there.
    if (aEvent->key() == Qt::Key_Slash &&
        aEvent->modifiers() == (Qt::ControlModifier | Qt::KeypadModifier)) {
        FEditor.SetZoom(0);
        return true;
    }
    // Control characters below 32 other than tab, line feed and carriage return never reach
    // the text: the control inserts printable characters only.
    return false;
}

bool TEditorKeys::MouseWheel(QWheelEvent* aEvent)
{
    if (aEvent->modifiers() != Qt::ControlModifier)
        return false;
    if (aEvent->angleDelta().y() > 0)
        FEditor.ZoomIn();
    else
        FEditor.ZoomOut();
    return true;
}

void TEditorKeys::MarginClick(int aPosition)
{
    FEditor.ToggleFold(FEditor.LineFromPosition(aPosition));
}

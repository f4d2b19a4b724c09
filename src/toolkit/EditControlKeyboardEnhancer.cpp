#include "toolkit/EditControlKeyboardEnhancer.h"

#include "foundation/ProcQueue.h"

#include <QKeyEvent>
#include <QLineEdit>

TEditControlKeyboardEnhancer::TEditControlKeyboardEnhancer(QLineEdit* aEdit, QObject* aOwner)
    : QObject(aOwner), FEdit(aEdit)
{
    if (aEdit)
        aEdit->installEventFilter(this);
}

bool TEditControlKeyboardEnhancer::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Only a key press reaches the edit itself; other events also come while it is destroyed.
    if (aEvent->type() != QEvent::KeyPress || !FEdit || aWatched != FEdit.data())
        return false;
    const auto* key = static_cast<QKeyEvent*>(aEvent);
    if (key->modifiers() != Qt::ControlModifier)
        return false;
    if (key->key() == Qt::Key_Backspace) {
        // After the edit has handled the key itself (it deletes a word).
        ProcQueue::Enqueue(
            [edit = FEdit] {
                if (edit)
                    edit->clear();
            },
            this);
    } else if (key->key() == Qt::Key_A) {
        FEdit->selectAll();
    }
    return false;
}

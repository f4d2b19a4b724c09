/*
 * Routes key presses through one event filter installed on both a line edit and a tree. Each press
 * goes to the routine for the widget that received it; returning true there consumes the key, and
 * false leaves it to the widget's usual handling. Opening, renaming and deleting are left to
 * callbacks, and a key whose callback is empty is still consumed.
 */
#include "app/FolderViewKeys.h"

#include "toolkit/ZoStringTree.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

TFolderViewKeys::TFolderViewKeys(QLineEdit& aSearchBox, TzoStringTree& aTree, THandlers aHandlers,
                                 QObject* aParent)
    : QObject(aParent), FSearchBox(aSearchBox), FTree(aTree), FHandlers(std::move(aHandlers))
{
    FSearchBox.installEventFilter(this);
    FTree.installEventFilter(this);
}

bool TFolderViewKeys::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aEvent->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(aEvent);
        if (aWatched == &FSearchBox)
            return SearchBoxKey(key);
        if (aWatched == &FTree)
            return TreeKey(key);
    }
    return QObject::eventFilter(aWatched, aEvent);
}

bool TFolderViewKeys::SearchBoxKey(QKeyEvent* aEvent)
{
    // The keypad flag is masked out so that arrows from the numeric pad count as plain; with
    // Shift, Ctrl or Alt held, the key stays with the edit.
    if (aEvent->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (aEvent->key()) {
    case Qt::Key_Down:
        FTree.setFocus();
        // An existing selection is kept, so the user comes back to the same place in the tree.
        if (FTree.SelectedCount() == 0)
            FTree.SelectTopmostNode();
        return true;
    case Qt::Key_PageDown:
        FTree.setFocus();
        // Resending the event makes one press both move the focus and page. It passes this filter
        // again, as a tree key, and TreeKey lets Page Down through.
        QCoreApplication::sendEvent(&FTree, aEvent);
        return true;
    case Qt::Key_Escape:
        FTree.setFocus();
        return true;
    default:
        return false;
    }
}

bool TFolderViewKeys::TreeKey(QKeyEvent* aEvent)
{
    const bool plain = (aEvent->modifiers() & ~Qt::KeypadModifier) == 0;
    if (plain && (aEvent->key() == Qt::Key_Return || aEvent->key() == Qt::Key_Enter)) {
        if (FHandlers.Enter)
            FHandlers.Enter();
        return true;
    }
    const TZoNodeId focused = FTree.FocusedNode();
    // Without the ZoNoNode test, an unfocused tree could be mistaken for one standing on its first
    // row.
    const bool onFirst = focused != ZoNoNode && focused == FTree.Nodes().ChildAtRow(ZoRootNode, 0);
    if (plain && (aEvent->key() == Qt::Key_Escape || (aEvent->key() == Qt::Key_Up && onFirst))) {
        FSearchBox.setFocus();
        return true;
    }
    if (plain && aEvent->key() == Qt::Key_F2) {
        if (FHandlers.Rename)
            FHandlers.Rename();
        return true;
    }
    if (plain && aEvent->key() == Qt::Key_Delete) {
        if (FHandlers.Delete)
            FHandlers.Delete();
        return true;
    }
    return false;
}

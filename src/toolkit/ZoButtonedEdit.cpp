/*
 * Adds icon actions through QLineEdit, which parents each action to the edit, so callers must not
 * delete the returned pointer.
 */
#include "toolkit/ZoButtonedEdit.h"

#include <QAction>

TZoButtonedEdit::TZoButtonedEdit(QWidget* aParent) : QLineEdit(aParent) {}

QAction* TZoButtonedEdit::AddButton(const QIcon& aIcon, const QString& aHint,
                                    QLineEdit::ActionPosition aPosition)
{
    QAction* action = addAction(aIcon, aPosition);
    action->setToolTip(aHint);
    return action;
}

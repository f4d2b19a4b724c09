/*
 * Lays one line edit over a tree row and reports its text at most once. Return, Escape and a loss
 * of focus all end in Finish, which clears the state before it calls FCommit.
 */
#include "app/FolderRenameOverlay.h"

#include "toolkit/ZoStringTree.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

TFolderRenameOverlay::TFolderRenameOverlay(TzoStringTree& aTree, TCommit aCommit, QObject* aParent)
    : QObject(aParent), FTree(aTree), FCommit(std::move(aCommit))
{}

void TFolderRenameOverlay::Start(TFileSysObj* aObj, const QModelIndex& aIndex, const QString& aText)
{
    Finish(/*aCommit*/ false);
    FRenaming = aObj;
    FEdit = new QLineEdit(FTree.viewport());
    FEdit->setObjectName(QStringLiteral("edtRename"));
    FEdit->setText(aText);
    FEdit->selectAll();
    FEdit->setGeometry(FTree.visualRect(aIndex));
    FEdit->installEventFilter(this);
    connect(FEdit, &QLineEdit::returnPressed, this, [this] { Finish(/*aCommit*/ true); });
    FEdit->show();
    FEdit->setFocus();
}

void TFolderRenameOverlay::Finish(bool aCommit)
{
    if (!FEdit)
        return;
    const QString text = FEdit->text();
    TFileSysObj* obj = FRenaming;
    // Cleared before the focus moves and the callback runs: a Finish that follows from either
    // finds no edit and returns.
    FRenaming = nullptr;
    FEdit->removeEventFilter(this);
    // Finish may run inside the edit's own signal or event, so the edit must outlive this call.
    FEdit->deleteLater();
    FEdit = nullptr;
    FTree.setFocus();
    if (aCommit && obj && FCommit)
        FCommit(obj, text);
}

bool TFolderRenameOverlay::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == FEdit) {
        if (aEvent->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Escape) {
            Finish(/*aCommit*/ false);
            return true;
        }
        // Deferred to the event loop, so the commit runs after the focus change, not within it.
        if (aEvent->type() == QEvent::FocusOut)
            QTimer::singleShot(0, this, [this] { Finish(/*aCommit*/ true); });
    }
    return QObject::eventFilter(aWatched, aEvent);
}

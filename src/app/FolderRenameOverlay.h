// The edit laid over a node of the folder tree to rename it in place: Return or leaving the
// edit commits, Escape drops it. It only collects the text; the pane renames. UI thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLineEdit;
class QModelIndex;
class TFileSysObj;
class TzoStringTree;

class TFolderRenameOverlay final : public QObject
{
public:
    // aCommit gets the object the edit was started on and the text typed; the object may be
    // gone from the tree by then, so it is only compared, never followed.
    using TCommit = std::function<void(TFileSysObj* aObj, const QString& aText)>;

    TFolderRenameOverlay(TzoStringTree& aTree, TCommit aCommit, QObject* aParent);

    // Drops an edit still open, then edits aText over aIndex's row.
    void Start(TFileSysObj* aObj, const QModelIndex& aIndex, const QString& aText);
    // Closes the edit (if one is open) and gives the focus back to the tree.
    void Finish(bool aCommit);
    QLineEdit* Editor() const { return FEdit.data(); }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    TzoStringTree& FTree;
    TCommit FCommit;
    QPointer<QLineEdit> FEdit;
    TFileSysObj* FRenaming = nullptr;
};

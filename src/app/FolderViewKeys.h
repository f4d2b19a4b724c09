// The folder pane's keys between its search box and its tree: Down and Page Down go from
// the box into the tree, Escape and Up on the first row go back; Return opens (or, under a
// search, clears it and shows the folder), F2 renames. UI thread only.
#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QLineEdit;
class TzoStringTree;

class TFolderViewKeys final : public QObject
{
public:
    struct THandlers
    {
        // Return on the tree.
        std::function<void()> Enter;
        // F2 on the tree.
        std::function<void()> Rename;
        // Delete on the tree.
        std::function<void()> Delete;
    };

    // Watches aSearchBox and aTree from now on.
    TFolderViewKeys(QLineEdit& aSearchBox, TzoStringTree& aTree, THandlers aHandlers,
                    QObject* aParent);

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    bool SearchBoxKey(QKeyEvent* aEvent);
    bool TreeKey(QKeyEvent* aEvent);

    QLineEdit& FSearchBox;
    TzoStringTree& FTree;
    THandlers FHandlers;
};

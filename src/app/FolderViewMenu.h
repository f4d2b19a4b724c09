// The folder pane's context menu: new files and folders, import, delete, duplicate,
// rename, folding, the path and the desktop's own menus, refresh. Its actions run on the
// pane's focused node; an error in one is reported, never thrown out of the menu.
#pragma once

#include <QMenu>

#include <functional>

class TfraFolderView;
class TzoStringTree;

class TFolderViewMenu final : public QMenu
{
public:
    // aOpenAnotherFolder may be empty. The menu is a child of aPane.
    TFolderViewMenu(TfraFolderView& aPane, TzoStringTree& aTree,
                    std::function<void()> aOpenAnotherFolder);

private:
    template <typename TProc> QAction* Add(const QString& aText, TProc aProc);
};

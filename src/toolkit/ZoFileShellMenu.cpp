/*
 * Builds a menu of three actions on one file, each handled by a lambda that reads the stored path.
 * The path is made absolute at construction, so a later change of working directory does not
 * redirect the actions.
 */
#include "toolkit/ZoFileShellMenu.h"

#include "toolkit/ZoShellUtils.h"
#include "toolkit/ZoUiUtils.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

// Members initialise in the order the class declares them, so reordering the action fields there
// reorders the menu.
TZoFileShellMenu::TZoFileShellMenu(const QString& aFileName, QWidget* aParent)
    : QMenu(aParent), FFileName(QFileInfo(aFileName).absoluteFilePath()),
      FOpenAction(addAction(tr("&Open with Default Application"))),
      FShowInFolderAction(addAction(tr("Open Containing &Folder"))),
      FCopyPathAction(addAction(tr("&Copy Path")))
{
    connect(FOpenAction, &QAction::triggered, this, [this] {
        if (!ShellOpen(FFileName))
            ShowErrorMsg(tr("No application could open \"%1\".").arg(FFileName));
    });
    connect(FShowInFolderAction, &QAction::triggered, this,
            [this] { ShowFileInExplorer(FFileName); });
    connect(FCopyPathAction, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(FFileName); });
}

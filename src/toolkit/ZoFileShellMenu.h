// The menu of file actions that stands in for a file's shell context menu. UI thread only.
#pragma once

#include <QMenu>
#include <QString>

class QAction;

class TZoFileShellMenu : public QMenu
{
    Q_OBJECT

public:
    explicit TZoFileShellMenu(const QString& aFileName, QWidget* aParent = nullptr);

    const QString& FileName() const { return FFileName; }
    // Opens the file with the desktop's default application.
    QAction* OpenAction() const { return FOpenAction; }
    // Shows the file in the file manager (ShowFileInExplorer).
    QAction* ShowInFolderAction() const { return FShowInFolderAction; }
    // Puts the file's full path on the clipboard.
    QAction* CopyPathAction() const { return FCopyPathAction; }

private:
    QString FFileName;
    QAction* FOpenAction;
    QAction* FShowInFolderAction;
    QAction* FCopyPathAction;
};

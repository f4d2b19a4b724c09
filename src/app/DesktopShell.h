// What the desktop does with a file for the workspace: open it in the application the
// desktop associates with it, show it in the file manager, offer a small menu of such
// actions. Behind an interface so that tests never start programs.
#pragma once

#include <QPoint>
#include <QString>
#include <QtGlobal>

class QWidget;

class IDesktopShell
{
public:
    virtual ~IDesktopShell() = default;

    // False when the desktop has no application for it.
    virtual bool OpenWithDefaultApp(const QString& aFile) = 0;
    // Selects the file in the file manager; where the file manager cannot do that, opens
    // the file's folder.
    virtual void ShowInFileManager(const QString& aFile) = 0;
    // Open with the default application, open the containing folder, copy the path.
    virtual void ShowFileMenu(const QString& aFile, const QPoint& aScreenPos, QWidget* aOwner) = 0;

protected:
    IDesktopShell() = default;
    Q_DISABLE_COPY_MOVE(IDesktopShell)
};

class TDesktopShell final : public IDesktopShell
{
public:
    static TDesktopShell& Inst();

    bool OpenWithDefaultApp(const QString& aFile) override;
    void ShowInFileManager(const QString& aFile) override;
    void ShowFileMenu(const QString& aFile, const QPoint& aScreenPos, QWidget* aOwner) override;

private:
    TDesktopShell() = default;
};

/*
 * Passes file actions on to the desktop through Qt's desktop services, the D-Bus session bus and
 * the clipboard. ShowFileMenu offers the other two methods as menu entries, next to copying the
 * path. ShowInFileManager asks the file manager over D-Bus first and opens the containing folder
 * when that fails.
 */
#include "app/DesktopShell.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QUrl>

TDesktopShell& TDesktopShell::Inst()
{
    static TDesktopShell shell;
    return shell;
}

bool TDesktopShell::OpenWithDefaultApp(const QString& aFile)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(aFile));
}

void TDesktopShell::ShowInFileManager(const QString& aFile)
{
    const QString folder = QFileInfo(aFile).absolutePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        return;
    }
    // ShowItems is the freedesktop.org call that opens a folder with the given items selected; it
    // takes URIs, not plain paths.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(aFile).toString()} << QString();
    // Many desktops have no file manager on the bus; the folder is the next best thing.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), qApp);
    // The reply comes later through the event loop, so the UI does not wait for it. The lambda
    // keeps its own copy of folder because this method has returned by then.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, qApp, [watcher, folder] {
        // The watcher is still emitting its signal here, so it is deleted later and not at once.
        watcher->deleteLater();
        if (watcher->isError())
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
}

void TDesktopShell::ShowFileMenu(const QString& aFile, const QPoint& aScreenPos, QWidget* aOwner)
{
    QMenu menu(aOwner);
    menu.addAction(QStringLiteral("Open with Default Application"),
                   [this, aFile] { OpenWithDefaultApp(aFile); });
    menu.addAction(QStringLiteral("Open Containing Folder"),
                   [this, aFile] { ShowInFileManager(aFile); });
    menu.addAction(QStringLiteral("Copy Path"),
                   [aFile] { QGuiApplication::clipboard()->setText(aFile); });
    // exec() blocks until the menu closes, so the menu can live on the stack.
    menu.exec(aScreenPos);
}

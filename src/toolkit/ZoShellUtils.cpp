#include "toolkit/ZoShellUtils.h"

#include "toolkit/ZoFileShellMenu.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>

static const char* const FileManagerService = "org.freedesktop.FileManager1";
static const char* const FileManagerPath = "/org/freedesktop/FileManager1";
static const char* const FileManagerInterface = "org.freedesktop.FileManager1";
// Long enough for the bus to start a file manager that is not running yet.
static constexpr int ShowItemsTimeoutMs = 10000;

QUrl ShellTargetToUrl(const QString& aFileNameOrUrl)
{
    const QString target = aFileNameOrUrl.trimmed();
    if (target.isEmpty())
        return {};
    if (!target.startsWith(u'/')) {
        // A one-letter "scheme" would be a Windows drive, which is a relative name here.
        const QUrl url(target, QUrl::StrictMode);
        if (url.isValid() && url.scheme().size() > 1)
            return url;
    }
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

bool ShellOpen(const QString& aFileNameOrUrl)
{
    const QUrl url = ShellTargetToUrl(aFileNameOrUrl);
    return url.isValid() && QDesktopServices::openUrl(url);
}

void ShowFileInExplorer(const QString& aFileName)
{
    ShowFileInFileManager(QDBusConnection::sessionBus(), aFileName);
}

void ShowFileInFileManager(const QDBusConnection& aBus, const QString& aFileName)
{
    const QFileInfo file(aFileName);
    const QUrl folder = QUrl::fromLocalFile(file.absolutePath());
    if (!aBus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(FileManagerService), QLatin1String(FileManagerPath),
        QLatin1String(FileManagerInterface), QStringLiteral("ShowItems"));
    // The items as URIs, and an empty start-up notification id.
    call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)}
         << QString();
    // Parented to the application: the answer may come after the caller is gone.
    auto* watcher = new QDBusPendingCallWatcher(aBus.asyncCall(call, ShowItemsTimeoutMs),
                                                QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [folder](QDBusPendingCallWatcher* aWatcher) {
                         aWatcher->deleteLater();
                         if (aWatcher->isError())
                             QDesktopServices::openUrl(folder);
                     });
}

void ShowShellFilePopupMenu(const QString& aFileName, const QPoint& aScreenPos, QWidget* aOwner)
{
    TZoFileShellMenu menu(aFileName, aOwner);
    menu.exec(aScreenPos);
}

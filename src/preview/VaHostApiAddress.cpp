#include "preview/VaHostApiAddress.h"

#include "foundation/ZoRuntimeFolder.h"
#include "foundation/UniqueFd.h"
#include "preview/VaHostApiError.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

QString ApiServerName()
{
    return QStringLiteral("VA_ApiServer_%1").arg(qint64(::getpid()));
}

QString ApiServerRuntimeDir()
{
    try {
        return GetPrivateRuntimeFolder();
    } catch (const EZoRuntimeFolderError& e) {
        throw EVaHostApiError(e.Message());
    }
}

QString ApiServerSocketPath(const QString& aServerName)
{
    const QString path = ApiServerRuntimeDir() + QStringLiteral("/mORMot_") + aServerName;
    sockaddr_un probe;
    MakeApiSocketAddress(path, probe);
    return path;
}

void MakeApiSocketAddress(const QString& aSocketPath, sockaddr_un& aAddr)
{
    const QByteArray path = QFile::encodeName(aSocketPath);
    std::memset(&aAddr, 0, sizeof aAddr);
    aAddr.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof aAddr.sun_path)
        throw EVaHostApiError(
            QStringLiteral("The socket path %1 is too long for a local socket").arg(aSocketPath));
    std::memcpy(aAddr.sun_path, path.constData(), size_t(path.size()));
}

/*
 * Builds the name and path of the service's socket and reads the process id back out of such a
 * name. ApiServerSocketPath tests its path with MakeApiSocketAddress, which keeps the length limit
 * in one place.
 */
#include "preview/VaHostApiAddress.h"

#include "foundation/UniqueFd.h"
#include "foundation/ZoRuntimeFolder.h"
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

static constexpr char ServerNamePrefix[] = "VA_ApiServer_";
static constexpr char SocketNamePrefix[] = "mORMot_";

QString ApiServerName()
{
    return QLatin1String(ServerNamePrefix) + QString::number(qint64(::getpid()));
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
    const QString path =
        ApiServerRuntimeDir() + QLatin1Char('/') + QLatin1String(SocketNamePrefix) + aServerName;
    // The filled address is thrown away; the call is made only for the exception it raises when
    // the path does not fit.
    sockaddr_un probe;
    MakeApiSocketAddress(path, probe);
    return path;
}

qint64 ApiServerPidOfSocketName(const QString& aFileName)
{
    const QString prefix = QLatin1String(SocketNamePrefix) + QLatin1String(ServerNamePrefix);
    if (!aFileName.startsWith(prefix))
        return 0;
    // For "mORMot_VA_ApiServer_042" the digits parse as 42, but "42" differs from "042", so the
    // result is 0.
    const QString digits = aFileName.mid(prefix.size());
    bool ok = false;
    const qint64 pid = digits.toLongLong(&ok);
    // Only the form ApiServerName writes: no sign, no leading zero, no spaces.
    return ok && pid > 0 && QString::number(pid) == digits ? pid : 0;
}

void MakeApiSocketAddress(const QString& aSocketPath, sockaddr_un& aAddr)
{
    const QByteArray path = QFile::encodeName(aSocketPath);
    std::memset(&aAddr, 0, sizeof aAddr);
    aAddr.sun_family = AF_UNIX;
    // Counts encoded bytes, not characters, and refuses a path that fills sun_path completely, so
    // a zero byte from the memset always ends it. An empty path is refused as well.
    if (path.isEmpty() || size_t(path.size()) >= sizeof aAddr.sun_path)
        throw EVaHostApiError(
            QStringLiteral("The socket path %1 is too long for a local socket").arg(aSocketPath));
    std::memcpy(aAddr.sun_path, path.constData(), size_t(path.size()));
}

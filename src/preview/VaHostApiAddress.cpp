#include "preview/VaHostApiAddress.h"

#include "preview/UniqueFd.h"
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
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty())
        return QFile::decodeName(xdg);
    const QString dir = QStringLiteral("/tmp/vantle-%1").arg(qint64(::getuid()));
    EnsurePrivateRuntimeDir(dir);
    return dir;
}

QString ApiServerSocketPath(const QString& aServerName)
{
    const QString path = ApiServerRuntimeDir() + QStringLiteral("/mORMot_") + aServerName;
    sockaddr_un probe;
    MakeApiSocketAddress(path, probe);
    return path;
}

void EnsurePrivateRuntimeDir(const QString& aDir)
{
    const QByteArray path = QFile::encodeName(aDir);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw EVaHostApiError(
            QStringLiteral("Cannot create the folder %1: %2").arg(aDir, qt_error_string(errno)));
    // Checked and tightened through one descriptor, so the folder cannot be swapped for
    // another between the check and the change.
    TUniqueFd dir(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.IsValid())
        throw EVaHostApiError(
            QStringLiteral("%1 is not a folder we can use: %2").arg(aDir, qt_error_string(errno)));
    struct stat info;
    if (::fstat(dir.Get(), &info) != 0)
        throw EVaHostApiError(
            QStringLiteral("Cannot inspect %1: %2").arg(aDir, qt_error_string(errno)));
    if (info.st_uid != ::geteuid())
        throw EVaHostApiError(QStringLiteral("%1 belongs to another user").arg(aDir));
    if ((info.st_mode & 0077) != 0 && ::fchmod(dir.Get(), 0700) != 0)
        throw EVaHostApiError(
            QStringLiteral("Cannot make %1 private: %2").arg(aDir, qt_error_string(errno)));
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

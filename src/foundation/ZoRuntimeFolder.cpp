#include "foundation/ZoRuntimeFolder.h"

#include "foundation/UniqueFd.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsUsableOwnFolder(const QByteArray& aPath)
{
    struct stat info {};
    if (::lstat(aPath.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
           && ::access(aPath.constData(), W_OK) == 0;
}

} // namespace

QString GetPrivateRuntimeFolder()
{
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (xdg.startsWith('/') && IsUsableOwnFolder(xdg))
        return QFile::decodeName(xdg);
    const QString fallback = QStringLiteral("/tmp/vantle-%1").arg(qint64(::geteuid()));
    EnsurePrivateRuntimeDir(fallback);
    return fallback;
}

void EnsurePrivateRuntimeDir(const QString& aDir)
{
    const QByteArray path = QFile::encodeName(aDir);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw EZoRuntimeFolderError(
            QStringLiteral("Cannot create the folder %1: %2").arg(aDir, qt_error_string(errno)));
    // Checked and tightened through one descriptor, so the folder cannot be swapped for
    // another between the check and the change.
    const TUniqueFd dir(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.IsValid())
        throw EZoRuntimeFolderError(
            QStringLiteral("%1 is not a folder we can use: %2").arg(aDir, qt_error_string(errno)));
    struct stat info {};
    if (::fstat(dir.Get(), &info) != 0)
        throw EZoRuntimeFolderError(
            QStringLiteral("Cannot inspect %1: %2").arg(aDir, qt_error_string(errno)));
    if (info.st_uid != ::geteuid())
        throw EZoRuntimeFolderError(QStringLiteral("%1 belongs to another user").arg(aDir));
    if ((info.st_mode & 0077) != 0 && ::fchmod(dir.Get(), 0700) != 0)
        throw EZoRuntimeFolderError(
            QStringLiteral("Cannot make %1 private: %2").arg(aDir, qt_error_string(errno)));
}

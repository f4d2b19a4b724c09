#include "foundation/ZoGlobalMutex.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ErrnoText(int aErr)
{
    return QString::fromLocal8Bit(std::strerror(aErr));
}

bool IsUsableOwnFolder(const QByteArray& aPath)
{
    struct stat info {};
    if (::lstat(aPath.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && ::access(aPath.constData(), W_OK) == 0;
}

bool IsValidLockName(const QString& aName)
{
    return !aName.isEmpty() && !aName.contains(QLatin1Char('/')) && aName != QLatin1String(".")
           && aName != QLatin1String("..") && !aName.contains(QChar(0));
}

// Opens (creating when missing) the lock file of aName; -1 with aError set on failure.
int OpenLockFile(const QString& aName, QString& aFileName, QString* aError)
{
    if (!IsValidLockName(aName)) {
        if (aError)
            *aError = QStringLiteral("Invalid lock name \"%1\".").arg(aName);
        return -1;
    }
    const QString folder = GetGlobalMutexFolder();
    if (folder.isEmpty()) {
        if (aError)
            *aError = QStringLiteral("No folder for lock files is usable.");
        return -1;
    }
    aFileName = folder + QLatin1Char('/') + aName + QStringLiteral(".lock");
    const QByteArray path = QFile::encodeName(aFileName);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && aError)
        *aError = QStringLiteral("Cannot open the lock file %1: %2").arg(aFileName, ErrnoText(errno));
    return fd;
}

} // namespace

TGlobalMutex::~TGlobalMutex()
{
    Close();
}

TGlobalMutex::TGlobalMutex(TGlobalMutex&& aOther) noexcept
    : FFd(aOther.FFd), FFileName(std::move(aOther.FFileName))
{
    aOther.FFd = -1;
}

TGlobalMutex& TGlobalMutex::operator=(TGlobalMutex&& aOther) noexcept
{
    if (this != &aOther) {
        Close();
        FFd = aOther.FFd;
        FFileName = std::move(aOther.FFileName);
        aOther.FFd = -1;
    }
    return *this;
}

void TGlobalMutex::Close()
{
    if (FFd >= 0) {
        ::close(FFd);  // closing the only descriptor releases the flock
        FFd = -1;
    }
}

QString GetGlobalMutexFolder()
{
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && runtimeDir.startsWith('/') && IsUsableOwnFolder(runtimeDir))
        return QFile::decodeName(runtimeDir);

    const QByteArray fallback = "/tmp/vantle-" + QByteArray::number(::getuid());
    if (::mkdir(fallback.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    // A folder someone else made (or a symlink planted there) must not hold our locks.
    if (!IsUsableOwnFolder(fallback))
        return {};
    return QFile::decodeName(fallback);
}

TGlobalMutexResult TryCreateGlobalMutex(const QString& aName, TGlobalMutex& aHandle,
                                        bool aKeepOpen, QString* aError)
{
    aHandle.Close();
    QString fileName;
    const int fd = OpenLockFile(aName, fileName, aError);
    if (fd < 0)
        return TGlobalMutexResult::Failed;

    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            return TGlobalMutexResult::AlreadyExists;
        if (aError)
            *aError = QStringLiteral("Cannot lock %1: %2").arg(fileName, ErrnoText(err));
        return TGlobalMutexResult::Failed;
    }
    if (aKeepOpen) {
        aHandle = TGlobalMutex(fd, fileName);
    } else {
        ::close(fd);
    }
    return TGlobalMutexResult::Created;
}

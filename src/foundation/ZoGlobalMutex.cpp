#include "foundation/ZoGlobalMutex.h"

#include "foundation/ZoRuntimeFolder.h"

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

bool IsValidLockName(const QString& aName)
{
    return !aName.isEmpty() && !aName.contains(QLatin1Char('/')) && aName != QLatin1String(".")
           && aName != QLatin1String("..") && !aName.contains(QChar(0));
}

// Opens (creating when missing) the lock file of aName; invalid with aError set on failure.
TUniqueFd OpenLockFile(const QString& aName, QString& aFileName, QString* aError)
{
    if (!IsValidLockName(aName)) {
        if (aError)
            *aError = QStringLiteral("Invalid lock name \"%1\".").arg(aName);
        return {};
    }
    QString folder;
    try {
        folder = GetPrivateRuntimeFolder();
    } catch (const EZoRuntimeFolderError& e) {
        if (aError)
            *aError = QStringLiteral("No folder for lock files is usable: %1").arg(e.Message());
        return {};
    }
    aFileName = folder + QLatin1Char('/') + aName + QStringLiteral(".lock");
    const QByteArray path = QFile::encodeName(aFileName);
    TUniqueFd fd(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.IsValid() && aError)
        *aError = QStringLiteral("Cannot open the lock file %1: %2").arg(aFileName, ErrnoText(errno));
    return fd;
}

// Whether aFd is still the file at aFileName: a holder removes its file before it lets go.
bool IsStillAtPath(const TUniqueFd& aFd, const QString& aFileName)
{
    struct stat opened {};
    struct stat atPath {};
    return ::fstat(aFd.Get(), &opened) == 0 &&
           ::lstat(QFile::encodeName(aFileName).constData(), &atPath) == 0 &&
           opened.st_dev == atPath.st_dev && opened.st_ino == atPath.st_ino;
}

// Removes the file of a lock aFd holds, then lets go. Only a holder removes the file, so
// while we hold the lock the path still names our file, unless someone outside the
// program took it away.
void RemoveAndRelease(TUniqueFd& aFd, const QString& aFileName)
{
    if (!aFd.IsValid())
        return;
    if (IsStillAtPath(aFd, aFileName))
        ::unlink(QFile::encodeName(aFileName).constData());
    aFd.Reset();
}

} // namespace

TGlobalMutex& TGlobalMutex::operator=(TGlobalMutex&& aOther) noexcept
{
    if (this != &aOther) {
        Close();
        FFd = std::move(aOther.FFd);
        FFileName = std::move(aOther.FFileName);
    }
    return *this;
}

void TGlobalMutex::Close()
{
    RemoveAndRelease(FFd, FFileName);
}

TGlobalMutexResult TryCreateGlobalMutex(const QString& aName, TGlobalMutex& aHandle,
                                        bool aKeepOpen, QString* aError)
{
    aHandle.Close();
    // Each round loses only to a holder that removed the file between our open and our
    // lock; a handful of rounds outlasts any real sequence of such races.
    for (int round = 0; round < 100; ++round) {
        QString fileName;
        TUniqueFd fd = OpenLockFile(aName, fileName, aError);
        if (!fd.IsValid())
            return TGlobalMutexResult::Failed;

        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            if (err == EWOULDBLOCK)
                return TGlobalMutexResult::AlreadyExists;
            if (aError)
                *aError = QStringLiteral("Cannot lock %1: %2").arg(fileName, ErrnoText(err));
            return TGlobalMutexResult::Failed;
        }
        if (!IsStillAtPath(fd, fileName))
            continue;
        if (aKeepOpen)
            aHandle = TGlobalMutex(std::move(fd), fileName);
        else
            RemoveAndRelease(fd, fileName);
        return TGlobalMutexResult::Created;
    }
    if (aError)
        *aError = QStringLiteral("The lock file of \"%1\" keeps being replaced").arg(aName);
    return TGlobalMutexResult::Failed;
}

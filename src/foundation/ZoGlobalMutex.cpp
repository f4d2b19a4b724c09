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

} // namespace

TGlobalMutexResult TryCreateGlobalMutex(const QString& aName, TGlobalMutex& aHandle,
                                        bool aKeepOpen, QString* aError)
{
    aHandle.Close();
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
    // Without aKeepOpen the descriptor closes here and the lock goes with it.
    if (aKeepOpen)
        aHandle = TGlobalMutex(std::move(fd), fileName);
    return TGlobalMutexResult::Created;
}

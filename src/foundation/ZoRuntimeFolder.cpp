#include "foundation/ZoRuntimeFolder.h"

#include "foundation/UniqueFd.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The longest folder path whose sockets still fit an AF_UNIX address (sun_path holds 108
// bytes with the closing NUL).
constexpr int MaxFolderPathBytes = 107 - 1 - RuntimeSocketNameRoom;
constexpr char TmpFolderPrefix[] = "/tmp/vantle-";

bool FitsSocketAddresses(const QByteArray& aPath)
{
    return aPath.size() <= MaxFolderPathBytes;
}

// As the XDG rules promise it: ours alone, mode 0700. A folder others may write (a shared
// 1777 one, say) could hold another user's lock file, which would keep the program from
// starting; it is passed over like a foreign folder.
bool IsUsableOwnFolder(const QByteArray& aPath)
{
    struct stat info {};
    if (::lstat(aPath.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700 &&
           ::access(aPath.constData(), W_OK) == 0;
}

QString UserCacheFolder()
{
    // Relative values are to be ignored, as the XDG rules say.
    if (const QByteArray cache = qgetenv("XDG_CACHE_HOME"); cache.startsWith('/'))
        return QFile::decodeName(cache);
    QByteArray home = qgetenv("HOME");
    if (!home.startsWith('/'))
        if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_dir)
            home = QByteArray(user->pw_dir);
    if (!home.startsWith('/'))
        throw EZoRuntimeFolderError(
            QStringLiteral("No folder for runtime files: neither XDG_RUNTIME_DIR, "
                           "XDG_CACHE_HOME nor a home folder is known"));
    return QFile::decodeName(home) + QStringLiteral("/.cache");
}

// Creates the missing folders of aPath, private as the XDG rules ask of a cache folder.
void MakeFolderPath(const QString& aPath)
{
    const QByteArray path = QFile::encodeName(aPath);
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? path : path.left(slash);
        if (!part.isEmpty() && ::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            throw EZoRuntimeFolderError(QStringLiteral("Cannot create the folder %1: %2")
                                            .arg(QFile::decodeName(part), qt_error_string(errno)));
        if (slash < 0)
            break;
    }
}

// Only a name mkdtemp could have made: a record edited to name any other folder (/tmp
// itself, say) must never be taken over and made private.
bool IsTmpFolderName(const QByteArray& aPath)
{
    const QByteArray name = aPath.mid(qsizetype(sizeof TmpFolderPrefix) - 1);
    return aPath.startsWith(TmpFolderPrefix) && name.size() == 6 &&
           std::all_of(name.begin(), name.end(), [](char aChar) {
               return (aChar >= 'a' && aChar <= 'z') || (aChar >= 'A' && aChar <= 'Z') ||
                      (aChar >= '0' && aChar <= '9');
           });
}

QByteArray ReadRecord(const QByteArray& aFile)
{
    const TUniqueFd fd(::open(aFile.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.IsValid())
        return {};
    char buffer[256];
    const ssize_t size = ::read(fd.Get(), buffer, sizeof buffer);
    return size > 0 ? QByteArray(buffer, qsizetype(size)).trimmed() : QByteArray();
}

void WriteRecord(const QByteArray& aFile, const QByteArray& aFolder)
{
    const QByteArray temporary = aFile + ".new";
    ::unlink(temporary.constData());
    const TUniqueFd fd(
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    const QByteArray line = aFolder + '\n';
    if (!fd.IsValid() || ::write(fd.Get(), line.constData(), size_t(line.size())) != line.size() ||
        ::rename(temporary.constData(), aFile.constData()) != 0)
        throw EZoRuntimeFolderError(QStringLiteral("Cannot record the runtime folder in %1: %2")
                                        .arg(QFile::decodeName(aFile), qt_error_string(errno)));
}

// A home folder so deep that no socket fits below it: a folder of a random name under
// /tmp, which nobody can take before us, found again through a record in our own cache
// folder. The record is read and renewed under a lock, so that instances starting together
// agree on one folder.
QString RecordedTmpFolder(const QString& aCacheFolder)
{
    MakeFolderPath(aCacheFolder);
    const QByteArray cache = QFile::encodeName(aCacheFolder);
    const QByteArray lockFile = cache + "/vantle-runtime.lock";
    const TUniqueFd lock(
        ::open(lockFile.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock.IsValid() || ::flock(lock.Get(), LOCK_EX) != 0)
        throw EZoRuntimeFolderError(QStringLiteral("Cannot lock %1: %2")
                                        .arg(QFile::decodeName(lockFile), qt_error_string(errno)));
    const QByteArray recordFile = cache + "/vantle-runtime-folder";
    if (const QByteArray recorded = ReadRecord(recordFile); IsTmpFolderName(recorded)) {
        try {
            EnsurePrivateRuntimeDir(QFile::decodeName(recorded));
            return QFile::decodeName(recorded);
        } catch (const EZoRuntimeFolderError&) {
            // Cleaned away with /tmp, or someone else's by now: a new one replaces it.
        }
    }
    QByteArray folder = QByteArray(TmpFolderPrefix) + "XXXXXX";
    if (!::mkdtemp(folder.data()))
        throw EZoRuntimeFolderError(
            QStringLiteral("Cannot create a folder in /tmp: %1").arg(qt_error_string(errno)));
    WriteRecord(recordFile, folder);
    return QFile::decodeName(folder);
}

} // namespace

QString GetPrivateRuntimeFolder()
{
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (xdg.startsWith('/') && FitsSocketAddresses(xdg) && IsUsableOwnFolder(xdg))
        return QFile::decodeName(xdg);
    // Never a fixed name in a folder every user may write: another user could create it
    // first and keep the program from starting.
    const QString cache = UserCacheFolder();
    const QString own = cache + QStringLiteral("/vantle-runtime");
    if (!FitsSocketAddresses(QFile::encodeName(own)))
        return RecordedTmpFolder(cache);
    MakeFolderPath(cache);
    EnsurePrivateRuntimeDir(own);
    return own;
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

/*
 * MoveToTrash renames a file or folder into a trash on its own device: the home trash when the
 * devices match, otherwise a per-user folder at the top of the item's file system. For each
 * candidate name it creates the info file exclusively, writes the original path and deletion time
 * into it, and then moves the item. A taken name leads to the next number, and a failed write or
 * move removes the info file again.
 */
#include "foundation/ZoTrash.h"

#include "foundation/UniqueFd.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ParentOf(const QByteArray& aPath)
{
    // The slash at 0 in "/a" gives "/" and not an empty path, so the loops that climb with this
    // have a fixed end to test for.
    const qsizetype slash = aPath.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : aPath.left(slash);
}

QByteArray BaseNameOf(const QByteArray& aPath)
{
    return aPath.mid(aPath.lastIndexOf('/') + 1);
}

// The device of aPath, or of its nearest existing ancestor (a trash not made yet lands
// where its parent is).
bool DeviceOf(QByteArray aPath, dev_t& aDevice)
{
    struct stat st;
    for (;;) {
        // When "/home/u/.local" exists but "share" below it does not, "/home/u/.local/share/Trash"
        // fails here twice and then takes the device of "/home/u/.local".
        if (::stat(aPath.constData(), &st) == 0) {
            aDevice = st.st_dev;
            return true;
        }
        if (aPath == "/" || aPath.isEmpty())
            return false;
        aPath = ParentOf(aPath);
    }
}

// The top folder of the file system aPath lives on: its highest ancestor on that device.
QByteArray TopFolderOf(const QByteArray& aPath, dev_t aDevice)
{
    // For "/mnt/usb/docs/a.txt" on a drive mounted at "/mnt/usb", top starts as "/mnt/usb/docs"
    // and moves up to "/mnt/usb"; "/mnt" is on another device, so the climb ends there.
    QByteArray top = ParentOf(aPath);
    while (top != "/") {
        const QByteArray up = ParentOf(top);
        struct stat st;
        if (::stat(up.constData(), &st) != 0 || st.st_dev != aDevice)
            break;
        top = up;
    }
    return top;
}

bool MakeFolder(const QByteArray& aPath)
{
    if (::mkdir(aPath.constData(), 0700) == 0 || errno == EEXIST) {
        struct stat st;
        // Someone else's link or file in its place is no trash of ours.
        return ::lstat(aPath.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    return false;
}

bool MakeFolders(const QByteArray& aPath)
{
    if (aPath.isEmpty() || aPath == "/")
        return true;
    struct stat st;
    if (::lstat(aPath.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // Recurses up to the nearest existing ancestor, then makes the missing folders from there
    // downwards, since mkdir makes one level at a time.
    return MakeFolders(ParentOf(aPath)) && MakeFolder(aPath);
}

QString ErrnoText(int aErr)
{
    return QString::fromLocal8Bit(std::strerror(aErr));
}

// "name.ext" -> "name.2.ext", "name.3.ext" ...; a name without extension gets ".2".
QByteArray CandidateName(const QByteArray& aName, int aNumber)
{
    if (aNumber == 1)
        return aName;
    const qsizetype dot = aName.lastIndexOf('.');
    const QByteArray suffix = "." + QByteArray::number(aNumber);
    // Just the last dot counts: "a.tar.gz" with 2 becomes "a.tar.2.gz". A leading dot starts no
    // extension, so ".profile" becomes ".profile.2".
    if (dot <= 0)
        return aName + suffix;
    return aName.left(dot) + suffix + aName.mid(dot);
}

} // namespace

QByteArray HomeTrashFolder()
{
    QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored like an unset one, since it would depend on the current
    // folder.
    if (dataHome.isEmpty() || !dataHome.startsWith('/'))
        dataHome = QFile::encodeName(QDir::homePath()) + "/.local/share";
    while (dataHome.size() > 1 && dataHome.endsWith('/'))
        dataHome.chop(1);
    return dataHome + "/Trash";
}

QByteArray TrashInfoText(const QByteArray& aPath, const QString& aDeletionDate)
{
    // Encoding keeps the path on one line of the info file: a newline becomes %0A and a space %20,
    // while "/" stays readable.
    return "[Trash Info]\nPath=" + aPath.toPercentEncoding("/") +
           "\nDeletionDate=" + aDeletionDate.toLatin1() + "\n";
}

TTrashResult MoveToTrash(const QByteArray& aPath)
{
    TTrashResult result;
    struct stat st;
    // lstat looks at a link itself, so a dangling link still counts as something to trash.
    if (aPath.isEmpty() || !aPath.startsWith('/') || ::lstat(aPath.constData(), &st) != 0) {
        result.Outcome = TTrashOutcome::Missing;
        return result;
    }
    QByteArray path = aPath;
    // With "/a/b/" BaseNameOf would return an empty name.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);

    const QByteArray homeTrash = HomeTrashFolder();
    dev_t homeDevice = 0;
    QByteArray trash;
    QByteArray infoPath;
    // A rename cannot cross devices, so the home trash serves just the items on its own device.
    if (DeviceOf(homeTrash, homeDevice) && homeDevice == st.st_dev) {
        trash = homeTrash;
        infoPath = path;
    } else {
        const QByteArray top = TopFolderOf(path, st.st_dev);
        trash = (top == "/" ? QByteArray() : top) + "/.Trash-" + QByteArray::number(::getuid());
        // The path is stored relative to the top folder, so it holds wherever the drive is
        // mounted: with top "/mnt/usb" (8 characters), mid(9) turns "/mnt/usb/docs/a.txt" into
        // "docs/a.txt".
        infoPath = path.mid(top == "/" ? 1 : top.size() + 1);
        if (!MakeFolder(trash)) {
            result.Outcome = TTrashOutcome::NoTrash;
            result.Error = QStringLiteral("There is no trash on the drive of this file.");
            return result;
        }
    }
    const QByteArray files = trash + "/files";
    const QByteArray info = trash + "/info";
    if (!MakeFolders(files) || !MakeFolders(info)) {
        result.Outcome = TTrashOutcome::NoTrash;
        result.Error = QStringLiteral("The trash cannot be made: %1.").arg(ErrnoText(errno));
        return result;
    }

    const QByteArray text = TrashInfoText(
        infoPath, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")));
    const QByteArray name = BaseNameOf(path);
    for (int number = 1; number < 10000; ++number) {
        const QByteArray candidate = CandidateName(name, number);
        const QByteArray infoFile = info + "/" + candidate + ".trashinfo";
        const QByteArray target = files + "/" + candidate;
        // The info file is claimed first, exclusively: that is what reserves the name.
        TUniqueFd fd(::open(infoFile.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd.IsValid()) {
            if (errno == EEXIST)
                continue;
            result.Error = QStringLiteral("The trash cannot be written: %1.").arg(ErrnoText(errno));
            return result;
        }
        struct stat existing;
        // An item can sit in the files folder without an info file. The name just claimed is then
        // given back and the next number tried.
        if (::lstat(target.constData(), &existing) == 0) {
            fd.Reset();
            ::unlink(infoFile.constData());
            continue;
        }
        const bool written =
            ::write(fd.Get(), text.constData(), size_t(text.size())) == ssize_t(text.size());
        fd.Reset();
        if (!written) {
            const int err = errno;
            ::unlink(infoFile.constData());
            result.Error = QStringLiteral("The trash cannot be written: %1.").arg(ErrnoText(err));
            return result;
        }
        // RENAME_NOREPLACE covers the time since the lstat above: a target that has appeared
        // meanwhile gives EEXIST and the next number, where a plain rename could overwrite it.
        if (::renameat2(AT_FDCWD, path.constData(), AT_FDCWD, target.constData(),
                        RENAME_NOREPLACE) != 0) {
            // Saved first, because unlink may change errno.
            const int err = errno;
            ::unlink(infoFile.constData());
            if (err == EEXIST)
                continue;
            // EXDEV means the trash turned out to be on another mount, so it is reported as having
            // no trash and not as a failed move.
            result.Outcome = err == EXDEV ? TTrashOutcome::NoTrash : TTrashOutcome::Failed;
            result.Error =
                QStringLiteral("It cannot be moved to the trash: %1.").arg(ErrnoText(err));
            return result;
        }
        result.Outcome = TTrashOutcome::Trashed;
        result.TrashedAs = target;
        result.InfoFile = infoFile;
        return result;
    }
    result.Error = QStringLiteral("The trash holds too many files of this name.");
    return result;
}

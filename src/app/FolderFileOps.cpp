/*
 * Each operation turns its paths into file-name bytes, makes its system calls or hands the copying
 * and trashing to helpers, and packs the outcome in a TFolderOpResult. New names for folders and
 * renames pass CheckNewName before Join puts them behind a normalized folder key. New files, new
 * folders and renames leave the last word on a taken name to the kernel (O_EXCL, mkdir,
 * RENAME_NOREPLACE), because an earlier look can be out of date by the time of the call. No state
 * is kept between calls.
 */
#include "app/FolderFileOps.h"

#include "foundation/UniqueFd.h"
#include "foundation/ZoFileUtils.h"
#include "foundation/ZoTrash.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Bytes(const QString& aPath)
{
    return QFile::encodeName(aPath);
}

// Takes the number as an argument, so that a caller can save errno before its cleanup calls
// overwrite it.
QString ErrnoText(int aErr)
{
    return QString::fromLocal8Bit(std::strerror(aErr));
}

// "/a/b.css" has its last slash at 2 and gives "/a". For "/b.css" the slash is at 0 and left(0)
// would be empty, so the root is answered.
QString FolderOf(const QString& aPath)
{
    const QString key = MakePathKey(aPath);
    const qsizetype slash = key.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : key.left(slash);
}

QString Join(const QString& aFolder, const QString& aName)
{
    const QString folder = MakePathKey(aFolder);
    // The root's key already ends in a slash: "/" and "a" give "/a", not "//a".
    return folder.endsWith(u'/') ? folder + aName : folder + u'/' + aName;
}

// lstat looks at the entry itself, so a dangling symlink counts as existing: its name is taken.
// aStat is filled when the answer is true.
bool Exists(const QString& aPath, struct stat* aStat = nullptr)
{
    struct stat st;
    return ::lstat(Bytes(aPath).constData(), aStat ? aStat : &st) == 0;
}

// Both names lead to one entry: a case-only rename on a file system that ignores case.
bool SameEntry(const QString& aA, const QString& aB)
{
    struct stat a, b;
    // Inode numbers are unique within one file system, so the device has to match as well.
    return Exists(aA, &a) && Exists(aB, &b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QString AlreadyExists(const QString& aName)
{
    return QStringLiteral("\"%1\" already exists; nothing was changed.").arg(aName);
}

} // namespace

QString TFolderFileOps::CheckNewName(const QString& aName)
{
    if (aName.isEmpty())
        return QStringLiteral("The name is empty.");
    if (aName == u"." || aName == u"..")
        return QStringLiteral("\"%1\" cannot be a name.").arg(aName);
    if (aName.contains(u'/') || aName.contains(QChar(0)))
        return QStringLiteral("A name cannot hold \"/\".");
    // Linux limits a name to 255 bytes, not characters: 128 times "é" is 256 bytes in UTF-8 and is
    // refused.
    if (Bytes(aName).size() > 255)
        return QStringLiteral("The name is too long.");
    return {};
}

QString TFolderFileOps::NewFileName(TZoLangType aLangType)
{
    const QString ext = QString::fromStdString(LangTypeToFileExt(aLangType));
    // An extension of fewer than two characters has nothing after the dot to put into the name.
    if (ext.size() < 2)
        return QStringLiteral("New File") + ext;
    return QStringLiteral("New %1 File%2").arg(ext.mid(1), ext);
}

TFolderOpResult TFolderFileOps::CreateFileExclusively(const QString& aPath,
                                                      const QByteArray& aContent)
{
    const QByteArray path = Bytes(aPath);
    // O_EXCL makes the test for a taken name and the creation one step; a symlink of that name is
    // refused too, not followed.
    TUniqueFd fd(::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.IsValid())
        return TFolderOpResult::Failure(
            errno == EEXIST
                ? AlreadyExists(ExtractLastPathPart(aPath))
                : QStringLiteral("\"%1\" cannot be made: %2.").arg(aPath, ErrnoText(errno)));
    qsizetype done = 0;
    // write may take fewer bytes than offered. If it takes 4096 of 10000, the next turn offers the
    // remaining 5904 from offset 4096. Empty content skips the loop and leaves an empty file.
    while (done < aContent.size()) {
        const ssize_t wrote =
            ::write(fd.Get(), aContent.constData() + done, size_t(aContent.size() - done));
        // A signal came before any byte was written: the same range is offered again.
        if (wrote < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, as done would not advance and the loop could spin forever.
        if (wrote <= 0) {
            // Saved first, since closing and unlinking may change errno. The unlink removes a file
            // this call made itself, as O_EXCL guarantees.
            const int err = errno;
            fd.Reset();
            ::unlink(path.constData());
            return TFolderOpResult::Failure(
                QStringLiteral("\"%1\" cannot be written: %2.").arg(aPath, ErrnoText(err)));
        }
        done += wrote;
    }
    return TFolderOpResult::Success(aPath);
}

TFolderOpResult TFolderFileOps::NewFileFromTemplate(const QString& aFolder, TZoLangType aLangType,
                                                    const QString& aTemplateFile)
{
    // The template is read before a name is chosen, so an unreadable one leaves no empty file
    // behind.
    QByteArray content;
    try {
        content = ReadFileToBytes(aTemplateFile);
    } catch (const EZoFileError& e) {
        return TFolderOpResult::Failure(
            QStringLiteral("The template cannot be read: %1").arg(e.Message()));
    }
    // Another program may take the unique name between the check and the creation: the
    // creation is exclusive, and the next name is tried then.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = MakeUniqueFileName(Join(aFolder, NewFileName(aLangType)));
        TFolderOpResult made = CreateFileExclusively(path, content);
        // A failure with the path present means the name was taken meanwhile, so another is tried.
        // With the path absent, as after a refused permission or a full disk, a new name would not
        // help and the error is returned.
        if (made.Ok || !Exists(path))
            return made;
    }
    return TFolderOpResult::Failure(QStringLiteral("No free name for a new file was found."));
}

TFolderOpResult TFolderFileOps::NewFolder(const QString& aParentFolder, const QString& aName)
{
    if (const QString why = CheckNewName(aName); !why.isEmpty())
        return TFolderOpResult::Failure(why);
    const QString path = Join(aParentFolder, aName);
    if (::mkdir(Bytes(path).constData(), 0777) == 0)
        return TFolderOpResult::Success(path);
    const int err = errno;
    // mkdir reports EEXIST for a file as well as a folder; a second look picks the fitting
    // sentence.
    if (err == EEXIST)
        return TFolderOpResult::Failure(
            IsExistingDirectory(path)
                ? QString::fromStdString(GetLangString("lngFolderAlreadyExists"))
                : AlreadyExists(aName));
    return TFolderOpResult::Failure(
        QStringLiteral("The folder \"%1\" cannot be made: %2.").arg(aName, ErrnoText(err)));
}

TFolderOpResult TFolderFileOps::ImportFile(const QString& aSource, const QString& aTargetFolder)
{
    const QString name = ExtractLastPathPart(aSource);
    const QString target = Join(aTargetFolder, name);
    // The translated text marks the name with "%s", which QString::arg does not fill, hence
    // replace().
    if (Exists(target))
        return TFolderOpResult::Failure(
            QString::fromStdString(GetLangString("lngSkippingSameNameFile"))
                .replace(QStringLiteral("%s"), name));
    if (!CopyWithShell(aSource, target))
        return TFolderOpResult::Failure(QStringLiteral("\"%1\" could not be copied.").arg(aSource));
    return TFolderOpResult::Success(target);
}

TFolderOpResult TFolderFileOps::Duplicate(const QString& aPath)
{
    struct stat st;
    if (!Exists(aPath, &st))
        return TFolderOpResult::Failure(QStringLiteral("\"%1\" no longer exists.").arg(aPath));
    const QString key = MakePathKey(aPath);
    // The type comes from lstat, so a symlink to a folder is named like a file.
    const QString target = S_ISDIR(st.st_mode) ? MakeUniqueDirName(key) : MakeUniqueFileName(key);
    if (!CopyWithShell(key, target))
        return TFolderOpResult::Failure(QStringLiteral("\"%1\" could not be copied.").arg(aPath));
    return TFolderOpResult::Success(target);
}

TFolderOpResult TFolderFileOps::CheckRename(const QString& aOldPath, const QString& aNewName)
{
    if (const QString why = CheckNewName(aNewName); !why.isEmpty())
        return TFolderOpResult::Failure(why);
    const QString oldPath = MakePathKey(aOldPath);
    if (!Exists(oldPath))
        return TFolderOpResult::Failure(QStringLiteral("\"%1\" no longer exists.").arg(aOldPath));
    const QString newPath = Join(FolderOf(oldPath), aNewName);
    // Answers the normalized key, which Rename compares with its own to see that nothing is left
    // to do.
    if (newPath == oldPath)
        return TFolderOpResult::Success(oldPath);
    // On a file system that ignores case, "Readme.txt" is found under "README.txt" too; being the
    // same entry, it does not block the rename.
    if (Exists(newPath) && !SameEntry(oldPath, newPath))
        return TFolderOpResult::Failure(AlreadyExists(aNewName));
    return TFolderOpResult::Success(newPath);
}

TFolderOpResult TFolderFileOps::Rename(const QString& aOldPath, const QString& aNewName)
{
    TFolderOpResult checked = CheckRename(aOldPath, aNewName);
    if (!checked.Ok || checked.Path == MakePathKey(aOldPath))
        return checked;
    const QByteArray from = Bytes(MakePathKey(aOldPath));
    const QByteArray to = Bytes(checked.Path);
    // rename(2) would silently replace a file or an empty folder of the new name.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return checked;
    int err = errno;
    if (err == EEXIST && SameEntry(aOldPath, checked.Path)) {
        // Only the letter case differs and the file system ignores it: the name is the
        // same entry, which plain rename(2) re-spells.
        if (::rename(from.constData(), to.constData()) == 0)
            return checked;
        // The message below must tell why the second call failed, not the first.
        err = errno;
    }
    // The name can have been taken since CheckRename looked.
    if (err == EEXIST)
        return TFolderOpResult::Failure(AlreadyExists(aNewName));
    return TFolderOpResult::Failure(QStringLiteral("\"%1\" cannot be renamed: %2.")
                                        .arg(ExtractLastPathPart(aOldPath), ErrnoText(err)));
}

TFolderOpResult TFolderFileOps::Delete(const QString& aPath)
{
    const TTrashResult trashed = MoveToTrash(Bytes(MakePathKey(aPath)));
    switch (trashed.Outcome) {
    case TTrashOutcome::Trashed:
        return TFolderOpResult::Success(aPath);
    case TTrashOutcome::Missing:
        return TFolderOpResult::Failure(QStringLiteral("\"%1\" no longer exists.").arg(aPath));
    // The flag tells this case from an ordinary failure, where DeleteForGood is not offered.
    case TTrashOutcome::NoTrash: {
        TFolderOpResult result = TFolderOpResult::Failure(trashed.Error);
        result.NoTrash = true;
        return result;
    }
    case TTrashOutcome::Failed:
        break;
    }
    return TFolderOpResult::Failure(trashed.Error);
}

TFolderOpResult TFolderFileOps::DeleteForGood(const QString& aPath)
{
    const QByteArray path = Bytes(MakePathKey(aPath));
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return TFolderOpResult::Failure(QStringLiteral("\"%1\" no longer exists.").arg(aPath));
    // A symlink to a folder is no directory to lstat, so unlink removes the link and leaves its
    // target. rmdir refuses a folder with content; nothing here deletes recursively.
    const int rc = S_ISDIR(st.st_mode) ? ::rmdir(path.constData()) : ::unlink(path.constData());
    if (rc == 0)
        return TFolderOpResult::Success(aPath);
    const int err = errno;
    // POSIX allows either code for a folder that still has entries.
    if (err == ENOTEMPTY || err == EEXIST)
        return TFolderOpResult::Failure(
            QStringLiteral("The folder \"%1\" is not empty.").arg(ExtractLastPathPart(aPath)));
    return TFolderOpResult::Failure(QStringLiteral("\"%1\" cannot be deleted: %2.")
                                        .arg(ExtractLastPathPart(aPath), ErrnoText(err)));
}

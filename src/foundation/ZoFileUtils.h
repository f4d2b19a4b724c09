// File names, folders and whole files.
//
// Paths are Linux paths: "/" is the only delimiter and "\" is an ordinary character of a
// name. Paths compare exactly (the file systems we run on are case-sensitive); MakePathKey
// is the single rule for that, and everything that keys or compares paths goes through it.
// Every routine is stateless and may run on any thread.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QStandardPaths>
#include <QString>

#include <stdexcept>

// Raised by the routines here that read files, and reused by callers that report file
// problems of their own.
class EZoFileError : public std::runtime_error
{
public:
    explicit EZoFileError(const QString& aMessage);
    QString Message() const;
};

// ---- Path text (no file-system access) --------------------------------------------------

// The key under which a path is stored and compared: lexically cleaned ("//", "/./" and
// "dir/.." collapsed, a trailing "/" dropped except for the root itself, ".." above the
// root dropped), without resolving symlinks and without any case folding. Empty stays
// empty.
QString MakePathKey(const QString& aPath);

// Whether both paths have the same key; false when either is empty.
bool SamePath(const QString& aA, const QString& aB);

// A path that starts at the root ("/").
bool IsAbsolutePath(const QString& aPath);
// A path to a local file as opposed to a URL: on Linux an absolute path (URLs never start
// with "/").
bool IsLocalPath(const QString& aPath);

// The last component with trailing "/" ignored: "/a/b/" gives "b", "b" gives "b", "/" gives
// an empty text.
QString ExtractLastPathPart(const QString& aPath);
// aPath with its last component (as ExtractLastPathPart finds it) replaced by aNewName and
// any trailing "/" dropped; aPath unchanged when that component is empty.
QString ReplaceLastPathPart(const QString& aPath, const QString& aNewName);
// The folder of aFileName, with its trailing "/", followed by aNewName.
QString ChangeFileName(const QString& aFileName, const QString& aNewName);
// aFileName without its extension. The leading dot of a hidden name (".bashrc") does not
// start an extension.
QString RemoveFileExt(const QString& aFileName);
// aExt with a "." in front unless it already starts with one ("" gives ".").
QString EnsureLeadingDot(const QString& aExt);

// Extensions ".htm", ".html", ".xhtml" / ".css", in any letter case.
bool IsHtmlFileName(const QString& aFileName);
bool IsCssFileName(const QString& aFileName);

// The path of aFileName relative to aFolder ("../css/a.css", "a.html"; "." for the folder
// itself). Empty when either is empty or not absolute: no relative path exists then.
// Symlinks are not resolved.
QString MakeRelativePath(const QString& aFileName, const QString& aFolder);
// aRelPath made absolute against aBaseFolder, with "./" and "../" resolved lexically and no
// length limit. An absolute aRelPath is only cleaned; with an empty aBaseFolder the result
// stays relative.
QString ExpandRelativePath(const QString& aRelPath, const QString& aBaseFolder);

// Length of a byte-order mark at the start of aBytes: FF FE or FE FF gives 2 (so does the
// UTF-32LE mark FF FE 00 00, which the text reader treats as UTF-16LE), EF BB BF gives 3,
// 00 00 FE FF gives 4, anything else 0.
int DetectBomLength(const QByteArray& aBytes);

// ---- File system ------------------------------------------------------------------------

// The writable folder Qt knows for aLocation (documents, desktop, config, data, cache ...),
// empty when the system has none.
QString GetSpecialFolderPath(QStandardPaths::StandardLocation aLocation);
// Where program data goes when the folder beside the executable is not writable. Linux has
// no machine-wide folder an ordinary user may write to, so this is the per-user data folder
// of this program, QStandardPaths::AppDataLocation (~/.local/share/<organisation>/
// <application>), created when missing; empty when it cannot be determined or created.
QString GetCommonAppDataFolder();

// Whether a new file can be created and written in aFolder. Tests with a uniquely named
// temporary file that is removed again, so no file of the user's can be touched. Never
// raises.
bool CanWriteToFolder(const QString& aFolder) noexcept;

bool IsExistingFile(const QString& aFileName);  // exists (symlinks followed), not a folder
bool IsExistingDirectory(const QString& aPath); // exists (symlinks followed), a folder

// True when we may not write the file: its permissions or the file system forbid it, or it
// does not exist or cannot be examined.
bool IsFileReadOnly(const QString& aFileName);

// The program's own version (QCoreApplication::applicationVersion) for an empty name.
// Linux files carry no version resources, so any other name raises EZoFileError.
QString GetFileVersionString(const QString& aFileName);

// The last-modification time in local time; an invalid QDateTime (which orders before every
// valid one) when the file does not exist.
QDateTime GetFileModifiedTime(const QString& aFileName);

// aFileName when nothing of that name exists (a dangling symlink counts as existing);
// otherwise the first free one of name-002.ext, name-003.ext, ...
QString MakeUniqueFileName(const QString& aFileName);
// aDir (without trailing "/") when nothing of that name exists; otherwise the first free one
// of aDir-002, aDir-003, ...
QString MakeUniqueDirName(const QString& aDir);

// Copies a file, or a folder with everything below it, to exactly aDest. Never overwrites:
// false when aDest exists (nothing is changed then), when aSource is missing, or when a
// folder would be copied into itself. Symlinks are copied as symlinks, never followed;
// sockets, FIFOs and devices are skipped; permissions are kept. A copy that fails half-way
// is removed again. Never raises.
bool CopyWithShell(const QString& aSource, const QString& aDest) noexcept;

// The whole content of a regular file. Reads with plain read() calls: a memory mapping
// would crash us when another process truncates the file meanwhile. Raises EZoFileError
// with the text 'File "<name>" does not exist.' when there is no such file (a folder
// counts as missing), and with other texts when the entry is not a regular file (FIFOs and
// devices are never opened for reading) or cannot be read.
QByteArray ReadFileToBytes(const QString& aFileName);

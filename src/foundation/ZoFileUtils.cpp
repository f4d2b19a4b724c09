/*
 * Treats paths first as plain text and then as entries on disk. The text part cleans, compares,
 * splits and joins paths on '/', and does not resolve symlinks. The other part looks for entries,
 * picks free names, copies whole trees and reads whole files. Reading a file and asking for its
 * version throw EZoFileError on failure, while a failed copy answers false and a missing folder or
 * time comes back empty. No state is kept between calls.
 */
#include "foundation/ZoFileUtils.h"

#include "foundation/UniqueFd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// The message is held as UTF-8 in the base class, and Message() turns it back, so both directions
// must keep the same encoding.
EZoFileError::EZoFileError(const QString& aMessage) : std::runtime_error(aMessage.toStdString()) {}

QString EZoFileError::Message() const
{
    return QString::fromUtf8(what());
}

// ---- Path text ----------------------------------------------------------------------------

// QDir::cleanPath keeps ".." that climb above the root ("/../b"); the kernel treats "/.."
// as "/", and so do we, or one file would get two keys.
static QString CleanPath(const QString& aPath)
{
    QString path = QDir::cleanPath(aPath);
    // Each pass drops one leading "/..": "/../../b" becomes "/../b" and then "/b".
    while (path.startsWith(QLatin1String("/../")))
        path.remove(0, 3);
    if (path == QLatin1String("/.."))
        path = QStringLiteral("/");
    return path;
}

// The root consists of slashes alone, so "/" comes back as an empty string; callers have to allow
// for that.
static QString WithoutTrailingSlashes(const QString& aPath)
{
    qsizetype end = aPath.size();
    while (end > 0 && aPath.at(end - 1) == u'/')
        --end;
    return aPath.left(end);
}

// Index where the last component's name starts.
static qsizetype NameStart(const QString& aFileName)
{
    return aFileName.lastIndexOf(u'/') + 1;
}

// Index of the extension's dot, or -1 when the name has no extension.
static qsizetype ExtDot(const QString& aFileName)
{
    const qsizetype dot = aFileName.lastIndexOf(u'.');
    // The dot must come after the first character of the name: ".htaccess" has no extension, nor
    // has "conf.d/hosts", whose dot belongs to the folder. Of "a.tar.gz" only ".gz" counts.
    return dot > NameStart(aFileName) ? dot : -1;
}

// The key is made from the text alone: case is kept, a relative path stays relative, and two links
// to one file get different keys. Empty stays empty, because cleaning must not turn "no path" into
// a path.
QString MakePathKey(const QString& aPath)
{
    return aPath.isEmpty() ? QString() : CleanPath(aPath);
}

bool SamePath(const QString& aA, const QString& aB)
{
    // An empty path names no file, so two empty ones are not the same either.
    if (aA.isEmpty() || aB.isEmpty())
        return false;
    return MakePathKey(aA) == MakePathKey(aB);
}

bool IsAbsolutePath(const QString& aPath)
{
    return aPath.startsWith(u'/');
}

bool IsLocalPath(const QString& aPath)
{
    return IsAbsolutePath(aPath);
}

QString ExtractLastPathPart(const QString& aPath)
{
    const QString path = WithoutTrailingSlashes(aPath);
    return path.mid(NameStart(path));
}

QString ReplaceLastPathPart(const QString& aPath, const QString& aNewName)
{
    const QString path = WithoutTrailingSlashes(aPath);
    const qsizetype start = NameStart(path);
    // Nothing is left to replace in an empty path or the root. Otherwise "/a/b/" with "c" gives
    // "/a/c", without the trailing slash.
    if (start == path.size())
        return aPath;
    return path.left(start) + aNewName;
}

// Unlike ReplaceLastPathPart this keeps a trailing slash, so "/a/b/" with "c" gives "/a/b/c".
QString ChangeFileName(const QString& aFileName, const QString& aNewName)
{
    return aFileName.left(NameStart(aFileName)) + aNewName;
}

QString RemoveFileExt(const QString& aFileName)
{
    const qsizetype dot = ExtDot(aFileName);
    return dot < 0 ? aFileName : aFileName.left(dot);
}

QString EnsureLeadingDot(const QString& aExt)
{
    return aExt.startsWith(u'.') ? aExt : u'.' + aExt;
}

bool IsHtmlFileName(const QString& aFileName)
{
    return aFileName.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
           aFileName.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
           aFileName.endsWith(QLatin1String(".xhtml"), Qt::CaseInsensitive);
}

bool IsCssFileName(const QString& aFileName)
{
    return aFileName.endsWith(QLatin1String(".css"), Qt::CaseInsensitive);
}

QString MakeRelativePath(const QString& aFileName, const QString& aFolder)
{
    // QDir would resolve a relative path against the working directory, and the result would
    // depend on where the program was started.
    if (!IsAbsolutePath(aFileName) || !IsAbsolutePath(aFolder))
        return QString();
    return QDir(CleanPath(aFolder)).relativeFilePath(CleanPath(aFileName));
}

QString ExpandRelativePath(const QString& aRelPath, const QString& aBaseFolder)
{
    if (IsAbsolutePath(aRelPath) || aBaseFolder.isEmpty())
        return CleanPath(aRelPath);
    // The join is cleaned afterwards: "../img/a.png" on "/site/css" becomes
    // "/site/css/../img/a.png" and then "/site/img/a.png".
    return CleanPath(aBaseFolder + u'/' + aRelPath);
}

int DetectBomLength(const QByteArray& aBytes)
{
    auto startsWith = [&aBytes](std::initializer_list<unsigned char> aMark) {
        // Both sides are compared as unsigned bytes; where char is signed, 0xFF in the array reads
        // as -1 and would not match.
        return aBytes.size() >= qsizetype(aMark.size()) &&
               std::equal(
                   aMark.begin(), aMark.end(), aBytes.begin(),
                   [](unsigned char aM, char aB) { return aM == static_cast<unsigned char>(aB); });
    };
    // FF FE also begins the UTF-32LE mark, yet 2 is returned for it as well; a caller who must
    // tell the two apart looks at the following bytes itself.
    if (startsWith({0xFF, 0xFE}) || startsWith({0xFE, 0xFF}))
        return 2;
    if (startsWith({0xEF, 0xBB, 0xBF}))
        return 3;
    if (startsWith({0x00, 0x00, 0xFE, 0xFF}))
        return 4;
    return 0;
}

// ---- File system ----------------------------------------------------------------------------

static fs::path ToFsPath(const QString& aPath)
{
    // Uses the same file name encoding as QFile, so that std::filesystem and Qt address the same
    // entry.
    const QByteArray encoded = QFile::encodeName(aPath);
    return fs::path(encoded.toStdString());
}

// Whether anything, a dangling symlink included, sits at aPath.
static bool EntryExists(const QString& aPath)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(ToFsPath(aPath), ec));
}

QString GetSpecialFolderPath(QStandardPaths::StandardLocation aLocation)
{
    return QStandardPaths::writableLocation(aLocation);
}

QString GetCommonAppDataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    return folder;
}

bool CanWriteToFolder(const QString& aFolder) noexcept
{
    try {
        if (!IsExistingDirectory(aFolder))
            return false;
        // A real write is tried instead of reading permission bits. The template gets a unique
        // name, so no existing file is touched, and QTemporaryFile removes the probe when it goes
        // out of scope.
        QTemporaryFile probe(QDir(aFolder).filePath(QStringLiteral(".vantle-write-test-XXXXXX")));
        if (!probe.open())
            return false;
        const QByteArray line = "temporary file for testing the write permission of this folder\n";
        // The flush matters: write() may only fill a buffer, and a full disk would show up later.
        return probe.write(line) == line.size() && probe.flush();
    } catch (...) {
        return false;
    }
}

bool IsExistingFile(const QString& aFileName)
{
    // QFileInfo follows symlinks, so a dangling link does not count here although EntryExists sees
    // it. Anything that is not a folder passes, FIFOs and devices included.
    const QFileInfo info(aFileName);
    return !aFileName.isEmpty() && info.exists() && !info.isDir();
}

bool IsExistingDirectory(const QString& aPath)
{
    return !aPath.isEmpty() && QFileInfo(aPath).isDir();
}

bool IsFileReadOnly(const QString& aFileName)
{
    if (aFileName.isEmpty())
        return true;
    // A missing file also answers true, since access() fails for it.
    return ::access(QFile::encodeName(aFileName).constData(), W_OK) != 0;
}

QString GetFileVersionString(const QString& aFileName)
{
    if (aFileName.isEmpty())
        return QCoreApplication::applicationVersion();
    throw EZoFileError(
        QStringLiteral("Cannot read the version of \"%1\": files carry no version information "
                       "on this system.")
            .arg(aFileName));
}

QDateTime GetFileModifiedTime(const QString& aFileName)
{
    const QFileInfo info(aFileName);
    if (aFileName.isEmpty() || !info.exists())
        return QDateTime();
    return info.lastModified();
}

static QString UniqueSuffix(int aCounter)
{
    // Pads to three digits but does not cut longer numbers: 2 gives "-002" and 1000 gives "-1000".
    return u'-' + QString::number(aCounter).rightJustified(3, u'0');
}

// The suffix goes before the extension: when "page.html" exists, "page-002.html" is tried, then
// "page-003.html". The name is only looked up, not reserved, so create the file in a way that
// refuses an existing one.
QString MakeUniqueFileName(const QString& aFileName)
{
    if (!EntryExists(aFileName))
        return aFileName;
    const qsizetype dot = ExtDot(aFileName);
    const QString stem = dot < 0 ? aFileName : aFileName.left(dot);
    const QString ext = dot < 0 ? QString() : aFileName.mid(dot);
    for (int counter = 2;; ++counter) {
        const QString candidate = stem + UniqueSuffix(counter) + ext;
        if (!EntryExists(candidate))
            return candidate;
    }
}

QString MakeUniqueDirName(const QString& aDir)
{
    // With the slash left on, the suffix would name an entry inside the folder. Dots have no
    // meaning here: "site.v1" becomes "site.v1-002".
    const QString dir = WithoutTrailingSlashes(aDir);
    if (!EntryExists(dir))
        return dir;
    for (int counter = 2;; ++counter) {
        const QString candidate = dir + UniqueSuffix(counter);
        if (!EntryExists(candidate))
            return candidate;
    }
}

// Copies one entry; aCreated tells whether aTo itself was created, so that the caller
// knows whether a failed copy left something of ours behind.
static bool CopyEntry(const fs::path& aFrom, const fs::path& aTo, std::error_code& aEc,
                      bool& aCreated)
{
    aCreated = false;
    const fs::file_status status = fs::symlink_status(aFrom, aEc);
    if (aEc)
        return false;
    switch (status.type()) {
    case fs::file_type::symlink:
        // The link itself is copied, not its target, so a link that points back up the tree cannot
        // make the recursion endless.
        fs::copy_symlink(aFrom, aTo, aEc);
        aCreated = !aEc;
        return !aEc;
    case fs::file_type::regular:
        // copy_options::none refuses an existing target (O_EXCL), so a race cannot make us
        // overwrite a file that appeared after our own check.
        fs::copy_file(aFrom, aTo, fs::copy_options::none, aEc);
        // Every other error counts as created, because a copy that breaks off midway can leave a
        // partial file to clear away.
        aCreated = aEc != std::errc::file_exists;
        return !aEc;
    case fs::file_type::directory: {
        if (!fs::create_directory(aTo, aFrom, aEc)) {
            // An existing folder makes create_directory return false without an error. It is
            // turned into one here, so that a copy is not merged into a folder that is already
            // there.
            if (!aEc)
                aEc = std::make_error_code(std::errc::file_exists);
            return false;
        }
        aCreated = true;
        fs::directory_iterator it(aFrom, aEc);
        for (; !aEc && it != fs::directory_iterator(); it.increment(aEc)) {
            bool childCreated = false;
            // What a failed child left behind needs no cleanup here: it lies below the top folder,
            // which CopyWithShell removes as a whole.
            if (!CopyEntry(it->path(), aTo / it->path().filename(), aEc, childCreated))
                return false;
        }
        return !aEc;
    }
    default:
        // Sockets, FIFOs and devices have no place in a copy of a web project.
        return true;
    }
}

static fs::path WithoutTrailingSeparator(const fs::path& aPath)
{
    // A path such as "a/b/" ends in an empty component, which would match no real name in the
    // comparison below. The root has no relative part and stays as it is.
    return (!aPath.has_filename() && aPath.has_relative_path()) ? aPath.parent_path() : aPath;
}

// Whether aInner is aOuter or lies below it, by whole components.
static bool IsSameOrInside(const fs::path& aInner, const fs::path& aOuter)
{
    // Comparing components instead of characters keeps "/a/bc" from counting as inside "/a/b".
    const fs::path inner = WithoutTrailingSeparator(aInner);
    const fs::path outer = WithoutTrailingSeparator(aOuter);
    auto innerIt = inner.begin();
    for (auto outerIt = outer.begin(); outerIt != outer.end(); ++outerIt, ++innerIt) {
        if (innerIt == inner.end() || *innerIt != *outerIt)
            return false;
    }
    return true;
}

bool CopyWithShell(const QString& aSource, const QString& aDest) noexcept
{
    try {
        if (aSource.isEmpty() || aDest.isEmpty() || EntryExists(aDest) || !EntryExists(aSource))
            return false;
        const fs::path from = ToFsPath(aSource);
        const fs::path to = ToFsPath(aDest);
        std::error_code ec;
        if (fs::is_directory(fs::symlink_status(from, ec))) {
            // Copying a folder into itself would keep finding its own output. Links are resolved
            // first so that a detour through one is noticed; the weak form is needed because the
            // target does not exist yet.
            const fs::path realFrom = fs::weakly_canonical(from, ec);
            const fs::path realTo = fs::weakly_canonical(to, ec);
            if (ec || IsSameOrInside(realTo, realFrom))
                return false;
        }
        bool created = false;
        if (CopyEntry(from, to, ec, created))
            return true;
        // Without this test a target that someone else created after the check above would be
        // deleted.
        if (created) {
            std::error_code ignored;
            fs::remove_all(to, ignored);
        }
        return false;
    } catch (...) {
        return false;
    }
}

// Owns a file descriptor.
static QString SystemErrorText(int aErrno)
{
    return QString::fromLocal8Bit(std::strerror(aErrno));
}

static EZoFileError MissingFileError(const QString& aFileName)
{
    return EZoFileError(QStringLiteral("File \"%1\" does not exist.").arg(aFileName));
}

QByteArray ReadFileToBytes(const QString& aFileName)
{
    if (aFileName.isEmpty())
        throw MissingFileError(aFileName);

    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    // The type is checked on the open descriptor, so a swapped entry cannot slip through.
    const TUniqueFd fd(::open(QFile::encodeName(aFileName).constData(),
                              O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.IsValid()) {
        // Saved at once, since building the message may call functions that change errno.
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            throw MissingFileError(aFileName);
        throw EZoFileError(
            QStringLiteral("Cannot open file \"%1\": %2.").arg(aFileName, SystemErrorText(err)));
    }
    struct stat st
    {};
    if (::fstat(fd.Get(), &st) != 0)
        throw EZoFileError(QStringLiteral("Cannot examine file \"%1\": %2.")
                               .arg(aFileName, SystemErrorText(errno)));
    // A folder is reported as a missing file, in line with IsExistingFile.
    if (S_ISDIR(st.st_mode))
        throw MissingFileError(aFileName);
    if (!S_ISREG(st.st_mode))
        throw EZoFileError(QStringLiteral("\"%1\" is not a regular file.").arg(aFileName));

    // The size is only a hint: the file may grow or shrink while we read, and we take
    // whatever is there until end of file.
    QByteArray bytes;
    // The extra byte leaves room for the read that finds the end. For a size of 10 the first read
    // asks for at least 11 and gets 10, and the next returns 0 without the buffer having to grow.
    bytes.reserve(qsizetype(st.st_size) + 1);
    constexpr qsizetype minChunk = 64 * 1024;
    for (;;) {
        const qsizetype used = bytes.size();
        const qsizetype room = bytes.capacity() - used;
        // Must not be zero, because a read of zero bytes returns 0 and would look like the end of
        // the file.
        const qsizetype want = room > 0 ? room : minChunk;
        bytes.resize(used + want);
        const ssize_t got = ::read(fd.Get(), bytes.data() + used, size_t(want));
        if (got < 0) {
            const int err = errno;
            // Drops the unfilled tail before either a retry or the throw, so an interrupted read
            // adds no stray bytes.
            bytes.resize(used);
            if (err == EINTR)
                continue;
            throw EZoFileError(QStringLiteral("Cannot read file \"%1\": %2.")
                                   .arg(aFileName, SystemErrorText(err)));
        }
        bytes.resize(used + got);
        if (got == 0)
            break;
    }
    return bytes;
}

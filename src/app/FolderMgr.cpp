/*
 * Reads folders into nodes. Load opens the root folder and gives its descriptor to TFolderWalk,
 * whose Walk lists one folder through List, attaches the nodes and then recurses into the
 * subfolders. In tree mode nodes hang below their own folder; in flat mode they all go to
 * FFlatRoot, named by their relative path. The levels of a walk share one Result, where ShouldStop
 * records a limit or a cancel so that the outer levels end too. ListFolder uses List alone, for a
 * single level.
 */
#include "app/FolderMgr.h"

#include "foundation/StrUtilsEx.h"
#include "foundation/ZoFileUtils.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool TFolderMgr::MatchesMask(QStringView aFileName, QStringView aMask)
{
    // Iterative wildcard match with one backtrack point for the last "*".
    qsizetype n = 0, m = 0, starM = -1, starN = 0;
    // For "a.b.css" and "*.css" the star first takes nothing, then "a". Now "." matches but "b" is
    // not "c", so the star grows to "a.", then "a.b", and ".css" matches to the end.
    while (n < aFileName.size()) {
        // A "*" in the mask is kept out of the literal comparison, so it stays a wildcard even
        // where the name holds a "*".
        if (m < aMask.size() &&
            (aMask[m] == u'?' ||
             (aMask[m] != u'*' && QStringView(aMask).mid(m, 1).compare(
                                      aFileName.mid(n, 1), Qt::CaseInsensitive) == 0))) {
            ++n;
            ++m;
        } else if (m < aMask.size() && aMask[m] == u'*') {
            starM = m++;
            starN = n;
        } else if (starM >= 0) {
            // The last star takes one more character and the mask resumes right after it. Earlier
            // stars need no retry: their shortest match leaves the most room for the rest.
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "style*" accepts "style".
    while (m < aMask.size() && aMask[m] == u'*')
        ++m;
    return m == aMask.size();
}

QStringList TFolderMgr::SplitMasks(const QString& aMasks)
{
    QStringList masks;
    // "*.css; *.js;;" gives two masks. A text of separators and blanks gives none, which lets
    // every file through.
    for (const QString& mask : aMasks.split(u';', Qt::SkipEmptyParts))
        if (const QString trimmed = mask.trimmed(); !trimmed.isEmpty())
            masks.append(trimmed);
    return masks;
}

bool TFolderMgr::FileSysObjShouldBeSkipped(const TFileSystemEntry& aEntry,
                                           const QStringList& aMaskList)
{
    const QString name = ExtractLastPathPart(aEntry.FName);
    if (name.isEmpty() || name == u"." || name == u"..")
        return true;
    // Linux has no hidden attribute but the leading dot. Read-only entries are kept: on
    // Linux that rule would hide every file without write permission.
    if (name.startsWith(u'.'))
        return true;
    const bool isDir = FileEntryHasAttr(aEntry, faDirectory);
    if (isDir && FileEntryHasAttr(aEntry, faSymLink))
        return true;
    // Masks do not apply to folders, since a folder that matches none may hold files that do.
    if (isDir || aMaskList.isEmpty())
        return false;
    return std::none_of(aMaskList.begin(), aMaskList.end(),
                        [&](const QString& aMask) { return MatchesMask(name, aMask); });
}

namespace {

// Plain ASCII names pass without a UTF-8 check; the first byte from 0x80 up has the whole name
// validated.
bool IsBadName(QByteArrayView aBytes)
{
    for (const char c : aBytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return !aBytes.isValidUtf8();
    return false;
}

qint64 MsecsOf(const struct timespec& aTime)
{
    // Whole milliseconds, the rest cut off: 5 s and 123456789 ns give 5123.
    return qint64(aTime.tv_sec) * 1000 + aTime.tv_nsec / 1000000;
}

// One load: the walk keeps one descriptor open per level and reaches every entry by its
// name relative to its folder's descriptor, never by a full path.
class TFolderWalk
{
public:
    // aOptions is kept by reference and must outlive the walk.
    TFolderWalk(const TFolderLoadOptions& aOptions, bool aFlat, bool aIncludeDir)
        : FOptions(aOptions), FFlat(aFlat), FIncludeDir(aIncludeDir)
    {}

    TFolderLoadResult Result;

    // Reads the folder open as aDirFd (taken over) below aNode; aPrefix is the path of the
    // folder relative to the root, for the flat list.
    void Walk(int aDirFd, TFileSysObj& aNode, const QString& aPrefix);

    // Lists one folder into aOut (no recursion); the raw names of the folders listed go
    // to aFolderNames, in the order of their nodes in aOut.
    void List(DIR* aDir, std::vector<std::unique_ptr<TFileSysObj>>& aOut,
              std::vector<std::pair<TFileSysObj*, QByteArray>>* aFolderNames,
              const QString& aPrefix);

private:
    bool ShouldStop()
    {
        // With MaxEntries 100 the hundredth entry is kept and the next call sets Truncated.
        if (FOptions.MaxEntries > 0 && Result.Entries >= FOptions.MaxEntries) {
            Result.Truncated = true;
            return true;
        }
        // The shared flag is loaded while the count is a multiple of 256 (0, 256, 512 ...), which
        // keeps the test cheap in large folders.
        if (FOptions.Cancel && (Result.Entries & 255) == 0 && FOptions.Cancel->load()) {
            Result.Cancelled = true;
            return true;
        }
        // Once set, a flag holds for the rest of the walk, whatever the count.
        return Result.Truncated || Result.Cancelled;
    }

public:
    // The flat list's one parent.
    TFileSysObj* FFlatRoot = nullptr;

private:
    const TFolderLoadOptions& FOptions;
    bool FFlat;
    bool FIncludeDir;
};

void TFolderWalk::List(DIR* aDir, std::vector<std::unique_ptr<TFileSysObj>>& aOut,
                       std::vector<std::pair<TFileSysObj*, QByteArray>>* aFolderNames,
                       const QString& aPrefix)
{
    const int dirFd = ::dirfd(aDir);
    while (const dirent* entry = ::readdir(aDir)) {
        // Points into the stream's buffer, which the next readdir may overwrite; names that are
        // kept are copied.
        const char* raw = entry->d_name;
        // Hidden names, "." and ".." all start with a dot.
        if (raw[0] == '.')
            continue;
        if (ShouldStop())
            return;
        quint32 attr = 0;
        unsigned char type = entry->d_type;
        struct stat st;
        bool haveStat = false;
        // d_type saves a stat for ordinary entries. Some file systems answer DT_UNKNOWN, and for a
        // link the type of its target decides.
        if (type == DT_UNKNOWN || type == DT_LNK) {
            // The entry may have vanished since it was read.
            if (::fstatat(dirFd, raw, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISLNK(st.st_mode)) {
                attr |= faSymLink;
                // A link to a folder is skipped; one to a file is listed as that file.
                if (::fstatat(dirFd, raw, &st, 0) != 0)
                    continue;
            }
            // st now describes the entry or the link's target and is used again for the time
            // below.
            haveStat = true;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
            if (type == DT_DIR && (attr & faSymLink))
                continue;
        }
        if (type != DT_DIR && type != DT_REG)
            continue; // sockets, FIFOs and devices are nothing to edit
        const bool isDir = type == DT_DIR;
        if (isDir)
            attr |= faDirectory;
        const QByteArrayView rawName(raw, qsizetype(std::strlen(raw)));
        if (IsBadName(rawName))
            attr |= faBadName;
        // Tested before the entry is counted, so files the masks reject do not use up MaxEntries.
        if (!isDir && !FOptions.Masks.isEmpty()) {
            const QString name = QString::fromUtf8(rawName);
            if (std::none_of(
                    FOptions.Masks.begin(), FOptions.Masks.end(),
                    [&](const QString& aMask) { return TFolderMgr::MatchesMask(name, aMask); }))
                continue;
        }
        qint64 modTime = 0;
        // Folders, and files whose stat fails, keep the time 0 and are still listed.
        if (FOptions.ReadStat && !isDir && (haveStat || ::fstatat(dirFd, raw, &st, 0) == 0))
            modTime = MsecsOf(st.st_mtim);
        ++Result.Entries;
        if (isDir && FFlat && !FIncludeDir) {
            // Not added, but walked.
            if (aFolderNames)
                aFolderNames->emplace_back(nullptr, QByteArray(raw));
            continue;
        }
        auto obj = std::make_unique<TFileSysObj>();
        if (FFlat && !aPrefix.isEmpty())
            attr |= faRelativeName;
        // In flat mode "a.css" in the subfolder "css" is stored as "css/a.css". The raw bytes are
        // kept, even of a name that is not valid UTF-8.
        obj->SetRawEntry(FFlat ? aPrefix.toUtf8() + rawName.toByteArray() : rawName.toByteArray(),
                         attr, modTime);
        // The pointer stays good after the move below, which hands over ownership but leaves the
        // node where it is.
        if (isDir && aFolderNames)
            aFolderNames->emplace_back(obj.get(), QByteArray(raw));
        aOut.push_back(std::move(obj));
    }
}

void TFolderWalk::Walk(int aDirFd, TFileSysObj& aNode, const QString& aPrefix)
{
    // On success the stream owns the descriptor and closedir closes it; on failure it is still
    // ours to close.
    DIR* dir = ::fdopendir(aDirFd);
    if (!dir) {
        ::close(aDirFd);
        return;
    }
    std::vector<std::unique_ptr<TFileSysObj>> listed;
    std::vector<std::pair<TFileSysObj*, QByteArray>> folders;
    List(dir, listed, &folders, aPrefix);
    TFileSysObj& parent = FFlat ? *FFlatRoot : aNode;
    if (!listed.empty()) {
        TFileSysObjList& children = parent.Children();
        // In flat mode the list already holds the nodes of folders walked before.
        children.Reserve(children.Count() + int(listed.size()));
        for (auto& obj : listed) {
            obj->SetParent(&parent);
            children.Add(std::move(obj));
        }
    }
    for (const auto& [obj, raw] : folders) {
        if (ShouldStop())
            break;
        // Relative to this folder's descriptor, so the stream must stay open until the loop ends.
        // O_NOFOLLOW refuses a folder that was swapped for a symlink after the listing.
        const int fd = ::openat(::dirfd(dir), raw.constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // A folder that cannot be opened stays in the tree without children.
        if (fd < 0)
            continue;
        const QString prefix = FFlat ? aPrefix + QString::fromUtf8(raw) + u'/' : QString();
        // obj is null for a folder left out of the flat list; aNode merely fills the argument
        // then, as flat nodes go to FFlatRoot. Walk closes fd.
        Walk(fd, obj ? *obj : aNode, prefix);
    }
    ::closedir(dir);
}

int OpenFolder(const QString& aPath)
{
    // Without O_NOFOLLOW: the folder asked for may itself be a symlink.
    return ::open(QFile::encodeName(aPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

TFolderLoadResult Load(const QString& aPath, TFileSysObj& aRoot, const TFolderLoadOptions& aOptions,
                       bool aFlat, bool aIncludeDir)
{
    // Opened before aRoot is touched, so a path that cannot be read leaves it as it was. The
    // result then looks like that of an empty folder.
    const int fd = OpenFolder(aPath);
    if (fd < 0)
        return {};
    // A root already set up keeps its name, and the contents are added to its children.
    if (aRoot.RawName().isEmpty())
        aRoot.InitAsRoot(aPath);
    TFolderWalk walk(aOptions, aFlat, aIncludeDir);
    walk.FFlatRoot = &aRoot;
    walk.Walk(fd, aRoot, QString());
    return walk.Result;
}

} // namespace

TFolderLoadResult TFolderMgr::LoadFolderAsTree(const QString& aPath, TFileSysObj& aRoot,
                                               const TFolderLoadOptions& aOptions)
{
    return Load(aPath, aRoot, aOptions, /*aFlat*/ false, /*aIncludeDir*/ true);
}

TFolderLoadResult TFolderMgr::LoadFolderAsTree(const QString& aPath, TFileSysObj& aRoot,
                                               const QStringList& aMaskList)
{
    TFolderLoadOptions options;
    options.Masks = aMaskList;
    return LoadFolderAsTree(aPath, aRoot, options);
}

TFolderLoadResult TFolderMgr::LoadFolderAsTree(const QString& aPath, TFileSysObj& aRoot,
                                               const QString& aMaskList)
{
    return LoadFolderAsTree(aPath, aRoot, SplitMasks(aMaskList));
}

TFolderLoadResult TFolderMgr::LoadFolderAsFlatList(const QString& aPath, TFileSysObj& aRoot,
                                                   bool aIncludeDir, const QStringList& aMaskList)
{
    TFolderLoadOptions options;
    options.Masks = aMaskList;
    return Load(aPath, aRoot, options, /*aFlat*/ true, aIncludeDir);
}

TFolderLoadResult TFolderMgr::LoadFolderAsFlatList(const QString& aPath, TFileSysObj& aRoot,
                                                   bool aIncludeDir, const QString& aMaskList)
{
    return LoadFolderAsFlatList(aPath, aRoot, aIncludeDir, SplitMasks(aMaskList));
}

std::vector<std::unique_ptr<TFileSysObj>> TFolderMgr::ListFolder(const QString& aFolder,
                                                                 const TFolderLoadOptions& aOptions)
{
    std::vector<std::unique_ptr<TFileSysObj>> listed;
    const int fd = OpenFolder(aFolder);
    if (fd < 0)
        return listed;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return listed;
    }
    // Tree mode, so the nodes carry plain names without a prefix.
    TFolderWalk walk(aOptions, /*aFlat*/ false, /*aIncludeDir*/ true);
    // No folder names are collected and no parent is set; the caller attaches the nodes.
    walk.List(dir, listed, nullptr, QString());
    ::closedir(dir);
    return listed;
}

// A node is one allocation of 64 bytes with glibc's header; a field more and every entry of
// a large tree costs 16 bytes more.
static_assert(sizeof(TFileSysObj) <= 56);

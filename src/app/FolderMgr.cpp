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

// ---- TFileSysObjList ------------------------------------------------------------------------

void TFileSysObjList::Add(std::unique_ptr<TFileSysObj> aObj)
{
    FItems.push_back(std::move(aObj));
}

void TFileSysObjList::Insert(int aIndex, std::unique_ptr<TFileSysObj> aObj)
{
    aIndex = std::clamp(aIndex, 0, Count());
    FItems.insert(FItems.begin() + aIndex, std::move(aObj));
}

std::unique_ptr<TFileSysObj> TFileSysObjList::Extract(const TFileSysObj* aObj)
{
    const int index = IndexOf(aObj);
    if (index < 0)
        return {};
    std::unique_ptr<TFileSysObj> taken = std::move(FItems[std::size_t(index)]);
    FItems.erase(FItems.begin() + index);
    return taken;
}

int TFileSysObjList::IndexOf(const TFileSysObj* aObj) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == aObj)
            return int(i);
    return -1;
}

namespace {

// Folders first, then by natural order of the name.
bool LessByFileName(const TFileSysObj& aA, const QString& aNameA, const TFileSysObj& aB,
                    const QString& aNameB)
{
    if (aA.IsFolder() != aB.IsFolder())
        return aA.IsFolder();
    return NaturalCompareText(aNameA, aNameB) < 0;
}

// Files first, the newest first; folders by name. The times were read once by the load,
// so they cannot change while the sort runs (a changing key breaks std::sort).
bool LessByModTime(const TFileSysObj& aA, const QString& aNameA, const TFileSysObj& aB,
                   const QString& aNameB)
{
    if (aA.IsFolder() != aB.IsFolder())
        return !aA.IsFolder();
    if (!aA.IsFolder() && aA.ModTime() != aB.ModTime())
        return aA.ModTime() > aB.ModTime();
    return NaturalCompareText(aNameA, aNameB) < 0;
}

using TKeyedLess = bool (*)(const TFileSysObj&, const QString&, const TFileSysObj&, const QString&);

} // namespace

bool TFileSysObjList::SortsBefore(TFileSortKind aSortKind, const TFileSysObj& aA,
                                  const TFileSysObj& aB)
{
    switch (aSortKind) {
    case fskSortByFileName:
        return LessByFileName(aA, aA.GetName(), aB, aB.GetName());
    case fskSortByModTime:
        return LessByModTime(aA, aA.GetName(), aB, aB.GetName());
    case fskSortByFullName:
        break;
    }
    if (aA.IsFolder() != aB.IsFolder())
        return aA.IsFolder();
    return NaturalCompareText(aA.GetFullPath(), aB.GetFullPath()) < 0;
}

void TFileSysObjList::SortList(TFileSortKind aSortKind, bool aRecursive)
{
    switch (aSortKind) {
    case fskSortByFileName:
        SortByFileName(aRecursive);
        return;
    case fskSortByFullName:
        SortByFullName(aRecursive);
        return;
    case fskSortByModTime:
        SortByModificationTme(aRecursive);
        return;
    }
    throw std::invalid_argument("Unsupported aSortKind!");
}

namespace {

// Sorts by a key made once per node (the names are stored as bytes), not once per
// comparison.
void SortByKey(std::vector<std::unique_ptr<TFileSysObj>>& aItems, TKeyedLess aLess, bool aFullPath)
{
    std::vector<std::pair<QString, std::unique_ptr<TFileSysObj>>> keyed;
    keyed.reserve(aItems.size());
    for (auto& item : aItems) {
        QString key = aFullPath ? item->GetFullPath() : item->GetName();
        keyed.emplace_back(std::move(key), std::move(item));
    }
    std::sort(keyed.begin(), keyed.end(), [aLess](const auto& aA, const auto& aB) {
        return aLess(*aA.second, aA.first, *aB.second, aB.first);
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        aItems[i] = std::move(keyed[i].second);
}

} // namespace

void TFileSysObjList::SortByFileName(bool aRecursive)
{
    SortByKey(FItems, LessByFileName, /*aFullPath*/ false);
    if (aRecursive)
        for (auto& item : FItems)
            if (item->HasChildren())
                item->Children().SortByFileName(true);
}

void TFileSysObjList::SortByFullName(bool aRecursive)
{
    SortByKey(FItems, LessByFileName, /*aFullPath*/ true);
    if (aRecursive)
        for (auto& item : FItems)
            if (item->HasChildren())
                item->Children().SortByFullName(true);
}

void TFileSysObjList::SortByModificationTme(bool aRecursive)
{
    SortByKey(FItems, LessByModTime, /*aFullPath*/ false);
    if (aRecursive)
        for (auto& item : FItems)
            if (item->HasChildren())
                item->Children().SortByModificationTme(true);
}

void TFileSysObjList::SortList(
    const std::function<bool(const TFileSysObj&, const TFileSysObj&)>& aLess, bool aRecursive)
{
    std::sort(FItems.begin(), FItems.end(),
              [&aLess](const auto& aA, const auto& aB) { return aLess(*aA, *aB); });
    if (aRecursive)
        for (auto& item : FItems)
            if (item->HasChildren())
                item->Children().SortList(aLess, true);
}

// ---- TFileSysObj ----------------------------------------------------------------------------

TFileSysObjList& TFileSysObj::Children()
{
    if (!FChildren)
        FChildren = std::make_unique<TFileSysObjList>();
    return *FChildren;
}

TFileSystemEntry TFileSysObj::Props() const
{
    TFileSystemEntry entry;
    entry.FFullPath = GetFullPath();
    if (FParent) {
        const TFileSysObj* root = this;
        while (root->FParent)
            root = root->FParent;
        entry.FName = entry.FFullPath.mid(QString::fromUtf8(root->FName).size());
    } else {
        entry.FName = GetName();
    }
    struct stat st;
    if (!IsFolder() && ::stat(QFile::encodeName(entry.FFullPath).constData(), &st) == 0)
        entry.FSize = qint64(st.st_size);
    entry.FAttr = FAttr & ~(faBadName | faRelativeName);
    return entry;
}

bool TFileSysObj::Exists() const
{
    const QString path = GetFullPath();
    return IsFolder() ? IsExistingDirectory(path) : IsExistingFile(path);
}

QString TFileSysObj::GetName() const
{
    if (FParent && !(FAttr & faRelativeName))
        return QString::fromUtf8(FName);
    return ExtractLastPathPart(QString::fromUtf8(FName));
}

QString TFileSysObj::GetFullPath() const
{
    if (!FParent)
        return QString::fromUtf8(FName);
    std::vector<const TFileSysObj*> chain;
    qsizetype length = 0;
    for (const TFileSysObj* obj = this; obj; obj = obj->FParent) {
        chain.push_back(obj);
        length += obj->FName.size() + 1;
    }
    QByteArray path;
    path.reserve(length);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.isEmpty() && !path.endsWith('/'))
            path += '/';
        path += (*it)->FName;
    }
    return QString::fromUtf8(path);
}

QString TFileSysObj::GetPath() const
{
    const QString path = GetFullPath();
    return path.left(path.lastIndexOf(u'/') + 1);
}

bool TFileSysObj::HasBadPath() const
{
    for (const TFileSysObj* obj = this; obj; obj = obj->FParent)
        if (obj->FAttr & faBadName)
            return true;
    return false;
}

void TFileSysObj::VisitChildren(const TFileSysObjVisitor& aVisitor, bool aRecursive)
{
    if (!FChildren)
        return;
    for (const auto& child : *FChildren) {
        aVisitor(*child);
        if (aRecursive)
            child->VisitChildren(aVisitor, true);
    }
}

TFileSysObj* TFileSysObj::FindChild(QStringView aName) const
{
    return FindRawChild(aName.toUtf8());
}

TFileSysObj* TFileSysObj::FindRawChild(const QByteArray& aRawName) const
{
    if (!FChildren)
        return nullptr;
    for (const auto& child : *FChildren)
        if (child->FName == aRawName)
            return child.get();
    return nullptr;
}

TFileSysObj* TFileSysObj::FindByPath(const QString& aPath)
{
    const QString key = MakePathKey(aPath);
    const QString rootKey = MakePathKey(QString::fromUtf8(FName));
    if (key.isEmpty() || rootKey.isEmpty())
        return nullptr;
    if (key == rootKey)
        return this;
    const QString prefix = rootKey.endsWith(u'/') ? rootKey : rootKey + u'/';
    if (!key.startsWith(prefix))
        return nullptr;
    TFileSysObj* obj = this;
    for (const QStringView part : QStringView(key).mid(prefix.size()).split(u'/')) {
        obj = obj->FindChild(part);
        if (!obj)
            return nullptr;
    }
    return obj;
}

bool TFileSysObj::ContainsText(const QString& aText) const
{
    return GetFullPath().contains(aText, Qt::CaseInsensitive);
}

void TFileSysObj::InitAsRoot(const QString& aFolder)
{
    const QString key = MakePathKey(aFolder);
    FName = (key.endsWith(u'/') ? key : key + u'/').toUtf8();
    FAttr = faDirectory;
}

void TFileSysObj::SetEntry(const QString& aName, quint32 aAttr, qint64 aModTime)
{
    SetRawEntry(aName.toUtf8(), aAttr, aModTime);
}

void TFileSysObj::SetRawEntry(const QByteArray& aRawName, quint32 aAttr, qint64 aModTime)
{
    FName = aRawName;
    FAttr = aAttr;
    FModTime = aModTime;
}

// ---- TFolderMgr -----------------------------------------------------------------------------

bool TFolderMgr::MatchesMask(QStringView aFileName, QStringView aMask)
{
    // Iterative wildcard match with one backtrack point for the last "*".
    qsizetype n = 0, m = 0, starM = -1, starN = 0;
    while (n < aFileName.size()) {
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
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < aMask.size() && aMask[m] == u'*')
        ++m;
    return m == aMask.size();
}

QStringList TFolderMgr::SplitMasks(const QString& aMasks)
{
    QStringList masks;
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
    if (isDir || aMaskList.isEmpty())
        return false;
    return std::none_of(aMaskList.begin(), aMaskList.end(),
                        [&](const QString& aMask) { return MatchesMask(name, aMask); });
}

namespace {

bool IsBadName(QByteArrayView aBytes)
{
    for (const char c : aBytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return !aBytes.isValidUtf8();
    return false;
}

qint64 MsecsOf(const struct timespec& aTime)
{
    return qint64(aTime.tv_sec) * 1000 + aTime.tv_nsec / 1000000;
}

// One load: the walk keeps one descriptor open per level and reaches every entry by its
// name relative to its folder's descriptor, never by a full path.
class TFolderWalk
{
public:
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
        if (FOptions.MaxEntries > 0 && Result.Entries >= FOptions.MaxEntries) {
            Result.Truncated = true;
            return true;
        }
        if (FOptions.Cancel && (Result.Entries & 255) == 0 && FOptions.Cancel->load()) {
            Result.Cancelled = true;
            return true;
        }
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
        if (type == DT_UNKNOWN || type == DT_LNK) {
            if (::fstatat(dirFd, raw, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISLNK(st.st_mode)) {
                attr |= faSymLink;
                // A link to a folder is skipped; one to a file is listed as that file.
                if (::fstatat(dirFd, raw, &st, 0) != 0)
                    continue;
            }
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
        if (!isDir && !FOptions.Masks.isEmpty()) {
            const QString name = QString::fromUtf8(rawName);
            if (std::none_of(
                    FOptions.Masks.begin(), FOptions.Masks.end(),
                    [&](const QString& aMask) { return TFolderMgr::MatchesMask(name, aMask); }))
                continue;
        }
        qint64 modTime = 0;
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
        obj->SetRawEntry(FFlat ? aPrefix.toUtf8() + rawName.toByteArray() : rawName.toByteArray(),
                         attr, modTime);
        if (isDir && aFolderNames)
            aFolderNames->emplace_back(obj.get(), QByteArray(raw));
        aOut.push_back(std::move(obj));
    }
}

void TFolderWalk::Walk(int aDirFd, TFileSysObj& aNode, const QString& aPrefix)
{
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
        children.Reserve(children.Count() + int(listed.size()));
        for (auto& obj : listed) {
            obj->SetParent(&parent);
            children.Add(std::move(obj));
        }
    }
    for (const auto& [obj, raw] : folders) {
        if (ShouldStop())
            break;
        const int fd = ::openat(::dirfd(dir), raw.constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        const QString prefix = FFlat ? aPrefix + QString::fromUtf8(raw) + u'/' : QString();
        Walk(fd, obj ? *obj : aNode, prefix);
    }
    ::closedir(dir);
}

int OpenFolder(const QString& aPath)
{
    return ::open(QFile::encodeName(aPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

TFolderLoadResult Load(const QString& aPath, TFileSysObj& aRoot, const TFolderLoadOptions& aOptions,
                       bool aFlat, bool aIncludeDir)
{
    const int fd = OpenFolder(aPath);
    if (fd < 0)
        return {};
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
    TFolderWalk walk(aOptions, /*aFlat*/ false, /*aIncludeDir*/ true);
    walk.List(dir, listed, nullptr, QString());
    ::closedir(dir);
    return listed;
}

// A node is one allocation of 64 bytes with glibc's header; a field more and every entry of
// a large tree costs 16 bytes more.
static_assert(sizeof(TFileSysObj) <= 56);

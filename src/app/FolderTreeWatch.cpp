/*
 * Turns change notices and folder listings into edits of the bound tree. Single notices go through
 * Reconcile, which compares one path on disk with the tree; renames try to move the object and
 * otherwise reconcile both paths; listings go through ApplyListing, which compares a whole folder.
 * Watches are keyed by path, so a folder is unwatched before it is removed or moved and watched
 * again under its new path. Work on the pool carries paths and a generation number, never objects,
 * since the tree may change before a listing arrives.
 */
#include "app/FolderTreeWatch.h"

#include "app/FolderTreeBinding.h"
#include "foundation/ZoFileUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>

#include <sys/stat.h>

namespace {

// A slash at position 0, or none at all, gives the root: "/a" yields "/", while "/a/b" yields
// "/a".
QString ParentPath(const QString& aKey)
{
    const qsizetype slash = aKey.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : aKey.left(slash);
}

// A notice's path spelled from a name that is not UTF-8 names another file; only a
// listing of its folder tells what is there.
bool IsLossy(const QString& aPath)
{
    return aPath.contains(QChar::ReplacementCharacter);
}

using TListing = std::vector<std::pair<QString, std::vector<std::unique_ptr<TFileSysObj>>>>;

} // namespace

TFolderTreeWatch::TFolderTreeWatch(TFolderTreeBinding& aBinding, QObject* aParent)
    : QObject(aParent), FBinding(aBinding), FNotify(new TShellNotify(this))
{
    FNotify->SetNotifyEvents(
        {neCreate, neDelete, neMkDir, neRmDir, neRenameItem, neRenameFolder, neUpdateDir});
    FNotify->SetOnNotify([this](QObject*, TShellNotifyEvent aEvent, const QString& aPath1,
                                const QString& aPath2) { OnNotify(aEvent, aPath1, aPath2); });
}

TFolderTreeWatch::~TFolderTreeWatch()
{
    Stop();
}

void TFolderTreeWatch::Stop()
{
    if (FCancel)
        FCancel->store(true);
    // Listings already posted carry the old number and are dropped without lowering
    // FPendingRescans, which is why that count is reset here by hand.
    ++FGeneration;
    FPendingRescans = 0;
    FWatched.clear();
    FNotify->Close();
    FNotify->SetPathList({});
}

void TFolderTreeWatch::WatchTree()
{
    Stop();
    FCancel = MakeCancelToken();
    TFileSysObj* root = FBinding.Root();
    if (!root)
        return;
    try {
        FNotify->Open();
    } catch (const EZoFileError&) {
        return; // no inotify: the tree shows the disk as loaded, and Refresh still works
    }
    // Watching comes before listing: a change made after the watch brings a notice, and an earlier
    // one shows in the listing. The other way round, a change between the two steps would be
    // missed.
    WatchSubtree(*root);
    std::vector<TFileSysObj*> folders{root};
    root->VisitChildren(
        [&](TFileSysObj& aObj) {
            if (aObj.IsFolder())
                folders.push_back(&aObj);
        },
        true);
    StartRescans(std::move(folders));
}

void TFolderTreeWatch::WatchSubtree(TFileSysObj& aFolder)
{
    if (!aFolder.HasBadPath()) {
        const QString key = MakePathKey(aFolder.GetFullPath());
        // Only paths that were accepted are recorded, so the count stays true and UnwatchSubtree
        // takes back just those. The children are visited even if this folder could not be
        // watched.
        if (FNotify->AddPath(key))
            FWatched.insert(key);
    }
    if (const TFileSysObjList* children = aFolder.ChildList())
        for (const auto& child : *children)
            if (child->IsFolder())
                WatchSubtree(*child);
}

// The keys are built from the current full paths, so this has to run before the subtree is removed
// or renamed; afterwards the old watches could no longer be found from it.
void TFolderTreeWatch::UnwatchSubtree(TFileSysObj& aFolder)
{
    if (!aFolder.HasBadPath()) {
        const QString key = MakePathKey(aFolder.GetFullPath());
        if (FWatched.remove(key))
            FNotify->RemovePath(key);
    }
    if (const TFileSysObjList* children = aFolder.ChildList())
        for (const auto& child : *children)
            if (child->IsFolder())
                UnwatchSubtree(*child);
}

void TFolderTreeWatch::StartRescans(std::vector<TFileSysObj*> aFolders)
{
    QStringList paths;
    // The paths are copied out here on the UI thread; the task never touches the objects, which
    // may be gone by the time it runs.
    for (TFileSysObj* folder : aFolders)
        if (!folder->HasBadPath())
            paths.append(MakePathKey(folder->GetFullPath()));
    if (paths.isEmpty())
        return;
    ++FPendingRescans;
    TFolderLoadOptions options;
    options.ReadStat = FBinding.SortKind() == fskSortByModTime;
    options.Cancel = FCancel;
    auto task = TZoTask::Create(
        QStringLiteral("folder rescan"), {},
        [paths, options, generation = FGeneration,
         self = QPointer<TFolderTreeWatch>(this)](TZoTask&) {
            auto listing = std::make_shared<TListing>();
            for (const QString& path : paths) {
                if (options.Cancel->load())
                    return;
                listing->emplace_back(path, TFolderMgr::ListFolder(path, options));
            }
            PostToReceiver(QCoreApplication::instance(), [self, listing, generation] {
                // The generation is compared on the UI thread, where Stop changes it, so a listing
                // cannot slip into a tree that was installed meanwhile.
                if (!self || generation != self->FGeneration)
                    return;
                --self->FPendingRescans;
                for (auto& [path, entries] : *listing)
                    self->ApplyListing(path, entries);
                // One call for the whole batch, however many folders it held.
                self->Changed();
            });
        },
        FCancel);
    TZoTaskPool::Inst().Start(task);
}

// Gives a new object for what is on disk now, or null for anything that does not belong in the
// tree: a missing entry, a name starting with a dot, a broken link, a link to a folder, or
// something neither file nor folder, such as a socket.
std::unique_ptr<TFileSysObj> TFolderTreeWatch::ReadEntry(const QString& aPath) const
{
    const QString name = ExtractLastPathPart(aPath);
    if (name.isEmpty() || name.startsWith(u'.'))
        return {};
    const QByteArray raw = QFile::encodeName(aPath);
    struct stat st;
    // The entry itself is examined first, without following a link, since otherwise a link could
    // not be told from its target. For a link the second call then overwrites st, so a linked file
    // carries the time of its target.
    if (::lstat(raw.constData(), &st) != 0)
        return {};
    quint32 attr = 0;
    if (S_ISLNK(st.st_mode)) {
        attr |= faSymLink;
        if (::stat(raw.constData(), &st) != 0 || S_ISDIR(st.st_mode))
            return {}; // a link to a folder is never in the tree
    }
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        attr |= faDirectory;
    auto obj = std::make_unique<TFileSysObj>();
    const bool regular = S_ISREG(st.st_mode);
    // Seconds and nanoseconds are joined into milliseconds: 5 s and 250000000 ns give 5250.
    // Folders get 0.
    obj->SetEntry(name, attr,
                  regular ? qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000 : 0);
    return obj;
}

void TFolderTreeWatch::Reconcile(const QString& aPath)
{
    const QString key = MakePathKey(aPath);
    TFileSysObj* folder = FBinding.FindByPath(ParentPath(key));
    // An entry whose parent folder is not in the tree has no place to go, so the notice is
    // ignored.
    if (!folder || !folder->IsFolder())
        return;
    if (IsLossy(key)) {
        RescanFolder(folder);
        return;
    }
    TFileSysObj* existing = folder->FindChild(ExtractLastPathPart(key));
    std::unique_ptr<TFileSysObj> fresh = ReadEntry(key);
    // Same name and same kind means there is nothing to do, and the node keeps its expansion and
    // selection. A file replaced by a folder, or the reverse, falls through: the old object is
    // removed and the new one added.
    if (existing && fresh && existing->IsFolder() == fresh->IsFolder())
        return;
    if (existing) {
        if (existing->IsFolder())
            UnwatchSubtree(*existing);
        FBinding.Remove(existing);
    }
    if (!fresh)
        return;
    // Noted now, because fresh is empty once it has been moved into the binding.
    const bool isFolder = fresh->IsFolder();
    if (isFolder) {
        // A folder moved in from elsewhere brings its contents.
        TFolderLoadOptions options;
        options.ReadStat = FBinding.SortKind() == fskSortByModTime;
        TFolderMgr::LoadFolderAsTree(key, *fresh, options);
        // Later inserts search these lists by sort order, so the subtree is sorted before it joins
        // the tree.
        if (fresh->HasChildren())
            fresh->Children().SortList(FBinding.SortKind(), true);
    }
    TFileSysObj* added = FBinding.Add(folder, std::move(fresh));
    if (isFolder) {
        // As in WatchTree, the new folders are watched first and then listed again, to catch what
        // changed while they were being read.
        WatchSubtree(*added);
        std::vector<TFileSysObj*> folders{added};
        added->VisitChildren(
            [&](TFileSysObj& aObj) {
                if (aObj.IsFolder())
                    folders.push_back(&aObj);
            },
            true);
        StartRescans(std::move(folders));
    }
}

void TFolderTreeWatch::ApplyRename(const QString& aOldPath, const QString& aNewPath)
{
    const QString oldKey = MakePathKey(aOldPath);
    const QString newKey = MakePathKey(aNewPath);
    TFileSysObj* obj = FBinding.FindByPath(oldKey);
    TFileSysObj* newFolder = FBinding.FindByPath(ParentPath(newKey));
    const QString newName = ExtractLastPathPart(newKey);
    std::unique_ptr<TFileSysObj> fresh = IsLossy(newKey) ? nullptr : ReadEntry(newKey);
    struct stat st;
    // If the old path still exists, or has been created again, both entries belong in the tree and
    // moving the object would lose one.
    const bool oldGone = ::lstat(QFile::encodeName(oldKey).constData(), &st) != 0;
    // A move is made only when the tree and the disk agree on it: the object is known, its target
    // folder is too, the new name is free there and the kind is unchanged. Otherwise each path is
    // settled by itself. A rename that was applied before ends here as well, since its old path is
    // no longer found.
    if (!obj || !newFolder || !newFolder->IsFolder() || !fresh || !oldGone || IsLossy(oldKey) ||
        newFolder->FindChild(newName) || obj->IsFolder() != fresh->IsFolder()) {
        Reconcile(oldKey);
        Reconcile(newKey);
        return;
    }
    for (TFileSysObj* up = newFolder; up; up = up->Parent())
        if (up == obj)
            return; // a folder cannot move into itself; the disk says otherwise: stale notice
    // Move changes the full paths of the whole subtree, so the watches are dropped under the old
    // paths before it and set under the new ones after it. The rescan covers the time between.
    if (obj->IsFolder())
        UnwatchSubtree(*obj);
    FBinding.Move(obj, newFolder, newName);
    if (obj->IsFolder()) {
        WatchSubtree(*obj);
        std::vector<TFileSysObj*> folders{obj};
        obj->VisitChildren(
            [&](TFileSysObj& aObj) {
                if (aObj.IsFolder())
                    folders.push_back(&aObj);
            },
            true);
        StartRescans(std::move(folders));
    }
}

// Lists the folder at once on the calling thread, unlike StartRescans. Null is accepted because
// OnNotify passes on whatever FindByPath returned.
void TFolderTreeWatch::RescanFolder(TFileSysObj* aFolder)
{
    if (!aFolder || aFolder->HasBadPath())
        return;
    TFolderLoadOptions options;
    options.ReadStat = FBinding.SortKind() == fskSortByModTime;
    auto listed = TFolderMgr::ListFolder(aFolder->GetFullPath(), options);
    ApplyListing(MakePathKey(aFolder->GetFullPath()), listed);
}

void TFolderTreeWatch::ApplyListing(const QString& aFolder,
                                    std::vector<std::unique_ptr<TFileSysObj>>& aListed)
{
    // Looked up again by path, because the folder may have been removed or replaced since the
    // listing was started.
    TFileSysObj* folder = FBinding.FindByPath(aFolder);
    if (!folder || !folder->IsFolder())
        return;
    // Keyed by the raw bytes of the names, so that two names which are not valid UTF-8 stay
    // distinct even if they would read the same as text.
    QHash<QByteArray, TFileSysObj*> children;
    if (const TFileSysObjList* list = folder->ChildList())
        for (const auto& child : *list)
            children.insert(child->RawName(), child.get());
    QSet<QByteArray> onDisk;
    for (auto& entry : aListed) {
        const QByteArray name = entry->RawName();
        // Recorded before anything is replaced: the children table may keep a pointer to an object
        // removed in this loop, and the second loop skips it only because its name is in this set.
        onDisk.insert(name);
        TFileSysObj* existing = children.value(name);
        if (existing && existing->IsFolder() == entry->IsFolder())
            continue;
        if (entry->Attr() & faBadName) {
            // Cannot be reached by path: added as listed, without its contents.
            if (existing)
                FBinding.Remove(existing);
            FBinding.Add(folder, std::move(entry));
            continue;
        }
        // The listed object supplies just the name; Reconcile reads the disk again, as the entry
        // may have changed since. The slash is added only where needed: "/" and "x" give "/x",
        // "/home" and "x" give "/home/x".
        Reconcile(aFolder + (aFolder.endsWith(u'/') ? QString() : QStringLiteral("/")) +
                  QString::fromUtf8(name));
    }
    for (auto it = children.begin(); it != children.end(); ++it)
        if (!onDisk.contains(it.key())) {
            if (it.value()->IsFolder())
                UnwatchSubtree(*it.value());
            FBinding.Remove(it.value());
        }
}

void TFolderTreeWatch::OnNotify(TShellNotifyEvent aEvent, const QString& aPath1,
                                const QString& aPath2)
{
    switch (aEvent) {
    case neRenameItem:
    case neRenameFolder:
        ApplyRename(aPath1, aPath2);
        break;
    case neUpdateDir:
        RescanFolder(FBinding.FindByPath(aPath1));
        break;
    // Creations and deletions share one path, as Reconcile looks at what exists now and does not
    // depend on which of them was reported.
    default:
        Reconcile(aPath1);
        break;
    }
    // Runs after each notice, even one that changed nothing in the tree.
    Changed();
}

void TFolderTreeWatch::Changed()
{
    if (OnChanged)
        OnChanged();
}

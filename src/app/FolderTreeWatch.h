// Keeps the folder pane's tree true to the disk while other programs change it: every
// loaded folder is watched (inotify through TShellNotify), and each notice is applied in
// place by looking at the disk: an entry that exists and belongs in the tree gets its
// node, one that no longer exists loses it, and a rename pair moves the object with its
// subtree. Applying a notice twice changes nothing, so the pane's own operations and the
// notices they cause may both be applied.
//
// A folder is rescanned once its watch exists (what changed between the load and the
// watch), and whenever the kernel dropped notices. The rescans run on the shared pool;
// their listings are applied on the UI thread. UI thread only.
#pragma once

#include "app/FolderMgr.h"
#include "foundation/ShellNotify.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class TFolderTreeBinding;

class TFolderTreeWatch final : public QObject
{
public:
    // aBinding must outlive the watch.
    TFolderTreeWatch(TFolderTreeBinding& aBinding, QObject* aParent);
    ~TFolderTreeWatch() override;

    // Watches every folder of the binding's tree (after an Install) and rescans them all.
    void WatchTree();
    void Stop();

    // Brings the entry aPath up to date with the disk (added, removed or replaced).
    void Reconcile(const QString& aPath);
    // Brings every direct entry of aFolder up to date with a fresh listing.
    void RescanFolder(TFileSysObj* aFolder);
    // A rename that the disk shows: aOldPath gone, aNewPath there.
    void ApplyRename(const QString& aOldPath, const QString& aNewPath);

    // Called after every change the watch applied (the pane re-filters).
    std::function<void()> OnChanged;
    // Folders watched now; rescans not yet applied.
    int WatchCount() const { return int(FWatched.size()); }
    int PendingRescans() const { return FPendingRescans; }

private:
    void OnNotify(TShellNotifyEvent aEvent, const QString& aPath1, const QString& aPath2);
    void WatchSubtree(TFileSysObj& aFolder);
    void UnwatchSubtree(TFileSysObj& aFolder);
    void StartRescans(std::vector<TFileSysObj*> aFolders);
    void ApplyListing(const QString& aFolder, std::vector<std::unique_ptr<TFileSysObj>>& aListed);
    std::unique_ptr<TFileSysObj> ReadEntry(const QString& aPath) const;
    void Changed();

    TFolderTreeBinding& FBinding;
    TShellNotify* FNotify; // child
    // The folders watched now, by path key.
    QSet<QString> FWatched;
    TZoCancelToken FCancel;
    // Counts WatchTree calls: listings of an older tree are dropped.
    quint64 FGeneration = 0;
    int FPendingRescans = 0;
};

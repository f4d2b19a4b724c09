#include "editors/EditorOutsideChanges.h"

#include "foundation/ZoFileUtils.h"

#include <QFileInfo>
#include <QStringList>
#include <QTimer>

TEditorOutsideChanges::TEditorOutsideChanges(THandlers aHandlers, QObject* aParent)
    : QObject(aParent), FHandlers(std::move(aHandlers)), FFolderEvents(new TShellNotify(this))
{
    // A save through a temporary file reports the target as updated after the rename, so
    // item updates cover our saves and everybody else's; renames and deletes of the file
    // itself are followed as well.
    FFolderEvents->SetNotifyEvents({neUpdateItem, neRenameItem, neDelete});
    FFolderEvents->SetOnNotify([this](QObject*, TShellNotifyEvent aEvent, const QString& aPath1,
                                      const QString& aPath2) { Notify(aEvent, aPath1, aPath2); });
}

void TEditorOutsideChanges::Watch(const QString& aFileName)
{
    FFileName = aFileName;
    FFolderEvents->SetActive(false);
    FWatchedTarget.clear();
    if (FStopped || !IsExistingFile(FFileName)) {
        FFolderEvents->SetPathList({});
        return;
    }
    // A symlinked file changes where its target lives, which may be another folder.
    FWatchedTarget = TEditorFileSaver::ResolveWriteTarget(FFileName);
    QStringList folders{QFileInfo(FFileName).absolutePath()};
    const QString targetFolder = QFileInfo(FWatchedTarget).absolutePath();
    if (!SamePath(targetFolder, folders.first()))
        folders << targetFolder;
    FFolderEvents->SetPathList(folders);
    FFolderEvents->SetActive(true);
}

void TEditorOutsideChanges::RememberDiskState()
{
    FKnownStamp = TEditorFileSaver::StampOf(FFileName);
}

void TEditorOutsideChanges::Stop()
{
    FStopped = true;
    FFolderEvents->SetActive(false);
}

bool TEditorOutsideChanges::IsSettled() const
{
    return FSettling == 0 && FFolderEvents->IsIdle();
}

void TEditorOutsideChanges::Notify(TShellNotifyEvent aEvent, const QString& aPath1,
                                   const QString& aPath2)
{
    if (FStopped || FFileName.isEmpty())
        return;
    if (((aEvent == neRenameItem && !aPath2.isEmpty()) || aEvent == neDelete) &&
        SamePath(aPath1, FFileName)) {
        // Programs that save by moving the old file aside, or by deleting it, put the new
        // one in its place at once: only a file still gone a moment later has gone.
        const QString movedTo = aEvent == neRenameItem ? aPath2 : QString();
        ++FSettling;
        QTimer::singleShot(FileGoneSettleMs, this, [this, gone = FFileName, movedTo] {
            --FSettling;
            GoneOutside(gone, movedTo);
        });
        return;
    }
    if (aEvent != neUpdateItem || !(SamePath(aPath1, FFileName) || SamePath(aPath1, FWatchedTarget)))
        return;
    const rFileStamp stamp = TEditorFileSaver::StampOf(FFileName);
    // Our own save left exactly this state behind; so did an earlier notice of the same
    // change, which must not count twice.
    if (stamp == FKnownStamp)
        return;
    FKnownStamp = stamp;
    if (FHandlers.Modified)
        FHandlers.Modified();
}

void TEditorOutsideChanges::GoneOutside(const QString& aGone, const QString& aMovedTo)
{
    if (FStopped || !SamePath(FFileName, aGone) || IsExistingFile(aGone))
        return;
    if (!aMovedTo.isEmpty() && IsExistingFile(aMovedTo)) {
        if (FHandlers.Renamed)
            FHandlers.Renamed(aMovedTo);
        return;
    }
    FKnownStamp = rFileStamp();
    if (FHandlers.Deleted)
        FHandlers.Deleted();
}

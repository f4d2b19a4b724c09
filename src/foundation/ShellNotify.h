// Notice of changes in watched folders, on Linux's inotify. It reports what the code
// editors need to tell their own saves from other programs' changes:
// - a file written and closed: neUpdateItem (one notice per close, not per write);
// - a rename inside or between watched folders: one neRenameItem (neRenameFolder) with the
//   old path as Path1 and the new one as Path2, followed, for a file, by neUpdateItem of
//   the new path, because the content under that name is new. A save that writes a
//   temporary file and renames it over the target therefore reports a change of the
//   target;
// - a file moved out of the watched folders: neDelete; moved in: neCreate, neUpdateItem;
// - creations and deletions (neCreate, neDelete, neMkDir, neRmDir), attribute changes
//   (neAttributes), and neUpdateDir for every watched folder when the kernel dropped
//   events.
// Folders are watched without their subfolders: the editors watch only the folder of
// their file. Notifications run on the thread that activated the watcher, from its event
// loop. Paths are reported as the watched folder's key (MakePathKey) plus "/" and the name.
#pragma once

#include "foundation/UniqueFd.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

class QSocketNotifier;
class QTimer;

enum TShellNotifyEvent
{
    neAssocChanged,
    neAttributes,
    neCreate,
    neDelete,
    neDriveAdd,
    neDriveAddGUI,
    neDriveRemoved,
    neMediaInserted,
    neMediaRemoved,
    neMkDir,
    neNetShare,
    neNetUnshare,
    neRenameFolder,
    neRenameItem,
    neRmDir,
    neServerDisconnect,
    neUpdateDir,
    neUpdateImage,
    neUpdateItem,
    neOther
};

// A set of TShellNotifyEvent.
class TShellNotifyEvents
{
public:
    constexpr TShellNotifyEvents() = default;
    constexpr TShellNotifyEvents(std::initializer_list<TShellNotifyEvent> aEvents)
    {
        for (TShellNotifyEvent event : aEvents)
            FBits |= Bit(event);
    }
    constexpr bool Contains(TShellNotifyEvent aEvent) const { return (FBits & Bit(aEvent)) != 0; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr bool operator==(const TShellNotifyEvents& aOther) const = default;

private:
    static constexpr quint32 Bit(TShellNotifyEvent aEvent) { return quint32(1) << int(aEvent); }
    quint32 FBits = 0;
};

// aPath2 is empty except for the two rename events.
using TSHNotifyEvent = std::function<void(QObject* aSender, TShellNotifyEvent aEvent,
                                          const QString& aPath1, const QString& aPath2)>;

class TShellNotify : public QObject
{
    Q_OBJECT

public:
    // Inactive, watching nothing, with the default events (creations, deletions, renames).
    explicit TShellNotify(QObject* aParent = nullptr);
    ~TShellNotify() override;

    bool GetActive() const { return FActive; }
    // Activating opens (see Open); setting the current value again does nothing.
    void SetActive(bool aActive);

    // An empty set means every event.
    TShellNotifyEvents GetNotifyEvents() const { return FNotifyEvents; }
    // A different set deactivates the watcher first; the caller activates it again.
    void SetNotifyEvents(const TShellNotifyEvents& aEvents);

    QStringList GetPathList() const { return FPathList; }
    // Deactivates the watcher, then takes the list; the caller activates it again.
    void SetPathList(const QStringList& aPaths);
    // Adds one folder to the path list and, while active, starts watching it at once on the
    // open descriptor, so no notice for the other folders is dropped. False, nothing
    // changed, when it cannot be watched (missing, no access, the system's watch limit).
    bool AddPath(const QString& aPath);
    // Stops watching one folder (and removes it from the path list); notices of the other
    // folders already read are still delivered.
    void RemovePath(const QString& aPath);

    void SetOnNotify(TSHNotifyEvent aHandler) { FOnNotify = std::move(aHandler); }

    // The inotify descriptor while active, -1 otherwise.
    int Handle() const;
    // Every notice the system has queued so far has been read and delivered, and no half of
    // a rename waits for its other half. Only looks: reading is the event loop's.
    bool IsIdle() const;

    // Starts watching every folder of the path list. Raises EZoFileError, leaving the
    // watcher closed, when a folder cannot be watched (missing, not a folder, no access,
    // the system's watch limit reached).
    void Open();
    // Stops watching; notifications not yet delivered are dropped.
    void Close();

private:
    // Owns the inotify descriptor.
    struct TPendingMove
    {
        quint32 Cookie = 0;
        QString Path;
        bool IsDir = false;
        QDeadlineTimer Expiry; // when it counts as moved out of the watched folders
    };
    struct TNotice
    {
        TShellNotifyEvent Event;
        QString Path1;
        QString Path2;
    };

    void ReadEvents();
    void Translate(const struct inotify_event& aEvent, std::vector<TNotice>& aNotices);
    void ExpirePendingMoves();
    void Deliver(std::vector<TNotice>& aNotices);

    bool FActive = false;
    TUniqueFd FHandle;
    TShellNotifyEvents FNotifyEvents;
    QStringList FPathList;
    TSHNotifyEvent FOnNotify;
    std::map<int, QString> hNotify;       // watch descriptor -> watched folder's key
    QSocketNotifier* FNotifier = nullptr; // child while open; retired with deleteLater,
                                          // since Close may run inside its own signal
    QTimer* FMoveTimer;                   // child
    // Halves of renames whose other half has not been read yet.
    std::vector<TPendingMove> FPendingMoves;
    // Counts openings, so that a delivery interrupted by Close (from inside a handler)
    // stops at once.
    quint64 FGeneration = 0;
};

#include "foundation/ShellNotify.h"

#include "foundation/ZoErrorBoundary.h"
#include "foundation/ZoFileUtils.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

// Every kind of change is watched whatever the event set says: the set only filters what
// is reported, and the two halves of a rename are needed to report either of them right.
static constexpr quint32 WatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                     IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF |
                                     IN_ONLYDIR;

// How long the first half of a rename waits for its second before it counts as a move out
// of the watched folders. The kernel queues both halves together, so this only matters
// when a read happens to fall between them.
static constexpr int PairingWindowMs = 50;

TShellNotify::TShellNotify(QObject* aParent)
    : QObject(aParent), FNotifyEvents{neCreate,       neDelete,     neMkDir,
                                      neRenameFolder, neRenameItem, neRmDir},
      FMoveTimer(new QTimer(this))
{
    FMoveTimer->setSingleShot(true);
    connect(FMoveTimer, &QTimer::timeout, this, &TShellNotify::ExpirePendingMoves);
}

TShellNotify::~TShellNotify()
{
    Close();
}

void TShellNotify::SetActive(bool aActive)
{
    if (aActive == FActive)
        return;
    if (aActive)
        Open();
    else
        Close();
}

void TShellNotify::SetNotifyEvents(const TShellNotifyEvents& aEvents)
{
    if (aEvents == FNotifyEvents)
        return;
    SetActive(false);
    FNotifyEvents = aEvents;
}

void TShellNotify::SetPathList(const QStringList& aPaths)
{
    SetActive(false);
    FPathList = aPaths;
}

bool TShellNotify::AddPath(const QString& aPath)
{
    const QString key = MakePathKey(aPath);
    if (key.isEmpty())
        return false;
    if (FActive) {
        const int wd = ::inotify_add_watch(FHandle.Get(), QFile::encodeName(key).constData(), WatchMask);
        if (wd < 0)
            return false;
        // The kernel answers the same descriptor for a folder watched already; a new one is
        // a new folder, so the list needs no search (thousands of folders are added).
        const bool known = hNotify.count(wd) > 0;
        hNotify[wd] = key;
        if (!known || !FPathList.contains(key))
            FPathList.append(key);
        return true;
    }
    if (!FPathList.contains(key))
        FPathList.append(key);
    return true;
}

void TShellNotify::RemovePath(const QString& aPath)
{
    const QString key = MakePathKey(aPath);
    FPathList.removeAll(key);
    FPathList.removeAll(aPath);
    for (auto it = hNotify.begin(); it != hNotify.end();) {
        if (it->second == key) {
            ::inotify_rm_watch(FHandle.Get(), it->first);
            it = hNotify.erase(it);
        } else {
            ++it;
        }
    }
}

int TShellNotify::Handle() const
{
    return FHandle.Get();
}

bool TShellNotify::IsIdle() const
{
    if (!FPendingMoves.empty())
        return false;
    if (FHandle.Get() < 0)
        return true;
    pollfd unread{FHandle.Get(), POLLIN, 0};
    return ::poll(&unread, 1, 0) == 0;
}

void TShellNotify::Open()
{
    if (FActive)
        return;
    // Everything is built on locals first, so a failure leaves the watcher as it was.
    TUniqueFd fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!fd.IsValid())
        throw EZoFileError(QStringLiteral("Cannot watch folders: %1.")
                               .arg(QString::fromLocal8Bit(std::strerror(errno))));
    std::map<int, QString> watches;
    for (const QString& path : FPathList) {
        const QString key = MakePathKey(path);
        const int wd = ::inotify_add_watch(fd.Get(), QFile::encodeName(key).constData(), WatchMask);
        if (wd < 0)
            throw EZoFileError(QStringLiteral("Cannot watch folder \"%1\": %2.")
                                   .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        watches.emplace(wd, key);
    }

    FHandle = std::move(fd);
    hNotify = std::move(watches);
    FNotifier = new QSocketNotifier(FHandle.Get(), QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TShellNotify::ReadEvents);
    ++FGeneration;
    FActive = true;
}

void TShellNotify::Close()
{
    ++FGeneration;
    if (FNotifier) {
        FNotifier->setEnabled(false);
        FNotifier->deleteLater();
        FNotifier = nullptr;
    }
    FHandle.Reset(); // closing the descriptor drops every watch with it
    hNotify.clear();
    FPendingMoves.clear();
    FMoveTimer->stop();
    FActive = false;
}

static QString JoinPath(const QString& aFolderKey, const QString& aName)
{
    if (aName.isEmpty())
        return aFolderKey;
    return aFolderKey == u"/" ? aFolderKey + aName : aFolderKey + u'/' + aName;
}

void TShellNotify::Translate(const inotify_event& aEvent, std::vector<TNotice>& aNotices)
{
    if (aEvent.mask & IN_Q_OVERFLOW) {
        for (const auto& [wd, folder] : hNotify)
            aNotices.push_back({neUpdateDir, folder, QString()});
        return;
    }
    const auto watch = hNotify.find(aEvent.wd);
    if (watch == hNotify.end())
        return;
    if (aEvent.mask & IN_IGNORED) {
        hNotify.erase(watch);
        return;
    }
    if (aEvent.mask & IN_MOVE_SELF) {
        // The watch would follow the folder to its new name while we kept reporting the old
        // one; whoever moved it will have to watch it again.
        ::inotify_rm_watch(FHandle.Get(), aEvent.wd);
        return;
    }
    if (aEvent.mask & IN_DELETE_SELF)
        return;

    const QString path =
        JoinPath(watch->second, aEvent.len > 0 ? QFile::decodeName(aEvent.name) : QString());
    const bool isDir = (aEvent.mask & IN_ISDIR) != 0;
    if (aEvent.mask & IN_CREATE)
        aNotices.push_back({isDir ? neMkDir : neCreate, path, QString()});
    if (aEvent.mask & IN_DELETE)
        aNotices.push_back({isDir ? neRmDir : neDelete, path, QString()});
    if (aEvent.mask & IN_ATTRIB)
        aNotices.push_back({neAttributes, path, QString()});
    if (aEvent.mask & IN_CLOSE_WRITE)
        aNotices.push_back({neUpdateItem, path, QString()});
    if (aEvent.mask & IN_MOVED_FROM)
        FPendingMoves.push_back({aEvent.cookie, path, isDir, QDeadlineTimer(PairingWindowMs)});
    if (aEvent.mask & IN_MOVED_TO) {
        const auto from =
            std::find_if(FPendingMoves.begin(), FPendingMoves.end(),
                         [&](const TPendingMove& aMove) { return aMove.Cookie == aEvent.cookie; });
        if (from != FPendingMoves.end()) {
            aNotices.push_back({isDir ? neRenameFolder : neRenameItem, from->Path, path});
            FPendingMoves.erase(from);
        } else {
            aNotices.push_back({isDir ? neMkDir : neCreate, path, QString()});
        }
        if (!isDir)
            aNotices.push_back({neUpdateItem, path, QString()});
    }
}

void TShellNotify::ReadEvents()
{
    std::vector<TNotice> notices;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(FHandle.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // EAGAIN: everything queued has been read
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            Translate(*event, notices);
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    if (!FPendingMoves.empty() && !FMoveTimer->isActive())
        FMoveTimer->start(PairingWindowMs);
    Deliver(notices);
}

void TShellNotify::ExpirePendingMoves()
{
    std::vector<TNotice> notices;
    qint64 nextExpiry = -1;
    for (auto move = FPendingMoves.begin(); move != FPendingMoves.end();) {
        if (move->Expiry.hasExpired()) {
            notices.push_back({move->IsDir ? neRmDir : neDelete, move->Path, QString()});
            move = FPendingMoves.erase(move);
        } else {
            const qint64 left = move->Expiry.remainingTime();
            nextExpiry = nextExpiry < 0 ? left : std::min(nextExpiry, left);
            ++move;
        }
    }
    if (nextExpiry >= 0)
        FMoveTimer->start(int(nextExpiry));
    Deliver(notices);
}

void TShellNotify::Deliver(std::vector<TNotice>& aNotices)
{
    const QPointer<TShellNotify> self(this);
    const quint64 generation = FGeneration;
    for (const TNotice& notice : aNotices) {
        // A handler may close, re-open or delete the watcher; what is left of the batch
        // belongs to the watcher as it was.
        if (!self || FGeneration != generation)
            return;
        if (!FNotifyEvents.IsEmpty() && !FNotifyEvents.Contains(notice.Event))
            continue;
        // A copy: the handler may replace itself while it runs.
        const TSHNotifyEvent handler = FOnNotify;
        if (handler)
            RunGuarded(QStringLiteral("folder change notification"),
                       [&] { handler(this, notice.Event, notice.Path1, notice.Path2); });
    }
}

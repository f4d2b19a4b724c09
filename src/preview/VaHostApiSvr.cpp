#include "preview/VaHostApiSvr.h"

#include "preview/EditorContentServiceImpl.h"
#include "preview/VaHostApiError.h"
#include "preview/VaHostApiFrame.h"
#include "preview/VaHostApiMessage.h"
#include "preview/VaHostApiStaleSocket.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Waits on the listening socket, the stop signal and its own connections. A connection is
// added by whichever worker accepts it, and otherwise touched by its owner alone.
struct TVaHostApiSvr::TWorker
{
    TUniqueFd Epoll;
    size_t Connections = 0; // under FConnectionsLock
    std::thread Thread;
};

class TVaHostApiSvr::TConnection
{
public:
    TConnection(TUniqueFd aFd, TWorker& aOwner) : Fd(std::move(aFd)), Owner(aOwner) {}
    Q_DISABLE_COPY_MOVE(TConnection)

    const TUniqueFd Fd;
    TWorker& Owner;
    TVaFrameReader Reader;
    TVaFrameWriter Writer;
    bool WaitsToWrite = false; // what the owner's epoll set waits for: room, or a request
    bool HangUpAfterReply = false;
};

namespace {

// The servers whose socket files exist, for RemoveLiveSocketsAtExit. exit() called from
// inside a library (Chromium ends a root process that has no sandbox so) runs no
// destructor on the stack, so no server stops; at-exit handlers still run.
std::mutex& LiveServersLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<const TVaHostApiSvr*>& LiveServers()
{
    static std::vector<const TVaHostApiSvr*> servers;
    return servers;
}

EVaHostApiError SocketError(const QString& aWhat, const QString& aPath)
{
    const int error = errno;
    return EVaHostApiError(QStringLiteral("The editor-content service cannot %1 %2: %3")
                               .arg(aWhat, aPath, qt_error_string(error)));
}

QString FolderOf(const QString& aPath)
{
    return aPath.left(aPath.lastIndexOf(QLatin1Char('/')));
}

bool Watch(int aEpoll, int aOperation, int aFd, void* aTag, unsigned aEvents)
{
    epoll_event event{};
    event.events = aEvents;
    event.data.ptr = aTag;
    return ::epoll_ctl(aEpoll, aOperation, aFd, &event) == 0;
}

constexpr unsigned WaitForRequest = EPOLLIN | EPOLLRDHUP;
constexpr unsigned WaitForRoom = EPOLLOUT;

} // namespace

TVaHostApiSvr::TVaHostApiSvr(const QString& aServerName, TVaHostApiSvrLimits aLimits)
    : FService(std::make_unique<TEditorContentServiceImpl>()), FDispatcher(*FService),
      FSocketPath(ApiServerSocketPath(aServerName)), FLimits(aLimits)
{
    sockaddr_un addr;
    MakeApiSocketAddress(FSocketPath, addr);
    RemoveDeadServerSockets(FolderOf(FSocketPath));
    RemoveStaleApiSocket(FSocketPath);

    FListenFd.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!FListenFd.IsValid())
        throw SocketError(QStringLiteral("create a socket for"), FSocketPath);
    if (::bind(FListenFd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
        throw SocketError(QStringLiteral("bind"), FSocketPath);
    try {
        const QByteArray path = QFile::encodeName(FSocketPath);
        struct stat info;
        if (::stat(path.constData(), &info) != 0)
            throw SocketError(QStringLiteral("inspect"), FSocketPath);
        FSocketDev = info.st_dev;
        FSocketIno = info.st_ino;
        {
            std::lock_guard lock(LiveServersLock());
            LiveServers().push_back(this);
            // Registered after the list exists, so the handler runs before it is destroyed.
            static const bool atExitHooked = std::atexit(&RemoveLiveSocketsAtExit) == 0;
            Q_UNUSED(atExitHooked);
        }
        // Nobody can connect before listen(), so the mode is right before anyone may.
        if (::chmod(path.constData(), 0600) != 0)
            throw SocketError(QStringLiteral("restrict"), FSocketPath);
        if (::listen(FListenFd.Get(), SOMAXCONN) != 0)
            throw SocketError(QStringLiteral("listen on"), FSocketPath);
        FWakeFd.Reset(::eventfd(0, EFD_CLOEXEC));
        if (!FWakeFd.IsValid())
            throw SocketError(QStringLiteral("create the stop signal for"), FSocketPath);
        for (int i = 0; i < std::max(1, FLimits.WorkerThreads); ++i) {
            auto worker = std::make_unique<TWorker>();
            worker->Epoll.Reset(::epoll_create1(EPOLL_CLOEXEC));
            // The stop signal stays set, so every worker sees it. Each new client wakes one
            // worker, not all of them.
            if (!worker->Epoll.IsValid() ||
                !Watch(worker->Epoll.Get(), EPOLL_CTL_ADD, FWakeFd.Get(), nullptr, EPOLLIN) ||
                !Watch(worker->Epoll.Get(), EPOLL_CTL_ADD, FListenFd.Get(), this,
                       EPOLLIN | EPOLLEXCLUSIVE))
                throw SocketError(QStringLiteral("set up the event loop for"), FSocketPath);
            FWorkers.push_back(std::move(worker));
        }
        for (const auto& worker : FWorkers)
            worker->Thread = std::thread([this, &owner = *worker] { Work(owner); });
    } catch (...) {
        Stop();
        throw;
    }
}

TVaHostApiSvr::~TVaHostApiSvr()
{
    Stop();
}

IEditorContentService& TVaHostApiSvr::Service()
{
    return *FService;
}

void TVaHostApiSvr::Stop()
{
    {
        std::lock_guard lock(FConnectionsLock);
        if (FStopRequested)
            return;
        FStopRequested = true;
    }
    FStopping.store(true, std::memory_order_release);
    if (FWakeFd.IsValid()) {
        const quint64 one = 1;
        // An eventfd write of 8 bytes cannot fail short of a counter overflow.
        [[maybe_unused]] const ssize_t written = ::write(FWakeFd.Get(), &one, sizeof one);
    }
    for (const auto& worker : FWorkers)
        if (worker->Thread.joinable())
            worker->Thread.join();
    // New clients fail at once from here on instead of waiting in the backlog.
    FListenFd.Reset();
    {
        std::lock_guard lock(LiveServersLock());
        std::erase(LiveServers(), this);
    }
    RemoveSocketFile();

    // No worker is left to touch them; closing each tells its client.
    std::unordered_map<const TConnection*, std::unique_ptr<TConnection>> connections;
    {
        std::lock_guard lock(FConnectionsLock);
        connections.swap(FConnections);
    }
    connections.clear();
}

void TVaHostApiSvr::RemoveSocketFile() const
{
    // Only the file this server bound: a later server may have taken the name since.
    const QByteArray path = QFile::encodeName(FSocketPath);
    struct stat info;
    if (FSocketIno != 0 && ::lstat(path.constData(), &info) == 0 && info.st_dev == FSocketDev &&
        info.st_ino == FSocketIno)
        ::unlink(path.constData());
}

void TVaHostApiSvr::RemoveLiveSocketsAtExit()
{
    // A thread that holds the lock while the process ends would hang the exit: leave the
    // files to the next start's clean-up instead.
    std::unique_lock lock(LiveServersLock(), std::try_to_lock);
    if (!lock.owns_lock())
        return;
    for (const TVaHostApiSvr* server : LiveServers())
        server->RemoveSocketFile();
}

void TVaHostApiSvr::Work(TWorker& aWorker)
{
    epoll_event events[16];
    while (!FStopping.load(std::memory_order_acquire)) {
        const int ready = ::epoll_wait(aWorker.Epoll.Get(), events, std::size(events), -1);
        if (ready < 0 && errno != EINTR)
            return; // only a broken epoll set fails so; Stop still ends the rest
        for (int i = 0; i < ready; ++i) {
            void* const tag = events[i].data.ptr;
            if (tag == nullptr || FStopping.load(std::memory_order_acquire))
                return; // the stop signal
            if (tag == this)
                AcceptPending();
            else
                Serve(*static_cast<TConnection*>(tag));
        }
    }
}

void TVaHostApiSvr::AcceptPending()
{
    // One worker at a time, so clients get their places in the order they came.
    std::lock_guard acceptLock(FAcceptLock);
    for (;;) {
        TUniqueFd fd(::accept4(FListenFd.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd.IsValid()) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            // Out of descriptors the pending client stays queued and the socket stays
            // ready: wait a little instead of spinning, still listening for the stop signal.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                pollfd wake{FWakeFd.Get(), POLLIN, 0};
                ::poll(&wake, 1, 50);
            }
            return; // EAGAIN: none left, or another worker took it
        }
        try {
            Admit(std::move(fd));
        } catch (...) {
            // Out of memory for the bookkeeping: this client is turned away, the server lives.
        }
    }
}

void TVaHostApiSvr::Admit(TUniqueFd aFd)
{
    // The socket's mode already keeps other users out; this also holds if it is loosened.
    ucred peer{};
    socklen_t peerSize = sizeof peer;
    if (::getsockopt(aFd.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 ||
        (peer.uid != ::geteuid() && peer.uid != 0))
        return;

    std::lock_guard lock(FConnectionsLock);
    if (FConnections.size() >= size_t(std::max(1, FLimits.MaxClients))) {
        // Told why rather than left to guess; a fresh socket's buffer takes these few bytes.
        TVaFrameWriter refusal;
        refusal.Start(EncodeVaError(QLatin1String(VaTooManyClientsError)));
        refusal.WriteSome(aFd.Get());
        return;
    }
    TWorker& owner =
        **std::min_element(FWorkers.begin(), FWorkers.end(), [](const auto& a, const auto& b) {
            return a->Connections < b->Connections;
        });
    auto connection = std::make_unique<TConnection>(std::move(aFd), owner);
    TConnection* served = connection.get();
    FConnections.emplace(served, std::move(connection));
    if (!Watch(owner.Epoll.Get(), EPOLL_CTL_ADD, served->Fd.Get(), served, WaitForRequest)) {
        FConnections.erase(served);
        return;
    }
    ++owner.Connections;
}

void TVaHostApiSvr::Serve(TConnection& aConnection)
{
    const int fd = aConnection.Fd.Get();
    try {
        // A reply under way goes out before anything more is read, so replies keep the
        // order of their requests.
        TVaFrameStatus status = aConnection.Writer.WriteSome(fd);
        if (status == TVaFrameStatus::Ok && !aConnection.HangUpAfterReply) {
            status = aConnection.Reader.ReadSome(fd);
            if (status == TVaFrameStatus::Ok) {
                std::string reply = FDispatcher.HandleRequest(aConnection.Reader.TakePayload());
                if (reply.empty()) { // not even an error reply could be built (memory)
                    Close(aConnection);
                    return;
                }
                aConnection.Writer.Start(std::move(reply));
                status = aConnection.Writer.WriteSome(fd);
            } else if (status == TVaFrameStatus::TooLarge) {
                // The rest of that frame cannot be skipped safely: answer, then hang up.
                aConnection.HangUpAfterReply = true;
                aConnection.Writer.Start(EncodeVaError(
                    QStringLiteral("A request may not exceed %1 bytes").arg(VaMaxFrameSize)));
                status = aConnection.Writer.WriteSome(fd);
            }
        }
        const bool finished = status == TVaFrameStatus::Ok && aConnection.HangUpAfterReply;
        if (!finished && (status == TVaFrameStatus::Ok || status == TVaFrameStatus::Pending)) {
            const bool waitToWrite = aConnection.Writer.IsBusy();
            if (waitToWrite == aConnection.WaitsToWrite)
                return;
            if (Watch(aConnection.Owner.Epoll.Get(), EPOLL_CTL_MOD, fd, &aConnection,
                      waitToWrite ? WaitForRoom : WaitForRequest)) {
                aConnection.WaitsToWrite = waitToWrite;
                return;
            }
        }
    } catch (...) {
        // Nothing may leave a worker (memory for a request): this connection just ends.
    }
    Close(aConnection);
}

void TVaHostApiSvr::Close(const TConnection& aConnection)
{
    ::epoll_ctl(aConnection.Owner.Epoll.Get(), EPOLL_CTL_DEL, aConnection.Fd.Get(), nullptr);
    std::unique_ptr<TConnection> gone;
    {
        std::lock_guard lock(FConnectionsLock);
        const auto found = FConnections.find(&aConnection);
        if (found == FConnections.end())
            return;
        gone = std::move(found->second);
        FConnections.erase(found);
        --gone->Owner.Connections;
    }
    // The descriptor closes here, outside the lock, the moment the client is done.
}

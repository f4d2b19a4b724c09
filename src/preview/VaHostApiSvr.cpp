#include "preview/VaHostApiSvr.h"

#include "preview/EditorContentServiceImpl.h"
#include "preview/VaHostApiDispatcher.h"
#include "preview/VaHostApiError.h"
#include "preview/VaHostApiFrame.h"
#include "preview/VaHostApiMessage.h"

#include <QFile>

#include <atomic>
#include <cerrno>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

struct TVaHostApiSvr::TConnection
{
    explicit TConnection(TUniqueFd aFd) : Fd(std::move(aFd)) {}
    // Joined before the descriptor closes, so no thread ever reads a closed (or reused) one.
    ~TConnection()
    {
        if (Thread.joinable())
            Thread.join();
    }
    Q_DISABLE_COPY_MOVE(TConnection)

    TUniqueFd Fd;
    std::thread Thread;
    std::atomic<bool> Done{false};
};

static EVaHostApiError SocketError(const QString& aWhat, const QString& aPath)
{
    const int error = errno;
    return EVaHostApiError(QStringLiteral("The editor-content service cannot %1 %2: %3")
                               .arg(aWhat, aPath, qt_error_string(error)));
}

// A socket file whose server died stays behind and would make bind() fail; one that still
// answers belongs to a live server, and anything that is not a socket is not ours to delete.
static void RemoveStaleSocket(const QString& aPath, const sockaddr_un& aAddr)
{
    const QByteArray path = QFile::encodeName(aPath);
    struct stat info;
    if (::lstat(path.constData(), &info) != 0) {
        if (errno == ENOENT)
            return;
        throw SocketError(QStringLiteral("inspect"), aPath);
    }
    if (!S_ISSOCK(info.st_mode))
        throw EVaHostApiError(
            QStringLiteral("The editor-content service cannot use %1: something else is there")
                .arg(aPath));
    TUniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!probe.IsValid())
        throw SocketError(QStringLiteral("create a socket for"), aPath);
    if (::connect(probe.Get(), reinterpret_cast<const sockaddr*>(&aAddr), sizeof aAddr) == 0)
        throw EVaHostApiError(
            QStringLiteral("Another editor-content service already listens at %1").arg(aPath));
    if (errno != ECONNREFUSED && errno != ENOENT)
        throw SocketError(QStringLiteral("probe"), aPath);
    if (::unlink(path.constData()) != 0 && errno != ENOENT)
        throw SocketError(QStringLiteral("remove the stale socket"), aPath);
}

TVaHostApiSvr::TVaHostApiSvr(const QString& aServerName)
    : FService(std::make_unique<TEditorContentServiceImpl>()),
      FSocketPath(ApiServerSocketPath(aServerName))
{
    sockaddr_un addr;
    MakeApiSocketAddress(FSocketPath, addr);
    RemoveStaleSocket(FSocketPath, addr);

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
        // Nobody can connect before listen(), so the mode is right before anyone may.
        if (::chmod(path.constData(), 0600) != 0)
            throw SocketError(QStringLiteral("restrict"), FSocketPath);
        if (::listen(FListenFd.Get(), SOMAXCONN) != 0)
            throw SocketError(QStringLiteral("listen on"), FSocketPath);
        FWakeFd.Reset(::eventfd(0, EFD_CLOEXEC));
        if (!FWakeFd.IsValid())
            throw SocketError(QStringLiteral("create the stop signal for"), FSocketPath);
        FListenThread = std::thread([this] { Listen(); });
    } catch (...) {
        FListenFd.Reset();
        RemoveSocketFile();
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
        if (FStopping)
            return;
        FStopping = true;
    }
    if (FListenThread.joinable()) {
        const quint64 one = 1;
        // An eventfd write of 8 bytes cannot fail short of a counter overflow.
        [[maybe_unused]] const ssize_t written = ::write(FWakeFd.Get(), &one, sizeof one);
        FListenThread.join();
    }
    // New clients fail at once from here on instead of waiting in the backlog.
    FListenFd.Reset();
    RemoveSocketFile();

    std::list<std::unique_ptr<TConnection>> connections;
    {
        std::lock_guard lock(FConnectionsLock);
        // Wakes every client thread blocked in recv(); descriptors close only after the
        // joins below, so none of these can hit a reused number.
        for (const auto& connection : FConnections)
            ::shutdown(connection->Fd.Get(), SHUT_RDWR);
        connections.swap(FConnections);
    }
    connections.clear();
}

void TVaHostApiSvr::RemoveSocketFile()
{
    // Only the file this server bound: a later server may have taken the name since.
    const QByteArray path = QFile::encodeName(FSocketPath);
    struct stat info;
    if (FSocketIno != 0 && ::lstat(path.constData(), &info) == 0 && info.st_dev == FSocketDev &&
        info.st_ino == FSocketIno)
        ::unlink(path.constData());
}

void TVaHostApiSvr::Listen()
{
    pollfd fds[2] = {{FListenFd.Get(), POLLIN, 0}, {FWakeFd.Get(), POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno != EINTR)
                ::poll(&fds[1], 1, 100); // out of memory: breathe, unless told to stop
            continue;
        }
        if (fds[1].revents != 0)
            return;
        if (fds[0].revents != 0)
            AcceptOne();
    }
}

void TVaHostApiSvr::AcceptOne()
{
    TUniqueFd fd(::accept4(FListenFd.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!fd.IsValid()) {
        // Out of descriptors the pending client stays queued and poll() keeps firing:
        // wait a little instead of spinning, still listening for the stop signal.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            pollfd wake{FWakeFd.Get(), POLLIN, 0};
            ::poll(&wake, 1, 50);
        }
        return;
    }
    // The socket's mode already keeps other users out; this also holds if it is loosened.
    ucred peer{};
    socklen_t peerSize = sizeof peer;
    if (::getsockopt(fd.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 ||
        (peer.uid != ::geteuid() && peer.uid != 0))
        return;

    try {
        std::lock_guard lock(FConnectionsLock);
        FConnections.remove_if([](const std::unique_ptr<TConnection>& aConnection) {
            return aConnection->Done.load(std::memory_order_acquire);
        });
        auto connection = std::make_unique<TConnection>(std::move(fd));
        TConnection& served = *connection;
        FConnections.push_back(std::move(connection));
        try {
            served.Thread = std::thread([this, &served] { Serve(served); });
        } catch (...) {
            FConnections.pop_back(); // no thread to spare: this client is turned away
        }
    } catch (...) {
        // Out of memory for the bookkeeping: the client is turned away, the server lives.
    }
}

void TVaHostApiSvr::Serve(TConnection& aConnection)
{
    const int fd = aConnection.Fd.Get();
    try {
        const TVaHostApiDispatcher dispatcher(*FService);
        for (;;) {
            // Fresh each time, so an idle connection does not keep its largest request.
            std::string request;
            const TVaFrameStatus status = ReadVaFrame(fd, request);
            if (status == TVaFrameStatus::TooLarge) {
                // The rest of that frame cannot be skipped safely: answer, then hang up.
                WriteVaFrame(
                    fd,
                    EncodeVaError(
                        QStringLiteral("A request may not exceed %1 bytes").arg(VaMaxFrameSize)));
                break;
            }
            if (status != TVaFrameStatus::Ok)
                break;
            const std::string reply = dispatcher.HandleRequest(request);
            if (reply.empty() || WriteVaFrame(fd, reply) != TVaFrameStatus::Ok)
                break;
        }
    } catch (...) {
        // Nothing may leave a thread; the connection just ends.
    }
    // Tells the client now rather than when the listener next reaps finished threads.
    ::shutdown(fd, SHUT_RDWR);
    aConnection.Done.store(true, std::memory_order_release);
}

// Serves the editor-content registry to other threads and processes over an AF_UNIX stream
// socket ("mORMot_" + server name in the user's runtime folder, mode 0600), never from the
// caller's (UI) thread. A few worker threads serve every connection: each connection
// belongs to one worker, which waits on all of its own at once (epoll) and reads and
// writes them without blocking, so its requests are answered one after the other, in
// order. A client that stalls mid-frame or does not read its reply holds no thread; a
// closed connection gives its descriptor back at once; past the most clients allowed, a
// new one is told so and closed.
#pragma once

#include "foundation/UniqueFd.h"
#include "preview/VaHostApiAddress.h"
#include "preview/VaHostApiDispatcher.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <sys/types.h>

class IEditorContentService;
class TEditorContentServiceImpl;

struct TVaHostApiSvrLimits
{
    // The program's own clients are a handful; this leaves room and keeps the descriptors
    // a misbehaving peer can hold far below the usual limit of 1024.
    int MaxClients = 128;
    // One per core, up to 8. New connections go to the worker with the fewest, so the
    // usual handful of clients each have one to themselves and a large text being encoded
    // holds up nobody else.
    int WorkerThreads = std::clamp(int(std::thread::hardware_concurrency()), 2, 8);
};

class TVaHostApiSvr final
{
public:
    // Listening when it returns. Sockets left behind by dead servers are removed first (see
    // VaHostApiStaleSocket.h); a live server under the same name, or anything else at the
    // path, raises EVaHostApiError.
    explicit TVaHostApiSvr(const QString& aServerName = ApiServerName(),
                           TVaHostApiSvrLimits aLimits = {});
    // Stops serving first (see Stop).
    ~TVaHostApiSvr();

    // The registry itself: callers in this process may use it directly, without a socket.
    IEditorContentService& Service();
    QString SocketPath() const { return FSocketPath; }

    // Stops accepting, ends every connection (their clients' calls then fail), joins every
    // thread and removes the socket. Calls in progress finish first. Idempotent.
    void Stop();

private:
    class TConnection;
    struct TWorker;

    const std::unique_ptr<TEditorContentServiceImpl> FService;
    const TVaHostApiDispatcher FDispatcher;
    const QString FSocketPath;
    const TVaHostApiSvrLimits FLimits;
    TUniqueFd FListenFd;
    TUniqueFd FWakeFd; // an eventfd that tells the workers to stop; never drained
    dev_t FSocketDev = 0;
    ino_t FSocketIno = 0;

    std::mutex FAcceptLock;
    std::mutex FConnectionsLock;
    std::unordered_map<const TConnection*, std::unique_ptr<TConnection>> FConnections;
    bool FStopRequested = false; // under FConnectionsLock
    std::atomic<bool> FStopping{false};

    std::vector<std::unique_ptr<TWorker>> FWorkers; // their threads start last

    void Work(TWorker& aWorker);
    void AcceptPending();
    void Admit(TUniqueFd aFd);
    void Serve(TConnection& aConnection);
    void Close(const TConnection& aConnection);
    void RemoveSocketFile() const;
    static void RemoveLiveSocketsAtExit();
    Q_DISABLE_COPY_MOVE(TVaHostApiSvr)
};

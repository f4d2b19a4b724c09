// Serves the editor-content registry to other threads and processes over an AF_UNIX stream
// socket ("mORMot_" + server name in the user's runtime folder, mode 0600): one listening
// thread and one thread per connected client, never the caller's (UI) thread.
#pragma once

#include "foundation/UniqueFd.h"
#include "preview/VaHostApiAddress.h"

#include <QString>

#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/types.h>

class IEditorContentService;
class TEditorContentServiceImpl;

class TVaHostApiSvr final
{
public:
    // Listening when it returns. A socket left behind by a dead server is replaced; a live
    // server under the same name, or anything else at the path, raises EVaHostApiError.
    explicit TVaHostApiSvr(const QString& aServerName = ApiServerName());
    // Stops serving first (see Stop).
    ~TVaHostApiSvr();

    // The registry itself: callers in this process may use it directly, without a socket.
    IEditorContentService& Service();
    QString SocketPath() const { return FSocketPath; }

    // Stops accepting, ends every connection (their clients' calls then fail), joins every
    // thread and removes the socket. Calls in progress finish first. Idempotent.
    void Stop();

private:
    struct TConnection;

    const std::unique_ptr<TEditorContentServiceImpl> FService;
    const QString FSocketPath;
    TUniqueFd FListenFd;
    TUniqueFd FWakeFd; // an eventfd that tells the listening thread to stop
    dev_t FSocketDev = 0;
    ino_t FSocketIno = 0;

    std::mutex FConnectionsLock;
    std::list<std::unique_ptr<TConnection>> FConnections;
    bool FStopping = false;

    std::thread FListenThread; // started last, once everything it uses exists

    void Listen();
    void AcceptOne();
    void Serve(TConnection& aConnection);
    void RemoveSocketFile();
    Q_DISABLE_COPY_MOVE(TVaHostApiSvr)
};

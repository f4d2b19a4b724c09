#include "preview/VaHostApiStaleSocket.h"

#include "foundation/UniqueFd.h"
#include "preview/VaHostApiAddress.h"
#include "preview/VaHostApiError.h"

#include <QFile>

#include <cerrno>
#include <memory>

#include <dirent.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

enum class TSocketState
{
    Missing,
    Listening, // a server accepts (or its backlog is full)
    Stale,     // a socket file nobody listens on
    Unknown,   // the probe failed for another reason; errno says why
};

// Non-blocking, so a live server with a full backlog answers "listening" at once instead
// of holding the caller.
TSocketState ProbeSocket(const QString& aPath)
{
    sockaddr_un addr;
    MakeApiSocketAddress(aPath, addr);
    const TUniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!probe.IsValid())
        return TSocketState::Unknown;
    if (::connect(probe.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 ||
        errno == EAGAIN || errno == EINPROGRESS)
        return TSocketState::Listening;
    if (errno == ECONNREFUSED)
        return TSocketState::Stale;
    return errno == ENOENT ? TSocketState::Missing : TSocketState::Unknown;
}

EVaHostApiError SocketError(const QString& aWhat, const QString& aPath)
{
    const int error = errno;
    return EVaHostApiError(QStringLiteral("The editor-content service cannot %1 %2: %3")
                               .arg(aWhat, aPath, qt_error_string(error)));
}

bool ProcessIsGone(qint64 aPid)
{
    return ::kill(pid_t(aPid), 0) != 0 && errno == ESRCH;
}

} // namespace

void RemoveStaleApiSocket(const QString& aPath)
{
    const QByteArray path = QFile::encodeName(aPath);
    struct stat info;
    if (::lstat(path.constData(), &info) != 0) {
        if (errno == ENOENT)
            return;
        throw SocketError(QStringLiteral("inspect"), aPath);
    }
    // Not ours to delete.
    if (!S_ISSOCK(info.st_mode))
        throw EVaHostApiError(
            QStringLiteral("The editor-content service cannot use %1: something else is there")
                .arg(aPath));
    switch (ProbeSocket(aPath)) {
    case TSocketState::Missing:
        return;
    case TSocketState::Listening:
        throw EVaHostApiError(
            QStringLiteral("Another editor-content service already listens at %1").arg(aPath));
    case TSocketState::Unknown:
        throw SocketError(QStringLiteral("probe"), aPath);
    case TSocketState::Stale:
        break;
    }
    if (::unlink(path.constData()) != 0 && errno != ENOENT)
        throw SocketError(QStringLiteral("remove the stale socket"), aPath);
}

void RemoveDeadServerSockets(const QString& aDir)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(QFile::encodeName(aDir).constData()),
                                                  &::closedir);
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QString name = QFile::decodeName(entry->d_name);
        const qint64 pid = ApiServerPidOfSocketName(name);
        // Our own name is RemoveStaleApiSocket's business, decided by its probe alone.
        if (pid == 0 || pid == qint64(::getpid()) || !ProcessIsGone(pid))
            continue;
        const QString path = aDir + QLatin1Char('/') + name;
        const QByteArray encoded = QFile::encodeName(path);
        struct stat info;
        if (::lstat(encoded.constData(), &info) != 0 || !S_ISSOCK(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        try {
            // A server in another pid namespace may share the folder and still live.
            if (ProbeSocket(path) == TSocketState::Stale)
                ::unlink(encoded.constData());
        } catch (const EVaHostApiError&) {
            // A name too long for a socket address cannot be one of ours.
        }
    }
}

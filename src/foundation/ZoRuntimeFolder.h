// The per-user folder for the program's sockets and lock files. Any thread.
#pragma once

#include <QString>

#include <stdexcept>

class EZoRuntimeFolderError : public std::runtime_error
{
public:
    explicit EZoRuntimeFolderError(const QString& aMessage)
        : std::runtime_error(aMessage.toStdString())
    {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// Room kept in the folder's path for the name of a socket inside it: an AF_UNIX address
// holds at most 107 bytes of path, the folder, a "/" and the name included.
inline constexpr int RuntimeSocketNameRoom = 32;

// $XDG_RUNTIME_DIR when it is an absolute folder of ours alone (mode 0700) that we may write.
// Otherwise a folder no other user can create before us: "vantle-runtime" in the user's cache
// folder
// ($XDG_CACHE_HOME, else ~/.cache), made private first; when that path is too long for a
// socket address, a private folder of a random name under /tmp, which a file in the cache
// folder records so that every instance finds the same one. Raises EZoRuntimeFolderError
// when no folder can be trusted.
QString GetPrivateRuntimeFolder();

// Creates aDir with mode 0700 when missing. An existing one must be a real folder (not a
// symlink) owned by this user; looser permissions are tightened to 0700. Anything else
// raises EZoRuntimeFolderError, since another user could then reach or replace what we
// keep there.
void EnsurePrivateRuntimeDir(const QString& aDir);

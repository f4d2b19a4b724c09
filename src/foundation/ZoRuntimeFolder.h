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

// $XDG_RUNTIME_DIR when it is an absolute folder of ours we may write; otherwise
// /tmp/vantle-<uid>, made private first (EnsurePrivateRuntimeDir). Raises
// EZoRuntimeFolderError when neither can be trusted.
QString GetPrivateRuntimeFolder();

// Creates aDir with mode 0700 when missing. An existing one must be a real folder (not a
// symlink) owned by this user; looser permissions are tightened to 0700. Anything else
// raises EZoRuntimeFolderError, since another user could then reach or replace what we
// keep there.
void EnsurePrivateRuntimeDir(const QString& aDir);

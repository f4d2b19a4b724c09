// Where the editor-content service listens: an AF_UNIX socket "mORMot_" + server name in
// the user's private runtime folder. Every routine may run on any thread.
#pragma once

#include <QString>

// "VA_ApiServer_" followed by this process's id in decimal.
QString ApiServerName();

// $XDG_RUNTIME_DIR when set; otherwise /tmp/vantle-<uid>, made private first
// (EnsurePrivateRuntimeDir). Raises EVaHostApiError when that folder cannot be trusted.
QString ApiServerRuntimeDir();

// The socket of the server named aServerName: ApiServerRuntimeDir() + "/mORMot_" +
// aServerName. Raises EVaHostApiError when the path does not fit a socket address.
QString ApiServerSocketPath(const QString& aServerName);

// Creates aDir with mode 0700 when missing. An existing one must be a real folder (not a
// symlink) owned by this user; looser permissions are tightened to 0700. Anything else
// raises EVaHostApiError, since another user could then reach or replace our socket.
void EnsurePrivateRuntimeDir(const QString& aDir);

struct sockaddr_un;
// Fills aAddr for aSocketPath; raises EVaHostApiError when the path is too long for it.
void MakeApiSocketAddress(const QString& aSocketPath, sockaddr_un& aAddr);

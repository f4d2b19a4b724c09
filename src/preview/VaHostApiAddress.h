// Where the editor-content service listens: an AF_UNIX socket "mORMot_" + server name in
// the user's private runtime folder. Every routine may run on any thread.
#pragma once

#include <QString>

// "VA_ApiServer_" followed by this process's id in decimal.
QString ApiServerName();

// The user's private runtime folder (GetPrivateRuntimeFolder). Raises EVaHostApiError
// when no folder can be trusted.
QString ApiServerRuntimeDir();

// The socket of the server named aServerName: ApiServerRuntimeDir() + "/mORMot_" +
// aServerName. Raises EVaHostApiError when the path does not fit a socket address.
QString ApiServerSocketPath(const QString& aServerName);

// The process id in a socket file name of that form for ApiServerName ("mORMot_VA_ApiServer_"
// and the id in decimal), or 0 when aFileName is not such a name.
qint64 ApiServerPidOfSocketName(const QString& aFileName);

struct sockaddr_un;
// Fills aAddr for aSocketPath; raises EVaHostApiError when the path is too long for it.
void MakeApiSocketAddress(const QString& aSocketPath, sockaddr_un& aAddr);

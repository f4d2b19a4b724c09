// Socket files that servers of the editor-content service leave behind when their process
// ends before it can remove them (killed, crashed, or ended by exit() from inside a
// library, as Chromium ends a root process that has no sandbox). Any thread.
#pragma once

#include <QString>

// Makes aPath free for a new server: removes the socket there when nobody listens on it.
// Nothing there is fine. A live server, or anything that is not a socket, raises
// EVaHostApiError.
void RemoveStaleApiSocket(const QString& aPath);

// Removes each server socket in aDir whose name carries the id of a process that no longer
// runs (ApiServerPidOfSocketName) and on which nobody listens. Sockets of live processes,
// of other users and every other file stay. Never raises.
void RemoveDeadServerSockets(const QString& aDir);

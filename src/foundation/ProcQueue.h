// Work that must not run inside the event that triggers it: the procedure runs on a later
// turn of the calling thread's event loop, first in first out, one per turn.
#pragma once

#include <QObject>

#include <functional>

class ProcQueue
{
public:
    // Queues aProc on the calling thread, which must run an event loop (in this program
    // always the UI thread). With aOwner the procedure is dropped, never run, when aOwner is
    // destroyed before its turn. A procedure queued by a running one runs after everything
    // queued before it. An exception from aProc is reported there and goes no further.
    static void Enqueue(std::function<void()> aProc, QObject* aOwner = nullptr);
    // However often it is asked before its turn, aProc runs once: aQueued, a field of
    // aOwner, says that a run is waiting and is cleared just before aProc runs.
    static void EnqueueOnce(bool& aQueued, std::function<void()> aProc, QObject& aOwner);
    // Procedures still waiting on the calling thread.
    static int PendingCount();
};

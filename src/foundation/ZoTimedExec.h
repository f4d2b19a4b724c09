// One-shot timers: run a procedure once after a delay, on the UI thread's event loop.
#pragma once

#include <QtGlobal>

#include <functional>
#include <map>
#include <mutex>

using TOnTimerProc = std::function<void()>;

// The process-wide registry of pending one-shot timers. A timer cannot be cancelled; its
// entry lives until the procedure has run.
class TOneShotTimers
{
public:
    static TOneShotTimers& Inst();

    // Starts a timer of aTimeoutMs milliseconds (never fires early) and returns its id;
    // 0, running nothing, before the application object exists.
    // The procedure runs once on the UI thread, even when it throws: the entry is gone
    // before it runs, and the exception is reported there.
    quint32 AddTimerProc(TOnTimerProc aProc, int aTimeoutMs);
    bool IsPending(quint32 aId) const;
    int PendingCount() const;

private:
    TOneShotTimers() = default;
    void Fire(quint32 aId);

    mutable std::mutex FLock;
    std::map<quint32, TOnTimerProc> FProcs;
    quint32 FLastId = 0;
};

/*
 * AddTimerProc stores the procedure in FProcs under a fresh id and gives Qt a single-shot timer
 * that carries just that id; when it expires, Fire takes the entry out and runs it.
 */
#include "foundation/ZoTimedExec.h"

#include "foundation/ZoErrorBoundary.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

TOneShotTimers& TOneShotTimers::Inst()
{
    static TOneShotTimers timers;
    return timers;
}

quint32 TOneShotTimers::AddTimerProc(TOnTimerProc aProc, int aTimeoutMs)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return 0;  // no event loop will ever run it
    quint32 id = 0;
    {
        std::lock_guard guard(FLock);
        // After 4294967295 the counter wraps to 0, which is skipped because it means failure; an
        // id still pending is skipped too.
        do
            id = ++FLastId;
        while (id == 0 || FProcs.count(id));
        FProcs.emplace(id, std::move(aProc));
    }
    // The application object is the context: timers still pending when it goes are dropped.
    QTimer::singleShot(std::max(0, aTimeoutMs), Qt::PreciseTimer, app,
                       [this, id] { Fire(id); });
    return id;
}

bool TOneShotTimers::IsPending(quint32 aId) const
{
    std::lock_guard guard(FLock);
    return FProcs.count(aId) != 0;
}

int TOneShotTimers::PendingCount() const
{
    std::lock_guard guard(FLock);
    return static_cast<int>(FProcs.size());
}

void TOneShotTimers::Fire(quint32 aId)
{
    TOnTimerProc proc;
    {
        std::lock_guard guard(FLock);
        const auto it = FProcs.find(aId);
        if (it == FProcs.end())
            return;
        // Moved out so that it runs without FLock held and may itself call AddTimerProc.
        proc = std::move(it->second);
        FProcs.erase(it);
    }
    if (proc)
        RunGuarded(QStringLiteral("timer procedure"), proc);
}

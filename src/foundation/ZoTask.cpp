/*
 * A started task passes from Start to a pool thread, where Execute runs the work once, marks the
 * task finished and wakes WaitFor; the pool then forgets it. Cancelling just sets the shared
 * token, so a task still queued runs its work all the same and has to poll the token itself. The
 * pool's list holds weak pointers for counting and cancelling, while the queued closure keeps the
 * task alive.
 */
#include "foundation/ZoTask.h"

#include "foundation/ZoErrorBoundary.h"

#include <QRunnable>
#include <QThreadPool>

#include <algorithm>
#include <chrono>

TZoCancelToken MakeCancelToken()
{
    return std::make_shared<std::atomic<bool>>(false);
}

std::shared_ptr<TZoTask> TZoTask::Create(const QString& aName, const QVariantMap& aParams,
                                         TWork aWork, TZoCancelToken aToken)
{
    // The constructor is private, so make_shared could not reach it.
    return std::shared_ptr<TZoTask>(
        new TZoTask(aName, aParams, std::move(aWork), aToken ? std::move(aToken) : MakeCancelToken()));
}

TZoTask::TZoTask(const QString& aName, const QVariantMap& aParams, TWork aWork, TZoCancelToken aToken)
    : FName(aName), FParams(aParams), FWork(std::move(aWork)), FToken(std::move(aToken))
{
}

void TZoTask::Cancel()
{
    FToken->store(true);
}

bool TZoTask::IsCancelled() const
{
    return FToken->load();
}

bool TZoTask::IsFinished() const
{
    std::lock_guard guard(FStateLock);
    return FFinished;
}

bool TZoTask::WaitFor(int aMs)
{
    std::unique_lock guard(FStateLock);
    if (aMs < 0) {
        FFinishedSignal.wait(guard, [this] { return FFinished; });
        return true;
    }
    // The predicate's value is returned, so a task that finishes right at the timeout still counts
    // as finished.
    return FFinishedSignal.wait_for(guard, std::chrono::milliseconds(aMs), [this] { return FFinished; });
}

void TZoTask::Execute()
{
    {
        std::lock_guard guard(FStateLock);
        // A second call returns at once, even while the first still runs the work. Just one thread
        // gets past this point, so FWork needs no lock below.
        if (FStarted)
            return;
        FStarted = true;
    }
    if (FWork)
        RunGuarded(QStringLiteral("task %1").arg(FName), [this] { FWork(*this); });
    // The work's captures may hold resources that must go with the task, not with the list.
    FWork = nullptr;
    {
        // Set after FWork is cleared, so whoever returns from a successful WaitFor knows the
        // captures are released. A task with empty work gets here too.
        std::lock_guard guard(FStateLock);
        FFinished = true;
    }
    FFinishedSignal.notify_all();
}

TZoTaskPool& TZoTaskPool::Inst()
{
    static TZoTaskPool pool;
    return pool;
}

TZoTaskPool::TZoTaskPool() : FPool(std::make_unique<QThreadPool>())
{
}

TZoTaskPool::~TZoTaskPool()
{
    // Destroying a QThreadPool waits for its threads without limit, so after a Shutdown that timed
    // out the pool is leaked instead.
    if (FPool && !Shutdown())
        (void)FPool.release();  // still-running workers keep using it until the process ends
}

void TZoTaskPool::Configure(int aMaxThreads, int aIdleMs, int aWaitOnTerminateMs)
{
    FPool->setMaxThreadCount(std::max(1, aMaxThreads));
    FPool->setExpiryTimeout(aIdleMs);
    FWaitOnTerminateMs = aWaitOnTerminateMs;
}

int TZoTaskPool::MaxThreads() const
{
    return FPool->maxThreadCount();
}

TZoTaskControlPtr TZoTaskPool::Start(const TZoTaskPtr& aTask)
{
    {
        std::lock_guard guard(FLock);
        std::erase_if(FTasks, [](const std::weak_ptr<TZoTask>& t) { return t.expired(); });
        // Listed before the pool gets it: a quick task could otherwise reach Forget first and
        // leave a stale entry behind.
        FTasks.push_back(aTask);
    }
    // The captured aTask keeps the task alive until Forget has run, even when the caller drops the
    // returned pointer.
    FPool->start([this, aTask] {
        aTask->Execute();
        Forget(aTask.get());
    });
    return aTask;
}

void TZoTaskPool::Forget(const TZoTask* aTask)
{
    std::lock_guard guard(FLock);
    std::erase_if(FTasks, [aTask](const std::weak_ptr<TZoTask>& t) {
        const auto task = t.lock();
        return !task || task.get() == aTask;
    });
}

int TZoTaskPool::ActiveCount() const
{
    std::lock_guard guard(FLock);
    return static_cast<int>(std::count_if(FTasks.begin(), FTasks.end(), [](const auto& t) {
        const auto task = t.lock();
        return task && !task->IsFinished();
    }));
}

void TZoTaskPool::CancelAll()
{
    std::lock_guard guard(FLock);
    for (const auto& t : FTasks)
        if (const auto task = t.lock())
            task->Cancel();
}

bool TZoTaskPool::WaitForDone(int aMs)
{
    return FPool->waitForDone(aMs);
}

bool TZoTaskPool::Shutdown()
{
    CancelAll();
    return FPool->waitForDone(FWaitOnTerminateMs);
}

void PostToReceiver(QObject* aReceiver, std::function<void()> aProc)
{
    if (!aReceiver)
        return;
    // Qt drops the call when the context object dies first; the QPointer guards the window
    // between that check and the call.
    QMetaObject::invokeMethod(
        aReceiver,
        [receiver = QPointer<QObject>(aReceiver), proc = std::move(aProc)] {
            if (receiver)
                RunGuarded(QStringLiteral("posted result"), proc);
        },
        Qt::QueuedConnection);
}

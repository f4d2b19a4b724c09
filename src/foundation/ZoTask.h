// Background tasks: a unit of work with named parameters and a cancellation token, run on
// a thread pool. Workers take values, touch no widget and report back by posting to a
// receiver on its own thread (PostToReceiver). A task is never killed: cancelling only
// sets its token, and the work notices it at its next check.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThreadPool;

// Shared by whoever may cancel and the work that polls it.
using TZoCancelToken = std::shared_ptr<std::atomic<bool>>;
TZoCancelToken MakeCancelToken();

// What a list of running tasks needs of a task.
class IZoTaskControl
{
public:
    virtual ~IZoTaskControl() = default;

    virtual QString Name() const = 0;
    // The named parameter, or an invalid QVariant when the task has none of that name.
    virtual QVariant Param(const QString& aName) const = 0;
    // Signals the token; the task stays where it is until its work returns.
    virtual void Cancel() = 0;
    virtual bool IsCancelled() const = 0;
    virtual bool IsFinished() const = 0;
    // Waits at most aMs milliseconds (-1: without limit); true when the task has finished.
    virtual bool WaitFor(int aMs) = 0;

protected:
    IZoTaskControl() = default;
    Q_DISABLE_COPY_MOVE(IZoTaskControl)
};
using TZoTaskControlPtr = std::shared_ptr<IZoTaskControl>;

class TZoTask final : public IZoTaskControl, public std::enable_shared_from_this<TZoTask>
{
public:
    using TWork = std::function<void(TZoTask& aTask)>;

    // aToken may be shared with other tasks (one token cancels them all); a fresh one is
    // made when none is given.
    static std::shared_ptr<TZoTask> Create(const QString& aName, const QVariantMap& aParams,
                                           TWork aWork, TZoCancelToken aToken = {});

    QString Name() const override { return FName; }
    QVariant Param(const QString& aName) const override { return FParams.value(aName); }
    const QVariantMap& Params() const { return FParams; }
    const TZoCancelToken& Token() const { return FToken; }
    void Cancel() override;
    bool IsCancelled() const override;
    bool IsFinished() const override;
    bool WaitFor(int aMs) override;

    // Runs the work on the calling thread, once; an exception is reported at this boundary
    // and ends the task like a normal return.
    void Execute();

private:
    TZoTask(const QString& aName, const QVariantMap& aParams, TWork aWork, TZoCancelToken aToken);

    const QString FName;
    const QVariantMap FParams;
    TWork FWork;
    const TZoCancelToken FToken;
    mutable std::mutex FStateLock;
    std::condition_variable FFinishedSignal;
    bool FStarted = false;
    bool FFinished = false;
};
using TZoTaskPtr = std::shared_ptr<TZoTask>;

// The shared pool that parse, find, folder-loading and search tasks run on. It knows the
// tasks it runs, so that shut-down can cancel them all and wait a bounded time.
class TZoTaskPool
{
public:
    static TZoTaskPool& Inst();

    TZoTaskPool();
    ~TZoTaskPool();
    TZoTaskPool(const TZoTaskPool&) = delete;
    TZoTaskPool& operator=(const TZoTaskPool&) = delete;

    // aMaxThreads threads at most run at once, the rest queue without limit; idle threads
    // end after aIdleMs; Shutdown waits aWaitOnTerminateMs at most.
    void Configure(int aMaxThreads, int aIdleMs, int aWaitOnTerminateMs);
    int MaxThreads() const;
    int WaitOnTerminateMs() const { return FWaitOnTerminateMs; }

    TZoTaskControlPtr Start(const TZoTaskPtr& aTask);
    // Tasks started and not yet finished (running or queued).
    int ActiveCount() const;
    void CancelAll();
    bool WaitForDone(int aMs);
    // Cancels every task and waits the configured time. When tasks still run afterwards the
    // pool is abandoned rather than waited for, since a thread must never be killed; the
    // process is about to end then. True when everything had finished.
    bool Shutdown();

private:
    void Forget(const TZoTask* aTask);

    std::unique_ptr<QThreadPool> FPool;
    int FWaitOnTerminateMs = 5000;
    mutable std::mutex FLock;
    std::vector<std::weak_ptr<TZoTask>> FTasks;
};

// Runs aProc on aReceiver's thread on a later turn of its event loop; nothing happens when
// aReceiver is gone by then. Exceptions are reported at that boundary.
void PostToReceiver(QObject* aReceiver, std::function<void()> aProc);

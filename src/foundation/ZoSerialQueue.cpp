/*
 * Callers append jobs to a deque under FLock and wake one worker thread, which takes them from the
 * front and runs each with the lock released. Drain waits on FIdle until the deque is empty and no
 * job runs, while Stop sets FStopping and joins the worker, which first empties the deque.
 */
#include "foundation/ZoSerialQueue.h"

#include "foundation/ZoErrorBoundary.h"

// FThread is declared last, so the lock, signals and flags Run uses exist before the thread
// starts.
TZoSerialQueue::TZoSerialQueue(const QString& aName) : FName(aName), FThread([this] { Run(); })
{
}

TZoSerialQueue::~TZoSerialQueue()
{
    Stop();
}

bool TZoSerialQueue::Enqueue(std::function<void()> aJob)
{
    if (!aJob)
        return false;
    {
        std::lock_guard guard(FLock);
        if (FStopping)
            return false;
        FJobs.push_back(std::move(aJob));
    }
    FWake.notify_one();
    return true;
}

void TZoSerialQueue::Drain()
{
    std::unique_lock guard(FLock);
    FIdle.wait(guard, [this] { return FJobs.empty() && !FBusy; });
}

void TZoSerialQueue::Stop()
{
    {
        std::lock_guard guard(FLock);
        FStopping = true;
    }
    FWake.notify_one();
    if (FThread.joinable())
        FThread.join();
}

int TZoSerialQueue::PendingCount() const
{
    std::lock_guard guard(FLock);
    return static_cast<int>(FJobs.size()) + (FBusy ? 1 : 0);
}

void TZoSerialQueue::Run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock guard(FLock);
            FWake.wait(guard, [this] { return !FJobs.empty() || FStopping; });
            if (FJobs.empty()) {
                FIdle.notify_all();
                return;  // stopping, and everything queued has run
            }
            job = std::move(FJobs.front());
            FJobs.pop_front();
            FBusy = true;
        }
        RunGuarded(FName, job);
        // Destroys the job's captures while FBusy is still set, so Drain cannot return before they
        // are gone.
        job = nullptr;
        {
            std::lock_guard guard(FLock);
            FBusy = false;
        }
        FIdle.notify_all();
    }
}

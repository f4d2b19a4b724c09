// A worker thread of its own that runs jobs one after another, in the order they were
// queued. The settings writes that must never overlap go through one of these, and
// shut-down drains it, so no write is lost and none outlives the store it writes to.
#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TZoSerialQueue
{
public:
    // aName tells where an exception of a job came from.
    explicit TZoSerialQueue(const QString& aName);
    // Drains: every queued job still runs.
    ~TZoSerialQueue();
    TZoSerialQueue(const TZoSerialQueue&) = delete;
    TZoSerialQueue& operator=(const TZoSerialQueue&) = delete;

    // False (the job is dropped) once the queue has been stopped.
    bool Enqueue(std::function<void()> aJob);
    // Waits until every job queued so far has run.
    void Drain();
    // Drains, then ends the thread; later Enqueue calls are refused.
    void Stop();
    // The jobs queued and not yet finished.
    int PendingCount() const;

private:
    void Run();

    const QString FName;
    mutable std::mutex FLock;
    std::condition_variable FWake;
    std::condition_variable FIdle;
    std::deque<std::function<void()>> FJobs;
    bool FBusy = false;
    bool FStopping = false;
    std::thread FThread;
};

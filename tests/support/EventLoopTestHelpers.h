// Helpers shared by the tests that run an event loop: waiting on the loop, barriers, scoped
// environment variables and working folder, and catching what error boundaries report.
#pragma once

#include "foundation/ProcQueue.h"
#include "foundation/ZoErrorBoundary.h"
#include "foundation/ZoTask.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>

// Runs the event loop until aDone holds or aTimeoutMs passes; returns aDone().
inline bool WaitUntil(const std::function<bool()>& aDone, int aTimeoutMs = 10000)
{
    QDeadlineTimer deadline(aTimeoutMs);
    while (!aDone()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// WaitUntil with the patience a browser needs (Chromium starts, loads and answers scripts
// in its own time) and, as QTest::qWaitFor, deferred deletions run between the turns: a
// page or preview let go with deleteLater is gone when the test looks.
inline bool WaitFor(const std::function<bool()>& aCondition, int aTimeoutMs = 20000)
{
    QDeadlineTimer deadline(aTimeoutMs);
    while (!aCondition()) {
        if (deadline.hasExpired())
            return aCondition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

// Runs what the event loop has queued, deferred deletions included.
inline void SettleEvents()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Runs the event loop for aMs milliseconds.
inline void PumpEvents(int aMs)
{
    QDeadlineTimer deadline(aMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// A barrier before asserting that nothing (more) happened: runs the event loop until no
// task of the shared pool runs, no queued procedure is pending and aIdle holds (what the
// test's own objects still have under way), twice with a turn of the loop between. False
// when that does not come within aTimeoutMs: something keeps going.
inline bool WaitUntilSettled(const std::function<bool()>& aIdle = {}, int aTimeoutMs = 20000)
{
    auto quiet = [&] {
        return TZoTaskPool::Inst().ActiveCount() == 0 && ProcQueue::PendingCount() == 0 &&
               (!aIdle || aIdle());
    };
    return WaitUntil(
        [&] {
            if (!quiet())
                return false;
            QCoreApplication::processEvents();
            return quiet();
        },
        aTimeoutMs);
}

// Runs every procedure queued so far: one queued after them has run, and the queue runs in
// order.
inline void RunQueued()
{
    bool barrier = false;
    ProcQueue::Enqueue([&barrier] { barrier = true; });
    ASSERT_TRUE(WaitUntil([&barrier] { return barrier; }));
}

class TScopedEnv
{
public:
    TScopedEnv(const char* aName, const QByteArray& aValue)
        : FName(aName), FHad(qEnvironmentVariableIsSet(aName)), FOld(qgetenv(aName))
    {
        qputenv(aName, aValue);
    }
    ~TScopedEnv()
    {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    const char* FName;
    bool FHad;
    QByteArray FOld;
};

// Makes aPath the working folder while it lives; the one before comes back however the
// test ends.
class TScopedCurrentDir
{
public:
    explicit TScopedCurrentDir(const QString& aPath) : FOld(QDir::currentPath())
    {
        QDir::setCurrent(aPath);
    }
    ~TScopedCurrentDir() { QDir::setCurrent(FOld); }
    TScopedCurrentDir(const TScopedCurrentDir&) = delete;
    TScopedCurrentDir& operator=(const TScopedCurrentDir&) = delete;

private:
    QString FOld;
};

// Collects what ReportBoundaryException receives while it lives.
class TBoundaryCatcher
{
public:
    TBoundaryCatcher()
    {
        FPrevious = SetBoundaryErrorHandler([this](const TBoundaryError& aError) {
            std::lock_guard guard(FLock);
            FErrors.push_back(aError);
        });
    }
    ~TBoundaryCatcher() { SetBoundaryErrorHandler(FPrevious); }
    TBoundaryCatcher(const TBoundaryCatcher&) = delete;
    TBoundaryCatcher& operator=(const TBoundaryCatcher&) = delete;

    std::vector<TBoundaryError> Errors() const
    {
        std::lock_guard guard(FLock);
        return FErrors;
    }
    int Count() const
    {
        std::lock_guard guard(FLock);
        return static_cast<int>(FErrors.size());
    }

private:
    TBoundaryErrorHandler FPrevious;
    mutable std::mutex FLock;
    std::vector<TBoundaryError> FErrors;
};

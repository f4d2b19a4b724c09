// Helpers shared by the tests that run an event loop: waiting on the loop, scoped
// environment variables and catching what error boundaries report.
#pragma once

#include "foundation/ZoErrorBoundary.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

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

// Runs the event loop for aMs milliseconds.
inline void PumpEvents(int aMs)
{
    QDeadlineTimer deadline(aMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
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

// Waiting on the event loop and scoped environment variables for the application tests.
#pragma once

#include "foundation/ZoErrorBoundary.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>
#include <mutex>
#include <vector>

inline bool WaitUntil(const std::function<bool()>& aDone, int aTimeoutMs = 10000)
{
    QDeadlineTimer deadline(aTimeoutMs);
    while (!aDone()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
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

private:
    TBoundaryErrorHandler FPrevious;
    mutable std::mutex FLock;
    std::vector<TBoundaryError> FErrors;
};

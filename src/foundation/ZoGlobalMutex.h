// Named process-wide locks that other processes of the same user see: an exclusive flock
// on a lock file in the private runtime folder (GetPrivateRuntimeFolder). The
// kernel drops the lock when the holder exits, however it exits, so a lock left behind by
// a killed process is free again at once: the next holder takes its file over.
#pragma once

#include "foundation/UniqueFd.h"

#include <QString>

#include <utility>

// An open lock file whose exclusive lock this process holds. Closing it (or destroying it)
// removes the file and releases the lock. The file goes while still locked, and a taker
// makes sure that the file it locked is still the one at the path, so a process that
// opened the file just before it went never takes the removed file for the lock.
class TGlobalMutex
{
public:
    TGlobalMutex() = default;
    // Takes over a descriptor whose flock is already held.
    TGlobalMutex(TUniqueFd aLockedFd, const QString& aFileName)
        : FFd(std::move(aLockedFd)), FFileName(aFileName)
    {}
    ~TGlobalMutex() { Close(); }
    TGlobalMutex(TGlobalMutex&& aOther) noexcept = default;
    TGlobalMutex& operator=(TGlobalMutex&& aOther) noexcept;
    Q_DISABLE_COPY(TGlobalMutex)

    bool IsHeld() const { return FFd.IsValid(); }
    void Close();
    QString FileName() const { return FFileName; }

private:
    TUniqueFd FFd;
    QString FFileName;
};

enum class TGlobalMutexResult {
    Created,        // this process holds it now
    AlreadyExists,  // another holder has it
    Failed,         // no lock could be made: the caller must not take this for either answer
};

// Takes the named lock without waiting. aName must be a plain file name (no "/", not "."
// or ".."). With aKeepOpen the lock is held in aHandle until it is closed; without it the
// answer is only a probe and the lock is released (its file removed) at once. aError
// receives the reason of a failure when given.
TGlobalMutexResult TryCreateGlobalMutex(const QString& aName, TGlobalMutex& aHandle,
                                        bool aKeepOpen, QString* aError = nullptr);

// Named process-wide locks that other processes of the same user see: an exclusive flock
// on a lock file in $XDG_RUNTIME_DIR (or /tmp/vantle-<uid> when that is unusable). The
// kernel drops the lock when the holder exits, however it exits, so a lock left behind by
// a killed process is free again at once.
#pragma once

#include "foundation/UniqueFd.h"

#include <QString>

#include <utility>

// An open lock file whose exclusive lock this process holds. Closing it (or destroying it)
// releases the lock; the file itself stays, since removing it would race with a process
// that has just opened it.
class TGlobalMutex
{
public:
    TGlobalMutex() = default;
    // Takes over a descriptor whose flock is already held.
    TGlobalMutex(TUniqueFd aLockedFd, const QString& aFileName)
        : FFd(std::move(aLockedFd)), FFileName(aFileName)
    {}

    bool IsHeld() const { return FFd.IsValid(); }
    // Closing the only descriptor releases the flock.
    void Close() { FFd.Reset(); }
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
// answer is only a probe and the lock is released at once. aError receives the reason of a
// failure when given.
TGlobalMutexResult TryCreateGlobalMutex(const QString& aName, TGlobalMutex& aHandle,
                                        bool aKeepOpen, QString* aError = nullptr);

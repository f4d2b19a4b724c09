// Named process-wide locks that other processes of the same user see: an exclusive flock
// on a lock file in $XDG_RUNTIME_DIR (or /tmp/vantle-<uid> when that is unusable). The
// kernel drops the lock when the holder exits, however it exits, so a lock left behind by
// a killed process is free again at once.
#pragma once

#include <QString>

// An open lock file whose exclusive lock this process holds. Closing it (or destroying it)
// releases the lock; the file itself stays, since removing it would race with a process
// that has just opened it.
class TGlobalMutex
{
public:
    TGlobalMutex() = default;
    // Takes over a descriptor whose flock is already held.
    TGlobalMutex(int aLockedFd, const QString& aFileName) : FFd(aLockedFd), FFileName(aFileName) {}
    ~TGlobalMutex();
    TGlobalMutex(TGlobalMutex&& aOther) noexcept;
    TGlobalMutex& operator=(TGlobalMutex&& aOther) noexcept;
    TGlobalMutex(const TGlobalMutex&) = delete;
    TGlobalMutex& operator=(const TGlobalMutex&) = delete;

    bool IsHeld() const { return FFd >= 0; }
    void Close();
    QString FileName() const { return FFileName; }

private:
    int FFd = -1;
    QString FFileName;
};

enum class TGlobalMutexResult {
    Created,        // this process holds it now
    AlreadyExists,  // another holder has it
    Failed,         // no lock could be made: the caller must not take this for either answer
};

// The folder that holds the lock files: $XDG_RUNTIME_DIR when it is an existing folder we
// may write, else /tmp/vantle-<uid>, created with mode 0700 and refused when it is a
// symlink or belongs to another user. Empty when neither can be used.
QString GetGlobalMutexFolder();

// Takes the named lock without waiting. aName must be a plain file name (no "/", not "."
// or ".."). With aKeepOpen the lock is held in aHandle until it is closed; without it the
// answer is only a probe and the lock is released at once. aError receives the reason of a
// failure when given.
TGlobalMutexResult TryCreateGlobalMutex(const QString& aName, TGlobalMutex& aHandle,
                                        bool aKeepOpen, QString* aError = nullptr);

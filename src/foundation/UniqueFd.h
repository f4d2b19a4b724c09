// Sole ownership of a POSIX file descriptor.
#pragma once

#include <QtGlobal>

#include <unistd.h>

#include <utility>

class TUniqueFd
{
public:
    TUniqueFd() = default;
    explicit TUniqueFd(int aFd) : FFd(aFd) {}
    ~TUniqueFd() { Reset(); }

    TUniqueFd(TUniqueFd&& aOther) noexcept : FFd(std::exchange(aOther.FFd, -1)) {}
    TUniqueFd& operator=(TUniqueFd&& aOther) noexcept
    {
        if (this != &aOther)
            Reset(std::exchange(aOther.FFd, -1));
        return *this;
    }
    Q_DISABLE_COPY(TUniqueFd)

    int Get() const { return FFd; }
    bool IsValid() const { return FFd >= 0; }

    // close() is not retried on EINTR: on Linux the descriptor is gone either way, and a
    // retry could close one that another thread has just been given.
    void Reset(int aFd = -1)
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = aFd;
    }

private:
    int FFd = -1;
};

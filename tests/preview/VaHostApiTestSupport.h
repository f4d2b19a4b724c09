// Helpers for the editor-content service tests: a private runtime folder per test, so
// parallel test processes never share a socket, and a raw connection that speaks the
// framing by hand to play a misbehaving client.
#pragma once

#include "foundation/UniqueFd.h"
#include "preview/VaHostApiAddress.h"
#include "preview/VaHostApiFrame.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include <cerrno>

#include <dirent.h>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>

inline QString Utf8(const char* aText)
{
    return QString::fromUtf8(aText);
}

// Entries of a /proc folder of this process: its open descriptors ("/proc/self/fd", the
// one that reads them included) or its threads ("/proc/self/task").
inline int CountProcEntries(const char* aFolder)
{
    DIR* dir = ::opendir(aFolder);
    if (!dir)
        return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(dir);
    return count;
}

// Whether aCondition came true within aSeconds; for what another thread does by itself.
template <typename TCondition> bool WaitUntil(TCondition aCondition, int aSeconds = 30)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(aSeconds);
    while (!aCondition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Points XDG_RUNTIME_DIR at a fresh folder for the object's life. Create it before any
// server or client thread starts and let it go after they have all stopped: the
// environment must not change under a thread that reads it.
class TTestRuntimeDir
{
public:
    TTestRuntimeDir() : FHadOld(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        FOld = qgetenv("XDG_RUNTIME_DIR");
        EXPECT_TRUE(FDir.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(FDir.path()));
    }
    ~TTestRuntimeDir()
    {
        if (FHadOld)
            qputenv("XDG_RUNTIME_DIR", FOld);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    QString Path() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
    bool FHadOld;
    QByteArray FOld;
};

// A client socket driven byte by byte.
class TRawConnection
{
public:
    explicit TRawConnection(const QString& aSocketPath)
        : FFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un addr;
        MakeApiSocketAddress(aSocketPath, addr);
        Connected = FFd.IsValid() && ::connect(FFd.Get(), reinterpret_cast<const sockaddr*>(&addr),
                                               sizeof addr) == 0;
        // A server that failed to answer must fail the test, not hang it.
        const timeval timeout{60, 0};
        ::setsockopt(FFd.Get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }

    bool Connected = false;

    bool SendBytes(std::string_view aBytes)
    {
        size_t done = 0;
        while (done < aBytes.size()) {
            const ssize_t n =
                ::send(FFd.Get(), aBytes.data() + done, aBytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }
    static std::string Header(quint32 aSize)
    {
        return {char(aSize >> 24), char(aSize >> 16), char(aSize >> 8), char(aSize)};
    }
    bool SendFrame(std::string_view aPayload)
    {
        return WriteVaFrame(FFd.Get(), aPayload) == TVaFrameStatus::Ok;
    }
    // The next frame's payload; empty with aStatus saying why when none came.
    std::string ReadFrame(TVaFrameStatus* aStatus = nullptr)
    {
        std::string payload;
        const TVaFrameStatus status = ReadVaFrame(FFd.Get(), payload);
        if (aStatus)
            *aStatus = status;
        return payload;
    }
    // Whether the server has ended the connection (and sent nothing more). A connection
    // still waiting in the backlog when the server stopped is reset rather than closed.
    bool ServerHungUp()
    {
        char byte;
        const ssize_t n = ::recv(FFd.Get(), &byte, 1, 0);
        return n == 0 || (n < 0 && errno == ECONNRESET);
    }
    void ShutdownWriting() { ::shutdown(FFd.Get(), SHUT_WR); }

private:
    TUniqueFd FFd;
};

#include "foundation/ZoGlobalMutex.h"
#include "foundation/ZoRuntimeFolder.h"

#include "support/EventLoopTestHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// Each test gets lock names of its own, in a runtime folder of its own.
class GlobalMutexTest : public ::testing::Test
{
protected:
    QTemporaryDir FRuntimeDir;
    TScopedEnv FEnv{"XDG_RUNTIME_DIR", QFile::encodeName(FRuntimeDir.path())};

    static QString UniqueName()
    {
        return QStringLiteral("vantle-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
};

TEST_F(GlobalMutexTest, SecondHolderIsRefusedUntilTheFirstCloses)
{
    const QString name = UniqueName();
    TGlobalMutex first;
    ASSERT_EQ(TryCreateGlobalMutex(name, first, true), TGlobalMutexResult::Created);
    EXPECT_TRUE(first.IsHeld());
    EXPECT_EQ(first.FileName(), FRuntimeDir.path() + QLatin1Char('/') + name + QStringLiteral(".lock"));

    // flock conflicts between separate opens even inside one process.
    TGlobalMutex second;
    EXPECT_EQ(TryCreateGlobalMutex(name, second, true), TGlobalMutexResult::AlreadyExists);
    EXPECT_FALSE(second.IsHeld());

    first.Close();
    EXPECT_EQ(TryCreateGlobalMutex(name, second, true), TGlobalMutexResult::Created);
    EXPECT_TRUE(second.IsHeld());
}

TEST_F(GlobalMutexTest, ProbeWithoutKeepOpenReleasesAtOnce)
{
    const QString name = UniqueName();
    TGlobalMutex probe;
    EXPECT_EQ(TryCreateGlobalMutex(name, probe, false), TGlobalMutexResult::Created);
    EXPECT_FALSE(probe.IsHeld());
    TGlobalMutex holder;
    EXPECT_EQ(TryCreateGlobalMutex(name, holder, true), TGlobalMutexResult::Created);
}

TEST_F(GlobalMutexTest, TheLockFileGoesWithItsHolder)
{
    const QString name = UniqueName();
    const QString file = FRuntimeDir.filePath(name + QStringLiteral(".lock"));
    TGlobalMutex probe;
    ASSERT_EQ(TryCreateGlobalMutex(name, probe, false), TGlobalMutexResult::Created);
    EXPECT_FALSE(QFileInfo::exists(file)) << "a probe leaves nothing behind";
    {
        TGlobalMutex held;
        ASSERT_EQ(TryCreateGlobalMutex(name, held, true), TGlobalMutexResult::Created);
        EXPECT_TRUE(QFileInfo::exists(file));
    }
    EXPECT_FALSE(QFileInfo::exists(file));

    TGlobalMutex first;
    ASSERT_EQ(TryCreateGlobalMutex(name, first, true), TGlobalMutexResult::Created);
    TGlobalMutex moved = std::move(first);
    first.Close();  // the moved-from handle holds nothing, and removes nothing
    EXPECT_TRUE(QFileInfo::exists(file));
    TGlobalMutex other;
    EXPECT_EQ(TryCreateGlobalMutex(name, other, true), TGlobalMutexResult::AlreadyExists);
    moved.Close();
    EXPECT_FALSE(QFileInfo::exists(file));
}

// A killed instance leaves its file, unlocked; the next start takes it over and removes it
// when it closes.
TEST_F(GlobalMutexTest, ALockFileLeftByADeadInstanceIsTakenOverAndCleanedUp)
{
    const QString name = UniqueName();
    const QString file = FRuntimeDir.filePath(name + QStringLiteral(".lock"));
    {
        QFile left(file);
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    }
    TGlobalMutex next;
    ASSERT_EQ(TryCreateGlobalMutex(name, next, true), TGlobalMutexResult::Created);
    EXPECT_EQ(next.FileName(), file);
    TGlobalMutex second;
    EXPECT_EQ(TryCreateGlobalMutex(name, second, true), TGlobalMutexResult::AlreadyExists);
    next.Close();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(TryCreateGlobalMutex(name, second, true), TGlobalMutexResult::Created);
}

// Holders remove the file as they let go while others are opening it: never two holders.
TEST_F(GlobalMutexTest, TakersRacingAHolderThatLetsGoNeverHoldTogether)
{
    const QString name = UniqueName();
    std::atomic<int> holders{0};
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                TGlobalMutex handle;
                if (TryCreateGlobalMutex(name, handle, true) != TGlobalMutexResult::Created)
                    continue;
                ++taken;
                const int now = ++holders;
                int most = mostAtOnce.load();
                while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {}
                --holders;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_GT(taken.load(), 0);
    EXPECT_EQ(mostAtOnce.load(), 1);
}

TEST_F(GlobalMutexTest, MovedHandleKeepsTheLock)
{
    const QString name = UniqueName();
    TGlobalMutex first;
    ASSERT_EQ(TryCreateGlobalMutex(name, first, true), TGlobalMutexResult::Created);
    TGlobalMutex moved = std::move(first);
    EXPECT_FALSE(first.IsHeld());
    TGlobalMutex other;
    EXPECT_EQ(TryCreateGlobalMutex(name, other, true), TGlobalMutexResult::AlreadyExists);
    moved.Close();
    EXPECT_EQ(TryCreateGlobalMutex(name, other, true), TGlobalMutexResult::Created);
}

// A lock that cannot be made must never read as "we are the only instance".
TEST_F(GlobalMutexTest, LockThatCannotBeMadeIsAFailure)
{
    const QString blocked = UniqueName();
    ASSERT_TRUE(QDir(FRuntimeDir.path()).mkdir(blocked + QStringLiteral(".lock")));  // a folder

    const QString cases[] = {QString(), QStringLiteral("a/b"), QStringLiteral(".."), blocked};
    for (const QString& name : cases) {
        TGlobalMutex handle;
        QString error;
        EXPECT_EQ(TryCreateGlobalMutex(name, handle, true, &error), TGlobalMutexResult::Failed)
            << qPrintable(name);
        EXPECT_FALSE(handle.IsHeld());
        EXPECT_FALSE(error.isEmpty()) << qPrintable(name);
    }
}

TEST_F(GlobalMutexTest, UnusableRuntimeFolderFallsBackToAPrivateFolderInTheUsersCache)
{
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    TScopedEnv env("XDG_RUNTIME_DIR", "/nonexistent/runtime");
    TScopedEnv cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const QString folder = GetPrivateRuntimeFolder();
    EXPECT_EQ(folder, cache.filePath(QStringLiteral("vantle-runtime")));
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
              QFileDevice::Permissions());
    TGlobalMutex handle;
    EXPECT_EQ(TryCreateGlobalMutex(UniqueName(), handle, true), TGlobalMutexResult::Created);
}

TEST_F(GlobalMutexTest, LockOfAKilledProcessIsFreeAgain)
{
    const QString flockTool = QStandardPaths::findExecutable(QStringLiteral("flock"));
    if (flockTool.isEmpty())
        GTEST_SKIP() << "the flock tool is not installed";
    const QString name = UniqueName();
    TGlobalMutex probe;
    ASSERT_EQ(TryCreateGlobalMutex(name, probe, false), TGlobalMutexResult::Created);  // the name is free

    QProcess holder;
    // flock runs a shell that becomes "sleep" once it has said the lock is taken; both hold
    // the locked descriptor, so both are killed, as one process group. No probe runs before
    // that line: a probe takes the lock for a moment and removes the file, so it could make
    // the tool fail or lock a file no longer at the path.
    holder.setChildProcessModifier([] { ::setpgid(0, 0); });
    holder.start(flockTool, {QStringLiteral("-x"), QStringLiteral("-w"), QStringLiteral("60"),
                             FRuntimeDir.path() + QLatin1Char('/') + name + QStringLiteral(".lock"),
                             QStringLiteral("sh"), QStringLiteral("-c"),
                             QStringLiteral("echo locked; exec sleep 60")});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(60000)) << holder.readAllStandardError().constData();
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("locked"));
    TGlobalMutex mine;
    EXPECT_EQ(TryCreateGlobalMutex(name, mine, false), TGlobalMutexResult::AlreadyExists);

    ASSERT_EQ(::kill(-static_cast<pid_t>(holder.processId()), SIGKILL), 0);
    ASSERT_TRUE(holder.waitForFinished());
    // The lock dies with the process: no stale file blocks the next start.
    EXPECT_TRUE(WaitUntil([&] { return TryCreateGlobalMutex(name, mine, true) == TGlobalMutexResult::Created; }));
}

} // namespace

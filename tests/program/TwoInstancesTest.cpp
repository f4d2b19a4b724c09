// Two copies of the built program at once, as a user starts them: the second leaves the first
// alone, and a killed instance's lock does not stop the next start. The program opens its
// script-engine page at start-up, so these run beside the other whole-program tests, outside
// the sanitizers, which Chromium's own code does not pass.
#include "app/VaStartup.h"
#include "foundation/MyAppSettings.h"
#include "foundation/ZoFileUtils.h"
#include "support/EventLoopTestHelpers.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The real program, started as separate processes with a lock name, runtime folder and
// data folder of this test's own.
class TwoInstancesTest : public ::testing::Test
{
protected:
    QTemporaryDir FDir;
    const QString FLockName = QStringLiteral("vantle-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);

    QString DataFolder() const { return FDir.filePath(QStringLiteral("data")); }
    QString SettingsFile() const { return DataFolder() + QStringLiteral("/GlobalSettings.sqlite3"); }

    void Start(QProcess& aProcess)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(TVaStartup::InstanceLockEnvVar), FLockName);
        env.insert(QStringLiteral("VANTLE_DATA_DIR"), DataFolder());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FDir.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        aProcess.setProcessEnvironment(env);
        aProcess.setProcessChannelMode(QProcess::SeparateChannels);
        aProcess.start(QStringLiteral(VANTLE_EXE), {FDir.filePath(QStringLiteral("index.html"))});
        ASSERT_TRUE(aProcess.waitForStarted());
    }

    int RunCount() const
    {
        if (!IsExistingFile(SettingsFile()))
            return 0;
        try {
            TMyAppSettings settings(SettingsFile());
            return settings.ReadIntValue(QStringLiteral("runCount"), QStringLiteral("default"));
        } catch (const std::exception&) {
            return 0;  // the first instance may be creating the table this very moment
        }
    }

    static bool WaitForExit(QProcess& aProcess, int aMs) { return aProcess.waitForFinished(aMs); }
};

TEST_F(TwoInstancesTest, SecondStartShowsTheAlertAndLeavesTheFirstAlone)
{
    QProcess first;
    Start(first);
    ASSERT_TRUE(WaitUntil([&] { return RunCount() == 1; }, 30000)) << first.readAllStandardError().constData();

    QProcess second;
    Start(second);
    ASSERT_TRUE(WaitForExit(second, 30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("Another instance of Vantle is already running."));

    // The first runs on untouched, and the second counted no start.
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(RunCount(), 1);

    // A clean shut-down on SIGTERM.
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(WaitForExit(first, 30000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().constData();
}

TEST_F(TwoInstancesTest, LockOfAKilledInstanceIsFreeForTheNextStart)
{
    QProcess killed;
    Start(killed);
    ASSERT_TRUE(WaitUntil([&] { return RunCount() == 1; }, 30000));
    killed.kill();
    ASSERT_TRUE(WaitForExit(killed, 30000));
    const QString lockFile = FDir.filePath(FLockName + QStringLiteral(".lock"));
    EXPECT_TRUE(QFileInfo::exists(lockFile)) << "a killed instance cannot clean up";

    QProcess next;
    Start(next);
    // Had the lock survived its holder, this start would end with the alert instead.
    ASSERT_TRUE(WaitUntil([&] { return RunCount() == 2; }, 30000)) << next.readAllStandardError().constData();
    EXPECT_EQ(next.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(next.processId()), SIGTERM);
    ASSERT_TRUE(WaitForExit(next, 30000));
    EXPECT_EQ(next.exitCode(), 0);
    // The file it took over goes with it.
    EXPECT_FALSE(QFileInfo::exists(lockFile));
}

TEST_F(TwoInstancesTest, HelperProcessRunsNoInstanceCheckAndNoWindow)
{
    QProcess first;
    Start(first);
    ASSERT_TRUE(WaitUntil([&] { return RunCount() == 1; }, 30000));

    QProcess helper;
    QProcessEnvironment env = first.processEnvironment();
    helper.setProcessEnvironment(env);
    helper.start(QStringLiteral(VANTLE_EXE), {QStringLiteral("--TYPE=renderer")});
    ASSERT_TRUE(helper.waitForFinished(30000));
    EXPECT_EQ(helper.exitCode(), 0);
    EXPECT_FALSE(helper.readAllStandardError().contains("Another instance"));
    EXPECT_EQ(RunCount(), 1);

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(WaitForExit(first, 30000));
}

} // namespace

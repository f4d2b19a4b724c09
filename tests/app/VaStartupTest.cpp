/*
 * Checks the parts of program start that need no main window: telling a helper process from the
 * main one, naming the instance lock, sizing the shared thread pool, the alert that closes itself
 * and the report of an error caught on a worker thread. The first three compare the results of
 * static calls. The last two need a running event loop: the alert runs its own through exec(),
 * while the crash report appears during WaitUntil and is dismissed by a timer.
 */
#include "app/CrashReportDialog.h"
#include "app/SingleInstanceAlertForm.h"
#include "app/VaStartup.h"
#include "app/ZoCef3Utils.h"

#include "AppTestHelpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The switch may stand at any place after the program name and counts alone or with = and a value.
// "--typewriter" only begins with the same letters, so that process is still the main one.
TEST(VaStartup, TypeSwitchInAnyCaseMarksAHelperProcess)
{
    const struct
    {
        QStringList Args;
        bool Main;
    } cases[] = {
        {{QStringLiteral("vantle")}, true},
        {{QStringLiteral("vantle"), QStringLiteral("/site/index.html")}, true},
        {{QStringLiteral("vantle"), QStringLiteral("--type=renderer")}, false},
        {{QStringLiteral("vantle"), QStringLiteral("-x"), QStringLiteral("--TYPE=gpu-process")}, false},
        {{QStringLiteral("vantle"), QStringLiteral("--Type")}, false},
        // The text inside a file name is not the switch.
        {{QStringLiteral("vantle"), QStringLiteral("/s/notes--type.html")}, true},
        {{QStringLiteral("vantle"), QStringLiteral("--typewriter")}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TZoCef3Utils::IsMainUIProcess(c.Args), c.Main) << qPrintable(c.Args.join(QLatin1Char(' ')));
}

TEST(VaStartup, InstanceLockNameCanBeOverridden)
{
    {
        TScopedEnv env(TVaStartup::InstanceLockEnvVar, "vantle-test-lock");
        EXPECT_EQ(TVaStartup::ResolveInstanceLockName(), QStringLiteral("vantle-test-lock"));
    }
    TScopedEnv unset(TVaStartup::InstanceLockEnvVar, "");
    EXPECT_EQ(TVaStartup::ResolveInstanceLockName(), QStringLiteral("Mutex_Vantle__E436FFC8D236"));
}

TEST(VaStartup, SharedPoolRunsManyTasksAtOnce)
{
    EXPECT_GE(TVaStartup::SharedPoolMaxThreads(), 64);
}

TEST(SingleInstanceAlert, NamesTheProgramAndClosesItselfAfterFourSeconds)
{
    TfrmSingleInstanceAlert alert(nullptr, QStringLiteral("Vantle"));
    EXPECT_EQ(alert.windowTitle(), QStringLiteral("Vantle Notification"));
    EXPECT_EQ(alert.lblNotice->text(), QStringLiteral("Another instance of Vantle is already running."));
    EXPECT_EQ(alert.lblCountDown->text(), QStringLiteral("This window will be closed in 4 seconds."));

    QElapsedTimer clock;
    clock.start();
    alert.exec();  // returns only when the alert closed itself
    EXPECT_GE(clock.elapsed(), 4000);
}

TEST(CrashReport, ErrorCaughtOnAWorkerIsShownOnTheUiThread)
{
    InstallCrashHandler();
    // Taken as a starting value, so that reports from earlier tests in this process do not disturb
    // the wait for before + 1.
    const int before = CrashReportsShown();
    QString details;
    bool shownOnUiThread = false;
    QTimer poll;
    // A modal report holds the UI thread in its own event loop. The timer still fires there, finds
    // the dialog, copies its text and only then presses the button that lets the wait go on.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<TdlgCrashReport*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shownOnUiThread = QThread::currentThread() == qApp->thread();
        details = dialog->findChild<QPlainTextEdit*>(QStringLiteral("details"))->toPlainText();
        dialog->findChild<QPushButton*>(QStringLiteral("continueButton"))->click();
    });
    poll.start(5);

    // join() blocks the UI thread until the worker ends, so ReportBoundaryException must return
    // without waiting for the dialog, or both threads would hang.
    std::thread([] {
        try {
            throw std::runtime_error("worker <b>failure</b>");
        } catch (...) {
            ReportBoundaryException(QStringLiteral("task test"));
        }
    }).join();
    ASSERT_TRUE(WaitUntil([&] { return CrashReportsShown() == before + 1 && !details.isEmpty(); }));
    SetBoundaryErrorHandler(nullptr);

    EXPECT_TRUE(shownOnUiThread);
    EXPECT_TRUE(details.contains(QStringLiteral("std::runtime_error")));
    EXPECT_TRUE(details.contains(QStringLiteral("worker <b>failure</b>")));
    EXPECT_TRUE(details.contains(QStringLiteral("task test")));
    EXPECT_TRUE(details.contains(QStringLiteral("background thread")));
}

} // namespace

/*
 * Exercises cancellable background tasks, the pool that runs them, the posting of results to a
 * receiver's thread, and the list that cancels tasks by a parameter. Cancelling only signals a
 * token, which the work has to poll for itself. Posted calls run from the event loop, so the tests
 * wait for them with WaitUntil. The tasks in the token and list tests are never started, since
 * only their tokens are looked at.
 */
#include "foundation/ZoOtlThreadList.h"
#include "foundation/ZoTask.h"

#include "support/EventLoopTestHelpers.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

// A task that spins until its token is signalled.
TZoTaskPtr MakeSpinningTask(const QString& aFileName, std::atomic<int>* aStarted = nullptr)
{
    return TZoTask::Create(QStringLiteral("spin"), {{QStringLiteral("paramFileName"), aFileName}},
                           [aStarted](TZoTask& aTask) {
                               // Counted from inside the work, so a task still waiting in the pool
                               // does not show. The counter is held by pointer and must outlive
                               // the task.
                               if (aStarted)
                                   ++*aStarted;
                               while (!aTask.IsCancelled())
                                   QThread::msleep(1);
                           });
}

TEST(ZoTask, WorkSeesItsParametersAndReportsToTheReceiverThread)
{
    QObject receiver;
    QString seen;
    bool onReceiverThread = false;
    auto task = TZoTask::Create(QStringLiteral("t"), {{QStringLiteral("paramRawSourceCode"), QStringLiteral("<p>")}},
                                [&](TZoTask& aTask) {
                                    const QString text = aTask.Param(QStringLiteral("paramRawSourceCode")).toString();
                                    // The text is captured by value because this function may have
                                    // returned, and its local string be gone, before the
                                    // receiver's thread runs the call.
                                    PostToReceiver(&receiver, [&, text] {
                                        seen = text;
                                        onReceiverThread = QThread::currentThread() == receiver.thread();
                                    });
                                });
    TZoTaskPool pool;
    pool.Start(task);
    ASSERT_TRUE(task->WaitFor(5000));
    // WaitFor only tells that the work is over; the posted call still needs this thread's event
    // loop to run.
    EXPECT_TRUE(WaitUntil([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen, QStringLiteral("<p>"));
    EXPECT_TRUE(onReceiverThread);
    // An unknown parameter name gives an invalid value, not an error.
    EXPECT_FALSE(task->Param(QStringLiteral("missing")).isValid());
}

TEST(ZoTask, PostToAReceiverThatDiedRunsNothing)
{
    bool ran = false;
    {
        // The inner scope destroys the receiver before the event loop has had a chance to run the
        // call.
        QObject receiver;
        PostToReceiver(&receiver, [&] { ran = true; });
    }
    // Posted after it, to a receiver that lives: its arrival proves the first had its turn.
    QObject witness;
    bool witnessed = false;
    PostToReceiver(&witness, [&] { witnessed = true; });
    ASSERT_TRUE(WaitUntil([&] { return witnessed; }));
    EXPECT_FALSE(ran);
}

TEST(ZoTask, ExceptionEndsTheTaskAndIsReportedNotPropagated)
{
    TBoundaryCatcher catcher;
    TZoTaskPool pool;
    auto task = TZoTask::Create(QStringLiteral("failing"), {},
                                [](TZoTask&) { throw std::runtime_error("parse failed"); });
    pool.Start(task);
    ASSERT_TRUE(task->WaitFor(5000));
    // Stops the test here if nothing was reported, since the lines below read the first entry.
    ASSERT_EQ(catcher.Count(), 1);
    EXPECT_EQ(catcher.Errors()[0].Message, QStringLiteral("parse failed"));
    EXPECT_TRUE(catcher.Errors()[0].Where.contains(QStringLiteral("failing")));
    EXPECT_TRUE(pool.WaitForDone(5000));
}

TEST(ZoTask, ShutdownCancelsRunningAndQueuedTasks)
{
    TZoTaskPool pool;
    pool.Configure(2, 1000, 5000);
    std::atomic<int> started{0};
    std::vector<TZoTaskPtr> tasks;
    for (int i = 0; i < 5; ++i) {
        tasks.push_back(MakeSpinningTask(QStringLiteral("/f%1").arg(i), &started));
        pool.Start(tasks.back());
    }
    // Two of the five tasks run and three wait their turn. ActiveCount takes in both kinds, so it
    // is 5 while only 2 have started.
    ASSERT_TRUE(WaitUntil([&] { return started == 2; }));
    EXPECT_EQ(pool.ActiveCount(), 5);
    EXPECT_TRUE(pool.Shutdown());
    // The waiting tasks must end up finished too, or a WaitFor on one of them would run into its
    // timeout.
    for (const auto& t : tasks) {
        EXPECT_TRUE(t->IsCancelled());
        EXPECT_TRUE(t->IsFinished());
    }
    EXPECT_EQ(pool.ActiveCount(), 0);
}

TEST(ZoTask, SharedTokenCancelsEveryTaskHoldingIt)
{
    const TZoCancelToken token = MakeCancelToken();
    auto a = TZoTask::Create(QStringLiteral("a"), {}, nullptr, token);
    auto b = TZoTask::Create(QStringLiteral("b"), {}, nullptr, token);
    // Only the first task is told to cancel; the second sees it through the token they share.
    a->Cancel();
    EXPECT_TRUE(b->IsCancelled());
}

TEST(ZoOtlThreadList, CancelByFileNameMatchesPathsExactly)
{
    TZoOtlThreadList list;
    auto upper = MakeSpinningTask(QStringLiteral("/site/A/x.css"));
    auto lower = MakeSpinningTask(QStringLiteral("/site/a/x.css"));
    auto other = MakeSpinningTask(QStringLiteral("/site/a/y.css"));
    list.Add(upper);
    list.Add(lower);
    list.Add(other);

    // Linux file names differ by case; the same file spelled with "//" or "./" is the same.
    EXPECT_TRUE(list.CancelThreadByFileNameParamValue(QStringLiteral("paramFileName"), QStringLiteral("/site//a/./x.css")));
    EXPECT_FALSE(upper->IsCancelled());
    EXPECT_TRUE(lower->IsCancelled());
    EXPECT_FALSE(other->IsCancelled());
    // Cancelling leaves a task on the list; taking it off is up to Remove.
    EXPECT_EQ(list.Count(), 3);

    // False means that nothing matched, whether the path or the parameter name is the unknown
    // part.
    EXPECT_FALSE(list.CancelThreadByFileNameParamValue(QStringLiteral("paramFileName"), QStringLiteral("/nowhere.css")));
    EXPECT_FALSE(list.CancelThreadByFileNameParamValue(QStringLiteral("noSuchParam"), QStringLiteral("/site/A/x.css")));

    list.CancelAllThreads();
    EXPECT_TRUE(upper->IsCancelled() && other->IsCancelled());
    EXPECT_TRUE(list.Remove(other));
    // A second removal finds nothing and leaves the count alone, so 3 goes down to 2 and not to 1.
    EXPECT_FALSE(list.Remove(other));
    EXPECT_EQ(list.Count(), 2);
}

} // namespace

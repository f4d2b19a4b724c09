#include "foundation/ZoGC.h"
#include "foundation/ZoOtlThreadList.h"
#include "foundation/ZoTask.h"
#include "foundation/ZoUtils.h"

#include "support/EventLoopTestHelpers.h"

#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A task that spins until its token is signalled.
TZoTaskPtr MakeSpinningTask(const QString& aFileName, std::atomic<int>* aStarted = nullptr)
{
    return TZoTask::Create(QStringLiteral("spin"), {{QStringLiteral("paramFileName"), aFileName}},
                           [aStarted](TZoTask& aTask) {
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
                                    PostToReceiver(&receiver, [&, text] {
                                        seen = text;
                                        onReceiverThread = QThread::currentThread() == receiver.thread();
                                    });
                                });
    TZoTaskPool pool;
    pool.Start(task);
    ASSERT_TRUE(task->WaitFor(5000));
    EXPECT_TRUE(WaitUntil([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen, QStringLiteral("<p>"));
    EXPECT_TRUE(onReceiverThread);
    EXPECT_FALSE(task->Param(QStringLiteral("missing")).isValid());
}

TEST(ZoTask, PostToAReceiverThatDiedRunsNothing)
{
    bool ran = false;
    {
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
    ASSERT_TRUE(WaitUntil([&] { return started == 2; }));
    EXPECT_EQ(pool.ActiveCount(), 5);
    EXPECT_TRUE(pool.Shutdown());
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
    EXPECT_EQ(list.Count(), 3);

    EXPECT_FALSE(list.CancelThreadByFileNameParamValue(QStringLiteral("paramFileName"), QStringLiteral("/nowhere.css")));
    EXPECT_FALSE(list.CancelThreadByFileNameParamValue(QStringLiteral("noSuchParam"), QStringLiteral("/site/A/x.css")));

    list.CancelAllThreads();
    EXPECT_TRUE(upper->IsCancelled() && other->IsCancelled());
    EXPECT_TRUE(list.Remove(other));
    EXPECT_FALSE(list.Remove(other));
    EXPECT_EQ(list.Count(), 2);
}

struct TTracked
{
    explicit TTracked(int* aDestroyed) : FDestroyed(aDestroyed) {}
    ~TTracked() { ++*FDestroyed; }
    int* FDestroyed;
};

TEST(ZoGC, ObjectLivesAsLongAsTheLastGuardReference)
{
    int destroyed = 0;
    auto guard = GC(std::make_unique<TTracked>(&destroyed));
    auto copy = guard;
    guard.reset();
    EXPECT_EQ(destroyed, 0);
    EXPECT_NE(copy->Obj(), nullptr);
    copy.reset();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(GC(std::unique_ptr<TTracked>()), nullptr);
}

TEST(ZoUtils, GuidRectAndFlagHelpers)
{
    const QRegularExpression guid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    const QString bare = CreateGuidString(true);
    EXPECT_EQ(bare.size(), 36);
    EXPECT_TRUE(guid.match(bare).hasMatch()) << qPrintable(bare);
    const QString braced = CreateGuidString(false);
    EXPECT_TRUE(braced.startsWith(QLatin1Char('{')) && braced.endsWith(QLatin1Char('}')));
    EXPECT_NE(CreateGuidString(true), bare);

    EXPECT_TRUE(IsEmptyRect(QRect(10, 10, 0, 5)));
    EXPECT_TRUE(IsEmptyRect(QRect(10, 10, 5, 0)));
    EXPECT_FALSE(IsEmptyRect(QRect(10, 10, 1, 1)));
    EXPECT_TRUE(SameRect(QRect(1, 2, 3, 4), QRect(QPoint(1, 2), QPoint(3, 5))));
    EXPECT_FALSE(SameRect(QRect(1, 2, 3, 4), QRect(1, 2, 3, 5)));
    EXPECT_TRUE(HasFlag(0b0110, 0b0100));
    EXPECT_FALSE(HasFlag(0b0110, 0b1001));
}

} // namespace

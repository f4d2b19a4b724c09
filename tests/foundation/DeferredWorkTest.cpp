/*
 * Checks work that is put off to the event loop: a queue of callbacks, one-shot timers and a
 * throttle around a notify handler. The callbacks only count or log, and the test then turns the
 * loop until a condition holds. To prove that something does not happen, a test queues a later
 * witness and looks at the counts once that has run, so no test relies on a bare silence. Several
 * cases destroy the owner object first, because pending work is tied to its lifetime.
 */
#include "foundation/ProcQueue.h"
#include "foundation/ZoEventThrottling.h"
#include "foundation/ZoOneTimeExec.h"

#include "support/EventLoopTestHelpers.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ProcQueue, RunsInOrderEachOnALaterTurn)
{
    QStringList log;
    // The nested entry joins the queue while A runs, behind B and C, which are already waiting. It
    // therefore logs last, and "caller done" logs first because Enqueue runs nothing itself.
    ProcQueue::Enqueue([&] {
        log << QStringLiteral("A");
        ProcQueue::Enqueue([&] { log << QStringLiteral("nested"); });
    });
    ProcQueue::Enqueue([&] { log << QStringLiteral("B"); });
    ProcQueue::Enqueue([&] { log << QStringLiteral("C"); });
    log << QStringLiteral("caller done");

    ASSERT_TRUE(WaitUntil([&] { return log.size() == 5; }));
    EXPECT_EQ(log, (QStringList{QStringLiteral("caller done"), QStringLiteral("A"), QStringLiteral("B"),
                                QStringLiteral("C"), QStringLiteral("nested")}));
}

TEST(ProcQueue, EntryOfADestroyedOwnerIsDropped)
{
    int aRuns = 0;
    int bRuns = 0;
    auto owner = std::make_unique<QObject>();
    ProcQueue::Enqueue([&] { ++aRuns; }, owner.get());
    ProcQueue::Enqueue([&] { ++bRuns; });
    // The owner goes before the loop has turned, so A is still waiting at this point and must be
    // dropped, not run.
    owner.reset();

    // B was queued after A: once B ran, A's turn has passed.
    ASSERT_TRUE(WaitUntil([&] { return bRuns == 1; }));
    EXPECT_EQ(aRuns, 0);
    EXPECT_EQ(bRuns, 1);
    EXPECT_EQ(ProcQueue::PendingCount(), 0);
}

TEST(ProcQueue, EnqueueOnceRunsOncePerWaitingTurnAndNotForADeadOwner)
{
    auto owner = std::make_unique<QObject>();
    bool queued = false;
    int runs = 0;
    // All three calls come before the loop turns. The first sets the flag and the other two find
    // it set, so one entry waits and runs ends at 1, not 3.
    for (int i = 0; i < 3; ++i)
        ProcQueue::EnqueueOnce(queued, [&] { ++runs; }, *owner);
    EXPECT_TRUE(queued);
    ASSERT_TRUE(WaitUntil([&] { return runs == 1; }));
    EXPECT_FALSE(queued);
    // Gives a surplus entry its chance to run, so that the count below would show it.
    RunQueued();
    EXPECT_EQ(runs, 1);

    // Asked again once it ran, it runs again.
    ProcQueue::EnqueueOnce(queued, [&] { ++runs; }, *owner);
    ASSERT_TRUE(WaitUntil([&] { return runs == 2; }));

    ProcQueue::EnqueueOnce(queued, [&] { ++runs; }, *owner);
    owner.reset();
    RunQueued();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(ProcQueue::PendingCount(), 0);
}

TEST(ProcQueue, ExceptionIsReportedAndTheQueueGoesOn)
{
    // Must exist before the loop runs the throwing entry, since it collects what is reported.
    TBoundaryCatcher catcher;
    bool laterRan = false;
    ProcQueue::Enqueue([] { throw std::runtime_error("queued failure"); });
    ProcQueue::Enqueue([&] { laterRan = true; });
    ASSERT_TRUE(WaitUntil([&] { return laterRan; }));
    ASSERT_EQ(catcher.Count(), 1);
    EXPECT_EQ(catcher.Errors()[0].Message, QStringLiteral("queued failure"));
    EXPECT_TRUE(catcher.Errors()[0].OnMainThread);
}

TEST(OneShotTimers, OneTimeExecRunsOnce)
{
    int runs = 0;
    OneTimeExec([&] { ++runs; }, 10);
    // The different steps tell the two timers apart: 1 + 10 gives 11, while a repeat would give 12
    // or 21.
    OneTimeExec([&] { runs += 10; }, 0);
    ASSERT_TRUE(WaitUntil([&] { return runs == 11; }));
    // Set after both ran, with the longer delay: a second run of either would come first.
    bool witnessed = false;
    OneTimeExec([&] { witnessed = true; }, 10);
    ASSERT_TRUE(WaitUntil([&] { return witnessed; }));
    EXPECT_EQ(runs, 11);
}

class EventThrottlingTest : public ::testing::Test
{
protected:
    struct TCall
    {
        QObject* Sender;
        qint64 At;
    };

    void SetUp() override
    {
        FClock.start();
        // Each call that gets through is stored with its sender and its time, so tests can check
        // which call passed and when.
        FHandler = TEventThrottling::Wrap([this](QObject* aSender) { FCalls.push_back({aSender, FClock.elapsed()}); },
                                          200, &FOwner);
    }

    QObject FOwner;
    QObject FSenders[10];
    QElapsedTimer FClock;
    TNotifyEvent FHandler;
    std::vector<TCall> FCalls;
};

TEST_F(EventThrottlingTest, BurstPassesTheFirstAtOnceAndTheLastOneIntervalLater)
{
    // Ten calls arrive within one interval. The first passes at once, and of the nine held back
    // only the last, from sender 9, is delivered later.
    for (QObject& sender : FSenders)
        FHandler(&sender);
    ASSERT_EQ(FCalls.size(), 1u);
    EXPECT_EQ(FCalls[0].Sender, &FSenders[0]);

    ASSERT_TRUE(WaitUntil([&] { return FCalls.size() == 2; }));
    EXPECT_EQ(FCalls[1].Sender, &FSenders[9]);
    EXPECT_GE(FCalls[1].At - FCalls[0].At, 200);
    // One call more comes through one interval after the trailing one; a repeat of the
    // burst's calls would come before it.
    FHandler(&FSenders[0]);
    ASSERT_TRUE(WaitUntil([&] { return FCalls.size() >= 3; }));
    EXPECT_EQ(FCalls.size(), 3u);
    EXPECT_EQ(FCalls[2].Sender, &FSenders[0]);
}

TEST_F(EventThrottlingTest, CallAfterTheIntervalPassesAtOnce)
{
    FHandler(&FSenders[0]);
    // 220 ms is longer than the 200 ms interval, so the next call finds the throttle idle again.
    PumpEvents(220);
    FHandler(&FSenders[1]);
    ASSERT_EQ(FCalls.size(), 2u);
    EXPECT_EQ(FCalls[1].Sender, &FSenders[1]);
}

TEST(EventThrottling, TrailingCallDiesWithTheOwner)
{
    int calls = 0;
    auto owner = std::make_unique<QObject>();
    TNotifyEvent handler = TEventThrottling::Wrap([&](QObject*) { ++calls; }, 50, owner.get());
    handler(nullptr);
    // This second call is held as the trailing one, and is what the owner's end must cancel.
    handler(nullptr);
    owner.reset();
    // A throttler of the same interval, started after the dead one: its trailing call comes
    // after the dead one's would have.
    QObject witnessOwner;
    bool witnessed = false;
    TNotifyEvent witness =
        TEventThrottling::Wrap([&](QObject*) { witnessed = true; }, 50, &witnessOwner);
    witness(nullptr);
    // The witness's first call passed at once and set the flag. It is cleared so that only the
    // trailing call can set it again.
    witnessed = false;
    witness(nullptr);
    ASSERT_TRUE(WaitUntil([&] { return witnessed; }));
    EXPECT_EQ(calls, 1);
    handler(nullptr);  // the wrapper outlives its throttler harmlessly
    EXPECT_EQ(calls, 1);
}

} // namespace

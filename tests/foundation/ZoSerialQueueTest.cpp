/*
 * Checks a queue that runs its jobs one after another on a thread of its own. The jobs write to
 * plain local variables, and the tests read these only after Drain or Stop has waited for the
 * jobs.
 */
#include "foundation/ZoSerialQueue.h"

#include "support/EventLoopTestHelpers.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ZoSerialQueue, RunsJobsOneAtATimeInOrderAndDrains)
{
    TZoSerialQueue queue(QStringLiteral("test writer"));
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};
    std::thread::id workerThread;
    for (int i = 0; i < 50; ++i)
        queue.Enqueue([&, i] {
            // Counts the jobs that are inside this body at the same moment; the peak stays at 1 as
            // long as none overlap.
            maxRunning = std::max(maxRunning.load(), ++running);
            order.push_back(i);
            workerThread = std::this_thread::get_id();
            --running;
        });
    queue.Drain();
    EXPECT_EQ(queue.PendingCount(), 0);
    // An empty list also counts as sorted, so the size has to be checked first.
    ASSERT_EQ(order.size(), 50u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(maxRunning.load(), 1);
    EXPECT_NE(workerThread, std::this_thread::get_id());
}

TEST(ZoSerialQueue, FailingJobIsReportedAndTheNextStillRuns)
{
    TBoundaryCatcher catcher;
    TZoSerialQueue queue(QStringLiteral("settings writer"));
    bool nextRan = false;
    queue.Enqueue([] { throw std::runtime_error("disk full"); });
    queue.Enqueue([&] { nextRan = true; });
    queue.Drain();
    EXPECT_TRUE(nextRan);
    ASSERT_EQ(catcher.Count(), 1);
    EXPECT_EQ(catcher.Errors()[0].Where, QStringLiteral("settings writer"));
    EXPECT_FALSE(catcher.Errors()[0].OnMainThread);
}

TEST(ZoSerialQueue, StopRunsWhatWasQueuedAndRefusesMore)
{
    int runs = 0;
    {
        TZoSerialQueue queue(QStringLiteral("w"));
        for (int i = 0; i < 10; ++i)
            queue.Enqueue([&] { ++runs; });
        queue.Stop();
        EXPECT_EQ(runs, 10);
        // A refused job is dropped, not kept for later: the count is still 10 once the queue is
        // destroyed.
        EXPECT_FALSE(queue.Enqueue([&] { ++runs; }));
    }
    EXPECT_EQ(runs, 10);
}

} // namespace

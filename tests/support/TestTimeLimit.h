// Ends the test program, naming the test, when one test runs longer than any test should:
// a test stuck in a loop that nothing ends fails on its own, in its own words, long before
// the test runner's time limit would kill it without saying where it was.
//
// An alarm, not a watching thread: death tests fork, and a child that exits would wait for
// ever to join a thread it does not have. A forked child has no alarm pending.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <unistd.h>

class TTestTimeLimit final : public ::testing::EmptyTestEventListener
{
public:
    static constexpr unsigned LimitSeconds = 400;

    // Installs the limit in gtest's listeners, which own it.
    static void Install()
    {
        std::signal(SIGALRM, &Expired);
        ::testing::UnitTest::GetInstance()->listeners().Append(new TTestTimeLimit);
    }

private:
    TTestTimeLimit() = default;

    void OnTestStart(const ::testing::TestInfo& aTest) override
    {
        const int length = std::snprintf(FMessage, sizeof FMessage,
                                         "\n%s.%s ran for more than %u s and was ended\n",
                                         aTest.test_suite_name(), aTest.name(), LimitSeconds);
        FLength = length < 0 ? 0 : std::min<int>(length, sizeof FMessage - 1);
        alarm(LimitSeconds);
    }

    void OnTestEnd(const ::testing::TestInfo&) override { alarm(0); }

    static void Expired(int)
    {
        // Only what is safe in a signal handler: the message was written beforehand.
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, FMessage, FLength);
        _exit(3);
    }

    static inline char FMessage[512] = {};
    static inline volatile sig_atomic_t FLength = 0;
};

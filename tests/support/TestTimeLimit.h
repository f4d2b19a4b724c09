// Ends the test program, naming the test, when one test runs longer than any test should:
// a test stuck in a loop that nothing ends fails on its own, in its own words, long before
// the test runner's time limit would kill it without saying where it was.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class TTestTimeLimit final : public ::testing::EmptyTestEventListener
{
public:
    static constexpr std::chrono::seconds Limit{400};

    // Installs the limit in gtest's listeners, which own it.
    static void Install()
    {
        ::testing::UnitTest::GetInstance()->listeners().Append(new TTestTimeLimit);
    }

    ~TTestTimeLimit() override
    {
        {
            const std::lock_guard lock(FMutex);
            FQuit = true;
        }
        FChanged.notify_all();
        FWatcher.join();
    }

private:
    TTestTimeLimit() : FWatcher([this] { Watch(); }) {}

    void OnTestStart(const ::testing::TestInfo& aTest) override
    {
        const std::lock_guard lock(FMutex);
        FRunning = std::string(aTest.test_suite_name()) + "." + aTest.name();
        FDeadline = std::chrono::steady_clock::now() + Limit;
        FChanged.notify_all();
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const std::lock_guard lock(FMutex);
        FRunning.clear();
        FChanged.notify_all();
    }

    void Watch()
    {
        std::unique_lock lock(FMutex);
        while (!FQuit) {
            if (FRunning.empty()) {
                FChanged.wait(lock);
                continue;
            }
            const std::string running = FRunning;
            if (FChanged.wait_until(lock, FDeadline) == std::cv_status::timeout &&
                FRunning == running && std::chrono::steady_clock::now() >= FDeadline) {
                std::fprintf(stderr, "\n%s ran for more than %lld s and was ended\n",
                             running.c_str(), static_cast<long long>(Limit.count()));
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }

    std::mutex FMutex;
    std::condition_variable FChanged;
    std::string FRunning;
    std::chrono::steady_clock::time_point FDeadline;
    bool FQuit = false;
    std::thread FWatcher;
};

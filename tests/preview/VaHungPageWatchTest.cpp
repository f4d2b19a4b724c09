// The page is hung when the probe sent as the user asks is not answered in time; an answer,
// a finished load or a lost renderer settle the probe, and a page with no renderer yet is
// not probed at all.
#include "preview/VaHungPageWatch.h"
#include "support/EventLoopTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int LimitMs = 50;

class HungPageWatchTest : public ::testing::Test
{
protected:
    HungPageWatchTest()
        : FWatch(
              [this](quint64 aTicket) {
                  FProbes.push_back(aTicket);
                  return FHasRenderer;
              },
              nullptr)
    {
        FWatch.SetHungAfterMs(LimitMs);
        QObject::connect(&FWatch, &TVaHungPageWatch::Hung, [this] { ++FHung; });
    }
    TVaHungPageWatch FWatch;
    std::vector<quint64> FProbes;
    bool FHasRenderer = true;
    int FHung = 0;
};

} // namespace

TEST_F(HungPageWatchTest, AProbeNotAnsweredInTimeMakesThePageHungOnce)
{
    FWatch.UserAsked();
    // A second ask while the probe is on its way sends none.
    FWatch.UserAsked();
    EXPECT_EQ(FProbes.size(), 1u);
    EXPECT_TRUE(WaitUntil([this] { return FHung == 1; }));
    EXPECT_EQ(FWatch.ProbeWaitingMs(), -1);

    // An answer that comes after the page was given up changes nothing; the next ask probes
    // again.
    FWatch.Answered(FProbes.front());
    FWatch.UserAsked();
    EXPECT_EQ(FProbes.size(), 2u);
    EXPECT_GE(FWatch.ProbeWaitingMs(), 0);
}

TEST_F(HungPageWatchTest, WhatSettlesTheProbeKeepsThePageFromCountingAsHung)
{
    struct TCase
    {
        const char* Name;
        void (*Settle)(TVaHungPageWatch& aWatch, quint64 aProbe);
    };
    const TCase cases[] = {
        {"the page answers",
         [](TVaHungPageWatch& aWatch, quint64 aProbe) { aWatch.Answered(aProbe); }},
        {"the page finishes loading or loses its renderer",
         [](TVaHungPageWatch& aWatch, quint64) { aWatch.DropProbe(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FWatch.UserAsked();
        ASSERT_FALSE(FProbes.empty());
        c.Settle(FWatch, FProbes.back());
        // With no probe on its way the deadline has nothing to report.
        EXPECT_EQ(FWatch.ProbeWaitingMs(), -1);
    }
    // An answer to an earlier probe does not settle the one on its way.
    FWatch.UserAsked();
    FWatch.Answered(FProbes.front());
    EXPECT_GE(FWatch.ProbeWaitingMs(), 0);
    EXPECT_TRUE(WaitUntil([this] { return FHung == 1; }));
}

TEST_F(HungPageWatchTest, APageWithoutARendererIsNotProbed)
{
    FHasRenderer = false;
    FWatch.UserAsked();
    EXPECT_EQ(FWatch.ProbeWaitingMs(), -1);
    FHasRenderer = true;
    FWatch.UserAsked();
    EXPECT_GE(FWatch.ProbeWaitingMs(), 0);
}

#include "toolkit/ZoScreenMetrics.h"

#include <gtest/gtest.h>

TEST(ZoScreenMetrics, HtmlFontSizeFollowsScreenDensity)
{
    struct Case { double Dpi; int Px; };
    const Case cases[] = {
        {96, 10},   // the common desktop density
        {120, 16},  // 10 points at 120 dpi is 16.67 px
        {144, 23},
        {192, 42},  // 16 points at 192 dpi
        {84, 7},    // 7 points; 8.17 px rounds to 8
        {102, 10},  // 8.5 points round to even (8), not up
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlFontSizeInPxForDpi(c.Dpi), c.Px) << c.Dpi;
}

TEST(ZoScreenMetrics, DefaultSizeIsMeasuredOnceAndPlausible)
{
    const int size = DefaultHtmlFontSizeInPx();
    EXPECT_EQ(size, DefaultHtmlFontSizeInPx());
    EXPECT_GE(size, 6);
    EXPECT_LE(size, 64);
}

/*
 * Tests a flash of a control's text towards a given colour and back, and the factor that shortens
 * durations. A flash must leave colour and weight as it found them, whether it runs out, is
 * overlapped by another or is finished early. The time scale is static, so it is put back to 1.0
 * after each test.
 */
#include "toolkit/ZoAnimationUtils.h"

#include "support/EventLoopTestHelpers.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class ZoAnimationUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override { TZoAnimationUtils::SetTimeScale(0.05); }
    void TearDown() override { TZoAnimationUtils::SetTimeScale(1.0); }

    static QColor TextColour(const QWidget& aControl)
    {
        // The role can differ between kinds of control, so the widget is asked for it.
        return aControl.palette().color(aControl.foregroundRole());
    }
};

TEST_F(ZoAnimationUtilsTest, FlashTurnsBoldOnTheWayBackAndEndsInTheControlsOwnColourAndWeight)
{
    QLabel label(QStringLiteral("Edit in Popup"));
    const QColor own = TextColour(label);
    TZoAnimationUtils::AnimateFontColor(&label, Qt::red);
    EXPECT_TRUE(TZoAnimationUtils::IsFlashing(&label));
    ASSERT_TRUE(WaitUntil([&] { return label.font().bold(); })) << "bold while returning";
    ASSERT_TRUE(WaitUntil([&] { return !TZoAnimationUtils::IsFlashing(&label); }));
    EXPECT_EQ(TextColour(label), own);
    EXPECT_FALSE(label.font().bold());
    // An equal colour is not enough: a palette left on the label could stop it from following
    // later palette changes.
    EXPECT_FALSE(label.testAttribute(Qt::WA_SetPalette)) << "the palette is inherited again";
}

// A second flash that began half-way through the first used to take the half-red colour as
// the control's own and leave it red.
TEST_F(ZoAnimationUtilsTest, FlashOverAFlashFinishesTheRunningOneFirst)
{
    for (bool fromBold : {false, true}) {
        QToolButton button;
        QFont f = button.font();
        f.setBold(fromBold);
        button.setFont(f);
        const QColor own = TextColour(button);
        TZoAnimationUtils::AnimateFontColor(&button, Qt::red);
        // Once the colour has left its start, the next call falls inside the running flash.
        ASSERT_TRUE(WaitUntil([&] { return TextColour(button) != own; }));
        TZoAnimationUtils::AnimateFontColor(&button, Qt::red);
        // Bold marks the way back only for a control that was not bold before, so only that one
        // gets a third flash in this phase.
        if (!fromBold) {
            ASSERT_TRUE(WaitUntil([&] { return button.font().bold(); }));
            TZoAnimationUtils::AnimateFontColor(&button, Qt::red);
        }
        ASSERT_TRUE(WaitUntil([&] { return !TZoAnimationUtils::IsFlashing(&button); }));
        EXPECT_EQ(TextColour(button), own) << fromBold;
        EXPECT_EQ(button.font().bold(), fromBold);
    }
}

TEST_F(ZoAnimationUtilsTest, FinishRestoresAtOnceAndAControlSetsItsOwnColourFirst)
{
    QLabel label;
    QPalette pal = label.palette();
    pal.setColor(QPalette::WindowText, Qt::darkGreen);
    label.setPalette(pal);
    TZoAnimationUtils::AnimateFontColor(&label, Qt::red);
    ASSERT_TRUE(WaitUntil([&] { return TextColour(label) != QColor(Qt::darkGreen); }));
    // The checks follow without a wait, so the restore has to happen within this call.
    TZoAnimationUtils::FinishFontColor(&label);
    EXPECT_FALSE(TZoAnimationUtils::IsFlashing(&label));
    EXPECT_EQ(TextColour(label), QColor(Qt::darkGreen));
    EXPECT_FALSE(label.font().bold());
}

TEST(ZoAnimationUtils, ScaledDurationsStayPositive)
{
    TZoAnimationUtils::SetTimeScale(0.001);
    // 300 * 0.001 is 0.3, which is raised to 1; a duration of 0 stays 0.
    EXPECT_EQ(TZoAnimationUtils::Scaled(300), 1);
    EXPECT_EQ(TZoAnimationUtils::Scaled(0), 0);
    EXPECT_EQ(TZoAnimationUtils::Scaled(5000000), 5000);
    TZoAnimationUtils::SetTimeScale(1.0);
    EXPECT_EQ(TZoAnimationUtils::Scaled(300), 300);
}

} // namespace

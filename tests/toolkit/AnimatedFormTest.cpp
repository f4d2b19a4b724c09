/*
 * Runs the animated form through real event-loop turns and checks where an animation starts, that
 * it reaches its target and that the form is hidden afterwards. A test starts an animation on the
 * fixture's form, waits for a condition and asks the geometry trail whether the target rectangle
 * was reached. The form asks for compositing through a lambda over a fixture flag, so a test can
 * switch it between animations.
 */
#include "toolkit/AnimatedForm.h"

#include "toolkit/ZoAnimationUtils.h"

#include "support/EventLoopTestHelpers.h"
#include "support/GeometryTrail.h"
#include "support/ScopedQtMessageFilter.h"

#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Member order matters: the message filter outlives the form, the flag exists before the lambda
// that reads it, and the trail is made after the form it refers to and destroyed before it.
class AnimatedFormTest : public ::testing::Test
{
protected:
    // The scale is set through a static function and outlives this object, so the destructor puts
    // 1.0 back for the tests that follow.
    AnimatedFormTest() { TZoAnimationUtils::SetTimeScale(0.05); }
    ~AnimatedFormTest() override { TZoAnimationUtils::SetTimeScale(1.0); }

    TScopedQtMessageFilter FQuiet{OffscreenWindowNotes()};
    bool FCompositing = true;
    TfrmAnimated FForm{[this] { return FCompositing; }};
    TGeometryTrail FTrail{FForm};
};

TEST_F(AnimatedFormTest, GrowsToItsTargetThenHidesAndTakesNoInput)
{
    const QRect target(300, 200, 120, 40);
    FForm.AnimatedSlideAndResize(QPoint(50, 60), target, 400);
    EXPECT_TRUE(FForm.isVisible());
    // The start is a 2 by 2 box around the start point: (50, 60) less one pixel each way gives
    // (49, 59).
    EXPECT_EQ(FForm.geometry(), QRect(49, 59, 2, 2));
    EXPECT_TRUE(FForm.windowHandle()->flags().testFlag(Qt::WindowTransparentForInput))
        << "clicks pass through";
    EXPECT_TRUE(FForm.testAttribute(Qt::WA_ShowWithoutActivating));
    // The trail is asked, not the current geometry, since the form hides by itself once it has
    // arrived.
    EXPECT_TRUE(WaitUntil([&] { return FTrail.Reached(target); }));
    EXPECT_TRUE(WaitUntil([&] { return !FForm.IsAnimating(); }));
    EXPECT_FALSE(FForm.isVisible());
}

TEST_F(AnimatedFormTest, SecondAnimationFinishesTheFirstAndRunsFromItsOwnStart)
{
    FForm.AnimatedSlideAndResize(QPoint(10, 10), QRect(500, 500, 50, 50), 1000000);
    // The huge duration keeps the first animation under way; a width above 2 proves that it has
    // left its starting box.
    ASSERT_TRUE(WaitUntil([&] { return FForm.width() > 2; }));
    FForm.AnimatedSlideAndResize(QPoint(700, 20), QRect(100, 100, 60, 30), 400);
    // The second run begins around (700, 20), not where the first one had got to.
    EXPECT_EQ(FForm.geometry(), QRect(699, 19, 2, 2));
    EXPECT_TRUE(WaitUntil([&] { return FTrail.Reached(QRect(100, 100, 60, 30)); }));
    EXPECT_TRUE(WaitUntil([&] { return !FForm.IsAnimating() && FForm.isHidden(); }));

    FForm.AnimatedSlideAndResize(QPoint(10, 10), QRect(500, 500, 50, 50), 1000000);
    // No events are processed between start and stop, so hiding must happen inside the call.
    FForm.StopCurrentAnimation();
    EXPECT_FALSE(FForm.IsAnimating());
    EXPECT_TRUE(FForm.isHidden()) << "a stopped animation ends at once";
}

// Without compositing the window cannot fade: a solid grey box would cover the target
// until the end, so only a frame of it is drawn.
TEST_F(AnimatedFormTest, WithoutCompositingOnlyAHollowFrameIsDrawn)
{
    for (bool compositing : {true, false}) {
        FCompositing = compositing;
        FForm.AnimatedSlideAndResize(QPoint(50, 60), QRect(300, 200, 1200, 400), 1000000);
        // The box must be large enough for its centre to lie clear of the border before the mask
        // is probed.
        ASSERT_TRUE(WaitUntil([&] { return FForm.width() > 20 && FForm.height() > 20; }));
        EXPECT_EQ(FForm.IsHollow(), !compositing);
        const QRegion mask = FForm.mask();
        const QRect r = FForm.rect();
        if (compositing) {
            EXPECT_TRUE(mask.isEmpty());
        } else {
            EXPECT_FALSE(mask.contains(r.center())) << "the middle shows what lies below";
            EXPECT_TRUE(mask.contains(QPoint(1, 1)));
            EXPECT_TRUE(mask.contains(r.bottomRight()));
            // Counting from 0, this is the first pixel inside the border on both axes, so the
            // frame may be no thicker than HollowBorder.
            EXPECT_FALSE(
                mask.contains(QPoint(TfrmAnimated::HollowBorder, TfrmAnimated::HollowBorder)));
        }
        FForm.StopCurrentAnimation();
    }
}

TEST_F(AnimatedFormTest, ControlWithoutParentGetsNoAnimation)
{
    QWidget orphan;
    FForm.AnimatedSlideAndResizeToControlFromMousePos(&orphan, 400);
    EXPECT_FALSE(FForm.IsAnimating());

    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    auto* child = new QWidget(&window);
    child->setGeometry(20, 30, 80, 40);
    window.show();
    FForm.AnimatedSlideAndResizeToControlFromMousePos(child, 400);
    EXPECT_TRUE(FForm.IsAnimating());
    // The target is the child's area in screen coordinates, hence mapToGlobal of its origin and
    // not its position (20, 30) in the parent.
    EXPECT_TRUE(WaitUntil(
        [&] { return FTrail.Reached(QRect(child->mapToGlobal(QPoint(0, 0)), QSize(80, 40))); }));
}

} // namespace

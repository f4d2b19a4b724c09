// What the pointer on the page view and a caret move in the editor turn into: zoom steps,
// scroll scripts and the script that selects an element by its tessid.
#include "preview/VaPreviewInput.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

using TW = TVaPreviewInput;

} // namespace

TEST(VaPreviewInput, CtrlWheelZoomsByHalfLevelsTowardsTheUserIsOut)
{
    // Qt reports one notch of a common wheel as 120, and a notch is half a zoom level, so -120
    // gives -120 / 240 = -0.5. The line count does not enter into zooming.
    const TW::TWheelOutcome out = TW::WheelOutcome(Qt::ControlModifier, -120, 3);
    EXPECT_EQ(out.Kind, TW::wkZoom);
    EXPECT_DOUBLE_EQ(out.ZoomInc, -0.5);
    const TW::TWheelOutcome in = TW::WheelOutcome(Qt::ControlModifier, 120, 3);
    EXPECT_EQ(in.Kind, TW::wkZoom);
    EXPECT_DOUBLE_EQ(in.ZoomInc, 0.5);
    // Two turns towards the user: level -1.
    EXPECT_DOUBLE_EQ(out.ZoomInc + out.ZoomInc, -1.0);
}

TEST(VaPreviewInput, PlainWheelScrollsTwentyPixelsALine)
{
    // The sign turns round, because a positive delta means away from the user while scrollBy
    // counts downwards: one notch of 3 lines at 20 pixels gives -60.
    const TW::TWheelOutcome up = TW::WheelOutcome(Qt::NoModifier, 120, 3);
    EXPECT_EQ(up.Kind, TW::wkScroll);
    EXPECT_EQ(up.ScrollBy, -60);
    // The keypad flag counts as no modifier. One notch towards the user with 5 lines gives 5 * 20
    // = 100.
    const TW::TWheelOutcome down = TW::WheelOutcome(Qt::KeypadModifier, -120, 5);
    EXPECT_EQ(down.Kind, TW::wkScroll);
    EXPECT_EQ(down.ScrollBy, 100);
    EXPECT_EQ(TW::ScrollScript(-60), QStringLiteral("window.scrollBy(0, -60);"));
}

TEST(VaPreviewInput, OtherModifiersAndSidewaysTurnsAreLeftToTheBrowser)
{
    EXPECT_EQ(TW::WheelOutcome(Qt::ShiftModifier, 120, 3).Kind, TW::wkNone);
    // Control zooms only when it is held alone; with Shift added the event is not taken.
    EXPECT_EQ(TW::WheelOutcome(Qt::ControlModifier | Qt::ShiftModifier, -120, 3).Kind,
              TW::wkNone);
    EXPECT_EQ(TW::WheelOutcome(Qt::AltModifier, 120, 3).Kind, TW::wkNone);
    // A sideways turn has no vertical delta, which is passed here as 0.
    EXPECT_EQ(TW::WheelOutcome(Qt::NoModifier, 0, 3).Kind, TW::wkNone);
}

TEST(VaPreviewInput, EditorIdsAreTakenAsSigned32Bit)
{
    EXPECT_EQ(TW::NodeIdFromEditor(42), 42);
    EXPECT_EQ(TW::NodeIdFromEditor(-1), -1);
    // Only the low 32 bits count: 0xFFFFFFFF has them all set, which reads as -1, and 2^32 + 7
    // leaves 7.
    EXPECT_EQ(TW::NodeIdFromEditor(0xFFFFFFFFLL), -1);
    EXPECT_EQ(TW::NodeIdFromEditor((1LL << 32) + 7), 7);
}

TEST(VaPreviewInput, SelectScriptNamesTheIdAndScrollsEightyPixelsBelowTheTop)
{
    const QString js = TW::SelectNodeScript(1234);
    EXPECT_TRUE(js.startsWith(QStringLiteral("tessReady(function() {")));
    EXPECT_TRUE(js.contains(
        QStringLiteral("getElementsByAttribute(document.body, \"*\", \"tessid\", 1234)")))
        << js.toStdString();
    // An element that is already selected is not handled a second time.
    EXPECT_TRUE(js.contains(QStringLiteral("node !== window.tessSelectedNode")));
    EXPECT_TRUE(js.contains(QStringLiteral("TessHandleInspectElement(node, -1, -1, false)")));
    EXPECT_TRUE(js.contains(QStringLiteral("window.pageYOffset - 80")));
    // A negative id is still written into the script, unlike in ReselectScript, which gives an
    // empty one.
    EXPECT_TRUE(TW::SelectNodeScript(-5).contains(QStringLiteral("\"tessid\", -5)")));
}

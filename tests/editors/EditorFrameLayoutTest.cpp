// A code editor's text gets the whole frame but for the rows around it: the HTML path bar
// above, and the folded outline's narrow strip at the left. Nothing else takes a share.
#include "editors/CssEditorFrame.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/HtmlPathBar.h"
#include "editors/ZoCodeEditor.h"
#include "support/EventLoopTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

void ExpectTextFillsTheFrame(TfraBaseEditor& aFrame, int aRowsAbove)
{
    aFrame.resize(900, 600);
    aFrame.show();
    PumpEvents(50);
    const QRect text(aFrame.Editor()->mapTo(&aFrame, QPoint(0, 0)), aFrame.Editor()->size());
    EXPECT_LE(text.left(), 40) << "the folded outline is a narrow strip";
    EXPECT_EQ(text.right(), aFrame.width() - 1);
    EXPECT_LE(text.top(), aRowsAbove + 4);
    EXPECT_EQ(text.bottom(), aFrame.height() - 1);

    // Unfolded, the outline takes its column; folded again, the text has it back.
    aFrame.ToggleNavPane();
    PumpEvents(50);
    const int unfoldedLeft = aFrame.Editor()->mapTo(&aFrame, QPoint(0, 0)).x();
    EXPECT_GT(unfoldedLeft, 150);
    aFrame.ToggleNavPane();
    PumpEvents(50);
    EXPECT_EQ(aFrame.Editor()->mapTo(&aFrame, QPoint(0, 0)).x(), text.left());
}

} // namespace

TEST(EditorFrameLayout, TheTextFillsTheFrameButThePathBarAndTheFoldedOutline)
{
    {
        SCOPED_TRACE("HTML");
        TfraHtmlEditor frame(nullptr, nullptr, QString(), TEditorServices{});
        ExpectTextFillsTheFrame(frame, frame.PathBar().sizeHint().height());
    }
    {
        SCOPED_TRACE("CSS");
        TfraCssEditor frame(nullptr, nullptr, QString(), TEditorServices{});
        ExpectTextFillsTheFrame(frame, 0);
    }
    PumpEvents(20);
}

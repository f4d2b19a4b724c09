// A code editor's text gets the whole frame but for the rows around it: the HTML path bar
// and the editor's toolbar ("Edit in Popup") above, and the folded outline's narrow strip
// at the left. Nothing else takes a share.
#include "editors/CssEditorFrame.h"
#include "editors/EditorToolbar.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/HtmlPathBar.h"
#include "editors/ZoCodeEditor.h"
#include "support/EventLoopTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

void ExpectTextFillsTheFrame(TfraBaseEditor& aFrame, QWidget* aRowAbove)
{
    aFrame.resize(900, 600);
    aFrame.show();
    SettleEvents();
    const int aRowsAbove = (aRowAbove ? aRowAbove->height() : 0) + aFrame.Toolbar().height();
    EXPECT_EQ(aFrame.Toolbar().height(), 28);
    if (aRowAbove) {
        EXPECT_LE(aRowAbove->height(), 2 * aRowAbove->fontMetrics().height()) << "one row";
    }
    const QRect text(aFrame.Editor()->mapTo(&aFrame, QPoint(0, 0)), aFrame.Editor()->size());
    EXPECT_LE(text.left(), 40) << "the folded outline is a narrow strip";
    EXPECT_EQ(text.right(), aFrame.width() - 1);
    EXPECT_LE(text.top(), aRowsAbove + 4);
    EXPECT_EQ(text.bottom(), aFrame.height() - 1);

    // Unfolded, the outline takes its column; folded again, the text has it back.
    const auto textLeft = [&] { return aFrame.Editor()->mapTo(&aFrame, QPoint(0, 0)).x(); };
    aFrame.ToggleNavPane();
    EXPECT_TRUE(WaitUntil([&] { return textLeft() > 150; })) << textLeft();
    aFrame.ToggleNavPane();
    EXPECT_TRUE(WaitUntil([&] { return textLeft() == text.left(); })) << textLeft();
}

} // namespace

TEST(EditorFrameLayout, TheTextFillsTheFrameButThePathBarAndTheFoldedOutline)
{
    {
        SCOPED_TRACE("HTML");
        TfraHtmlEditor frame(nullptr, nullptr, QString(), TEditorServices{});
        ExpectTextFillsTheFrame(frame, &frame.PathBar());
        EXPECT_GT(frame.PathBar().height(), 0) << "there before the first caret move";
        // The bar filling with the caret's elements does not move the text.
        const int top = frame.Editor()->mapTo(&frame, QPoint(0, 0)).y();
        frame.Editor()->SetText(QStringLiteral("<html><body><p>t</p></body></html>"));
        frame.TryStartParserThread(-1);
        ASSERT_TRUE(WaitUntil([&] { return frame.GetParsedAST() != nullptr; }));
        frame.Editor()->Goto_CharPos(15);
        frame.PathBar().Refresh();
        EXPECT_TRUE(WaitUntil([&] { return !frame.PathBar().ItemTexts().isEmpty(); }));
        SettleEvents();
        EXPECT_EQ(frame.Editor()->mapTo(&frame, QPoint(0, 0)).y(), top);
    }
    {
        SCOPED_TRACE("CSS");
        TfraCssEditor frame(nullptr, nullptr, QString(), TEditorServices{});
        ExpectTextFillsTheFrame(frame, nullptr);
    }
    SettleEvents();
}

#include "editors/CaretBlinkTimeout.h"

#include "editors/ZoScintilla.h"
#include "support/EventLoopTestHelpers.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using TSci = QsciScintillaBase;

// A shown editor with a fast caret that Scintilla believes focused, so that it blinks.
class CaretBlinkTimeoutTest : public ::testing::Test
{
protected:
    static constexpr int PeriodMs = 20;
    static constexpr int TimeoutMs = 60;

    TzoScintilla FEditor;
    int FPaints = 0;

    void SetUp() override
    {
        FEditor.resize(320, 200);
        FEditor.SetText(QStringLiteral("<p>caret</p>\n"));
        FEditor.show();
        QObject::connect(&FEditor, &TSci::SCN_PAINTED, &FEditor, [this] { ++FPaints; });
        FEditor.Call(TSci::SCI_SETCARETPERIOD, PeriodMs);
        FEditor.SetSciFocus(true);
    }

    int Period() const { return int(FEditor.Call(TSci::SCI_GETCARETPERIOD)); }
    bool WaitForSteadyCaret()
    {
        return WaitUntil([this] { return Period() == 0; });
    }

    // Runs the loop until a timer set for several blink periods (and timeouts) has fired: a
    // caret still blinking has repainted by then, and a pending timeout has run. Returns the
    // repaints seen meanwhile.
    int PaintsUntilBarrier()
    {
        bool passed = false;
        QTimer::singleShot(6 * std::max(PeriodMs, TimeoutMs), Qt::PreciseTimer, &FEditor,
                           [&passed] { passed = true; });
        const int before = FPaints;
        EXPECT_TRUE(WaitUntil([&passed] { return passed; }));
        return FPaints - before;
    }
};

} // namespace

// The fault: each blink repaints, and beside the preview every repaint recomposes the whole
// window, so a caret left alone kept the program busy for ever.
TEST_F(CaretBlinkTimeoutTest, AnEditorLeftAloneStopsRepaintingOnceItsCaretStands)
{
    // Without a timeout the barrier does see the blinking caret repaint.
    FEditor.SetCaretBlinkTimeout(0);
    EXPECT_GT(PaintsUntilBarrier(), 0);

    FEditor.SetCaretBlinkTimeout(TimeoutMs);
    ASSERT_TRUE(WaitForSteadyCaret());
    EXPECT_EQ(PaintsUntilBarrier(), 0);
    EXPECT_EQ(Period(), 0) << "the caret stays shown, without blinking";
}

TEST_F(CaretBlinkTimeoutTest, InputMakesTheCaretBlinkAgainUntilItIsLeftAloneAgain)
{
    struct TInput
    {
        const char* Name;
        std::function<void(TzoScintilla&)> Send;
    };
    const TInput inputs[] = {
        {"key press",
         [](TzoScintilla& aEditor) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
             QCoreApplication::sendEvent(&aEditor, &press);
         }},
        {"click in the text",
         [](TzoScintilla& aEditor) {
             const QPointF at(40, 5);
             QMouseEvent press(QEvent::MouseButtonPress, at, aEditor.viewport()->mapToGlobal(at),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(aEditor.viewport(), &press);
             QMouseEvent release(QEvent::MouseButtonRelease, at,
                                 aEditor.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                                 Qt::NoModifier);
             QCoreApplication::sendEvent(aEditor.viewport(), &release);
         }},
        {"focus regained",
         [](TzoScintilla& aEditor) {
             aEditor.SetSciFocus(false);
             aEditor.SetSciFocus(true);
         }},
    };
    FEditor.SetCaretBlinkTimeout(TimeoutMs);
    for (const TInput& input : inputs) {
        SCOPED_TRACE(input.Name);
        ASSERT_TRUE(WaitForSteadyCaret());
        input.Send(FEditor);
        EXPECT_EQ(Period(), PeriodMs) << "blinks again at its own pace";
        EXPECT_TRUE(WaitForSteadyCaret()) << "and stops again";
    }
}

// A desktop that turned blinking off leaves the caret still; input must not start it.
TEST_F(CaretBlinkTimeoutTest, ACaretThatNeverBlinkedIsLeftStill)
{
    FEditor.Call(TSci::SCI_SETCARETPERIOD, 0);
    FEditor.SetCaretBlinkTimeout(TimeoutMs);
    PaintsUntilBarrier();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(&FEditor, &press);
    EXPECT_EQ(Period(), 0);
    PaintsUntilBarrier();
    EXPECT_EQ(Period(), 0);
}

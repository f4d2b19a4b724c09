// How the editors tell the user something without a modal box: the fly-to cue to the caret,
// the tip of Go to File at Cursor and the HTML editor's notice before its first parse.
#include "editors/BaseEditorFrame.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "support/EditorTestServices.h"
#include "support/EventLoopTestHelpers.h"
#include "support/GeometryTrail.h"
#include "support/ScopedQtMessageFilter.h"
#include "toolkit/AnimatedForm.h"
#include "toolkit/NotificationStack.h"
#include "toolkit/NotificationWindowHelper.h"
#include "toolkit/ZoAnimationUtils.h"
#include "toolkit/ZoNotificationWindow.h"
#include "toolkit/ZoTransientTip.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Drives editor frames and looks for their feedback outside them: a cue flying across the screen,
// a tip among the top-level widgets and a notice in the notification stack. The fixture shows a
// frame with the caret in the second of three lines; the last test builds its own editor, since it
// needs one that was never parsed. Cue, stack and animation time scale are shared by the process,
// so whatever a test leaves in them would reach the next one.
class TCursorFileFrame final : public TfraBaseEditor
{
public:
    TCursorFileFrame()
        : TfraBaseEditor(nullptr, nullptr, QStringLiteral("Untitled-1.html"), WithProcessParts())
    {
    }
    QString FileAtCursor;

protected:
    QString GetParsedFileNameAtCursor() const override { return FileAtCursor; }
};

class EditorFeedbackTest : public ::testing::Test
{
protected:
    EditorFeedbackTest()
    {
        // At a twentieth of its normal length an animation asked to take 400 ms is over well
        // within a wait.
        TZoAnimationUtils::SetTimeScale(0.05);
        FFrame.setGeometry(100, 100, 600, 400);
        FFrame.show();
        FFrame.Editor()->SetText(QStringLiteral("line one\nline two\nline three"));
        FFrame.Editor()->Goto_CharPos(12);
    }
    ~EditorFeedbackTest() override
    {
        // The cue outlives this frame, so a flight still under way has to stop before the frame
        // goes.
        TfrmAnimated::Inst().StopCurrentAnimation();
        TZoAnimationUtils::SetTimeScale(1.0);
    }

    QRect CaretRect()
    {
        // Thirty pixels wide, 15 on either side of the caret, and one line high. The tests call
        // this inside their waits, so each poll compares with the caret's present place.
        const QPoint top = FFrame.Editor()->GetCurrentPoint_LineTop(true);
        return QRect(top.x() - 15, top.y(), 30, FFrame.Editor()->GetCurrentLinePixelHeight());
    }

    // Declared before the frame, so the filter is in place when the frame is built and is removed
    // only after it is destroyed.
    TScopedQtMessageFilter FQuiet{OffscreenWindowNotes()};
    TCursorFileFrame FFrame;
};

TEST_F(EditorFeedbackTest, FlyToCueEndsAroundTheCaretOrOnTheEditor)
{
    TfrmAnimated& cue = TfrmAnimated::Inst();
    TGeometryTrail trail(cue);
    FFrame.AnimatedShowEditorCursorPosFromPos(QPoint(30, 40), 400);
    EXPECT_TRUE(cue.IsAnimating());
    // The point (30, 40) grows by one pixel on each side, which gives a 2 by 2 square at (29, 39).
    EXPECT_EQ(cue.geometry(), QRect(29, 39, 2, 2)) << "starts at the given point";
    EXPECT_TRUE(WaitUntil([&] { return trail.Reached(CaretRect()); }));

    // Without this the caret rectangle reached by the first flight would satisfy the next wait at
    // once.
    trail.Clear();
    FFrame.AnimatedShowEditorCursorPosFromMousePos(400);
    EXPECT_TRUE(WaitUntil([&] { return trail.Reached(CaretRect()); }));

    trail.Clear();
    FFrame.AnimatedShowEditorRect(400);
    const QRect editor(FFrame.Editor()->mapToGlobal(QPoint(0, 0)), FFrame.Editor()->size());
    EXPECT_TRUE(WaitUntil([&] { return trail.Reached(editor); }));
    EXPECT_TRUE(WaitUntil([&] { return !cue.IsAnimating() && cue.isHidden(); }));
}

TEST_F(EditorFeedbackTest, GoToFileAtCursorTellsInATipThatOnlyExistingFilesOpen)
{
    FFrame.FileAtCursor = QStringLiteral("no/such/file.html");
    FFrame.OpenFileAtCursor();
    // The frame hands out no pointer to its tip, so it is searched for by type. The QPointer turns
    // null when the tip is deleted, which the last check waits for.
    QPointer<TZoTransientTip> tip;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<TZoTransientTip*>(w))
            tip = t;
    ASSERT_FALSE(tip.isNull());
    EXPECT_EQ(tip->TextLabel()->text(),
              QStringLiteral("This command opens <b>existing local files</b> only.<br><br>"));
    EXPECT_EQ(tip->TextLabel()->textFormat(), Qt::RichText);
    EXPECT_EQ(tip->size(), QSize(500, 300));
    EXPECT_TRUE(WaitUntil([&] { return tip.isNull(); })) << "frees itself";
}

// Before its first parse the HTML editor says so in a warning notification, not a modal box;
// the file name in it is shown as it is.
TEST(HtmlEditorFeedback, LocatingBeforeTheFirstParseShowsAWarningNotification)
{
    TScopedQtMessageFilter quiet(OffscreenWindowNotes());
    TZoAnimationUtils::SetTimeScale(0.01);
    TfraHtmlEditor editor(nullptr, nullptr, QStringLiteral("/tmp/a<b>c.html"));
    EXPECT_FALSE(editor.LocateHtmlTagInCodeEditor(qint64(1), true, true, -1, 0, false));
    const QList<TNotificationWindow*> shown = TNotificationWindowHelper::Inst().Stack().Windows();
    // Exactly one, so a notice left open by an earlier test would fail this too.
    ASSERT_EQ(shown.size(), 1);
    auto* notice = qobject_cast<TZoNotificationWindow*>(shown.first());
    ASSERT_NE(notice, nullptr);
    // Only the file name replaces the percent sign, without its folder. As plain text its "<b>"
    // stays readable instead of turning the rest bold.
    EXPECT_EQ(notice->MsgLabel()->text(), TfraHtmlEditor::NotParsedYetMessage().replace(
                                              QLatin1Char('%'), QStringLiteral("a<b>c.html")));
    EXPECT_EQ(notice->MsgLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(notice->MsgLabel()->palette().color(QPalette::Window),
              TZoNotificationWindow::TypeColor(ntWarning));
    QPointer<TNotificationWindow> gone = notice;
    // Closed and waited for while animations are still short, so the shared stack keeps nothing of
    // this test.
    notice->Close();
    EXPECT_TRUE(WaitUntil([&] { return gone.isNull(); }));
    TZoAnimationUtils::SetTimeScale(1.0);
}

} // namespace

#include "editors/BaseEditorFrame.h"
#include "editors/FindReplaceForm.h"
#include "editors/ZoCodeEditor.h"
#include "support/EditorTestServices.h"

#include <QByteArray>
#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

QByteArray B(const char* aUtf8)
{
    return QByteArray(aUtf8);
}

class BaseEditorTextSpans : public ::testing::Test
{
protected:
    BaseEditorTextSpans() : FFrame(nullptr, nullptr, QString())
    {
        FFrame.SetEditorText(QString::fromUtf8(kText), /*aEmptyUndoBuffer*/ true);
    }

    static constexpr const char* kText = "\tfunction é(){}\r\nfunction 😀\rx function\n";
    TfraBaseEditor FFrame;
};

TEST_F(BaseEditorTextSpans, TheSnapshotIsTheTextsBytesAndMovesOnWithEveryEdit)
{
    const TEditorTextSnapshot before = FFrame.GetTextSnapshot();
    EXPECT_EQ(before.Utf8, B(kText));
    FFrame.Editor()->ReplaceSel(QStringLiteral("y"));
    const TEditorTextSnapshot after = FFrame.GetTextSnapshot();
    EXPECT_GT(after.Revision, before.Revision);
    EXPECT_EQ(before.Utf8, B(kText)); // the earlier snapshot is not touched by the edit
    // An unchanged text is handed out again, shared rather than copied.
    EXPECT_EQ(FFrame.GetTextSnapshot().Utf8.constData(), after.Utf8.constData());
}

TEST_F(BaseEditorTextSpans, SpansAreReplacedAsOneUndoStepKeepingTheCaret)
{
    const TEditorTextSnapshot snapshot = FFrame.GetTextSnapshot();
    // The caret after "😀" on the second line, and a selection nowhere near the spans.
    const int caret = static_cast<int>(snapshot.Utf8.indexOf("\rx"));
    FFrame.Editor()->SetSel(caret, caret);
    const TEditorByteEdits edits = {
        {1, 8, B("fn")},
        {static_cast<qint64>(snapshot.Utf8.indexOf("function 😀")), 8, B("fn")},
        {static_cast<qint64>(snapshot.Utf8.lastIndexOf("function")), 8, B(" = ")},
    };
    ASSERT_TRUE(FFrame.ReplaceTextSpans(snapshot.Revision, edits));
    EXPECT_EQ(FFrame.GetTextSnapshot().Utf8, B("\tfn é(){}\r\nfn 😀\rx  = \n"));
    // The caret stays after the emoji: two spans of 8 bytes before it became 2 bytes each.
    EXPECT_EQ(FFrame.Editor()->GetCurrentPos(), caret - 12);
    FFrame.Undo();
    EXPECT_EQ(FFrame.GetTextSnapshot().Utf8, B(kText));
    EXPECT_FALSE(FFrame.CanUndo());
}

TEST_F(BaseEditorTextSpans, AStaleRevisionOrBadSpansChangeNothing)
{
    const TEditorTextSnapshot snapshot = FFrame.GetTextSnapshot();
    FFrame.Editor()->SetSel(0, 0);
    FFrame.Editor()->ReplaceSel(QStringLiteral("a"));
    EXPECT_FALSE(FFrame.ReplaceTextSpans(snapshot.Revision, {{1, 8, B("fn")}}));
    const TEditorTextSnapshot current = FFrame.GetTextSnapshot();
    for (const TEditorByteEdits& bad : {TEditorByteEdits{{5, 2, B("x")}, {1, 8, B("y")}},
                                        TEditorByteEdits{{0, 1, B("x")}, {1, 99999, B("y")}},
                                        TEditorByteEdits{{-1, 1, B("x")}}}) {
        EXPECT_FALSE(FFrame.ReplaceTextSpans(current.Revision, bad));
        EXPECT_EQ(FFrame.GetTextSnapshot().Utf8, current.Utf8);
    }
}

} // namespace

namespace {

// F3 in a frame: the find window's query, searched from the selection's end.
class BaseEditorFindNext : public ::testing::Test
{
protected:
    BaseEditorFindNext() : FFrame(nullptr, nullptr, QString(), WithProcessParts())
    {
        FFrame.SetEditorText(QString::fromUtf8("é ab ab\r\n😀ab\n"), /*aEmptyUndoBuffer*/ true);
        FFrame.Editor()->SetSel(0, 0);
    }
    ~BaseEditorFindNext() override { TfrmFindReplace::Inst().FindEdit()->clear(); }

    TfraBaseEditor FFrame;
};

TEST_F(BaseEditorFindNext, StepsThroughTheMatchesFromTheSelectionsEnd)
{
    TfrmFindReplace::Inst().FindEdit()->setText(QStringLiteral("ab"));
    const int expected[] = {3, 6, 14}; // byte positions: after é, then the next, then after 😀
    for (int start : expected) {
        FFrame.FindNextMatch();
        EXPECT_EQ(FFrame.Editor()->GetSelectionStart(), start);
        EXPECT_EQ(FFrame.Editor()->GetSelectionEnd(), start + 2);
    }
    // Nothing after the last: the selection stays where it is.
    FFrame.FindNextMatch();
    EXPECT_EQ(FFrame.Editor()->GetSelectionStart(), 14);
}

TEST_F(BaseEditorFindNext, APatternTooComplexLeavesTheSelection)
{
    FFrame.SetEditorText(QString(40, QLatin1Char('a')) + QStringLiteral("!"), true);
    FFrame.Editor()->SetSel(0, 0);
    TfrmFindReplace::Inst().RegExBox()->setChecked(true);
    TfrmFindReplace::Inst().FindEdit()->setText(QStringLiteral("(a+)+$"));
    FFrame.FindNextMatch();
    EXPECT_EQ(FFrame.Editor()->GetSelectionStart(), 0);
    EXPECT_EQ(FFrame.Editor()->GetSelectionEnd(), 0);
    TfrmFindReplace::Inst().RegExBox()->setChecked(false);
}

} // namespace

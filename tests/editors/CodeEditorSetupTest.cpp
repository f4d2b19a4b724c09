// The code editor control as every code editor frame sets it up, read back from the
// control: what a user sees and what the keys do.
#include "editors/CssEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "support/EventLoopTestHelpers.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

using Sci = QsciScintillaBase;

// The call fills the caller's buffer and returns the length of the value without the closing zero,
// so cutting at that length drops the rest of the 256 zero bytes. A value has to fit into that
// buffer.
QByteArray Property(const TzoCodeEditor& aEditor, const char* aName)
{
    QByteArray value(256, '\0');
    const long length = aEditor.SendScintilla(Sci::SCI_GETPROPERTY, aName, value.data());
    value.truncate(int(length));
    return value;
}

// The event is handled before the call returns, so a test can read the text on the next line.
void Key(TzoCodeEditor& aEditor, int aKey, Qt::KeyboardModifiers aMods)
{
    QKeyEvent press(QEvent::KeyPress, aKey, aMods);
    QApplication::sendEvent(&aEditor, &press);
}

} // namespace

TEST(CodeEditorSetup, ControlIsSetUp)
{
    TfraCssEditor frame(nullptr, nullptr, QString());
    TzoCodeEditor& e = *frame.Editor();
    EXPECT_EQ(e.Call(Sci::SCI_GETCODEPAGE), Sci::SC_CP_UTF8);
    EXPECT_EQ(e.Call(Sci::SCI_GETTABWIDTH), 2);
    EXPECT_EQ(e.Call(Sci::SCI_GETCARETLINEVISIBLE), 1);
    EXPECT_EQ(e.Call(Sci::SCI_GETCARETLINEVISIBLEALWAYS), 1);
    EXPECT_EQ(e.Call(Sci::SCI_GETINDENTATIONGUIDES), Sci::SC_IV_LOOKFORWARD);
    EXPECT_EQ(e.Call(Sci::SCI_GETMARGINWIDTHN, 1), 16);
    // The top bit of the mask is set, so where long has 64 bits the signed result may come back
    // sign-extended. Keeping the low 32 bits makes the comparison hold for either width.
    EXPECT_EQ(static_cast<unsigned long>(e.Call(Sci::SCI_GETMARGINMASKN, 1)) & 0xFFFFFFFFu,
              0xFE000000u);
    EXPECT_EQ(e.Call(Sci::SCI_GETMARGINSENSITIVEN, 1), 1);
    EXPECT_EQ(e.Call(Sci::SCI_MARKERSYMBOLDEFINED, Sci::SC_MARKNUM_FOLDER), Sci::SC_MARK_ARROW);
    EXPECT_EQ(e.Call(Sci::SCI_MARKERSYMBOLDEFINED, Sci::SC_MARKNUM_FOLDEROPEN),
              Sci::SC_MARK_ARROWDOWN);
    EXPECT_EQ(Property(e, "fold"), "1");
    EXPECT_EQ(Property(e, "fold.comment"), "1");
    EXPECT_EQ(Property(e, "fold.compact"), "0");
    EXPECT_EQ(e.Call(Sci::SCI_STYLEGETBOLD, Sci::STYLE_BRACELIGHT), 1);
    EXPECT_EQ(e.Call(Sci::SCI_STYLEGETFORE, Sci::STYLE_BRACELIGHT), 0x0000FF); // red as BGR
    // CSS names and colours are single words.
    e.SetText(QStringLiteral("a { color: #ff0000; margin-top: 1px }"));
    // Position 14 is inside the digits, yet the word starts at 11, on the "#". Position 27 is the
    // "t" after the hyphen, yet the word runs from 20 to 30: both signs count as word characters.
    EXPECT_EQ(e.Call(Sci::SCI_WORDSTARTPOSITION, 14, 1), 11); // "#ff0000"
    EXPECT_EQ(e.Call(Sci::SCI_WORDENDPOSITION, 14, 1), 18);
    EXPECT_EQ(e.Call(Sci::SCI_WORDSTARTPOSITION, 27, 1), 20); // "margin-top"
    EXPECT_EQ(e.Call(Sci::SCI_WORDENDPOSITION, 27, 1), 30);
}

TEST(CodeEditorSetup, RedoIsControlShiftZNotControlY)
{
    TfraCssEditor frame(nullptr, nullptr, QString());
    TzoCodeEditor& e = *frame.Editor();
    e.SetText(QStringLiteral("a"));
    // Clearing the history leaves the insertion of "b" as the one step to undo and redo.
    e.EmptyUndoBuffer();
    e.ReplaceSel(QStringLiteral("b"));
    e.Undo();
    ASSERT_EQ(e.GetText(), "a");
    // The undone step is still there to redo, so a control that took Ctrl+Y as redo would show
    // "ba" here.
    Key(e, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(e.GetText(), "a");
    Key(e, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(e.GetText(), "ba");
}

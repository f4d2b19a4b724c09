/*
 * Checks the code editor's accessibility object through Qt's own accessibility interfaces, as a
 * screen reader would use it. Offsets on that side count code points, while the editor's positions
 * count UTF-8 bytes, so the tests go back and forth between the two over a text of mixed character
 * widths. The last test covers which edit notices are let through while accessibility is active, a
 * process-wide switch that it has to turn off again.
 */
#include "editors/ZoCodeEditorAccessible.h"

#include "editors/ZoCodeEditor.h"

#include <QAccessible>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

QString U(const char* aUtf8)
{
    return QString::fromUtf8(aUtf8);
}

// Characters of 1, 2, 3, 4, 1, 1, 4, 1, 3 and 1 bytes: every offset past the first differs
// from its byte position.
const char* const MixedText = "aé€😀b\n😀x€y";

class ZoCodeEditorAccessibleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FEditor.resize(400, 200);
        FEditor.SetText(U(MixedText));
    }

    // Qt creates the interface on the first query, caches it and owns it, so callers neither
    // delete it nor keep it beyond the editor.
    QAccessibleInterface* Accessible() { return QAccessible::queryAccessibleInterface(&FEditor); }
    QAccessibleTextInterface* Text() { return Accessible()->textInterface(); }

    TzoCodeEditor FEditor;
};

} // namespace

// The component's own object counts the characters from the start of the text on every
// edit and repaint.
TEST_F(ZoCodeEditorAccessibleTest, TheEditorAnswersWithItsOwnObject)
{
    QAccessibleInterface* accessible = Accessible();
    ASSERT_NE(dynamic_cast<TzoCodeEditorAccessible*>(accessible), nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_NE(accessible->textInterface(), nullptr);
    EXPECT_NE(accessible->editableTextInterface(), nullptr);
    EXPECT_TRUE(accessible->state().multiLine);
    EXPECT_TRUE(accessible->state().editable);
    EXPECT_EQ(accessible->text(QAccessible::Value), U(MixedText));
    // The interface pointer was fetched before this change, so the state must be worked out at
    // each call and not kept from the first one.
    FEditor.SetReadOnly(true);
    EXPECT_TRUE(accessible->state().readOnly);
    EXPECT_FALSE(accessible->state().editable);
}

TEST_F(ZoCodeEditorAccessibleTest, TextCaretAndSelectionCountCodePoints)
{
    QAccessibleTextInterface* text = Text();
    EXPECT_EQ(text->characterCount(), 10);
    struct TCase
    {
        int Start;
        int End;
        const char* Text;
    };
    // Ends are exclusive. Offsets 3 to 7 cross the line break and stand for bytes 6 to 16; an end
    // of 99 stops at the tenth character, and equal ends give an empty string.
    const TCase ranges[] = {{0, 1, "a"},   {1, 4, "é€😀"}, {3, 7, "😀b\n😀"},
                            {8, 10, "€y"}, {9, 99, "y"},  {4, 4, ""}};
    for (const TCase& range : ranges) {
        SCOPED_TRACE(range.Start);
        EXPECT_EQ(text->text(range.Start, range.End), U(range.Text));
    }

    FEditor.GotoPos(10); // the b
    EXPECT_EQ(text->cursorPosition(), 4);
    text->setCursorPosition(7); // the x, 16 bytes in
    EXPECT_EQ(FEditor.GetCurrentPos(), 16);
    EXPECT_EQ(text->selectionCount(), 0);

    // The first argument is the selection's index. Offsets 2 to 6 become bytes 3 to 12, so the
    // line feed at offset 5 is included.
    text->setSelection(0, 2, 6);
    ASSERT_EQ(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 6);
    EXPECT_EQ(FEditor.GetSelText(), U("€😀b\n"));
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
    text->addSelection(6, 9);
    EXPECT_EQ(FEditor.GetSelText(), U("😀x€"));
}

TEST_F(ZoCodeEditorAccessibleTest, CharacterRectanglesAndPointsMeetAtTheSameCharacter)
{
    // Character rectangles come from the laid-out text, so the window must be shown and its
    // pending events handled first.
    FEditor.show();
    QCoreApplication::processEvents();
    QAccessibleTextInterface* text = Text();
    for (int offset : {0, 1, 2, 4, 7, 9}) {
        SCOPED_TRACE(offset);
        const QRect rect = text->characterRect(offset);
        EXPECT_GT(rect.width(), 0);
        EXPECT_GT(rect.height(), 0);
        // The centre of the rectangle is used because a point on its edge could count as the
        // neighbouring character.
        EXPECT_EQ(text->offsetAtPoint(rect.center()), offset);
    }
    // Below the last line there is no character.
    const QRect last = text->characterRect(9);
    EXPECT_EQ(text->offsetAtPoint(last.center() + QPoint(0, 150)), -1);
}

TEST_F(ZoCodeEditorAccessibleTest, EditsByAssistiveTechnologyUseCodePoints)
{
    QAccessibleEditableTextInterface* edit = Accessible()->editableTextInterface();
    ASSERT_NE(edit, nullptr);
    edit->insertText(3, U("x")); // before the emoji
    EXPECT_EQ(FEditor.GetText(), U("aé€x😀b\n😀x€y"));
    // The end offset is exclusive: in "aé€x😀b", 1 to 3 removes é and €, and the x moves to offset
    // 1. The later offsets count in the text each step leaves behind.
    edit->deleteText(1, 3);
    EXPECT_EQ(FEditor.GetText(), U("ax😀b\n😀x€y"));
    edit->replaceText(2, 4, U("€€"));
    EXPECT_EQ(FEditor.GetText(), U("ax€€\n😀x€y"));
    FEditor.SetReadOnly(true);
    // The interface offers no error result here, so a refused insertion shows only as unchanged
    // text.
    edit->insertText(0, U("z"));
    EXPECT_EQ(FEditor.GetText(), U("ax€€\n😀x€y"));
}

// Qt drops accessibility notices while no platform bridge is active, so what a listener
// hears is out of reach here; whether the component is let see the edits, which it tells
// assistive technology about, is not.
TEST_F(ZoCodeEditorAccessibleTest, TheComponentSeesEditsExactlyWhileAssistiveTechnologyListens)
{
    int componentNotices = 0;
    int editorNotices = 0;
    // SCN_MODIFIED also reports styling and other changes, so only the insert and delete bits of
    // the type are counted.
    QObject::connect(&FEditor, &QsciScintillaBase::SCN_MODIFIED, &FEditor,
                     [&](int, int aType, const char*, int, int, int, int, int, int, int) {
                         if (aType & (QsciScintillaBase::SC_MOD_INSERTTEXT |
                                      QsciScintillaBase::SC_MOD_DELETETEXT))
                             ++componentNotices;
                     });
    QObject::connect(&FEditor, &TzoCodeEditor::TextModified, &FEditor,
                     [&](int, int, int) { ++editorNotices; });
    // Each run makes exactly one insertion and one deletion: GotoPos leaves an empty selection, so
    // the first ReplaceSel removes nothing. Later runs meet a changed text in which byte 10 or 6
    // can fall inside a character; the editor moves such positions back to the character's start,
    // and the second selection still is not empty.
    auto typeAndDelete = [this] {
        FEditor.GotoPos(10);
        FEditor.ReplaceSel(U("é"));
        FEditor.SetSel(1, 6);
        FEditor.ReplaceSel(QString());
    };

    // An accessibility client that is already active would make the zero expected below
    // meaningless, so the test stops here in that case.
    ASSERT_FALSE(TzoCodeEditorAccessible::IsListening());
    typeAndDelete();
    EXPECT_EQ(componentNotices, 0);
    EXPECT_EQ(editorNotices, 2);

    QAccessible::setActive(true);
    EXPECT_TRUE(TzoCodeEditorAccessible::IsListening());
    typeAndDelete();
    // Switching off before the third run shows that the gate closes again: the component's count
    // stays at 2 while the editor's own signal goes on to 6.
    QAccessible::setActive(false);
    EXPECT_EQ(componentNotices, 2);
    EXPECT_EQ(editorNotices, 4);

    typeAndDelete();
    EXPECT_EQ(componentNotices, 2);
    EXPECT_EQ(editorNotices, 6);
}

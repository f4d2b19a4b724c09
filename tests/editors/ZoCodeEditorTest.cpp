/*
 * Exercises the code editor on text that mixes characters of one to four UTF-8 bytes with
 * different line ends. Scintilla counts bytes while the methods with Char in their names count
 * code points, so most tests set a text, act in one unit and check in the other, with positions
 * inside a character or past the ends included. The rest cover line-end choice, key bindings,
 * input signals, caret geometry, change notices and the layout cache. Tests of geometry and of
 * scrolling show the widget first, and tests of deferred work run the event loop before they look.
 */
#include "editors/ZoCodeEditor.h"

#include "lang/ZoStrUtils.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TSci = QsciScintillaBase;

static QString U(const char* aUtf8)
{
    return QString::fromUtf8(aUtf8);
}

// Every line has an é, a € and an emoji before its later positions; LF, CRLF and a lone CR
// separate them, and the last line has no line end.
static const char* const MixedText = "aé€😀b\n"
                                     "😀x€y\r\n"
                                     "é\r"
                                     "€😀é end";

class ZoCodeEditorTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so text, key bindings and undo history never
    // pass from one to the next.
    TzoCodeEditor FEditor;

    // Compares both conversions, at every position and a little beyond both ends, with the
    // UTF-8 routines the parsers count by.
    void ExpectConversionsMatchTheParsers()
    {
        // The reference values come from the editor's own text encoded again as UTF-8, so the
        // helper can be called after any edit without being told what the text should be.
        const std::string utf8 = FEditor.GetText().toStdString();
        const int chars = Utf8Length(utf8);
        const int bytes = int(utf8.size());
        // A failed ASSERT leaves only this helper, not the test that called it; the loops below
        // would make no sense with a wrong length.
        ASSERT_EQ(FEditor.GetLength(), bytes);
        EXPECT_EQ(FEditor.GetCharCount(), chars);
        for (int c = -2; c <= chars + 2; ++c)
            EXPECT_EQ(FEditor.CharPosToBytePos(c), int(Utf8CharIndexToByteOffset(utf8, c)))
                << "character " << c;
        // A negative b would turn into a huge std::size_t and count as past the end, so the
        // expected 0 is given directly.
        for (int b = -2; b <= bytes + 2; ++b)
            EXPECT_EQ(FEditor.BytePosToCharPos(b),
                      b < 0 ? 0 : Utf8ByteOffsetToCharIndex(utf8, std::size_t(b)))
                << "byte " << b;
    }
};

TEST_F(ZoCodeEditorTest, ConversionsAgreeWithTheParsersAtEveryPosition)
{
    FEditor.SetText(U(MixedText));
    ExpectConversionsMatchTheParsers();
}

TEST_F(ZoCodeEditorTest, ConversionsFollowEdits)
{
    FEditor.SetText(U(MixedText));
    // Inserting at the very start shifts all later positions and adds a line, so any count
    // remembered for the old text would now be wrong.
    FEditor.GotoPos(0);
    FEditor.ReplaceSel(U("😀\r\né"));
    ExpectConversionsMatchTheParsers();

    // Characters 5 to 9 are now é€😀b, bytes 9 to 19. Removing them changes the byte length by 10
    // but the character count by only 4.
    FEditor.SetSel(FEditor.CharPosToBytePos(5), FEditor.CharPosToBytePos(9));
    FEditor.ReplaceSel(QString());
    ExpectConversionsMatchTheParsers();

    // Undo changes the text without going through ReplaceSel, and the conversions have to follow
    // it all the same.
    FEditor.Undo();
    ExpectConversionsMatchTheParsers();
    FEditor.SetText(QString());
    ExpectConversionsMatchTheParsers();
}

TEST_F(ZoCodeEditorTest, ConversionsOfTheThreeCharacterExample)
{
    FEditor.SetText(U("aé€")); // 1, 2 and 3 bytes
    EXPECT_EQ(FEditor.CharPosToBytePos(2), 3);
    EXPECT_EQ(FEditor.BytePosToCharPos(4), 2); // inside the €
    EXPECT_EQ(FEditor.BytePosToCharPos(6), 3);
    EXPECT_EQ(FEditor.CharPosToBytePos(3), 6);

    FEditor.SetText(QString());
    // In an empty text each position clamps to 0, even one well past the end.
    EXPECT_EQ(FEditor.CharPosToBytePos(0), 0);
    EXPECT_EQ(FEditor.BytePosToCharPos(0), 0);
    EXPECT_EQ(FEditor.CharPosToBytePos(5), 0);
}

TEST_F(ZoCodeEditorTest, BytePositionsReachScintillaOnlyAtCharacterStarts)
{
    FEditor.SetText(U("aé€😀b")); // bytes: a 0, é 1-2, € 3-5, 😀 6-9, b 10
    struct TCase
    {
        int Pos;
        int Snapped;
    };
    // Positions inside a character go back to its first byte: 7 and 9 both lie in the emoji and
    // give 6. Positions outside the text go to the nearer end, 0 or 11.
    const TCase cases[] = {{-5, 0}, {0, 0}, {2, 1},   {4, 3},   {5, 3},
                           {7, 6},  {9, 6}, {10, 10}, {11, 11}, {99, 11}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Pos);
        EXPECT_EQ(FEditor.SnapToCharStart(c.Pos), c.Snapped);
        FEditor.GotoPos(c.Pos);
        EXPECT_EQ(FEditor.GetCurrentPos(), c.Snapped);
        // SetSel takes the anchor first and the caret second, so this call tests the odd position
        // as the anchor and the next one tests it as the caret.
        FEditor.SetSel(c.Pos, 10);
        EXPECT_EQ(FEditor.GetAnchor(), c.Snapped);
        FEditor.SetSel(0, c.Pos);
        EXPECT_EQ(FEditor.GetCurrentPos(), c.Snapped);
        FEditor.SetAnchor(c.Pos);
        EXPECT_EQ(FEditor.GetAnchor(), c.Snapped);
        FEditor.SetCurrentPos(c.Pos);
        EXPECT_EQ(FEditor.GetCurrentPos(), c.Snapped);
    }
    // A range cut through the middle of characters still yields whole ones.
    EXPECT_EQ(FEditor.GetTextRange(2, 8), U("é€"));
    // The ends may come in either order: 8 snaps to 6 and 2 to 1, so bytes 1 to 6 are returned
    // both ways.
    EXPECT_EQ(FEditor.GetTextRange(8, 2), U("é€"));
}

TEST_F(ZoCodeEditorTest, SelectionAndCaretInCharacterPositions)
{
    FEditor.SetText(U(MixedText));
    const int chars = FEditor.GetCharCount();

    // Characters 1 to 4 take 2, 3 and 4 bytes, so the caret lands at byte 10.
    FEditor.SetSel_CharPos(1, 4, true); // é € 😀
    EXPECT_EQ(FEditor.GetAnchor(), 1);
    EXPECT_EQ(FEditor.GetCurrentPos(), 10);
    EXPECT_EQ(FEditor.GetSelText(), U("é€😀"));
    EXPECT_EQ(FEditor.GetSelectionStart_Char(), 1);
    EXPECT_EQ(FEditor.GetSelectionEnd_Char(), 4);
    // Five characters are asked for but only one stands before the selection, so the answer is cut
    // short and not padded.
    EXPECT_EQ(FEditor.GetTextBeforeSelection_Char(5), U("a"));
    EXPECT_EQ(FEditor.GetTextAfterSelection_Char(3), U("b\n😀"));

    // Backwards: the caret before the anchor.
    FEditor.SetSel_CharPos(4, 1, false);
    // The caret is the second argument wherever it lies, while the selection's start is always the
    // smaller end.
    EXPECT_EQ(FEditor.GetCurrentPos_Char(), 1);
    EXPECT_EQ(FEditor.GetSelectionStart_Char(), 1);

    // Up to the very end, and the caret there counts every character.
    FEditor.SetSel_CharPos(chars - 3, chars, false);
    EXPECT_EQ(FEditor.GetSelText(), U("end"));
    EXPECT_EQ(FEditor.GetCurrentPos_Char(), chars);
    EXPECT_EQ(FEditor.GetTextAfterSelection_Char(4), QString());
    // An end past the text is clamped to its length, which selects everything.
    FEditor.SetSel_CharPos(0, chars + 10, false);
    EXPECT_EQ(FEditor.GetSelText(), U(MixedText));

    FEditor.Goto_CharPos(8); // the € of line 1
    EXPECT_TRUE(FEditor.GetSelectionEmpty());
    EXPECT_EQ(FEditor.GetCurrentPos_Char(), 8);
    EXPECT_EQ(FEditor.GetCurrentLineNo(), 1);

    FEditor.SetSel_CharPos(2, 2, false);
    // Only the caret moves; the anchor stays at 2, which turns the empty selection into one from 2
    // to 6.
    FEditor.SetCurrentPos_Char(6);
    EXPECT_EQ(FEditor.GetSelectionStart_Char(), 2);
    EXPECT_EQ(FEditor.GetSelectionEnd_Char(), 6);
    EXPECT_EQ(FEditor.GetTextRange_CharPos(2, 6), U("€😀b\n"));
    EXPECT_EQ(FEditor.GetTextRange_CharPos(6, 2), U("€😀b\n"));
}

TEST_F(ZoCodeEditorTest, LinesOfCharacterPositions)
{
    FEditor.SetText(U(MixedText));
    // Characters: line 0 "aé€😀b\n" 0-5, line 1 "😀x€y\r\n" 6-11, line 2 "é\r" 12-13,
    // line 3 from 14.
    struct TCase
    {
        int Char;
        int Line;
    };
    const TCase cases[] = {{0, 0},  {4, 0},  {5, 0},  {6, 1},  {10, 1},
                           {11, 1}, {12, 2}, {13, 2}, {14, 3}, {99, 3}};
    for (const TCase& c : cases)
        EXPECT_EQ(FEditor.LineFromCharPosition(c.Char), c.Line) << "character " << c.Char;

    struct TStartCase
    {
        int Char;
        bool AtLineStart;
    };
    // 12 follows a CRLF, 14 follows a lone CR and 0 has nothing before it; each counts as a line
    // start.
    const TStartCase starts[] = {{0, true},  {1, false}, {6, true},  {7, false},
                                 {12, true}, {14, true}, {15, false}};
    for (const TStartCase& c : starts) {
        FEditor.Goto_CharPos(c.Char);
        EXPECT_EQ(FEditor.IsCurrPosAtLineStart(), c.AtLineStart) << "character " << c.Char;
    }
}

TEST_F(ZoCodeEditorTest, WholeLineSelections)
{
    FEditor.SetText(U(MixedText));
    FEditor.SetSel_CharPos(2, 8, false); // from line 0 into line 1
    // The selection grows to the start of its first line and the end of its last line's text. The
    // CRLF after the y stays out, unlike in SelectCurrentLine below, which takes the line end too.
    FEditor.ExtendSelectionToFullLine();
    EXPECT_EQ(FEditor.GetSelText(), U("aé€😀b\n😀x€y"));
    EXPECT_EQ(FEditor.GetCurrentPos(), 0); // the caret goes to the start

    FEditor.Goto_CharPos(9);
    FEditor.SelectCurrentLine();
    EXPECT_EQ(FEditor.GetSelText(), U("😀x€y\r\n"));
}

TEST_F(ZoCodeEditorTest, TextKeepsNulsALeadingMarkCharacterAndLineEnds)
{
    // The leading U+FEFF could be dropped as a byte order mark, and the NUL would cut short
    // anything read as a C string; both have to survive the way in and out.
    const QString text = QChar(0xFEFF) + U("é\r\n") + QChar(0) + U("€\n😀");
    FEditor.SetText(text);
    EXPECT_EQ(FEditor.GetText(), text);
    EXPECT_EQ(FEditor.GetTextBytes(), text.toUtf8());
    EXPECT_EQ(FEditor.GetLineCount(), 3);
    EXPECT_EQ(FEditor.GetLine(1), QChar(0) + U("€\n"));
    EXPECT_EQ(FEditor.GetLine(2), U("😀"));
    EXPECT_EQ(FEditor.GetLine(3), QString());
    // U+FEFF takes three bytes, so byte 3 is the first byte of é. It must come back as 0xC3 and
    // not as a negative char.
    EXPECT_EQ(FEditor.GetCharAt(3), 0xC3);

    // Only the text before the line end is replaced: the CRLF stays, while the leading mark
    // character goes with the old text.
    FEditor.ReplaceLineText(0, U("€é"));
    EXPECT_EQ(FEditor.GetText(), U("€é\r\n") + QChar(0) + U("€\n😀"));
    // One undoable step.
    FEditor.Undo();
    EXPECT_EQ(FEditor.GetText(), text);
}

TEST_F(ZoCodeEditorTest, TheTextsBytesAreCopiedWhereverTheLastEditLeftScintillasGap)
{
    const QString text = U(MixedText);
    FEditor.SetText(text);
    struct TCase
    {
        int Position; // where the edit goes, in bytes
        const char* Insert;
    };
    // At the start, inside the text (after the emoji of line 1), at the end.
    const TCase cases[] = {{0, "é"}, {12, "€x"}, {-1, "😀"}};
    // The same edits are made to a plain byte array, which gives the expected text without asking
    // the editor.
    QByteArray expected = text.toUtf8();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Insert);
        // The end is looked up at each case because the insertions before it have made the text
        // longer.
        const int at = c.Position < 0 ? FEditor.GetLength() : c.Position;
        FEditor.GotoPos(at);
        FEditor.ReplaceSel(U(c.Insert));
        expected.insert(at, c.Insert);
        // Scintilla keeps its text in two pieces around a gap that sits where the last edit was.
        // The position is noted here so that the read in between can be shown to leave it alone.
        const long gap = FEditor.Call(TSci::SCI_GETGAPPOSITION);
        EXPECT_EQ(FEditor.GetTextBytes(), expected);
        // Moving the gap is a copy of the text after it, twice a keystroke.
        EXPECT_EQ(FEditor.Call(TSci::SCI_GETGAPPOSITION), gap);
    }
    FEditor.SetText(QString());
    EXPECT_EQ(FEditor.GetTextBytes(), QByteArray());
}

TEST_F(ZoCodeEditorTest, InsertedLineBreaksUseTheDominantLineEnd)
{
    struct TCase
    {
        const char* Text;
        int Mode;
        const char* Break;
    };
    // The most frequent line end wins. In the fourth text CRLF and LF occur once each and CRLF is
    // chosen; the last text has no line end and gets LF.
    const TCase cases[] = {
        {"é\r\n€\r\n😀\n", TSci::SC_EOL_CRLF, "\r\n"},
        {"é\n€\n😀\r\n", TSci::SC_EOL_LF, "\n"},
        {"é\r€\r😀\n", TSci::SC_EOL_CR, "\r"},
        {"é\r\n€\n", TSci::SC_EOL_CRLF, "\r\n"}, // a tie
        {"é€😀", TSci::SC_EOL_LF, "\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        FEditor.SetText(U(c.Text));
        EXPECT_EQ(FEditor.UseDominantLineEnd(), c.Mode);
        FEditor.GotoPos(FEditor.CharPosToBytePos(1));
        FEditor.Call(TSci::SCI_NEWLINE);
        // The length of the expected break sets the range, so a CRLF is read back as two
        // characters and a lone CR or LF as one.
        EXPECT_EQ(FEditor.GetTextRange_CharPos(1, 1 + int(qstrlen(c.Break))), U(c.Break));
    }
}

// The events carry no text, so a press can act only as a command and cannot type a character.
static void SendKey(QWidget& aTarget, int aKey, Qt::KeyboardModifiers aModifiers)
{
    QKeyEvent press(QEvent::KeyPress, aKey, aModifiers);
    QCoreApplication::sendEvent(&aTarget, &press);
    QKeyEvent release(QEvent::KeyRelease, aKey, aModifiers);
    QCoreApplication::sendEvent(&aTarget, &release);
}

TEST_F(ZoCodeEditorTest, KeyBindingsNameKeysByTheirUpperCaseCharacter)
{
    struct TCase
    {
        Qt::KeyboardModifiers Shift;
        int Modifiers;
    };
    // Scintilla packs the modifiers into the bits above the key code: Shift is 1, Ctrl 2 and Alt
    // 4, so all three together make 7 shifted by 16. Ctrl+Q is then 0x51 + 0x20000 = 0x20051,
    // whichever case the character is given in.
    const TCase cases[] = {
        {Qt::NoModifier, 0},
        {Qt::ShiftModifier, 1 << 16},
        {Qt::ControlModifier, 2 << 16},
        {Qt::AltModifier, 4 << 16},
        {Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, 7 << 16},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TzoCodeEditor::ShiftStateToScintillaModifiers(c.Shift), c.Modifiers);
        EXPECT_EQ(TzoCodeEditor::KeyShortcutToSciShortcut(u'q', c.Shift), 'Q' + c.Modifiers);
        EXPECT_EQ(TzoCodeEditor::KeyShortcutToSciShortcut(u'Q', c.Shift), 'Q' + c.Modifiers);
    }

    // Bound through its lower-case character, the key works as Ctrl+Q.
    FEditor.SetText(U("é€abc"));
    FEditor.MyAssignCmdKey(u'q', Qt::ControlModifier, TSci::SCI_UPPERCASE);
    // SCI_UPPERCASE works on the selection, so without one the key would leave the text unchanged
    // even when it is bound.
    FEditor.SelectAll();
    SendKey(FEditor, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(FEditor.GetText(), U("é€ABC")); // Scintilla folds only ASCII letters here

    FEditor.SetText(U("é€abc"));
    // The binding was made with a lower-case q and is cleared with the upper-case one; both have
    // to reach the same entry.
    FEditor.MyClearCmdKey(u'Q', Qt::ControlModifier);
    FEditor.SelectAll();
    SendKey(FEditor, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(FEditor.GetText(), U("é€abc"));
}

TEST_F(ZoCodeEditorTest, KeyDownHandlersCanKeepKeysFromTheText)
{
    FEditor.SetText(U("é€😀"));
    FEditor.GotoPos(FEditor.GetLength());
    int seen = 0;
    // aHandled is a reference that the editor reads after the handler returns, so the slot has to
    // run directly within the event. X is marked as handled and stays out of the text, while y
    // goes on to the editor; both are counted.
    QObject::connect(&FEditor, &TzoScintilla::KeyDown, [&](QKeyEvent* aEvent, bool& aHandled) {
        ++seen;
        aHandled = aEvent->key() == Qt::Key_X;
    });
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(&FEditor, &x);
    QKeyEvent y(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
    QCoreApplication::sendEvent(&FEditor, &y);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(FEditor.GetText(), U("é€😀y"));
}

TEST_F(ZoCodeEditorTest, CaretGeometry)
{
    FEditor.resize(400, 300);
    // Caret points come from the layout, which needs a widget with a size that has been shown.
    FEditor.show();
    FEditor.SetText(U("é€😀\n€😀é\n"));
    FEditor.Goto_CharPos(6);
    const QPoint top = FEditor.GetCurrentPoint_LineTop(false);
    const QPoint bottom = FEditor.GetCurrentPoint_LineBottom(false);
    EXPECT_GT(FEditor.GetCurrentLinePixelHeight(), 0);
    // Both points share the same x, so their difference is purely vertical and is exactly one line
    // height.
    EXPECT_EQ(bottom - top, QPoint(0, FEditor.GetCurrentLinePixelHeight()));
    FEditor.Goto_CharPos(1); // the line above
    EXPECT_EQ(FEditor.GetCurrentPoint_LineTop(false).y() + FEditor.GetCurrentLinePixelHeight(),
              top.y());
    // The flag chooses between viewport and screen coordinates; the viewport, not the editor
    // widget, is the origin to map from.
    EXPECT_EQ(FEditor.GetCurrentPoint_LineTop(true),
              FEditor.viewport()->mapToGlobal(FEditor.GetCurrentPoint_LineTop(false)));

    // Each margin gets a different width, so one that is left out or counted twice changes the sum
    // of 25.
    for (int margin = 0; margin <= 4; ++margin)
        FEditor.SetMarginWidthN(margin, 3 + margin);
    EXPECT_EQ(FEditor.GetMarginsTotalWidth(), 3 + 4 + 5 + 6 + 7);
}

TEST_F(ZoCodeEditorTest, InputEventsReachTheFramesFirst)
{
    FEditor.resize(400, 200);
    FEditor.show();
    QStringList lines;
    // The text must be much taller than the 200 pixel window, or a wheel turn would have nothing
    // to scroll.
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("é€😀 line %1").arg(i);
    FEditor.SetText(lines.join(u'\n'));

    bool keepWheel = true;
    int wheels = 0;
    // keepWheel is captured by reference, so changing it later switches the handler from keeping
    // the wheel to passing it on without a new connection.
    QObject::connect(&FEditor, &TzoScintilla::MouseWheel, [&](QWheelEvent*, bool& aHandled) {
        ++wheels;
        aHandled = keepWheel;
    });
    const auto sendWheel = [&] {
        // Wheel events go to the viewport, the widget that receives them from the system; an angle
        // of -120 is one notch downwards.
        const QPointF inside(50, 50);
        QWheelEvent wheel(inside, FEditor.viewport()->mapToGlobal(inside), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(FEditor.viewport(), &wheel);
    };
    sendWheel();
    EXPECT_EQ(wheels, 1);
    EXPECT_EQ(FEditor.GetFirstVisibleLine(), 0);
    keepWheel = false;
    sendWheel();
    EXPECT_EQ(wheels, 2);
    EXPECT_GT(FEditor.GetFirstVisibleLine(), 0);

    int resizes = 0;
    QObject::connect(&FEditor, &TzoScintilla::Resized, [&] { ++resizes; });
    FEditor.resize(300, 150);
    QCoreApplication::processEvents();
    // More than one resize can be delivered, for instance a late one from showing the window, so
    // only the lower bound is fixed.
    EXPECT_GE(resizes, 1);

    FEditor.SetFocus(true);
    EXPECT_TRUE(FEditor.GetSciFocus());
    FEditor.SetFocus(false);
    EXPECT_FALSE(FEditor.GetSciFocus());
}

// Scintilla answers with an empty name here, and still writes its terminating NUL.
TEST_F(ZoCodeEditorTest, EmptyStringAnswersReadBackEmpty)
{
    EXPECT_EQ(FEditor.StyleGetFont(TSci::STYLE_DEFAULT + 10), QString());
    EXPECT_EQ(FEditor.GetProperty(QStringLiteral("no.such.property")), QString());
    // A name that was set must read back whole, which shows that the empty answers above do not
    // come from a getter that returns nothing at all.
    FEditor.StyleSetFont(5, QStringLiteral("Mono"));
    EXPECT_EQ(FEditor.StyleGetFont(5), QStringLiteral("Mono"));
}

TEST_F(ZoCodeEditorTest, InsertsAndDeletesAreAnnouncedAsTheyBeginAndOnlyThere)
{
    FEditor.SetText(U("aé€😀b"));
    // Filling the text is itself an undoable edit. Clearing the history leaves only the edits made
    // below for Undo and Redo.
    FEditor.EmptyUndoBuffer();
    struct TNotice
    {
        int Type;
        int Position;
        int Length;
        // The editor's text as the handler sees it; this is what shows that the signal comes
        // before the change and not after it.
        QString TextAtTheTime;
    };
    std::vector<TNotice> notices;
    QObject::connect(&FEditor, &TzoCodeEditor::TextModified, &FEditor,
                     [&](int aType, int aPosition, int aLength) {
                         notices.push_back({aType, aPosition, aLength, FEditor.GetText()});
                     });
    // The component's own notices of the change itself would have it count every
    // character before the change, while no assistive technology listens.
    int componentNotices = 0;
    QObject::connect(&FEditor, &QsciScintillaBase::SCN_MODIFIED, &FEditor,
                     [&](int, int aType, const char*, int, int, int, int, int, int, int) {
                         if (aType & (TSci::SC_MOD_INSERTTEXT | TSci::SC_MOD_DELETETEXT))
                             ++componentNotices;
                     });

    // The text goes from aé€😀b to aé€é😀b, then to €é😀b once bytes 0 to 3 are removed. Undo brings
    // those three bytes back and Redo removes them again.
    FEditor.GotoPos(6); // before the emoji
    FEditor.ReplaceSel(U("é"));
    FEditor.SetSel(0, 3); // a and é
    FEditor.ReplaceSel(QString());
    FEditor.Undo();
    FEditor.Redo();

    const int user = TSci::SC_PERFORMED_USER;
    const int insert = TSci::SC_MOD_INSERTTEXT;
    const int remove = TSci::SC_MOD_DELETETEXT;
    // Lengths are in bytes, so é counts 2 and aé counts 3. Undoing a deletion is reported as an
    // insertion with the undo flag, and each stored text is the one before that step.
    const std::vector<TNotice> expected = {
        {insert | user, 6, 2, U("aé€😀b")},
        {remove | user, 0, 3, U("aé€é😀b")},
        {insert | TSci::SC_PERFORMED_UNDO, 0, 3, U("€é😀b")},
        {remove | TSci::SC_PERFORMED_REDO, 0, 3, U("aé€é😀b")},
    };
    // A missing or extra notice stops the test here, since the loop indexes both lists by the same
    // count.
    ASSERT_EQ(notices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notices[i].Type, expected[i].Type);
        EXPECT_EQ(notices[i].Position, expected[i].Position);
        EXPECT_EQ(notices[i].Length, expected[i].Length);
        EXPECT_EQ(notices[i].TextAtTheTime, expected[i].TextAtTheTime);
    }
    EXPECT_EQ(componentNotices, 0);
    EXPECT_EQ(FEditor.GetText(), U("€é😀b"));
}

TEST_F(ZoCodeEditorTest, LongTextsKeepOnlyThePagesLineLayouts)
{
    // One line fewer is repeated because the closing "end" is a line of its own, so the text has
    // exactly aCount lines.
    auto linesOf = [](int aCount) { return U("é€😀 line\n").repeated(aCount - 1) + U("end"); };
    // The cache mode is changed from the event loop and not within the edit, so pending events
    // have to run before it is read.
    auto cacheAfterTheTurn = [this] {
        QCoreApplication::processEvents();
        return int(FEditor.Call(TSci::SCI_GETLAYOUTCACHE));
    };
    const int limit = TzoCodeEditor::WholeTextLayoutLineLimit;
    EXPECT_EQ(cacheAfterTheTurn(), TSci::SC_CACHE_DOCUMENT);
    FEditor.SetText(linesOf(limit));
    EXPECT_EQ(cacheAfterTheTurn(), TSci::SC_CACHE_DOCUMENT);
    FEditor.GotoPos(0);
    // The text has exactly the limit's number of lines, which still keeps the whole document's
    // layouts; this one line feed takes it over.
    FEditor.ReplaceSel(U("\n"));
    EXPECT_EQ(cacheAfterTheTurn(), TSci::SC_CACHE_PAGE);
    // Not back and forth about the limit.
    FEditor.Undo();
    EXPECT_EQ(cacheAfterTheTurn(), TSci::SC_CACHE_PAGE);
    // Being back at the limit was not enough to return to the larger cache, but half the limit is.
    // The gap between the two keeps edits near the limit from switching the mode each time.
    FEditor.SetText(linesOf(limit / 2));
    EXPECT_EQ(cacheAfterTheTurn(), TSci::SC_CACHE_DOCUMENT);
}

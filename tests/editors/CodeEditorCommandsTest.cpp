/*
 * Checks the editing commands on a bare editor and, through a frame with a scripted go-to-line
 * box, the frame's own commands and its handling of keys, wheel, docking and bus events. Most text
 * cases are pairs of marked strings: Load turns the first into text and selection, the command
 * runs, and Marked turns the editor's state back into a string to compare with the second. Offsets
 * are UTF-8 bytes throughout that round trip, which is why the cases are full of characters of
 * two, three and four bytes. The focus and caret position tests need a shown frame and a running
 * event loop, since their effects arrive on later turns.
 */
#include "editors/CodeEditorCommands.h"

#include "editors/BaseEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "foundation/VaAppEvents.h"
#include "foundation/VaEventBus.h"
#include "support/EventLoopTestHelpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace Cmd = CodeEditorCommands;

namespace {

QString U(const char* aUtf8)
{
    return QString::fromUtf8(aUtf8);
}

// The text with "|" for the caret, or "[" and "]" around a selection made forward: how each
// case below states where it starts and where it must end.
struct TMarked
{
    QString Text;
    // Offsets into the UTF-8 form of Text, not QString indexes: after "é" the offset is 2,
    // although Text holds one QChar.
    int Anchor = 0; // bytes
    int Caret = 0;
};

// Copies the bytes and drops the markers, noting the output length at each one as its position:
// "a[é€]b" gives the text "aé€b", anchor 1 and caret 6. Comparing single bytes is sound because an
// ASCII marker never occurs inside a multi-byte UTF-8 character. Without a marker both positions
// stay 0, and a case cannot have a literal bar or square bracket in its text.
TMarked Parse(const QString& aMarked)
{
    TMarked result;
    QByteArray bytes;
    const QByteArray utf8 = aMarked.toUtf8();
    for (char c : utf8) {
        if (c == '|') {
            result.Anchor = result.Caret = int(bytes.size());
        } else if (c == '[') {
            result.Anchor = int(bytes.size());
        } else if (c == ']') {
            result.Caret = int(bytes.size());
        } else
            bytes.append(c);
    }
    result.Text = QString::fromUtf8(bytes);
    return result;
}

// The order matters: the dominant line end can only be found once the text is in, and the
// selection has to refer to the new text.
void Load(TzoCodeEditor& aEditor, const QString& aMarked)
{
    const TMarked m = Parse(aMarked);
    aEditor.SetText(m.Text);
    aEditor.UseDominantLineEnd();
    aEditor.SetSel(m.Anchor, m.Caret);
}

// The reverse of Parse, except for the " (backward)" suffix. Parse would read that as text, so it
// belongs only in expected strings.
QString Marked(const TzoCodeEditor& aEditor)
{
    QByteArray bytes = aEditor.GetTextBytes();
    const int anchor = aEditor.GetAnchor();
    const int caret = aEditor.GetCurrentPos();
    if (anchor == caret)
        return QString::fromUtf8(bytes.insert(caret, '|'));
    // As below, the marker at the higher offset goes in first, so that the lower offset is still
    // right for the second insertion.
    if (anchor > caret)
        return QString::fromUtf8(bytes.insert(anchor, ']').insert(caret, '[')) + U(" (backward)");
    // With anchor 1 and caret 6 the closing marker is inserted at 6 and then the opening one at 1;
    // the other way round the closing one would land a byte too early.
    return QString::fromUtf8(bytes.insert(caret, ']').insert(anchor, '['));
}

using TCommand = std::function<void(TzoCodeEditor&)>;

struct TCommandCase
{
    const char* Name;
    const char* Before;
    TCommand Run;
    const char* After;
};

// Every case gets an editor of its own, so no text, selection or line end carries over from the
// case before.
void RunCases(const std::vector<TCommandCase>& aCases)
{
    for (const TCommandCase& c : aCases) {
        SCOPED_TRACE(c.Name);
        TzoCodeEditor editor;
        Load(editor, U(c.Before));
        c.Run(editor);
        EXPECT_EQ(Marked(editor), U(c.After));
    }
}

} // namespace

TEST(CodeEditorCommandsTest, SelectLineSnapsByteOffsetsToCharacterBoundaries)
{
    // Line 1 holds é (bytes 0-1), € (2-4), an emoji (5-8), then x (9).
    const auto select = [](int aByte, int aLen) {
        // Captures by value, because the command runs from RunCases after this call's parameters
        // are gone.
        return [=](TzoCodeEditor& aEditor) { Cmd::SelectLine(aEditor, 1, aByte, aLen, false); };
    };
    // A start inside a character moves back to its first byte and an end moves on past its last.
    // Byte 3 with length 4 covers 3 to 7 and becomes 2 to 9, which is the euro sign and the emoji.
    // A length of 0 stays a plain caret, moved back in the same way.
    RunCases({
        {"at a boundary", "ab\né€😀x|", select(2, 3), "ab\né[€]😀x"},
        {"inside é", "ab\né€😀x|", select(1, 0), "ab\n|é€😀x"},
        {"inside €, length ending inside the emoji", "ab\né€😀x|", select(3, 4), "ab\né[€😀]x"},
        {"inside the emoji", "ab\né€😀x|", select(7, 1), "ab\né€[😀]x"},
        {"past the line's end stays on the line", "ab\n|\ncd", select(1, 0), "ab\n|\ncd"},
        {"past the line's end, CRLF", "|ab\r\ncd",
         [](TzoCodeEditor& aEditor) { Cmd::SelectLine(aEditor, 0, 9, 0, false); }, "ab|\r\ncd"},
    });
}

TEST(CodeEditorCommandsTest, SelectLineTwiceAnswersFalseAndKeepsTheSelection)
{
    TzoCodeEditor editor;
    Load(editor, U("one\ntwo|"));
    EXPECT_TRUE(Cmd::SelectLine(editor, 0, 1, 2, false));
    EXPECT_EQ(Marked(editor), U("o[ne]\ntwo"));
    // The selection from 1 to 3 collapses to a caret at 1. The repeated request must answer false
    // and must not select the two letters again.
    editor.SetCurrentPos(1); // the anchor stays where SelectLine put it
    EXPECT_FALSE(Cmd::SelectLine(editor, 0, 1, 2, false));
    EXPECT_EQ(Marked(editor), U("o|ne\ntwo"));
}

TEST(CodeEditorCommandsTest, EditingCommands)
{
    using namespace std::placeholders;
    const auto commentSlashStar = [](TzoCodeEditor& e) {
        // Hands out the same delimiters whatever the first argument is, so these cases do not
        // depend on a language.
        Cmd::CommentSelectedLines(e, [](const QString&, QString& aStart, QString& aEnd) {
            aStart = U("/*");
            aEnd = U("*/");
            return true;
        });
    };
    RunCases({
        // ReplaceLine writes the file's dominant line end.
        {"replace a middle line, CRLF", "|a\r\nb\r\nc",
         [](auto& e) { Cmd::ReplaceLine(e, 1, U("Xé")); }, "|a\r\nXé\r\nc"},
        {"replace, CRLF dominant in mixed ends", "|a\nb\r\nc\r\n",
         [](auto& e) { Cmd::ReplaceLine(e, 0, U("X")); }, "|X\r\nb\r\nc\r\n"},
        {"replace, LF", "|a\nb\n", [](auto& e) { Cmd::ReplaceLine(e, 0, U("X")); }, "|X\nb\n"},
        {"replace the last line adds no line end", "|a\r\nb",
         [](auto& e) { Cmd::ReplaceLine(e, 1, U("X")); }, "|a\r\nX"},
        {"replace past the end does nothing", "|a\r\nb",
         [](auto& e) { Cmd::ReplaceLine(e, 2, U("X")); }, "|a\r\nb"},

        {"surround, empty selection not allowed", "a|b",
         [](auto& e) { Cmd::SurroundSelectionWith(e, U("<b>"), U("</b>"), false); }, "a|b"},
        {"surround, empty selection allowed", "a|b",
         [](auto& e) { Cmd::SurroundSelectionWith(e, U("<b>"), U("</b>"), true); }, "a<b>|</b>b"},
        {"surround a selection", "a[é€]b",
         [](auto& e) { Cmd::SurroundSelectionWith(e, U("«"), U("»"), false); }, "a«[é€]»b"},
        {"remove surroundings ignoring case", "x<B>[😀é]</b>y",
         [](auto& e) { Cmd::RemoveSurroundings(e, U("<b>"), U("</B>"), false); }, "x[😀é]y"},
        {"remove surroundings, case differs", "x<B>[é]</B>y",
         [](auto& e) { Cmd::RemoveSurroundings(e, U("<b>"), U("</b>"), true); }, "x<B>[é]</B>y"},
        {"replace selected text keeping it selected", "a[b]c",
         [](auto& e) { Cmd::ReplaceSelectedText(e, U("€€"), true); }, "a[€€]c"},
        {"replace selected text", "a[b]c",
         [](auto& e) { Cmd::ReplaceSelectedText(e, U("€"), false); }, "a€|c"},
        {"select the word at the caret", "one tw|o three",
         [](auto& e) { Cmd::SelectWordAtCursor(e); }, "one [two] three"},
        {"duplicate a selection keeps it", "[ab]c", [](auto& e) { Cmd::DuplicateSelection(e); },
         "[ab]abc"},

        {"comment lines, CRLF", "x\r\na[b\r\nc]d\r\ny",
         commentSlashStar,
         "x\r\n\r\n[/*\r\nab\r\ncd\r\n*/]\r\n\r\ny"},
        {"uncomment the comment's own lines, CRLF", "x\r\n\r\n/[*\r\nab\r\ncd\r\n*]/\r\n\r\ny",
         commentSlashStar,
         "x\r\n[ab\r\ncd]\r\ny"},
        {"comment a blank line without selection", "x\n  |\ny",
         commentSlashStar,
         "x\n  |\ny"},
    });
}

// The prefix and postfix are compared with the text just outside the selection. The rows with too
// little text on one side must answer false without reading past the ends of the document, and the
// upper case tag matches or not purely by the CaseSensitive flag.
TEST(CodeEditorCommandsTest, IsSelectionSurroundedBy)
{
    struct TCase
    {
        const char* Text;
        const char* Prefix;
        const char* Postfix;
        bool CaseSensitive;
        bool Expected;
    };
    const TCase cases[] = {
        {"<b>[x]</b>", "<b>", "</b>", true, true},
        // At the very start the text before the selection is shorter than the prefix.
        {"[x]</b>", "<b>", "</b>", false, false},
        {"b>[x]</b>", "<b>", "</b>", false, false},
        {"<B>[x]</B>", "<b>", "</b>", false, true},
        {"<B>[x]</B>", "<b>", "</b>", true, false},
        {"«é[😀]€»", "«é", "€»", true, true},
        {"<b>[x]</b", "<b>", "</b>", true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TzoCodeEditor editor;
        Load(editor, U(c.Text));
        EXPECT_EQ(Cmd::IsSelectionSurroundedBy(editor, U(c.Prefix), U(c.Postfix), c.CaseSensitive),
                  c.Expected);
    }
}

// NewLineWithIndent returns the text to insert, and that return value is all these cases compare.
// The indentation counts only as far as the caret has passed it: in the middle of "foo" it is
// given whole, at the line start not at all. A text with no line end of its own gets LF.
TEST(CodeEditorCommandsTest, EnterCopiesTheLineIndentation)
{
    struct TCase
    {
        const char* Text;
        const char* Expected;
    };
    const TCase cases[] = {
        {"  \tfoo|", "\n  \t"},
        {"  \tfo|o", "\n  \t"},
        {"    |", "\n    "},           // a line of blanks gives them again
        {"x\n|  foo", "\n"},           // at the line start nothing
        {"a\r\n b\r\n\té|", "\r\n\t"}, // the file's line end
        {"é€|", "\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TzoCodeEditor editor;
        Load(editor, U(c.Text));
        EXPECT_EQ(Cmd::NewLineWithIndent(editor), U(c.Expected));
    }
}

// The input counts lines from 1 and the answer from 0, for a text of 5 lines. Numbers beyond the
// text are clamped, so 6 and 99999 both give the last index 4, and 0 gives the first line like 1.
// Surrounding blanks are accepted, while signs below zero, fractions, trailing letters and empty
// input give -1.
TEST(CodeEditorCommandsTest, GotoLineInput)
{
    struct TCase
    {
        const char* Input;
        int Expected;
    };
    const TCase cases[] = {
        {"0", 0},   {"1", 0},    {"3", 2},   {" 5 ", 4}, {"6", 4},    {"99999", 4},
        {"-1", -1}, {"abc", -1}, {"2x", -1}, {"", -1},   {"1.5", -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Input);
        EXPECT_EQ(Cmd::ParseGotoLineInput(U(c.Input), 5), c.Expected);
    }
}

namespace {

// Answers the go-to-line box without a user.
class TCommandsFrame final : public TfraBaseEditor
{
public:
    // GotoAnswer is not constructed yet when Answering runs, before the base class. That works
    // because Answering only binds a reference to the frame, and the string is read later, when
    // the box is asked for.
    TCommandsFrame()
        : TfraBaseEditor(nullptr, nullptr, QStringLiteral("Untitled-1.js"), Answering(*this))
    {
    }
    QString GotoAnswer;

private:
    // Static because it runs before the base class is constructed, when no member function may be
    // called on the frame. The callback refers to the frame and must not be used after it is gone.
    static TEditorServices Answering(TCommandsFrame& aFrame)
    {
        TEditorServices services;
        services.Dialogs.InputGotoLine = [&aFrame](const QString&, QString& aValue) {
            // Read at the moment of asking, so a test sets GotoAnswer before each ShowGotoLineDlg;
            // returning true plays the user confirming the box.
            aValue = aFrame.GotoAnswer;
            return true;
        };
        return services;
    }
};

} // namespace

TEST(CodeEditorCommandsTest, FrameCommands)
{
    using TFrameCommand = std::function<void(TCommandsFrame&)>;
    struct TCase
    {
        const char* Name;
        const char* Before;
        TFrameCommand Run;
        const char* After;
    };
    const auto gotoLine = [](const char* aInput) {
        // Copies only the pointer, which stays valid because the inputs are string literals.
        return [=](TCommandsFrame& aFrame) {
            aFrame.GotoAnswer = U(aInput);
            aFrame.ShowGotoLineDlg();
        };
    };
    // SelectText counts whole characters, neither bytes nor QChars: start 2 and length 3 over
    // "aé€😀b" take "é€😀", although the emoji alone is four bytes and two QChars. Backward means
    // that the caret ends at the start of the selection.
    const TCase cases[] = {
        {"delete the word right", "foo |bar baz", [](auto& f) { f.DeleteRightWord(); }, "foo |baz"},
        {"delete the word left", "foo bar| baz", [](auto& f) { f.DeleteLeftWord(); }, "foo | baz"},
        {"delete to the line end", "ab|cd\nef", [](auto& f) { f.DeleteLineToEnd(); }, "ab|\nef"},
        {"delete to the line start", "ab|cd\nef", [](auto& f) { f.DeleteLineToBegining(); },
         "|cd\nef"},
        {"select text backward from 1-based start", "|aé€😀b",
         [](auto& f) { f.SelectText(2, 3, false, true); }, "a[é€😀]b (backward)"},
        {"select text forward", "|aé€😀b", [](auto& f) { f.SelectText(3, 2, false, false); },
         "aé[€😀]b"},
        // The comment made stays selected: the command run again takes it away.
        {"comment with the base delimiters", "a[b]c", [](auto& f) { f.CommentSelectedLines(); },
         "\n[/*\nabc\n*/]\n"},
        {"comment twice gives the lines back", "x\n[ab\né€😀]\ny",
         [](auto& f) {
             // The first call leaves the new comment selected, and the second works on exactly
             // that selection, so nothing may move the caret in between.
             f.CommentSelectedLines();
             f.CommentSelectedLines();
         },
         "x\n[ab\né€😀]\ny"},
        {"comment twice gives the lines back, CRLF", "x\r\na[b\r\nc]d\r\ny",
         [](auto& f) {
             // The first call has already widened the selection to whole lines, so the way back
             // ends with "ab" and "cd" selected completely, not with the original partial
             // selection.
             f.CommentSelectedLines();
             f.CommentSelectedLines();
         },
         "x\r\n[ab\r\ncd]\r\ny"},
        // A selection that ends at a line's start leaves that line out.
        {"a selection ending at a line's start", "x\n[ab\n]cd\ny",
         [](auto& f) { f.CommentSelectedLines(); }, "x\n\n[/*\nab\n*/]\n\ncd\ny"},
        // Lines inside the comment made, with or without its delimiter lines: it goes.
        {"uncomment from its content lines", "x\n\n/*\n[ab\né€😀]\n*/\n\ny",
         [](auto& f) { f.CommentSelectedLines(); }, "x\n[ab\né€😀]\ny"},
        {"uncomment from a caret inside", "x\n\n/*\nab\né€|😀\n*/\n\ny",
         [](auto& f) { f.CommentSelectedLines(); }, "x\n[ab\né€😀]\ny"},
        {"uncomment from the start delimiter and a line", "x\n\n[/*\nab]\ncd\n*/\n\ny",
         [](auto& f) { f.CommentSelectedLines(); }, "x\n[ab\ncd]\ny"},
        {"uncomment from content lines, CRLF", "x\r\n\r\n/*\r\n[ab]\r\n*/\r\n\r\ny",
         [](auto& f) { f.CommentSelectedLines(); }, "x\r\n[ab]\r\ny"},
        {"a line between two comments is in neither", "/*\na\n*/\n[b]\n/*\nc\n*/",
         [](auto& f) { f.CommentSelectedLines(); }, "/*\na\n*/\n\n[/*\nb\n*/]\n\n/*\nc\n*/"},
        // The comment the command made is taken away again, its blank lines too, never nested.
        {"uncomment the comment lines", "x\n\n[/*\nab\né€😀\n*/]\n\ny",
         [](auto& f) { f.CommentSelectedLines(); }, "x\n[ab\né€😀]\ny"},
        {"uncomment with the blank lines selected", "x\n[\n/*\nab\n*/\n]\ny",
         [](auto& f) { f.CommentSelectedLines(); }, "x\n[ab]\ny"},
        {"uncomment a selection of the comment made", "\n[/*\nabc\n*/]\n",
         [](auto& f) { f.CommentSelectedLines(); }, "[abc]"},
        {"a comment on one line is wrapped", "[/* a */]", [](auto& f) { f.CommentSelectedLines(); },
         "\n[/*\n/* a */\n*/]\n"},
        // The caret goes one byte into the line, never into a character.
        {"go to line 0", "a\nb\nc|", gotoLine("0"), "a|\nb\nc"},
        {"go to line 2", "a\nbc\nd|", gotoLine("2"), "a\nb|c\nd"},
        {"go to a line past the end", "|ab\ncd", gotoLine("7"), "ab\nc|d"},
        {"go to a line starting with é", "|ab\néx", gotoLine("2"), "ab\n|éx"},
        {"go to something that is no number", "a\nb|", gotoLine("two"), "a\nb|"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The frame is never shown here, so these commands have to work without the focus.
        TCommandsFrame frame;
        Load(*frame.Editor(), U(c.Before));
        c.Run(frame);
        EXPECT_EQ(Marked(*frame.Editor()), U(c.After));
    }
}

TEST(CodeEditorCommandsTest, FrameAnswersAboutItsFile)
{
    TCommandsFrame frame;
    // The language stays undefined even though the name ends in .js.
    EXPECT_EQ(frame.GetLangType(), ltUndefined);
    EXPECT_EQ(frame.GetFileNameOrUrl(), U("Untitled-1.js"));
    EXPECT_EQ(frame.GetFileNameExt(), U(".js"));
    EXPECT_EQ(frame.GetFileNameNoExt(), U("Untitled-1"));
    EXPECT_EQ(frame.GetFolderNameOnly(), QString());
    EXPECT_FALSE(frame.IsLocalFile());
    // The name of a file that is not on disk is compared with case, as the next line shows.
    EXPECT_TRUE(frame.IsEditingFileOrUrl(U("Untitled-1.js")));
    EXPECT_FALSE(frame.IsEditingFileOrUrl(U("untitled-1.js")));
    EXPECT_EQ(frame.GetFileOriginalEncoding().Name, U("UTF-8"));
    EXPECT_TRUE(frame.IsLineWrappingOn());
    // ToggleWordWrapping returns the new state: wrapping starts on, so the first call answers
    // false and the second true.
    EXPECT_FALSE(frame.ToggleWordWrapping());
    EXPECT_TRUE(frame.ToggleWordWrapping());

    Load(*frame.Editor(), U("ab\n\tcé|d"));
    // The point carries the line in x and the column in y, both counted from 1. The column is
    // taken from the editor itself, because the tab before the text makes it depend on the tab
    // width.
    EXPECT_EQ(frame.GetCurrentLineAndCol(),
              QPoint(2, frame.Editor()->GetColumn(frame.Editor()->GetCurrentPos()) + 1));
    // Seven bytes stand before the caret but only six characters, since "é" takes two bytes, and
    // the answer is 6.
    EXPECT_EQ(frame.GetCaretPos(), 6);
    // The answer is a single UTF-8 byte: "é" is stored as C3 A9, and its first byte comes back
    // instead of the code point E9.
    EXPECT_EQ(frame.GetCharAtPos(5), 0xC3);
}

// Control characters typed without a modifier never reach the text (the control itself
// keeps them out); ordinary ones do.
TEST(CodeEditorCommandsTest, TypedControlCharactersAreSwallowed)
{
    TCommandsFrame frame;
    TzoCodeEditor& editor = *frame.Editor();
    const auto type = [&](int aKey, const QString& aText) {
        QKeyEvent press(QEvent::KeyPress, aKey, Qt::NoModifier, aText);
        QApplication::sendEvent(&editor, &press);
    };
    // The letters typed before and after the control characters show that the editor takes typing
    // throughout, so the missing characters were really refused. 0x01 and 0x1F are the lowest and
    // highest control characters below the blank, apart from NUL.
    type(Qt::Key_X, U("x"));
    type(0, QString(QChar(0x01)));
    type(0, QString(QChar(0x1F)));
    type(Qt::Key_Y, U("y"));
    EXPECT_EQ(editor.GetText(), U("xy"));
}

TEST(CodeEditorCommandsTest, ControlWheelZoomsAndPlainWheelScrolls)
{
    TCommandsFrame frame;
    TzoCodeEditor& editor = *frame.Editor();
    const auto wheel = [&](int aDelta, Qt::KeyboardModifiers aModifiers) {
        // Only the angle delta is filled in, as for an ordinary mouse wheel; 120 is one notch in
        // Qt's units.
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, aDelta), Qt::NoButton,
                          aModifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor.viewport(), &event);
    };
    // One notch up and two down take the zoom from 0 to 1, 0 and -1. Control with Shift and the
    // plain wheel must then leave it at -1.
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(editor.GetZoom(), 1);
    wheel(-120, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(editor.GetZoom(), -1);
    wheel(120, Qt::ControlModifier | Qt::ShiftModifier);
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(editor.GetZoom(), -1);
    frame.ZoomDefault();
    EXPECT_EQ(editor.GetZoom(), 0);
}

// Around a drag of the tab's panel the caret, the selection's direction, the scroll
// position and the wrap mode come back as they were.
TEST(CodeEditorCommandsTest, DockEndRestoresWhatDockStartSaw)
{
    TCommandsFrame frame;
    TzoCodeEditor& editor = *frame.Editor();
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("line é %1\n").arg(i);
    editor.SetText(text);
    // Set explicitly because a frame starts with wrapping on. Without wrapping a visible line
    // number is also a document line number, so 90 means the same before and after.
    editor.SetWrapMode(QsciScintillaBase::SC_WRAP_NONE);
    // The anchor lies behind the caret, which makes the selection a backward one; a restore that
    // merely sorted the two ends would fail below.
    editor.SetSel(editor.PositionFromLine(120) + 3, editor.PositionFromLine(100));
    // Comes after SetSel, because selecting scrolls the caret into view and would undo this scroll
    // position.
    editor.SetFirstVisibleLine(90);
    frame.DockStartHandler();

    // Changes everything that DockStartHandler saw, so that none of the checks below can pass just
    // because nothing moved.
    editor.SetWrapMode(QsciScintillaBase::SC_WRAP_WORD);
    editor.GotoPos(0);
    editor.SetFirstVisibleLine(0);
    frame.DockEndHandler();

    EXPECT_EQ(editor.GetAnchor(), editor.PositionFromLine(120) + 3);
    EXPECT_EQ(editor.GetCurrentPos(), editor.PositionFromLine(100));
    EXPECT_EQ(editor.GetWrapMode(), int(QsciScintillaBase::SC_WRAP_NONE));
    EXPECT_EQ(editor.GetFirstVisibleLine(), 90);
}

// Enter offered by the main window: the focused editor takes it and inserts the line break
// with the line's indentation on the next turn; an editor without the focus leaves it.
TEST(CodeEditorCommandsTest, EnterThroughTheMainWindowKeepsTheIndentation)
{
    TCommandsFrame frame;
    Load(*frame.Editor(), U("\r\n  \té|x"));
    // Starts as true so that the check after the call proves the handler wrote false, and did not
    // just leave the variable alone.
    bool cancel = true;
    frame.HandleShortcut(Qt::NoModifier, Qt::Key_Return, cancel);
    EXPECT_FALSE(cancel) << "no focus, no Enter";

    QObject subscriber;
    QStringList activated;
    TVaEventBus::Default().Subscribe<TEventCodeEditorActivated>(
        &subscriber,
        [&](const TEventCodeEditorActivated& aEvent) { activated << aEvent.FilePath(); });
    frame.show();
    QApplication::setActiveWindow(&frame);
    frame.SetFocus();
    // Activation and focus arrive through the event loop, so the test has to wait for them before
    // it offers any key.
    ASSERT_TRUE(WaitUntil([&] { return frame.IsFocused(); }));
    // Entering the frame announces it as the active code editor, once.
    EXPECT_EQ(activated, QStringList{frame.GetFileName()});
    // The bus is shared and lives on after this test, while the callback refers to the local list
    // of names.
    TVaEventBus::Default().Unregister(&subscriber);
    struct TCase
    {
        Qt::KeyboardModifiers Shift;
        int Key;
        bool Taken;
    };
    // Return is taken plain or with Shift or Control alone, and Enter from the keypad. Alt, or
    // Control and Shift together, leave the key to others, and so does any key that is not Enter,
    // here Tab.
    const TCase cases[] = {
        {Qt::NoModifier, Qt::Key_Return, true},
        {Qt::ShiftModifier, Qt::Key_Return, true},
        {Qt::ControlModifier, Qt::Key_Return, true},
        {Qt::KeypadModifier, Qt::Key_Enter, true},
        {Qt::AltModifier, Qt::Key_Return, false},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Return, false},
        {Qt::NoModifier, Qt::Key_Tab, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Key);
        SCOPED_TRACE(int(c.Shift));
        // Loaded afresh for each row, since a key that was taken has changed the text.
        Load(*frame.Editor(), U("\r\n  \té|x"));
        frame.HandleShortcut(c.Shift, c.Key, cancel);
        EXPECT_EQ(cancel, c.Taken);
        // The handler only claims the key; the line break goes in on a later turn of the loop, so
        // the text is right only after this.
        PumpEvents(10);
        EXPECT_EQ(Marked(*frame.Editor()), c.Taken ? U("\r\n  \té\r\n  \t|x") : U("\r\n  \té|x"));
    }
}

TEST(CodeEditorCommandsTest, AVisibleEditorPostsTheCaretPosition)
{
    QObject subscriber;
    std::vector<QPoint> positions;
    // Subscribed before the frame exists, so that no position posted while it is being shown is
    // missed.
    TVaEventBus::Default().Subscribe<TEventShowEditorPositionInfo>(
        &subscriber,
        [&](const TEventShowEditorPositionInfo& aEvent) { positions.push_back(aEvent.PosInfo()); });
    TCommandsFrame frame;
    frame.resize(400, 300);
    frame.show();
    Load(*frame.Editor(), U("a\n\tbé|c"));
    ASSERT_TRUE(WaitUntil([&] { return !positions.empty(); }));
    // The first position to arrive may describe the caret before Load had placed it. Pumping on
    // lets later ones come in, and only the last is compared.
    PumpEvents(20);
    EXPECT_EQ(positions.back(),
              QPoint(2, frame.Editor()->GetColumn(frame.Editor()->GetCurrentPos()) + 1));
    TVaEventBus::Default().Unregister(&subscriber);
}

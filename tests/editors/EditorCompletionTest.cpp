// Completion in the CSS and HTML editors, headless: the list opens under the caret without
// taking the focus, takes its keys through the editor, and an accepted item (with the
// closing tag the HTML editor adds) is one undo step with the caret at the item's mark.
#include "editors/EditorCompletion.h"
#include "editors/CodeCompListForm.h"
#include "editors/CssEditorFrame.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "lang/CodeCompleteIntf.h"
#include "support/EditorTestServices.h"
#include "support/EventLoopTestHelpers.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Makes the three ways of counting differ: these are 10 characters, 11 UTF-16 units and 16 bytes
// of UTF-8. A position passed on in the wrong unit then misses the text after it.
const QString Wide = QStringLiteral("/* \u00e9\u20ac\U0001F600 */\n");

// Holds one completion list and one editor at a time. Open builds a frame whose services hand out
// this list, Key sends keys to the editor's control, and the tests read the outcome from the list,
// the text and the caret.
class EditorCompletionTest : public ::testing::Test
{
protected:
    // The list is hidden while its editor still exists; the events pumped afterwards let whatever
    // the closing left in the queue run before the next test.
    void TearDown() override
    {
        FList->HideListWindow();
        FEditor.reset();
        PumpEvents(20);
    }

    // Replaces the editor of an earlier call, so a reference returned before is no longer valid.
    // The caret is placed aCaretFromEnd characters before the end of the text.
    template <typename TFrame> TFrame& Open(const QString& aText, int aCaretFromEnd = 0)
    {
        TEditorServices services = WithProcessParts();
        services.CompletionList = [this]() -> ICodeCompListWindow* { return FList.get(); };
        auto editor = std::make_unique<TFrame>(nullptr, nullptr, QString(), services);
        TFrame& frame = *editor;
        FEditor = std::move(editor);
        frame.resize(600, 400);
        frame.show();
        QApplication::setActiveWindow(&frame);
        // Activation arrives through the event loop, and the focus the list depends on needs an
        // active window.
        EXPECT_TRUE(WaitUntil([&frame] { return frame.isActiveWindow(); }));
        frame.Editor()->SetText(aText);
        const int caret = frame.Editor()->GetCharCount() - aCaretFromEnd;
        frame.Editor()->SetSel_CharPos(caret, caret, false);
        // Makes the given text the start of the undo history, so an undo in a test cannot take the
        // text itself away.
        frame.Editor()->EmptyUndoBuffer();
        frame.Editor()->SetFocus(true);
        // Tests ask for a completion context straight after Open without waiting, so the parse has
        // to have delivered its result when this call returns.
        frame.TryStartParserThread(-1);
        return frame;
    }

    // Sent to the editor's control even while the list is open, since the list gets its keys from
    // there and never has the focus.
    void Key(int aKey, const QString& aText = {})
    {
        QKeyEvent press(QEvent::KeyPress, aKey, Qt::NoModifier, aText);
        QApplication::sendEvent(EditorControl(), &press);
    }

    // The cast relies on FEditor holding a frame made by Open; before Open or after a reset there
    // is no control to return.
    TzoCodeEditor* EditorControl() const
    {
        return static_cast<TfraBaseEditor*>(FEditor.get())->Editor();
    }
    QString Text() const { return EditorControl()->GetText(); }
    int Caret() const { return EditorControl()->GetCurrentPos_Char(); }

    // Declared before the editor and so destroyed after it: the editor's services point to this
    // list for as long as the editor lives.
    std::unique_ptr<TfrmCodeCompList> FList = std::make_unique<TfrmCodeCompList>();
    std::unique_ptr<QWidget> FEditor;
};

} // namespace

TEST_F(EditorCompletionTest, CssNameAcceptedInOneUndoStep)
{
    TfraCssEditor& editor = Open<TfraCssEditor>(Wide + "a { col");
    ASSERT_TRUE(editor.ShowCodeCompletionWindow(false));
    ASSERT_TRUE(FList->IsDisplaying());
    EXPECT_EQ(FList->SelectedName(), "color");
    // The list never takes the focus from the editor.
    EXPECT_TRUE(EditorControl()->hasFocus());
    EXPECT_FALSE(FList->isActiveWindow());
    Key(Qt::Key_Return);
    EXPECT_FALSE(FList->IsDisplaying());
    EXPECT_EQ(Text(), Wide + "a { color");
    // One undo has to bring back "col", so removing the typed part and inserting the whole name
    // must be grouped as a single step.
    editor.Undo();
    EXPECT_EQ(Text(), Wide + "a { col");
}

TEST_F(EditorCompletionTest, CaretGoesToTheItemsMark)
{
    TfraCssEditor& editor = Open<TfraCssEditor>(Wide + "a { color: rg");
    ASSERT_TRUE(editor.ShowCodeCompletionWindow(false));
    EXPECT_EQ(FList->SelectedName(), "rgb($1)");
    Key(Qt::Key_Tab);
    // The "$1" of the item is a mark for the caret and does not reach the text.
    EXPECT_EQ(Text(), Wide + "a { color: rgb()");
    // The expected prefix is 26 UTF-16 units long, 11 from the comment and 15 from the rule, while
    // the caret counts the emoji once and stands at 25.
    EXPECT_EQ(Caret(), (Wide + "a { color: rgb(").size() - 1); // the emoji is one character
}

TEST_F(EditorCompletionTest, HashTargetIsReplacedWhole)
{
    // The token's name drops "#": the span is the source's characters, "#f" whole.
    TfraCssEditor& editor = Open<TfraCssEditor>(Wide + "a { color: #f }", 2);
    TCodeCompContext context;
    // The caret is two characters before the end, directly behind "#f". If the target were just
    // "f", accepting "red" would leave "#red".
    ASSERT_TRUE(editor.Completion().GetCodeCompleteContextAtCursor(context));
    EXPECT_EQ(context.TargetToken, "#f");
    editor.Completion().AcceptCodeCompleteItem(TCodeCompItem("red", "red"), context);
    EXPECT_EQ(Text(), Wide + "a { color: red }");
}

TEST_F(EditorCompletionTest, StaleContextsInsertNothing)
{
    TfraCssEditor& editor = Open<TfraCssEditor>("a { col");
    TCodeCompContext context;
    ASSERT_TRUE(editor.Completion().GetCodeCompleteContextAtCursor(context));
    // A keystroke: the token list is of the text before it and serves no context.
    EditorControl()->ReplaceSel(QStringLiteral("o"));
    TCodeCompContext later;
    EXPECT_FALSE(editor.Completion().GetCodeCompleteContextAtCursor(later));
    // The text under the old target changed: accepting inserts nothing.
    EditorControl()->SetText(QStringLiteral("a { xyz"));
    // The context still describes "col", but "xyz" now stands at that place. The text is compared
    // before anything is replaced, so an outdated context cannot overwrite other text.
    editor.Completion().AcceptCodeCompleteItem(TCodeCompItem("color", "color"), context);
    EXPECT_EQ(Text(), "a { xyz");
}

TEST_F(EditorCompletionTest, HtmlTagNameGetsItsClosingTagInTheSameUndoStep)
{
    TfraHtmlEditor& editor = Open<TfraHtmlEditor>(QStringLiteral("<p>\u00e9</p><di"));
    ASSERT_TRUE(editor.ShowCodeCompletionWindow(false));
    ASSERT_EQ(FList->SelectedName(), "dialog"); // sorted: dialog before div
    Key(Qt::Key_Down);
    ASSERT_EQ(FList->SelectedName(), "div");
    Key(Qt::Key_Return);
    EXPECT_EQ(Text(), QStringLiteral("<p>\u00e9</p><div></div>"));
    // The opening part, "<p>", one letter, "</p>" and "<div>", is 3 + 1 + 4 + 5 = 13 characters,
    // so the caret stands between the two tags.
    EXPECT_EQ(Caret(), 13);
    // A single undo removes the closing tag along with the completed name.
    editor.Undo();
    EXPECT_EQ(Text(), QStringLiteral("<p>\u00e9</p><di"));
}

TEST_F(EditorCompletionTest, TypingIntoTheOpenListPreselectsANameBeingSpelled)
{
    // Opened at a blank target the list is in name order; typing refilters it to every name
    // containing the text, so "audio" and "bdi" come before "dialog" for "<di".
    struct TRow
    {
        bool Html;
        QString Text;
        std::string Typed;
        std::string Preselected;
        QString Accepted;
    };
    const TRow rows[] = {
        {true, QStringLiteral("<p>\u00e9</p><"), "di", "dialog",
         QStringLiteral("<p>\u00e9</p><dialog></dialog>")},
        {false, Wide + "a { ", "col", "color", Wide + "a { color"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Typed);
        TfraBaseEditor& editor = row.Html
                                     ? static_cast<TfraBaseEditor&>(Open<TfraHtmlEditor>(row.Text))
                                     : static_cast<TfraBaseEditor&>(Open<TfraCssEditor>(row.Text));
        ASSERT_TRUE(editor.ShowCodeCompletionWindow(true));
        // Turns a letter into its key code by its distance from "a", so the typed strings must be
        // lower-case letters.
        for (char c : row.Typed)
            Key(Qt::Key_A + (c - 'a'), QString(QChar(c)));
        ASSERT_EQ(Text().toStdString(), (row.Text + row.Typed.c_str()).toStdString());
        // The parse and the refilter are called directly here, so the result does not depend on
        // when a timer would have started them.
        editor.TryStartParserThread(-1);
        editor.Completion().UpdateList();
        ASSERT_TRUE(FList->IsDisplaying());
        const std::vector<std::string> shown = FList->VisibleNames();
        ASSERT_FALSE(shown.empty());
        // rfind with start 0 returns 0 exactly when the name begins with the typed text. The first
        // name shown must not, otherwise preselecting the first row would pass as well.
        EXPECT_NE(shown.front().rfind(row.Typed, 0), 0u)
            << "the fixture does not list a name that only contains the text first";
        EXPECT_EQ(FList->SelectedName(), row.Preselected);
        Key(Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(Text().toStdString(), row.Accepted.toStdString());
        FList->HideListWindow();
    }
}

TEST_F(EditorCompletionTest, AskedForRightAfterTypingTheListShows)
{
    // The user's own request comes before the parse of what was just typed.
    struct TRow
    {
        bool Html;
        QString Text;
        QString Typed;
    };
    const TRow rows[] = {
        {false, Wide + "a { color: red; }", QStringLiteral(" b {")},
        {true, QStringLiteral("<p>\u00e9</p>"), QStringLiteral("<")},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Typed.toStdString());
        TfraBaseEditor& editor = row.Html
                                     ? static_cast<TfraBaseEditor&>(Open<TfraHtmlEditor>(row.Text))
                                     : static_cast<TfraBaseEditor&>(Open<TfraCssEditor>(row.Text));
        // The key code is 0 because the character comes from the event's text.
        for (QChar c : row.Typed)
            Key(0, QString(c));
        // Checks the beginning rather than the whole text, as typing "{" may also add the closing
        // part of the block behind the caret.
        ASSERT_TRUE(Text().startsWith(row.Text + row.Typed));
        // No parse is started between the last key and this request, so the completion has to cope
        // with results older than the text.
        EXPECT_TRUE(editor.ShowCodeCompletionWindow(true));
        EXPECT_TRUE(FList->IsDisplaying());
        FList->HideListWindow();
    }
}

TEST_F(EditorCompletionTest, ListKeys)
{
    enum TOutcome
    {
        Moves,
        Accepts,
        Hides,
        PassesToEditor,
    };
    struct TRow
    {
        int Key;
        const char* Text;
        TOutcome Outcome;
    };
    const TRow rows[] = {
        {Qt::Key_Down, "", Moves},        {Qt::Key_Up, "", Moves},
        {Qt::Key_PageDown, "", Moves},    {Qt::Key_PageUp, "", Moves},
        {Qt::Key_End, "", Moves},         {Qt::Key_Home, "", Moves},
        {Qt::Key_Return, "\r", Accepts},  {Qt::Key_Enter, "\r", Accepts},
        {Qt::Key_Tab, "\t", Accepts},     {Qt::Key_Escape, "", Hides},
        {Qt::Key_Colon, ":", Accepts}, // a terminating character at a blank target
        {Qt::Key_A, "a", PassesToEditor},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Key);
        TfraCssEditor& editor = Open<TfraCssEditor>("a { ");
        ASSERT_TRUE(editor.ShowCodeCompletionWindow(true));
        // Taken before the key is sent, as accepting closes the list; this is the name that must
        // appear in the text.
        const std::string selected = FList->SelectedName();
        const QString before = Text();
        Key(row.Key, QString::fromLatin1(row.Text));
        switch (row.Outcome) {
        case Moves:
            EXPECT_TRUE(FList->IsDisplaying());
            EXPECT_EQ(Text(), before);
            // The upward keys are left out because a selection already at the top has nowhere to
            // go.
            if (row.Key != Qt::Key_Home && row.Key != Qt::Key_Up && row.Key != Qt::Key_PageUp) {
                EXPECT_NE(FList->SelectedName(), selected);
            }
            break;
        case Accepts:
            EXPECT_FALSE(FList->IsDisplaying());
            // The colon accepts the item and is then typed itself, while Return, Enter and Tab are
            // used up by the list and leave no character behind.
            EXPECT_EQ(Text(), before + QString::fromStdString(selected) +
                                  (row.Key == Qt::Key_Colon ? ":" : ""));
            break;
        case Hides:
            EXPECT_FALSE(FList->IsDisplaying());
            EXPECT_EQ(Text(), before);
            break;
        case PassesToEditor:
            EXPECT_EQ(Text(), before + "a");
            break;
        }
        FList->HideListWindow();
    }
}

TEST_F(EditorCompletionTest, ClosingTheEditorUnderTheListReachesNothing)
{
    TfraCssEditor& editor = Open<TfraCssEditor>("a { col");
    ASSERT_TRUE(editor.ShowCodeCompletionWindow(false));
    FEditor.reset();
    EXPECT_FALSE(FList->IsDisplaying());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // Starts as true so that the check below proves the call sets it to false, rather than leaving
    // it untouched.
    bool handled = true;
    EXPECT_FALSE(FList->HandleShortcut(enter, handled));
    EXPECT_FALSE(handled);
}

TEST_F(EditorCompletionTest, SelectorColonOpensNoValueList)
{
    // Here "color" is a class name in a selector, though it is also the name of a property. The
    // colon begins a pseudo-class, so no colour values may be offered for "ho".
    TfraCssEditor& editor = Open<TfraCssEditor>(".color:ho");
    EXPECT_FALSE(editor.ShowCodeCompletionWindow(false));
    EXPECT_FALSE(FList->IsDisplaying());
}

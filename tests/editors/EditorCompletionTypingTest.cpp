// Typing into the open completion list: an HTML tag's list refilters on the keystroke
// itself, from the text as it stands, while the element model is still of the text before
// it; a style sheet's list follows keys that stay within its target the same way.
#include "editors/CodeCompListForm.h"
#include "editors/CssEditorFrame.h"
#include "editors/EditorCompletion.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "lang/CodeCompleteIntf.h"
#include "support/EditorTestServices.h"
#include "support/EventLoopTestHelpers.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

bool AllContain(const std::vector<std::string>& aNames, const std::string& aPart)
{
    for (const std::string& name : aNames)
        if (name.find(aPart) == std::string::npos)
            return false;
    return !aNames.empty();
}

class EditorCompletionTypingTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        FList->HideListWindow();
        FFrame.reset();
        PumpEvents(20);
    }

    // A new frame holding aText, parsed, the caret at the end.
    void Open(const QString& aText, bool aCss = false)
    {
        FList->HideListWindow();
        TEditorServices services = WithProcessParts();
        services.CompletionList = [this]() -> ICodeCompListWindow* { return FList.get(); };
        if (aCss)
            FFrame = std::make_unique<TfraCssEditor>(nullptr, nullptr, QString(), services);
        else
            FFrame = std::make_unique<TfraHtmlEditor>(nullptr, nullptr, QString(), services);
        FFrame->resize(600, 400);
        FFrame->show();
        QApplication::setActiveWindow(FFrame.get());
        ASSERT_TRUE(WaitUntil([this] { return FFrame->isActiveWindow(); }));
        Editor().SetText(aText);
        const int end = Editor().GetCharCount();
        Editor().SetSel_CharPos(end, end, false);
        Editor().EmptyUndoBuffer(); // unmodified: the parse opens no list by itself
        Editor().SetFocus(true);
        FFrame->TryStartParserThread(-1);
        ASSERT_TRUE(FFrame->ParseResultIsCurrent());
        // The window system's activation and focus, which close a list, come before it opens.
        ASSERT_TRUE(WaitUntil([this] { return Editor().hasFocus(); }));
        ASSERT_TRUE(WaitUntilSettled());
    }
    void Type(char aChar)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (aChar - 'a'), Qt::NoModifier,
                        QString(QChar(aChar)));
        QApplication::sendEvent(&Editor(), &press);
    }
    TzoCodeEditor& Editor() const { return *FFrame->Editor(); }

    std::unique_ptr<TfrmCodeCompList> FList = std::make_unique<TfrmCodeCompList>();
    std::unique_ptr<TfraBaseEditor> FFrame;
};

} // namespace

TEST_F(EditorCompletionTypingTest, TheListRefiltersOnTheKeystroke)
{
    struct TRow
    {
        QString Text;
        const char* Typed;
        const char* Part; // every name shown holds it once the keys are in
        bool Css = false;
    };
    const TRow rows[] = {
        {QStringLiteral("<p>\u00e9\u20ac\U0001F600</p>\n<d"), "i", "di"},
        {QStringLiteral("<p>\u00e9</p>\n<img s"), "r", "sr"},
        {QStringLiteral("<p>\u00e9</p>\n<"), "ta", "ta"},
        // Property names and a value, the sheet's tokens still of the text before the keys.
        {QStringLiteral("/* \u00e9\U0001F600 */ a { co"), "l", "col", true},
        {QStringLiteral("a { b: 1 }\nb { "), "bor", "bor", true},
        {QStringLiteral("a { display: i"), "nl", "inl", true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Typed);
        Open(row.Text, row.Css); // a fresh frame: the last one parses no more
        ASSERT_TRUE(FFrame->ShowCodeCompletionWindow(/*aForceShow*/ true));
        ASSERT_FALSE(AllContain(FList->VisibleNames(), row.Part));
        // Seen in the control's own notice of the edit, after the completion has had it: the
        // list has refiltered while the model is still of the text before the keys.
        bool refilteredBeforeParse = false;
        const QMetaObject::Connection watch = QObject::connect(
            &Editor(), &QsciScintillaBase::SCN_UPDATEUI, [&](int aUpdated) {
                if ((aUpdated & QsciScintillaBase::SC_UPDATE_CONTENT) &&
                    !FFrame->ParseResultIsCurrent() && AllContain(FList->VisibleNames(), row.Part))
                    refilteredBeforeParse = true;
            });
        for (const char* c = row.Typed; *c; ++c)
            Type(*c);
        EXPECT_TRUE(WaitUntil([&] { return refilteredBeforeParse; }));
        QObject::disconnect(watch);
        EXPECT_TRUE(FList->IsDisplaying());
    }
}

// The edits the completion remembers tell how much of the text an older model still
// describes: up to the first character any of them touched.
TEST_F(EditorCompletionTypingTest, UnchangedCharsSinceAnOlderRevision)
{
    Open(QStringLiteral("<p>\u00e9\U0001F600</p>"));
    const qint64 parsed = FFrame->TextRevision();
    TEditorCompletion& completion = FFrame->Completion();
    EXPECT_EQ(completion.UnchangedCharsSince(parsed), THtmlCodeCompContextParser::ModelIsCurrent);
    Editor().SetSel_CharPos(8, 8, false);
    Editor().ReplaceSel(QStringLiteral("x"));
    EXPECT_EQ(completion.UnchangedCharsSince(parsed), 8);
    Editor().SetSel_CharPos(3, 4, false); // the é
    Editor().ReplaceSel(QStringLiteral("y"));
    EXPECT_EQ(completion.UnchangedCharsSince(parsed), 3);
    // Only the edits after the revision count.
    EXPECT_EQ(completion.UnchangedCharsSince(FFrame->TextRevision() - 1), 3);
    const qint64 before = FFrame->TextRevision();
    Editor().SetSel_CharPos(10, 10, false);
    Editor().ReplaceSel(QStringLiteral("z"));
    EXPECT_EQ(completion.UnchangedCharsSince(before), 10);
    // More edits than are remembered: nothing is known to be unchanged.
    for (int i = 0; i < 100; ++i)
        Editor().ReplaceSel(QStringLiteral("w"));
    EXPECT_EQ(completion.UnchangedCharsSince(parsed), 0);
}

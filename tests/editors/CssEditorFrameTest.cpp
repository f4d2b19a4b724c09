/*
 * Runs the CSS editor frame on style sheets written to a temporary folder and checks what the
 * parsed text makes possible: locating a rule, answering whether a style exists, filling the
 * outline, closing a typed block and telling the previews of an edit. Each test opens its sheets
 * through the fixture, waits with Settled() where it needs the tokens or rules of a parse, then
 * acts on the control or posts an event and reads back text, caret or selection. Events travel
 * over the process-wide bus, so one post reaches several open frames, and a shared fake workspace
 * records which of them asked to be activated.
 */
#include "editors/CssEditorFrame.h"

#include "browser/FakeWorkSpace.h"
#include "editors/EditorOutline.h"
#include "editors/ZoCodeEditor.h"
#include "foundation/InspectorTypes.h"
#include "foundation/VaAppEvents.h"
#include "foundation/VaEventBus.h"
#include "foundation/ZoNetUtils.h"
#include "lang/HclCSSTokenList.h"
#include "lang/ZoCssRuleList.h"
#include "support/EditorFramesFixture.h"
#include "support/EventLoopTestHelpers.h"
#include "toolkit/ZoStringTree.h"
#include "toolkit/ZoToggleHeader.h"
#include "toolkit/ZoVerticalLabel.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Keeps the activations in the order they came, repeats included, so a test can check both which
// editor was activated and how many times one was.
class TActivationLog final : public TFakeWorkSpace
{
public:
    std::vector<IGenericEditor*> Activated;
    void ActivateEditor(IGenericEditor* aEditor, bool) override { Activated.push_back(aEditor); }
};

// Wide characters before the rules: every position below is a code point, not a byte.
const QByteArray Sheet = "/* é€😀 */\n"
                         ".btn { color: red; padding: 4px 8px }\n"
                         "@media print { .btn { color: black } }\n"
                         ".card-title { margin-bottom: .5rem }\n";

class CssEditorFrameTest : public TEditorFramesFixture<TfraCssEditor>
{
protected:
    // Writes the content to disk first and loads it from there, so the frame has a real file name
    // that links can be matched against. The fixture owns the frame, and the returned reference
    // stays usable while further sheets are opened. Two sheets of one test need different names,
    // because opening for writing truncates an existing file. With aParse false the sheet is
    // loaded but has no rules until a test starts the parser itself.
    TfraCssEditor& Open(const QString& aName, const QByteArray& aContent, bool aParse = true)
    {
        const QString path = FDir.filePath(aName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aContent);
        // Closing flushes the bytes to disk; the frame reads the file by its path just below.
        file.close();
        TEditorServices services;
        services.Workspace = [this] { return &FWorkspace; };
        auto editor = std::make_unique<TfraCssEditor>(nullptr, nullptr, QString(), services);
        editor->resize(600, 400);
        editor->show();
        EXPECT_TRUE(editor->LoadFromFile(path, false, false, aParse));
        FEditors.push_back(std::move(editor));
        return *FEditors.back();
    }

    // Builds the row the inspector would send. A selector row leaves name, value and media empty;
    // a property row fills in the name and value, and the media when the rule sits inside an
    // @media block.
    static TCSSInfoItem Row(TTreeItemType aType, const QString& aLink, const QString& aSelector,
                            const QString& aName = {}, const QString& aValue = {},
                            const QString& aMedia = {})
    {
        TCSSInfoItem row;
        row.ItemType = aType;
        row.CssFileLink = aLink;
        row.Selector = aSelector;
        row.AttrName = aName;
        row.AttrValue = aValue;
        row.Media = aMedia;
        return row;
    }

    static QString Selected(TfraCssEditor& aEditor) { return aEditor.Editor()->GetSelText(); }

    TActivationLog FWorkspace;
};

TEST_F(CssEditorFrameTest, TokensCarryTheRevisionOfTheirText)
{
    TfraCssEditor& editor = Open(QStringLiteral("a.css"), Sheet);
    ASSERT_TRUE(Settled());
    ASSERT_NE(editor.CssTokens(), nullptr);
    EXPECT_EQ(editor.CssTokens()->Revision, editor.TextRevision());
    EXPECT_TRUE(editor.CssTokensAreCurrent());
    EXPECT_GT(editor.CssTokens()->Tokens.size(), 20u);

    // Two edits within the same millisecond make two revisions: a tick would call the older
    // tokens current.
    editor.Editor()->Goto_CharPos(0);
    editor.Editor()->ReplaceSel(QStringLiteral("a{}"));
    // Read before the event loop runs again: the edit itself has to make the tokens outdated,
    // without waiting for the next parse.
    EXPECT_FALSE(editor.CssTokensAreCurrent());
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(editor.CssTokensAreCurrent());

    // A blank text drops both results.
    editor.SetEditorText(QStringLiteral("  "), false);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(editor.CssTokens(), nullptr);
    EXPECT_EQ(editor.CssRules(), nullptr);
}

TEST_F(CssEditorFrameTest, OnlyTheRowsOwnSheetLocatesIt)
{
    TfraCssEditor& site = Open(QStringLiteral("site.css"), Sheet);
    TfraCssEditor& bootstrap = Open(QStringLiteral("bootstrap.css"), Sheet);
    TfraCssEditor& remote = Open(QStringLiteral("copy.css"), Sheet);
    remote.SetRemoteUrl(QStringLiteral("https://cdn.test/bs/bootstrap.css"));
    ASSERT_TRUE(Settled());
    // Starts each sheet with an empty selection at 0, so that a selection found later can only
    // come from a posted row.
    for (auto* editor : {&site, &bootstrap, &remote})
        editor->Editor()->SetSel_CharPos(0, 0, false);

    // Three sheets hold the same text, and the remote one even has a URL ending in the same file
    // name as the local bootstrap.css. The link as a whole therefore has to decide, not the name
    // at its end or the content.
    const QString bootstrapLink = PathToFileUrl(bootstrap.GetFileName(), false);
    TVaEventBus::Default().Post(
        TEventNeedLocateCSS(nullptr, Row(itCssProp, bootstrapLink, QStringLiteral(".btn"),
                                         QStringLiteral("color"), QStringLiteral("red"))));
    EXPECT_EQ(Selected(bootstrap), QStringLiteral("red"));
    EXPECT_EQ(Selected(site), QString());
    EXPECT_EQ(Selected(remote), QString());
    EXPECT_EQ(FWorkspace.Activated, std::vector<IGenericEditor*>{&bootstrap});

    // A value with a unit selects its number; the media rule its own declaration.
    TVaEventBus::Default().Post(TEventNeedLocateCSS(
        nullptr,
        Row(itCssProp, QStringLiteral("https://cdn.test/bs/bootstrap.css"), QStringLiteral(".btn"),
            QStringLiteral("padding"), QStringLiteral("4px 8px"))));
    // The value is "4px 8px": the selection covers the first number and leaves out its unit.
    EXPECT_EQ(Selected(remote), QStringLiteral("4"));
    TVaEventBus::Default().Post(TEventNeedLocateCSS(
        nullptr, Row(itSelector, bootstrapLink, QStringLiteral(".card-title"))));
    EXPECT_EQ(Selected(bootstrap), QStringLiteral(".card-title"));
    const int line = bootstrap.Editor()->LineFromCharPosition(bootstrap.GetCaretPos());
    EXPECT_EQ(line, 3);

    // No such rule: nothing moves.
    TVaEventBus::Default().Post(
        TEventNeedLocateCSS(nullptr, Row(itSelector, bootstrapLink, QStringLiteral(".missing"))));
    EXPECT_EQ(Selected(bootstrap), QStringLiteral(".card-title"));
    // The three are bootstrap, remote and bootstrap again; the row with the missing selector added
    // no activation.
    EXPECT_EQ(FWorkspace.Activated.size(), 3u);
}

TEST_F(CssEditorFrameTest, APendingStyleIsLocatedByTheFirstParseAndThenDropped)
{
    TfraCssEditor& editor = Open(QStringLiteral("late.css"), Sheet, /*aParse*/ false);
    ASSERT_EQ(editor.CssRules(), nullptr);
    // Two rules are named ".btn", one red and one black. The media "print" with the value "black"
    // points to the one inside the @media block, so a search that ignored both would end on "red".
    const TCSSInfoItem row =
        Row(itCssProp, PathToFileUrl(editor.GetFileName(), false), QStringLiteral(".btn"),
            QStringLiteral("color"), QStringLiteral("black"), QStringLiteral("print"));
    editor.SetClonedPendingCssStyleToLocate(&row);
    // With no rules to search yet, the row has to be kept until a parse brings them.
    ASSERT_TRUE(editor.ClonedPendingCssStyleToLocate().has_value());
    editor.TryStartParserThread(-1);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Selected(editor), QStringLiteral("black"));
    EXPECT_FALSE(editor.ClonedPendingCssStyleToLocate().has_value());

    // A null row takes back the pending one without any parse.
    editor.SetClonedPendingCssStyleToLocate(&row);
    editor.SetClonedPendingCssStyleToLocate(nullptr);
    EXPECT_FALSE(editor.ClonedPendingCssStyleToLocate().has_value());
}

TEST_F(CssEditorFrameTest, ContainsStyleAsTheInspectorNamesRules)
{
    TfraCssEditor& editor = Open(QStringLiteral("c.css"), Sheet);
    ASSERT_TRUE(Settled());
    const ICssCodeEditor& css = editor;
    struct Case
    {
        const char* Selector;
        const char* Name;
        const char* Value;
        const char* Media;
        bool Found;
    };
    // An empty name or value is not compared, so ".btn" alone is found. The selector matches
    // regardless of case, as ".BTN" shows. A property has to belong to the rule: "margin" occurs
    // in no ".btn" rule, and "blue" is not the value of its "color".
    const Case cases[] = {
        {".btn", "", "", "", true},
        {".BTN", "color", "", "", true},
        {".btn", "color", "red", "", true},
        {".btn", "color", "blue", "", false},
        {".btn", "color", "black", "print", true},
        {".btn", "margin", "", "", false},
        {".nope", "", "", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(css.ContainsStyle(QString::fromUtf8(c.Selector), QString::fromUtf8(c.Name),
                                    QString::fromUtf8(c.Value), QString::fromUtf8(c.Media)),
                  c.Found)
            << c.Selector << " " << c.Name << " " << c.Value << " " << c.Media;
}

TEST_F(CssEditorFrameTest, TypingAnOpeningBraceClosesTheBlockInTheFilesLineEnd)
{
    struct Case
    {
        const char* Name;
        QByteArray Content;
        QString Expected; // after typing "{" at the end; "|" marks the caret
    };
    // The first three texts have balanced braces before the key, so "{" also brings a line break,
    // a tab and a closing "}", with the breaks in the style the file already uses. In the last one
    // the first block is still open, and only the typed brace goes in.
    const std::vector<Case> cases = {
        {"LF", "a {}\n.x ", QStringLiteral("a {}\n.x {\n\t|\n}")},
        {"CRLF", "a {}\r\n.x ", QStringLiteral("a {}\r\n.x {\r\n\t|\r\n}")},
        {"CR", "a {}\r.x ", QStringLiteral("a {}\r.x {\r\t|\r}")},
        {"unbalanced braces", "a {\n.x ", QStringLiteral("a {\n.x {|")},
    };
    int n = 0;
    for (const Case& c : cases) {
        TfraCssEditor& editor = Open(QStringLiteral("brace%1.css").arg(n++), c.Content);
        ASSERT_TRUE(Settled());
        // The contents are ASCII, so the byte count is also the character position of the end.
        editor.Editor()->Goto_CharPos(c.Content.size());
        editor.Editor()->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_BraceLeft, Qt::NoModifier, QStringLiteral("{"));
        QApplication::sendEvent(editor.Editor(), &press);
        QString text = editor.Editor()->GetText();
        // The caret counts characters while QString counts UTF-16 units; for this ASCII text the
        // two agree, so the mark lands at the caret.
        text.insert(editor.GetCaretPos(), QLatin1Char('|'));
        EXPECT_EQ(text, c.Expected) << c.Name;
    }
}

// Enter right after "{", as most users type a block, is the line break the brace already
// made, and so is a Tab after it the indentation: no empty line is left in the block.
TEST_F(CssEditorFrameTest, KeysTypedAfterTheBlockIsMadeAreNotDoubled)
{
    struct Case
    {
        QString Keys; // typed after "{"; "\r" is Enter
        QString Expected;
    };
    // An Enter straight after "{" adds nothing, and neither does a Tab after it, as the new block
    // already put the caret on an indented line. Once something else was typed, or on a second
    // Enter, the key makes a real line break: "\r\r" leaves the tab line and puts the caret on a
    // new line below it.
    const std::vector<Case> cases = {
        {QStringLiteral("\r"), QStringLiteral(".x {\r\n\t|\r\n}")},
        {QStringLiteral("\r\tcolor: red;"), QStringLiteral(".x {\r\n\tcolor: red;|\r\n}")},
        {QStringLiteral("color: red;\r"), QStringLiteral(".x {\r\n\tcolor: red;\r\n|\r\n}")},
        {QStringLiteral("\r\r"), QStringLiteral(".x {\r\n\t\r\n|\r\n}")},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The complete first rule gives the editor a CRLF line end to follow and keeps the braces
        // balanced before the typing starts.
        TfraCssEditor& editor = Open(QStringLiteral("enter%1.css").arg(n++), "a {}\r\n.x ");
        ASSERT_TRUE(Settled());
        editor.Editor()->Goto_CharPos(editor.Editor()->GetCharCount());
        editor.Editor()->setFocus();
        for (const QChar key : QStringLiteral("{") + c.Keys) {
            // Enter and Tab need their Qt key codes to be recognised as keys. For other characters
            // the event's text carries what is typed, and the code is just the character's value.
            const int code = key == u'\r'   ? int(Qt::Key_Return)
                             : key == u'\t' ? int(Qt::Key_Tab)
                                            : key.unicode();
            QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(key));
            QApplication::sendEvent(editor.Editor(), &press);
        }
        QString text = editor.Editor()->GetText();
        text.insert(editor.GetCaretPos(), QLatin1Char('|'));
        // The first six characters, "a {}" and its CRLF, are the same in each case and are
        // skipped.
        EXPECT_EQ(text.mid(6).toStdString(), c.Expected.toStdString()) << c.Keys.toStdString();
    }
}

TEST_F(CssEditorFrameTest, TheOutlineListsTheRulesFollowsTheCaretAndPicksSelectors)
{
    TfraCssEditor& editor = Open(QStringLiteral("o.css"), Sheet);
    ASSERT_TRUE(Settled()); // every editor starts with its outline folded
    editor.ToggleNavPane();
    ASSERT_TRUE(editor.Outline().IsShown());
    editor.TryStartParserThread(-1); // rebuilt while shown
    ASSERT_TRUE(Settled());
    // The sheet has three selectors: ".btn", the ".btn" inside @media and ".card-title".
    EXPECT_EQ(editor.Outline().Header()->Caption(), QStringLiteral(" Selectors (3)"));
    TzoStringTree& tree = *editor.Outline().Tree();
    EXPECT_EQ(tree.RootNodeCount(), 3u);

    // The caret inside the last rule selects its row.
    const TZoCssRuleList* rules = editor.CssRules();
    ASSERT_NE(rules, nullptr);
    const TZoCssRule* cardTitle = nullptr;
    // In code points ".card-title" begins at 87 and the ".btn" inside the media block at 63, so 80
    // separates the last rule from the others. Changing the sheet means checking this limit again.
    for (int i = 0; i < rules->Count(); ++i)
        if (rules->Rules(i)->PosStart > 80)
            cardTitle = rules->Rules(i);
    ASSERT_NE(cardTitle, nullptr);
    // Moving the caret changes no text, so no new rule list should replace this one; cardTitle is
    // used again after the wait and has to stay valid until then.
    editor.Editor()->Goto_CharPos(cardTitle->PosStart + 3);
    ASSERT_TRUE(Settled());
    const quint32 row = editor.Outline().NodeOf(cardTitle);
    // Zero stands for a rule without a row, which would make the check of the selected row
    // meaningless.
    ASSERT_NE(row, 0u);
    EXPECT_TRUE(tree.IsSelected(row));

    // A picked row selects its rule's selector.
    editor.Editor()->Goto_CharPos(0);
    tree.SetFocusedNode(editor.Outline().NodeOf(rules->Rules(0)));
    editor.SyncEditorToOutline();
    EXPECT_EQ(Selected(editor).isEmpty(), false);
    EXPECT_TRUE(Selected(editor).startsWith(QLatin1Char('.')));

    editor.SetEditorText(QStringLiteral(" "), false);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(editor.Outline().Header()->Caption(), QStringLiteral(" Selectors (0)"));
}

TEST_F(CssEditorFrameTest, OpeningASheetTellsNoPreviewAndABurstOfTypingTellsThemOnce)
{
    QObject listener;
    QStringList told;
    // Subscribed before the sheet is opened, so a notice sent while loading or parsing would be
    // caught too.
    TVaEventBus::Default().Subscribe<TEventCSSEditorContentModified>(
        &listener, [&told](const TEventCSSEditorContentModified& aEvent) {
            told << aEvent.FilePath();
        });
    TfraCssEditor& editor = Open(QStringLiteral("s.css"), Sheet);
    // The timer is looked up by its object name; renaming it in the frame makes this lookup return
    // null.
    auto* timer = editor.findChild<QTimer*>(QStringLiteral("timerNotifyWebPrv"));
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(Settled());
    // Parsed and published, and nothing owed: the previews have this text from the disk.
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(told.isEmpty());

    // Five keystrokes in one burst.
    editor.Editor()->Goto_CharPos(0);
    // The keys are sent one after another without returning to the event loop, so the timer cannot
    // fire between them and the five edits form one burst.
    for (const char* key : {"a", "b", "c", "d", "e"}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString::fromLatin1(key));
        QApplication::sendEvent(editor.Editor(), &press);
    }
    EXPECT_TRUE(told.isEmpty()) << "told before the typing paused";
    ASSERT_TRUE(WaitUntil([&] { return !told.isEmpty(); }));
    // Comparing the whole list checks the path and also that five edits led to a single notice.
    EXPECT_EQ(told, QStringList{editor.GetFileName()});
    // Nothing is left to fire: no second event can follow without another edit.
    EXPECT_FALSE(timer->isActive());
    // The bus outlives this test, and the handler writes to the local list through a reference, so
    // it has to go before the list does.
    TVaEventBus::Default().Unregister(&listener);
}

TEST_F(CssEditorFrameTest, SheetSetUp)
{
    TfraCssEditor& editor = Open(QStringLiteral("s.css"), Sheet);
    EXPECT_EQ(editor.Editor()->GetProperty(QStringLiteral("fold.css")), QStringLiteral("1"));
    EXPECT_EQ(editor.GetBeautifierFunctionName(), QStringLiteral("css_beautify"));
    EXPECT_EQ(TfraCssEditor::OutlineCaption(3), QStringLiteral(" Selectors (3)"));
    ASSERT_TRUE(Settled());
    // The comment line takes 10 code points, so the first rule starts at 10 and position 20 falls
    // within its "color". Counted in bytes, 20 would still be in the selector.
    editor.Editor()->Goto_CharPos(20); // inside ".btn { ... }"
    ASSERT_NE(editor.RuleAtCaret(), nullptr);
    editor.SelectRuleSelector(*editor.RuleAtCaret());
    EXPECT_EQ(Selected(editor), QStringLiteral(".btn"));
}

} // namespace

// Catalogue commands in the whole program, offscreen, on real editors: a key the menu shows
// only as text (the editor control handles it itself) does what running the command does,
// and the commands whose features live in the editors, the workspace and the preview reach
// them.
#include "app/MainFormCustom.h"
#include "app/MyApp.h"
#include "app/VaStartup.h"
#include "app/WorkspaceFrame.h"
#include "app/WorkspaceSite.h"
#include "app/ZoDockPanel.h"
#include "commands/AppMainMenuForm.h"
#include "commands/ZoCmd.h"
#include "commands/ZoCmdList.h"
#include "editors/BaseEditorFrame.h"
#include "editors/BaseNodeEditorForm.h"
#include "editors/CodeCompListForm.h"
#include "editors/EditorInplaceEdit.h"
#include "editors/EditorOutline.h"
#include "editors/FindReplaceForm.h"
#include "editors/ZoCodeEditor.h"
#include "foundation/ZoTask.h"
#include "interfaces/IMenuDataProvider.h"
#include "interfaces/IWebPreview.h"
#include "support/EventLoopTestHelpers.h"
#include "support/MainWindowTestHelpers.h"
#include "support/ModalAnswers.h"
#include "support/TestText.h"
#include "toolkit/ZoAnimationUtils.h"
#include "toolkit/ZoStringTree.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Sci = QsciScintillaBase;

// What a key or a command can change in an editor.
struct TEditorState
{
    std::string Text;
    // Capture stores the anchor here and the caret in SelEnd, so SelStart can be the larger one.
    // Two selections of the same text made in opposite directions compare unequal.
    long SelStart = 0;
    long SelEnd = 0;
    long Zoom = 0;
    long FirstLine = 0;
    std::string Clipboard;
    bool InplaceOpen = false;

    // Compares all fields, so a field added to the struct joins the comparison without further
    // work, though Capture still has to fill it.
    bool operator==(const TEditorState&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints it when a comparison fails, so it
// must stay in the struct's namespace. The text is cut at 120 bytes, with its full size printed
// before it.
void PrintTo(const TEditorState& aState, std::ostream* aOut)
{
    const std::string text =
        aState.Text.size() > 120 ? aState.Text.substr(0, 120) + "..." : aState.Text;
    *aOut << "{sel " << aState.SelStart << ".." << aState.SelEnd << ", zoom " << aState.Zoom
          << ", first line " << aState.FirstLine << ", clipboard \"" << aState.Clipboard
          << "\", in-place " << aState.InplaceOpen << ", " << aState.Text.size() << " bytes: \""
          << text << "\"}";
}

// The key a display-only text names, as the window system delivers it.
struct TNamedKey
{
    // Stays unknown when KeyOfText cannot read a text, which the test turns into a failure.
    Qt::Key Key = Qt::Key_unknown;
    // Holds the whole set of modifiers, Ctrl, Alt and the keypad flag too, not just Shift.
    Qt::KeyboardModifiers Shift;
};

// Turns a menu text into the key event it stands for: "Ctrl + Shift + Tab" becomes Key_Backtab
// with Control and Shift. A modifier or key name it does not know leaves Key_unknown.
TNamedKey KeyOfText(const QString& aText)
{
    TNamedKey named;
    // The separator includes its blanks, so "Ctrl + +" splits into "Ctrl" and "+" and the plus key
    // survives.
    QStringList parts = aText.split(S(" + "));
    // The last part is the key even if it is also a modifier's name: "Alt" alone gives Key_Alt,
    // while in "Alt + F4" it is a modifier.
    QString name = parts.takeLast();
    for (const QString& part : parts) {
        if (part == S("Ctrl"))
            named.Shift |= Qt::ControlModifier;
        else if (part == S("Shift"))
            named.Shift |= Qt::ShiftModifier;
        else if (part == S("Alt"))
            named.Shift |= Qt::AltModifier;
        else
            return {};
    }
    // "Num +" becomes "+" with the keypad flag, which tells it from the plus of the main keyboard.
    if (name.startsWith(S("Num "))) {
        named.Shift |= Qt::KeypadModifier;
        name = name.mid(4);
    }
    const struct
    {
        const char* Name;
        Qt::Key Key;
    } names[] = {{"Back", Qt::Key_Backspace}, {"Del", Qt::Key_Delete}, {"Tab", Qt::Key_Tab},
                 {"Up", Qt::Key_Up},          {"Down", Qt::Key_Down},  {"Alt", Qt::Key_Alt},
                 {"F4", Qt::Key_F4}};
    for (const auto& entry : names)
        if (name == S(entry.Name))
            named.Key = entry.Key;
    // Covers letters, digits and signs that the table does not list: "z" is raised to "Z", whose
    // code is Key_Z.
    if (name.size() == 1 && name.at(0).unicode() < 0x80)
        named.Key = Qt::Key(name.at(0).toUpper().unicode()); // Qt's codes for ASCII keys
    // Shift with Tab arrives as Backtab.
    if (named.Key == Qt::Key_Tab && named.Shift.testFlag(Qt::ShiftModifier))
        named.Key = Qt::Key_Backtab;
    return named;
}

// Opens the main window with a CSS, an HTML and a JS file, each in its own editor. Tests call
// Activate to bring one of them to a known text, run commands by id with Run, and deal with modal
// dialogs through WithModalDialog.
class ProgramEditorCommandsTest : public ::testing::Test
{
protected:
    QTemporaryDir FDir;
    QString FCss;
    QString FHtml;
    QString FJs;
    std::unique_ptr<TfrmMainCustom> FWindow;
    TfraWorkspace* FWorkspace = nullptr;

    void SetUp() override
    {
        FCss = Write("style.css", "a { color: red; }\n");
        FHtml = Write("page.html", "<p>text</p>\n");
        FJs = Write("script.js", "let a = 1;\n");
        TVaStartup::ConfigureGlobalThreadPool();
        FWindow = ShowMainWindow({S("vantle"), FCss});
        ASSERT_TRUE(WaitUntil(
            [&] {
                FWorkspace = FWindow->Workspace();
                // Editor() goes through FWorkspace, so the null check has to come first.
                return FWorkspace && Editor(FCss);
            },
            20000))
            << "the file did not open";
        FWorkspace->OpenFile(FHtml);
        FWorkspace->OpenFile(FJs);
        ASSERT_NE(Editor(FHtml), nullptr);
        ASSERT_NE(Editor(FJs), nullptr);
    }

    void TearDown() override
    {
        // The completion list is a single shared window that outlives a test, so one left open
        // would still be showing in the next test.
        TfrmCodeCompList::Inst().HideListWindow();
        CloseMainWindow(FWindow);
    }

    QString Write(const char* aName, const char* aText)
    {
        const QString path = FDir.filePath(S(aName));
        QFile file(path);
        // EXPECT, because GoogleTest's ASSERT macros need a function that returns void. The file
        // is closed as the local QFile goes out of scope, so its bytes are written when the path
        // is returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aText);
        return path;
    }

    TfraBaseEditor* Editor(const QString& aFile)
    {
        // Gives null when the file has no editor of this type. FWorkspace must be set already.
        return dynamic_cast<TfraBaseEditor*>(FWorkspace->GetCodeEditorByFileName(aFile));
    }

    // The file's tab active and its editor focused, with aText in it.
    TfraBaseEditor& Activate(const QString& aFile, const QString& aText)
    {
        // The return value is not used, because opening a file that is already open just activates
        // its tab and gives null. The editor is looked up by name instead.
        FWorkspace->OpenFile(aFile);
        TfraBaseEditor& editor = *Editor(aFile);
        EXPECT_TRUE(WaitUntil([&] {
            return FWorkspace->GetActiveCodeEditor() == static_cast<ICodeEditor*>(&editor);
        })) << "not the active tab";
        editor.Editor()->SetText(aText);
        // Keeps an undo in the test from bringing back the text of an earlier step.
        editor.Editor()->EmptyUndoBuffer();
        // The offscreen platform activates every window shown, the in-place editor's too.
        QApplication::setActiveWindow(FWindow.get());
        editor.FocusEditor();
        // The message names the widget that holds the focus and tells whether a modal or popup
        // window is in the way, the usual reasons for a failure here.
        EXPECT_TRUE(WaitUntil([&] { return editor.IsFocused(); }))
            << "the focus is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing")
            << " " << (QApplication::activeModalWidget() ? "modal" : "")
            << (QApplication::activePopupWidget() ? "popup" : "");
        return editor;
    }

    bool Run(const char* aCmdId)
    {
        // Runs the command by its id, without a key or a click, so tests can compare a key's
        // effect with it.
        return App().GlobalCommands()->ExecMenuItemByCommandId(S(aCmdId));
    }

    // Runs aCheck on the first modal dialog that opens while aRun runs, then closes it.
    static bool WithModalDialog(const std::function<void()>& aRun,
                                const std::function<void(QDialog&)>& aCheck)
    {
        // The answer is set up before aRun, since a modal dialog blocks inside aRun until it is
        // closed. aCheck may close the dialog itself; otherwise it is rejected here so that the
        // test does not hang.
        TModalAnswers answers({[&](QDialog& aDialog) {
            aCheck(aDialog);
            if (aDialog.isVisible())
                aDialog.reject();
        }});
        aRun();
        // False means that no dialog opened, so callers can tell a skipped check from a passed
        // one.
        return answers.AllAnswered();
    }
};

// Lines indented by a tab, an undo and a redo waiting, a selection from one line's "12" into
// the next one's (the caret between "1" and "2"), zoomed and scrolled.
void PrepareFixture(TfraBaseEditor& aEditor)
{
    // An in-place editor left from the previous round would otherwise sit over the new text and
    // count in the next capture.
    aEditor.InplaceEdit().Close();
    TzoCodeEditor& control = *aEditor.Editor();
    QString text;
    for (int i = 0; i < 120; ++i)
        text += QStringLiteral("\tline %1 { width: 12px; }\n").arg(i);
    control.SetText(text);
    // Clears the history of SetText, so the only steps are the two below. After the Undo, "X" can
    // be undone and "Y" redone, and both commands have something to show.
    control.EmptyUndoBuffer();
    control.SetSel_CharPos(0, 0, false);
    control.ReplaceSel(S("X"));
    control.ReplaceSel(S("Y"));
    control.Undo();
    // "X" went in before the text.
    const auto numberOf = [&text](int aLine) {
        const QString head = QStringLiteral("line %1 { width: ").arg(aLine);
        return 1 + int(text.indexOf(head)) + int(head.size());
    };
    const int anchor = numberOf(60);
    const int caret = numberOf(61) + 1;
    control.SetSel_CharPos(anchor, caret, false);
    // A zoom other than zero lets zooming in, zooming out and resetting each show a change.
    control.Call(Sci::SCI_SETZOOM, 2);
    control.Call(Sci::SCI_SETFIRSTVISIBLELINE, 50);
    // A known text, so a copy or cut shows as a change and a paste has something to insert.
    QGuiApplication::clipboard()->setText(S("clip"));
    SettleEvents();
}

TEditorState Capture(TfraBaseEditor& aEditor)
{
    // Lets pending events run first, so effects that a key or command has only queued are part of
    // the state.
    SettleEvents();
    TzoCodeEditor& control = *aEditor.Editor();
    TEditorState state;
    state.Text = control.GetText().toStdString();
    state.SelStart = control.Call(Sci::SCI_GETANCHOR);
    state.SelEnd = control.Call(Sci::SCI_GETCURRENTPOS);
    state.Zoom = control.Call(Sci::SCI_GETZOOM);
    state.FirstLine = control.Call(Sci::SCI_GETFIRSTVISIBLELINE);
    state.Clipboard = QGuiApplication::clipboard()->text().toStdString();
    // Close() tells whether an in-place editor was open, so capturing also closes it. It comes
    // last, so nothing the closing does can alter the values already read.
    state.InplaceOpen = aEditor.InplaceEdit().Close();
    return state;
}

} // namespace

// Takes the commands whose key is shown only as text and checks, in all three files, that the key
// pressed in the editor leaves the same state as the command. The same fixture is rebuilt before
// each action, so the states differ only by what was done.
TEST_F(ProgramEditorCommandsTest, EveryDisplayOnlyKeyDoesWhatItsCommandDoes)
{
    const TZoCmdList& commands = *App().GetCmdList();
    ASSERT_GT(commands.Count(), 0);
    int checked = 0;
    for (const QString& file : {FCss, FHtml, FJs}) {
        for (TZoCmd* cmd : commands) {
            const QString text = cmd->DisplayOnlyShortcut();
            // Alt+F4 is the window manager's: it closes the window, not an editor key.
            if (text.isEmpty() || cmd->CmdName() == S("ExitApp"))
                continue;
            SCOPED_TRACE(QStringLiteral("%1 \"%2\" in %3")
                             .arg(cmd->CmdName(), text, QFileInfo(file).fileName())
                             .toStdString());
            const TNamedKey key = KeyOfText(text);
            // Stops the test, so a new key text in the catalogue must first be taught to
            // KeyOfText.
            ASSERT_NE(key.Key, Qt::Key_unknown) << "a key text the test cannot read";
            // Key routing must not know the key, or it would run a command before the editor
            // control sees the press.
            EXPECT_EQ(App().GlobalCommands()->FindMenuItemByShortcut(key.Key, key.Shift), nullptr)
                << "another command's key";

            TfraBaseEditor& editor = Activate(file, {});
            PrepareFixture(editor);
            const TEditorState before = Capture(editor);
            // Built again although nothing was run: Capture closes the in-place editor and lets
            // events run, so the command should start from a fresh state.
            PrepareFixture(editor);
            ASSERT_TRUE(Run(cmd->CmdName().toUtf8().constData()));
            const TEditorState byCommand = Capture(editor);
            // Without a visible change, comparing the key with the command below would prove
            // nothing. A command that fails here needs a fixture in which it has an effect.
            EXPECT_NE(byCommand, before) << "the fixture does not show what the command does";

            // The key as the menu names it; for plus, a second form with Shift must do the same.
            std::vector<TNamedKey> forms{key};
            // Plus takes Shift on many layouts.
            if (key.Key == Qt::Key_Plus)
                forms.push_back({key.Key, key.Shift | Qt::ShiftModifier});
            for (const TNamedKey& form : forms) {
                SCOPED_TRACE(form.Shift.toInt());
                PrepareFixture(editor);
                if (form.Key == Qt::Key_Alt)
                    QTest::keyPress(editor.Editor(), Qt::Key_Alt); // released only once used
                else
                    QTest::keyClick(editor.Editor(), form.Key, form.Shift);
                // Compared with the command's result, not with a fixed text, so the test holds for
                // whatever the command does in this language.
                EXPECT_EQ(Capture(editor), byCommand);
            }
            ++checked;
        }
    }
    // Fails if the catalogue has no display-only keys left, when the loops would pass without
    // checking anything.
    EXPECT_GT(checked, 0);
}

// Runs editor commands by id and looks for the effect of each in its feature. The blocks share the
// editors but set their own text or caret, and every block names its command in the trace.
TEST_F(ProgramEditorCommandsTest, EditorCommandsReachTheirFeatures)
{
    TfraBaseEditor& css = Activate(FCss, S("a { "));
    {
        SCOPED_TRACE("EditShowCCList");
        // Offset 4 is the end of "a { ", inside the open rule.
        css.Editor()->SetSel_CharPos(4, 4, false); // no parse of the new text awaited
        ASSERT_TRUE(Run("EditShowCCList"));
        EXPECT_TRUE(WaitUntil([] { return TfrmCodeCompList::Inst().IsDisplaying(); }));
        SettleEvents();
        // Checked again after the queued events, because a list that shows briefly and then closes
        // would satisfy the wait above.
        EXPECT_TRUE(TfrmCodeCompList::Inst().IsDisplaying()) << "hidden again";
        EXPECT_TRUE(css.IsFocused());
        TfrmCodeCompList::Inst().HideListWindow();
    }
    {
        SCOPED_TRACE("EditFmtCode");
        Activate(FCss, S("a{color:red}"));
        css.TryStartParserThread(-1); // the beautifier reads the published text
        ASSERT_TRUE(Run("EditFmtCode"));
        EXPECT_TRUE(WaitFor([&] { return css.Editor()->GetText() == S("a {\n\tcolor: red\n}\n"); }))
            << css.Editor()->GetText().toStdString();
    }
    {
        SCOPED_TRACE("GotoToggleEditorLeftNav, GotoEditorLeftNav");
        Activate(FCss, S("a { color: red; }\n"));
        // The starting state is remembered rather than assumed, so the two toggles hold whether
        // the outline starts shown or hidden.
        const bool shown = css.Outline().IsShown();
        ASSERT_TRUE(Run("GotoToggleEditorLeftNav"));
        EXPECT_EQ(css.Outline().IsShown(), !shown);
        ASSERT_TRUE(Run("GotoToggleEditorLeftNav"));
        EXPECT_EQ(css.Outline().IsShown(), shown);
        ASSERT_TRUE(Run("GotoEditorLeftNav"));
        EXPECT_TRUE(css.Outline().IsShown());
        // Going to the outline also moves the focus into its tree, which the toggle is not asked
        // to do.
        EXPECT_TRUE(WaitUntil([&] { return css.Outline().Tree()->hasFocus(); }));
    }
    {
        SCOPED_TRACE("InplaceEditNumColor");
        Activate(FCss, S("a { width: 12px; }"));
        // Offsets count from 0: in "a { width: 12px; }" the "1" is at 11, so 12 lies inside the
        // number.
        css.Editor()->SetSel_CharPos(12, 12, false);
        ASSERT_TRUE(Run("InplaceEditNumColor"));
        EXPECT_NE(css.InplaceEdit().Window(), nullptr);
        EXPECT_TRUE(css.InplaceEdit().Close());
    }
    TfraBaseEditor& html = Activate(FHtml, S("<p>text</p>\n<img src=\"pic.png\" alt=\"a\">\n"));
    {
        SCOPED_TRACE("EditCursorNode");
        // The first line takes 12 characters with its line break, so 16 is right behind "<img".
        html.Editor()->SetSel_CharPos(16, 16, false);
        // Started before the command so that the new text is parsed; the editor held another text
        // until Activate.
        html.TryStartParserThread(-1);
        bool nodeEditor = false;
        EXPECT_TRUE(WithModalDialog([&] { Run("EditCursorNode"); },
                                    [&](QDialog& aDialog) {
                                        // Recorded in a variable and checked after the dialog has
                                        // closed, so a failure does not interrupt the dialog.
                                        nodeEditor =
                                            aDialog.findChild<TfrmBaseNodeEditor*>() != nullptr;
                                    }));
        EXPECT_TRUE(nodeEditor);
    }
    {
        SCOPED_TRACE("ViewHtmlTxtEditMode");
        TzoCodeEditor& control = *html.Editor();
        // Styles the whole document now. GetStyleAt reads stored styles, which may otherwise be
        // out of date after the text was set.
        control.Colourise(0, -1);
        const int tagStyle = control.GetStyleAt(1); // the "p" of "<p>"
        const QColor normal = control.StyleGetFore(tagStyle);
        ASSERT_TRUE(Run("ViewHtmlTxtEditMode"));
        control.Colourise(0, -1);
        // The style number is read again rather than reused, since the mode may change the number
        // as well as its colour.
        EXPECT_NE(control.StyleGetFore(control.GetStyleAt(1)), normal);
        ASSERT_TRUE(Run("ViewHtmlTxtEditMode"));
        control.Colourise(0, -1);
        EXPECT_EQ(control.StyleGetFore(control.GetStyleAt(1)), normal);
    }
}

// Opens the find window twice, because the second opening has to work as the first did, then uses
// F3 and Replace in All Files from it.
TEST_F(ProgramEditorCommandsTest, FindWindowOpenedAgainReplacesAndTakesF3)
{
    TfraBaseEditor& css = Activate(FCss, S("a { color: red; }\nb { color: blue; }\n"));
    const auto findWindow = []() -> TfrmFindReplace* {
        // Visibility counts, since a closed window can stay among the top-level widgets.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TfrmFindReplace*>(window); form && form->isVisible())
                return form;
        return nullptr;
    };
    // Opened, closed and opened again, as a user does with Ctrl+F.
    ASSERT_TRUE(Run("Find"));
    ASSERT_TRUE(WaitUntil([&] { return findWindow() != nullptr; }));
    findWindow()->close();
    QApplication::setActiveWindow(FWindow.get());
    css.FocusEditor();
    ASSERT_TRUE(Run("Find"));
    ASSERT_TRUE(WaitUntil([&] { return findWindow() != nullptr; }));
    // Fetched after the second opening, as this may be another window than the one just closed.
    TfrmFindReplace& form = *findWindow();
    QApplication::setActiveWindow(&form);
    form.FindEdit()->setFocus();
    form.FindEdit()->setText(S("color"));
    ASSERT_TRUE(
        WaitUntil([&] { return form.IsSearchSettled() && form.Results().FileCount() == 1; }));

    // F3 typed into the find window moves the active editor to the next match.
    css.Editor()->SetSel_CharPos(0, 0, false);
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == form.FindEdit(); }));
    QTest::keyClick(form.FindEdit(), Qt::Key_F3);
    EXPECT_TRUE(WaitUntil([&] { return css.GetSelectedText() == S("color"); }));
    const long first = css.Editor()->Call(Sci::SCI_GETSELECTIONSTART);
    // The first "color" follows "a { " at 4. The first line is 18 characters long with its break,
    // so the second match is at 18 + 4 = 22.
    EXPECT_EQ(first, 4);
    QTest::keyClick(form.FindEdit(), Qt::Key_F3);
    EXPECT_TRUE(WaitUntil([&] { return css.Editor()->Call(Sci::SCI_GETSELECTIONSTART) == 22; }));

    // Replace in All Files asks and replaces.
    form.ReplaceEdit()->setText(S("colour"));
    QString question;
    EXPECT_TRUE(WithModalDialog([&] { form.ReplaceAllAction()->trigger(); },
                                [&](QDialog& aDialog) {
                                    auto* box = qobject_cast<QMessageBox*>(&aDialog);
                                    // A failed ASSERT leaves only this lambda. WithModalDialog
                                    // then rejects the box, so the test goes on instead of
                                    // hanging.
                                    ASSERT_NE(box, nullptr);
                                    question = box->text();
                                    box->button(QMessageBox::Ok)->click();
                                }));
    EXPECT_EQ(question, S("Confirm to replace in all files?"));
    EXPECT_EQ(css.Editor()->GetText(), S("a { colour: red; }\nb { colour: blue; }\n"));
    form.close();
}

TEST_F(ProgramEditorCommandsTest, NoCaptionNamesAWindowsProgram)
{
    QStringList captions;
    for (const TZoCmd* command : *App().GetCmdList())
        captions << command->Caption();
    for (const QMenu* menu : FWindow->findChildren<QMenu*>())
        for (const QAction* action : menu->actions())
            captions << action->text();
    // A low bound that shows the captions were really collected, as the checks in the loop would
    // pass on an empty list.
    ASSERT_GT(captions.size(), 50);
    for (const QString& caption : captions) {
        EXPECT_FALSE(caption.contains(S("Explorer"))) << caption.toStdString();
        EXPECT_FALSE(caption.contains(S("Internet Explorer"))) << caption.toStdString();
    }
    // Compares whole captions, "&" mnemonic included, so these fail on any change of wording.
    EXPECT_TRUE(captions.contains(S("View in Default Browser")));
    EXPECT_TRUE(captions.contains(S("&Locate In File Manager")));
}

TEST_F(ProgramEditorCommandsTest, AReloadedTabLosesItsStar)
{
    TfraBaseEditor& css = Activate(FCss, S("a { color: red; }\n"));
    const auto caption = [&] {
        // Matches the beginning only, because the star follows the name. With no such tab the
        // caption is empty, which fails both waits.
        for (TZoDockPanel* panel : FWorkspace->MainSite()->MainTabs())
            if (panel->Caption().startsWith(S("style.css")))
                return panel->Caption();
        return QString();
    };
    QTest::keyClicks(css.Editor(), S("x"));
    ASSERT_TRUE(WaitUntil([&] { return caption() == S("style.css *"); }))
        << caption().toStdString();
    // Writes past the editor, so disk and editor now differ and the reload has an unsaved edit to
    // ask about.
    QFile file(FCss);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("b { color: blue; }\n");
    file.close();
    // The question about the unsaved edit is answered yes.
    EXPECT_TRUE(WithModalDialog([&] { css.ReloadFromDisk(); },
                                [&](QDialog& aDialog) {
                                    auto* box = qobject_cast<QMessageBox*>(&aDialog);
                                    ASSERT_NE(box, nullptr);
                                    box->button(QMessageBox::Ok)->click();
                                }));
    ASSERT_TRUE(WaitUntil([&] { return css.Editor()->GetText() == S("b { color: blue; }\n"); }));
    // Waited for after the text, because the star may go a moment later than the text is replaced.
    EXPECT_TRUE(WaitUntil([&] { return caption() == S("style.css"); })) << caption().toStdString();
}

TEST_F(ProgramEditorCommandsTest, TypedTagNameIsCompletedWithTheNameBeingSpelled)
{
    // As a user types it: the list opens by itself after "<", "di" refilters it to every
    // name containing the text ("audio" first), and Enter takes the name being spelled.
    TfraBaseEditor& html = Activate(FHtml, S("<p>text</p>\n"));
    // SelectText counts from 1, so the count of 12 characters plus 1 is the end of the text.
    html.SelectText(int(html.Editor()->GetCharCount()) + 1, 0, false, false);
    QTest::keyClicks(html.Editor(), S("<"));
    ASSERT_TRUE(WaitUntil([] { return TfrmCodeCompList::Inst().IsDisplaying(); }))
        << "the list did not open after \"<\"";
    QTest::keyClicks(html.Editor(), S("di"));
    ASSERT_TRUE(WaitUntil([] {
        const std::vector<std::string> names = TfrmCodeCompList::Inst().VisibleNames();
        return !names.empty() && names.front() == "audio";
    })) << "not refiltered";
    // The selection is not the first visible row: "audio" only contains "di", while "dialog"
    // begins with it.
    EXPECT_EQ(TfrmCodeCompList::Inst().SelectedName(), "dialog");
    QTest::keyClick(html.Editor(), Qt::Key_Return);
    EXPECT_TRUE(WaitUntil([&] {
        // Taking a name also inserts the closing tag.
        return html.Editor()->GetText() == S("<p>text</p>\n<dialog></dialog>");
    })) << html.Editor()->GetText().toStdString();
}

TEST_F(ProgramEditorCommandsTest, WorkspaceAndPreviewCommandsReachTheirFeatures)
{
    {
        SCOPED_TRACE("FileOpenFolder");
        QTemporaryDir folder;
        // Opening the temporary QFile for writing creates an empty file, which is closed at the
        // end of the statement.
        QFile(folder.filePath(S("inside.html"))).open(QIODevice::WriteOnly);
        EXPECT_TRUE(WithModalDialog([&] { Run("FileOpenFolder"); },
                                    [&](QDialog& aDialog) { ChooseFile(aDialog, folder.path()); }));
        EXPECT_TRUE(WaitUntil([&] {
            // The folder is cleaned first, so a trailing slash or similar difference in spelling
            // does not matter.
            return QDir::cleanPath(FWorkspace->GetCurrentWorkingFolder()) == folder.path();
        })) << FWorkspace->GetCurrentWorkingFolder().toStdString();
    }
    {
        SCOPED_TRACE("GotoJumpToFolderTreePane");
        // The file dialog of the previous block may have left no window active, and focus needs an
        // active one.
        QApplication::setActiveWindow(FWindow.get());
        ASSERT_TRUE(Run("GotoJumpToFolderTreePane"));
        QWidget* pane = FWorkspace->FolderPanel();
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(WaitUntil([pane] {
            // Any widget inside the pane will do, so the test does not depend on which control
            // takes the focus.
            return QApplication::focusWidget() && pane->isAncestorOf(QApplication::focusWidget());
        }));
    }
    {
        SCOPED_TRACE("WebTogAppliedCss");
        Activate(FHtml, S("<p>text</p>\n"));
        ASSERT_TRUE(WaitFor([&] { return FWorkspace->GetActiveWebPreview() != nullptr; }));
        // A cross-cast from the interface to the widget that implements it; it gives null if the
        // preview is not a QWidget.
        auto* preview = dynamic_cast<QWidget*>(FWorkspace->GetActiveWebPreview());
        ASSERT_NE(preview, nullptr);
        auto* pane = preview->findChild<QWidget*>(S("pnlRight"));
        ASSERT_NE(pane, nullptr);
        // As with the outline, two toggles are compared with the state found, so the pane's
        // default does not matter.
        const bool shown = pane->isVisible();
        ASSERT_TRUE(Run("WebTogAppliedCss"));
        EXPECT_EQ(pane->isVisible(), !shown);
        ASSERT_TRUE(Run("WebTogAppliedCss"));
        EXPECT_EQ(pane->isVisible(), shown);
    }
}

// "Edit in Popup" sits on the editor's toolbar and in its context menu, enabled only while
// the caret is in an element a node editor edits; each time it turns enabled its caption
// flashes. Before, the action was in neither place, so no user could reach it.
TEST_F(ProgramEditorCommandsTest, EditInPopupFollowsTheCaretOnTheToolbarAndInTheContextMenu)
{
    TfraBaseEditor& html = Activate(FHtml, S("<p>text</p>\n<img src=\"pic.png\" alt=\"a\">\n"));
    html.TryStartParserThread(-1);
    QToolButton* button = html.findChild<QToolButton*>(S("btnShowPopupEditor"));
    ASSERT_NE(button, nullptr) << "no button on the editor's toolbar";
    ASSERT_TRUE(button->isVisible());
    // One action serves both places: the button's default action must be the very object in the
    // context menu, so both turn enabled together.
    QAction* action = button->defaultAction();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), S("Edit in Popup"));
    const QMenu* menu = html.Editor()->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions().contains(action)) << "not in the context menu";

    html.Editor()->SetSel_CharPos(1, 1, false); // in <p>
    // Waited for, as the action follows the caret with a delay. Starting from disabled makes the
    // move to the img a real change, which the flash depends on.
    EXPECT_TRUE(WaitUntil([&] { return !action->isEnabled(); }));
    html.Editor()->SetSel_CharPos(16, 16, false); // in <img>
    ASSERT_TRUE(WaitUntil([&] { return action->isEnabled(); })) << "not enabled on an img";
    EXPECT_TRUE(TZoAnimationUtils::IsFlashing(button)) << "no flash as it turned enabled";
    // Ends the flash before the click, so the animation is not still running while the dialog is
    // open.
    TZoAnimationUtils::FinishFontColor(button);

    bool nodeEditor = false;
    EXPECT_TRUE(WithModalDialog([&] { button->click(); },
                                [&](QDialog& aDialog) {
                                    nodeEditor = aDialog.findChild<TfrmBaseNodeEditor*>() != nullptr;
                                }));
    EXPECT_TRUE(nodeEditor);
    // After the dialog the action must still follow the caret, here back into the paragraph.
    html.Editor()->SetSel_CharPos(1, 1, false);
    EXPECT_TRUE(WaitUntil([&] { return !action->isEnabled(); }));
}

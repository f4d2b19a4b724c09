// What the catalogue's commands do to the active editor, the workspace and the preview, and
// which keys they hand back.
#include "CommandTestFakes.h"

#include "commands/CatalogueCommands.h"
#include "commands/ZoCmd.h"
#include "foundation/ProcQueue.h"
#include "support/EventLoopTestHelpers.h"
#include "support/TestText.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Runs the catalogue's commands by id against recording fakes and compares the logs they leave.
// SetUp builds the catalogue on service callbacks that log what they are handed and answer from
// the fixture's fields, so a test steers a dialog or browser by setting a field before Run.
// OpenEditor makes the recording editor active and focused and gives the workspace a preview;
// tests that skip it check what commands do without one. Some commands only queue their work, so
// their effects reach the logs after RunQueued.
class CatalogueCommandsTest : public ::testing::Test
{
protected:
    TRecordingEditor FEditor;
    TRecordingPreview FPreview;
    TRecordingWorkspace FWorkspace;
    QStringList FTips;
    QStringList FServiceCalls;
    QString FLinkHref;
    QString FLinkTarget;
    bool FLinkDialogAccepts = true;
    TZoBrowserStart FBrowserStart = TZoBrowserStart::NotInstalled;
    // Declared last so that it is destroyed first: the callbacks it was built with point into the
    // members above.
    std::unique_ptr<TdmAppMainMenuDataProviderImpl> FCatalogue;

    void SetUp() override
    {
        TCatalogueServices services;
        services.Workspace = [this] { return &FWorkspace; };
        // Only the text is kept; the three numbers passed with a tip are not checked by these
        // tests.
        services.ShowTip = [this](const QString& aText, int, int, int) { FTips.append(aText); };
        // Both strings go in and come out: what the command offered is logged before the answers
        // overwrite it, since afterwards the log could only show the answers. They are overwritten
        // even when the dialog is refused, so a command that used them after a cancel would be
        // caught.
        services.InsertLinkDialog = [this](QString& aHref, QString& aTarget, const QString&) {
            FServiceCalls.append(S("dialog href=") + aHref + S(" target=") + aTarget);
            aHref = FLinkHref;
            aTarget = FLinkTarget;
            return FLinkDialogAccepts;
        };
        // The browser kind is not logged, so the tests tell browsers apart by the tip's wording
        // only.
        services.ViewInBrowser = [this](TZoBrowserKind, const QString& aUrl) {
            FServiceCalls.append(S("view ") + aUrl);
            return FBrowserStart;
        };
        services.ShowFindReplaceForm = [this] { FServiceCalls.append(S("find form")); };
        // The language's number goes into the path, which lets a test see that a new file got the
        // template of its own language.
        services.DefaultTemplateFile = [](TZoLangType aLang) {
            return QStringLiteral("/templates/%1").arg(int(aLang));
        };
        // The title becomes part of the picked folder, so the workspace's OpenFolder entry also
        // shows which title the dialog was given.
        services.BrowseForFolder = [this](QString& aFolder, const QString& aTitle) {
            FServiceCalls.append(S("folder dialog in ") + aFolder);
            aFolder = S("/picked ") + aTitle;
            return true;
        };
        services.OpenFileDialog = [this](QString& aFile, const QString& aFilter,
                                         const QString& aInitialDir) {
            FServiceCalls.append(S("open dialog in ") + aInitialDir + S(" ") + aFilter);
            aFile = S("/picked.html");
            return true;
        };
        // Joins with whatever separator the command passes. With " *" the result is ".html *.htm
        // *.css", which after a leading "*" is the list in the filter that
        // FileCommandsReachTheWorkspace expects.
        services.SupportedFiles = [](const QString& aSeparator) {
            return QStringList{S(".html"), S(".htm"), S(".css")}.join(aSeparator);
        };
        FCatalogue = std::make_unique<TdmAppMainMenuDataProviderImpl>(services);
    }

    // Active and focused are set separately because some commands treat their key differently when
    // an editor is active but does not have the focus.
    void OpenEditor()
    {
        FWorkspace.AddCodeEditor(&FEditor);
        FWorkspace.SetActiveCodeEditor(&FEditor);
        FWorkspace.Focused = &FEditor;
        FWorkspace.SetActiveWebPreview(&FPreview);
    }

    // Runs the command as a key would: the flag starts true.
    QVariant Run(const char* aId, bool* aEatKey = nullptr)
    {
        TZoCmd* cmd = FCatalogue->GetCmdList()->GetCmdByName(S(aId));
        // An EXPECT, because an ASSERT may only stand in a function returning void. Execution goes
        // on after a failure, hence the null check below.
        EXPECT_NE(cmd, nullptr) << aId;
        bool eatKey = true;
        const QVariant value = cmd ? cmd->Execute(eatKey) : QVariant();
        if (aEatKey)
            *aEatKey = eatKey;
        // An unknown id gives an invalid value, the same as a command without a result, but the
        // check above has failed the test by then.
        return value;
    }
};

// Each id must lead to exactly one call on the editor. The whole list is compared, so an added
// SetFocus or a second operation fails as well.
TEST_F(CatalogueCommandsTest, EditorCommandsCallTheActiveEditorsOperation)
{
    OpenEditor();
    struct TCase
    {
        const char* Id;
        const char* Call;
    } cases[] = {
        {"EditCursorNode", "TryShowNodeEditorForCurrentToken"},
        {"EditUndo", "Undo"},
        {"EditRedo", "Redo"},
        {"EditCpy", "CopySelection"},
        {"EditCpyLine", "CopyLine"},
        {"EditCut", "CutSelection"},
        {"EditCutLine", "CutLine"},
        {"EditPaste", "PasteSelection"},
        {"EditDupLine", "DuplicateLine"},
        {"EditDupSelection", "DuplicateSelection"},
        {"CommentSelectedLines", "CommentSelectedLines"},
        {"EditUpperCase", "ConvertSelToUpperCase"},
        {"EditLowerCase", "ConvertSelToLowerCase"},
        {"EditFmtCode", "FormatSourceCode"},
        {"EditIndent", "Indent"},
        {"EditOutdent", "Outdent"},
        {"SelWordAtCursor", "SelectWordAtCursor"},
        {"SelToLineVStart", "ExtendSelectionToDisplayLineStart"},
        {"SelToLineVEnd", "ExtendSelectionToDisplayLineEnd"},
        {"SelAll", "SelectAllText"},
        {"DelLine", "DeleteLine"},
        {"DelToLineStart", "DeleteLineToBegining"},
        {"DelToLineEnd", "DeleteLineToEnd"},
        {"DelLeftWord", "DeleteLeftWord"},
        {"DelRightWord", "DeleteRightWord"},
        {"GotoToggleEditorLeftNav", "ToggleNavPane"},
        {"GotoEditorLeftNav", "GotoNavPane"},
        {"GotoLineVStart", "GotoCurrentDisplayLineStart"},
        {"GotoLineVEnd", "GotoCurrentDisplayLineEnd"},
        {"ViewTogCurrCodeBlock", "ToggleLineFolding"},
        {"ViewTogAllCodeBlocks", "FoldUnfoldAll"},
        {"GotoLine", "ShowGotoLineDlg"},
        {"GotoFileAtCursor", "OpenFileAtCursor"},
        {"ViewHtmlTxtEditMode", "ToggleTextEditMode"},
        {"ViewTogLineWrap", "ToggleWordWrapping"},
        {"EdtrZoomIn", "ZoomIn"},
        {"EdtrZoomOut", "ZoomOut"},
        {"EdtrZoomDef", "ZoomDefault"},
        {"ViewScrollLineUp", "LineScrollUp"},
        {"ViewScrollLineDown", "LineScrollDown"},
        {"InplaceEditNumColor", "ShowInplaceFloatingEditControl"},
        {"FileSaveAs", "SaveAsUsingDlg"},
    };
    for (const TCase& c : cases) {
        // The editor is shared by all rows, so the calls of the row before must go first.
        FEditor.Calls.clear();
        Run(c.Id);
        EXPECT_EQ(FEditor.Calls, QStringList{S(c.Call)}) << c.Id;
    }
    // InplaceEditNumColor is among the rows and shows a tip when its control cannot open, so this
    // also covers its successful path.
    EXPECT_TRUE(FTips.isEmpty());
}

TEST_F(CatalogueCommandsTest, WithNoDocumentNothingHappens)
{
    FWorkspace.Visible = false;
    // Walks the catalogue itself rather than a list of ids, so a command added later is tested
    // here unless its id falls under the exceptions.
    for (const TZoCmd* cmd : *FCatalogue->GetCmdList()) {
        // The byte array has to outlive the calls below, which use its constData pointer.
        const QByteArray id = cmd->CmdName().toLatin1();
        if (id.startsWith("File") || id.startsWith("New") || id == "GotoJumpToFolderTreePane" ||
            id == "ExitApp")
            continue; // these reach the workspace or a dialog, not an editor
        EXPECT_FALSE(Run(id.constData()).isValid()) << id.constData();
    }
    // Find and FindNext only queue their work, so the checks below would prove nothing about them
    // before the queue has run.
    RunQueued();
    EXPECT_TRUE(FEditor.Calls.isEmpty());
    EXPECT_TRUE(FPreview.Calls.isEmpty());
    // The "File" prefix kept FileSave out of the loop, yet it needs an editor, so it is tried here
    // by itself.
    EXPECT_FALSE(Run("FileSave").isValid());
    EXPECT_FALSE(FServiceCalls.contains(S("find form")));
}

// Run starts the flag at true, so a false means that the command itself gave the key back.
// FindNext, the sidebar toggle and WebReload do so with or without a focused editor; the line
// start and end commands do so only without one, leaving Home and End to whatever has the focus.
// DelLine keeps its key in both cases.
TEST_F(CatalogueCommandsTest, TheKeysSomeCommandsHandBack)
{
    struct TCase
    {
        const char* Id;
        bool WithFocusedEditor;
        bool EatsKey;
    } cases[] = {
        {"FindNext", true, false},
        {"FindNext", false, false},
        {"GotoToggleEditorLeftNav", true, false},
        {"GotoToggleEditorLeftNav", false, false},
        {"WebReload", true, false},
        {"WebReload", false, false},
        {"GotoLineVStart", true, true},
        {"GotoLineVStart", false, false},
        {"GotoLineVEnd", true, true},
        {"GotoLineVEnd", false, false},
        {"FileSave", true, true},
        {"HtmlInsLink", true, true},
        {"DelLine", true, true},
        {"DelLine", false, true},
    };
    for (const TCase& c : cases) {
        FWorkspace.SetActiveCodeEditor(c.WithFocusedEditor ? &FEditor : nullptr);
        FWorkspace.Focused = c.WithFocusedEditor ? &FEditor : nullptr;
        // Should HtmlInsLink get as far as its dialog, the dialog is cancelled: its row is about
        // the key alone.
        FLinkDialogAccepts = false;
        bool eatKey = true;
        Run(c.Id, &eatKey);
        EXPECT_EQ(eatKey, c.EatsKey) << c.Id << (c.WithFocusedEditor ? " focused" : " unfocused");
    }
    // FindNext has left queued work behind; it runs here, while the fakes and the catalogue it
    // uses still exist.
    RunQueued();
}

// The editor gets the focus back after a failed save too, and the command's value is the save's
// own result.
TEST_F(CatalogueCommandsTest, SaveGivesItsResultAndFocusesTheEditor)
{
    OpenEditor();
    for (bool result : {true, false}) {
        FEditor.Calls.clear();
        FEditor.SaveResult = result;
        const QVariant value = Run("FileSave");
        // An invalid QVariant converts to false, so without this check a missing result would pass
        // for the failed save.
        ASSERT_TRUE(value.isValid());
        EXPECT_EQ(value.toBool(), result);
        EXPECT_EQ(FEditor.Calls, (QStringList{S("Save"), S("SetFocus")}));
    }
}

TEST_F(CatalogueCommandsTest, QueuedCommandsRunOnALaterTurn)
{
    OpenEditor();
    Run("FindNext");
    Run("Find");
    Run("EditShowCCList");
    // All three commands have returned, but neither the editor nor the dialog service has been
    // touched yet.
    EXPECT_TRUE(FEditor.Calls.isEmpty());
    EXPECT_TRUE(FServiceCalls.isEmpty());
    RunQueued();
    // The queue keeps the order of the commands: the search and its SetFocus come before the
    // completion list. Find leaves nothing here, as its form is opened through a service.
    EXPECT_EQ(FEditor.Calls, (QStringList{S("FindNextMatch"), S("SetFocus"),
                                          S("ShowCodeCompletionWindow(force)")}));
    EXPECT_EQ(FServiceCalls, QStringList{S("find form")});
}

// The editor's answer to whether the selection is already surrounded decides between adding and
// removing the tags. The fake's answer is switched on for the italic command only, so just that
// one removes. Each toggle ends by giving the editor the focus.
TEST_F(CatalogueCommandsTest, HtmlTagsToggleAroundTheSelection)
{
    OpenEditor();
    Run("HtmlBold");
    FEditor.SurroundedBy = true;
    Run("HtmlItalic");
    FEditor.SurroundedBy = false;
    Run("HtmlUnderline");
    EXPECT_EQ(FEditor.Calls, (QStringList{S("SurroundSelectionWith <b></b>"), S("SetFocus"),
                                          S("RemoveSurroundings <i></i>"), S("SetFocus"),
                                          S("SurroundSelectionWith <u></u>"), S("SetFocus")}));
}

TEST_F(CatalogueCommandsTest, FileCommandsReachTheWorkspace)
{
    OpenEditor();
    Run("NewCssFile");
    Run("FileOpenFolder");
    Run("FileOpenFile");
    Run("FileCloseFile");
    Run("FileCpyFilePath");
    Run("FileShowInExplr");
    Run("FileShowShellMenu");
    Run("GotoJumpToFolderTreePane");
    // Checked before the queue runs; the final list alone would show the menu's place but not that
    // it was delayed.
    EXPECT_FALSE(FWorkspace.Calls.contains(S("ShellMenu"))) << "the shell menu is queued";
    RunQueued();
    // ShellMenu comes last although its command ran before the jump to the folder pane, because it
    // waited for the queue. In the first entry arg replaces both %1 marks with the number of the
    // CSS language, once as the file's type and once in the template path.
    EXPECT_EQ(FWorkspace.Calls,
              (QStringList{S("CreateNewFile %1 /templates/%1 preview=true").arg(int(ltCss)),
                           S("OpenFolder /picked Select a folder"), S("OpenFile /picked.html"),
                           S("CloseActiveEditor"), S("CopyPath"), S("ShowInFileManager"),
                           S("JumpToFolderViewPane"), S("ShellMenu")}));
    // Both dialogs start in the working folder.
    EXPECT_EQ(FServiceCalls,
              (QStringList{S("folder dialog in /site"),
                           S("open dialog in /site Supported files (*.html *.htm *.css)")}));
}

// The preview commands act at once, so no queue is run. The browser commands then go through each
// start result in turn, with the fake's answer changed between the runs.
TEST_F(CatalogueCommandsTest, PreviewCommandsAndBrowsersThatAreMissing)
{
    OpenEditor();
    Run("WebZoomIn");
    Run("WebZoomOut");
    Run("WebZoomDef");
    Run("WebTogAppliedCss");
    Run("WebReload");
    EXPECT_EQ(FPreview.Calls, (QStringList{S("ZoomInBy 0.5"), S("ZoomInBy -0.5"), S("ZoomDefault"),
                                           S("ToggleHtmlNodePropsPane"), S("ReloadWebPage")}));
    // FBrowserStart still has its initial NotInstalled here.
    Run("ViewInIe");
    // An ASSERT, since reading the tip below from an empty list would be out of range.
    ASSERT_EQ(FTips.size(), 1) << "a missing browser went unmentioned";
    EXPECT_TRUE(FTips.at(0).contains(S("No default browser"))) << FTips.at(0).toStdString();
    // Each way of failing is told as it is, never always as "not installed".
    FBrowserStart = TZoBrowserStart::UrlRefused;
    Run("ViewInChrome");
    ASSERT_EQ(FTips.size(), 2);
    EXPECT_TRUE(FTips.at(1).contains(S("file:///site/page.html"))) << FTips.at(1).toStdString();
    EXPECT_FALSE(FTips.at(1).contains(S("not installed")));
    FBrowserStart = TZoBrowserStart::StartFailed;
    Run("ViewInFF");
    ASSERT_EQ(FTips.size(), 3);
    EXPECT_EQ(FTips.at(2), S("Firefox could not be started, so the page cannot be shown in it."));
    // Both logs start afresh so that the checks at the end see just the next two commands.
    FTips.clear();
    FServiceCalls.clear();
    FBrowserStart = TZoBrowserStart::Started;
    Run("ViewInFF");
    EXPECT_EQ(FTips.size(), 0);
    // With no address in the preview the Chrome command asks for no browser and shows no tip. The
    // single "view" entry expected below is the one from the Firefox run before it.
    FPreview.Url.clear();
    Run("ViewInChrome");
    EXPECT_EQ(FServiceCalls, QStringList{S("view file:///site/page.html")});
    EXPECT_EQ(FTips.size(), 0);
}

// The fake reports that no in-place control could be opened, and the command turns that answer
// into a tip.
TEST_F(CatalogueCommandsTest, InplaceEditingThatCannotStartSaysSo)
{
    OpenEditor();
    FEditor.InplaceEditorShown = false;
    Run("InplaceEditNumColor");
    EXPECT_EQ(FTips, QStringList{S("Only number/colors can be edited inplace lively.")});
}

// Uses a catalogue of its own whose only service is the main window, so the command must manage
// without the others.
TEST_F(CatalogueCommandsTest, ExitClosesTheMainWindowOnALaterTurn)
{
    QWidget window;
    window.show();
    TCatalogueServices services;
    services.MainWindow = [&window] { return &window; };
    TdmAppMainMenuDataProviderImpl catalogue(services);
    catalogue.ExecMenuItemByCommandId(S("ExitApp"));
    // Closing is queued, so the window is still there when the command returns.
    EXPECT_TRUE(window.isVisible());
    // The close has to run here, while the window on the stack still exists.
    RunQueued();
    EXPECT_FALSE(window.isVisible());
}

// Insert Link on the recording editor's text, with the selection given in code points.
struct TLinkCase
{
    // Shown when a row fails, to tell which one it was.
    const char* Name;
    const char* Text;
    // In "<p>a word here</p>" the tag takes 0 to 2, "a" is 3 and the space 4, so "word" runs from
    // 5 up to, but not including, 9.
    int SelStart;
    int SelEnd;
    const char* Href;
    // Empty means that the new link gets no target attribute at all.
    const char* Target;
    // The text afterwards, and the selected text in it.
    const char* After;
    const char* Selected;
};

// The rows with emoji tell code points from UTF-16 units. In "emoji before" the word starts at
// code point 7 but at UTF-16 unit 9, as each of the two emoji before it takes two units; mixing
// the two would wrap the wrong text. The "quotes" row shows that a quote in the address or target
// becomes &quot; and so cannot end the attribute early.
TEST_F(CatalogueCommandsTest, InsertLinkWrapsTheSelectionAndSelectsItsText)
{
    OpenEditor();
    const TLinkCase cases[] = {
        {"plain", "<p>a word here</p>", 5, 9, "b.html", "",
         "<p>a <a href=\"b.html\">word</a> here</p>", "word"},
        {"target", "<p>a word here</p>", 5, 9, "b.html", "_blank",
         "<p>a <a href=\"b.html\" target=\"_blank\">word</a> here</p>", "word"},
        {"quotes", "<p>a word here</p>", 5, 9, "x\" onclick=\"y", "t\"",
         "<p>a <a href=\"x&quot; onclick=&quot;y\" target=\"t&quot;\">word</a> here</p>", "word"},
        {"emoji before", "<p>😀 😀 word</p>", 7, 11, "é😀.html", "",
         "<p>😀 😀 <a href=\"é😀.html\">word</a></p>", "word"},
        {"emoji inside", "<p>x w😀rd😀 y</p>", 5, 10, "😀", "😀",
         "<p>x <a href=\"😀\" target=\"😀\">w😀rd😀</a> y</p>", "w😀rd😀"},
        {"trimmed address", "<p>a word here</p>", 5, 9, "  b.html ", "",
         "<p>a <a href=\"b.html\">word</a> here</p>", "word"},
    };
    for (const TLinkCase& c : cases) {
        FEditor.Text = S(c.Text);
        // The parse has to follow the new text, or it would still describe the text of the row
        // before.
        FEditor.ParseText();
        FEditor.SelStart = c.SelStart;
        FEditor.SelEnd = c.SelEnd;
        FLinkHref = S(c.Href);
        FLinkTarget = S(c.Target);
        Run("HtmlInsLink");
        EXPECT_EQ(FEditor.Text, S(c.After)) << c.Name;
        // The selection must end up on the link's text, not on the whole element. In the "plain"
        // row the start tag is 17 characters long, so the word moves from 5..9 to 22..26.
        EXPECT_EQ(FEditor.Slice(FEditor.SelStart, FEditor.SelEnd), S(c.Selected)) << c.Name;
    }
    EXPECT_TRUE(FTips.isEmpty());
}

TEST_F(CatalogueCommandsTest, InsertLinkOnAnExistingLinkRewritesOrRemovesIt)
{
    OpenEditor();
    FEditor.Text = S("<p><a href=\"old.html\" target=\"_top\">link text</a></p>");
    FEditor.ParseText();
    // A caret without a selection is enough on an existing link. The link's text starts at 36, so
    // 42 lies within "text", after its "t".
    FEditor.SelStart = FEditor.SelEnd = 42; // inside "link text"
    FLinkHref = S("new.html");
    FLinkTarget = S("");
    Run("HtmlInsLink");
    // The dialog opens with the values the link has now.
    EXPECT_EQ(FServiceCalls, QStringList{S("dialog href=old.html target=_top")});
    // The link is rewritten one attribute at a time, and an empty target is still written, unlike
    // in a new link, where it is left out.
    EXPECT_EQ(FEditor.Calls, (QStringList{S("SetHtmlTagAttrValue href=new.html"),
                                          S("SetHtmlTagAttrValue target="), S("SetFocus")}));

    FEditor.Calls.clear();
    // An address of blanks counts as empty, and accepting an empty address removes the link but
    // keeps its text.
    FLinkHref = S("  ");
    Run("HtmlInsLink");
    EXPECT_EQ(FEditor.Calls, (QStringList{S("ConvertHtmlTagToText 42"), S("SetFocus")}));

    FEditor.Calls.clear();
    // The blank address is still set, so a command that ignored the refusal would remove the link
    // here.
    FLinkDialogAccepts = false;
    Run("HtmlInsLink");
    EXPECT_EQ(FEditor.Calls, QStringList{S("SetFocus")}) << "cancelling changed something";
}

// Neither a selection nor a link is at the caret, so the command explains itself before any dialog
// opens and leaves the text as it was.
TEST_F(CatalogueCommandsTest, InsertLinkOutsideTextOrLinksOnlyExplains)
{
    OpenEditor();
    FEditor.Text = S("<p class=\"x\">text</p>");
    FEditor.ParseText();
    // Offset 3 is the "c" of "class".
    FEditor.SelStart = FEditor.SelEnd = 3; // inside the start tag
    Run("HtmlInsLink");
    EXPECT_EQ(FTips, QStringList{S("To insert a link, please first select a link or some text.")});
    EXPECT_TRUE(FServiceCalls.isEmpty());
    EXPECT_EQ(FEditor.Text, S("<p class=\"x\">text</p>"));
}

// Unlike an HTML editor with nothing to link, an editor of another kind gives no tip either; the
// key still counts as used.
TEST_F(CatalogueCommandsTest, InsertLinkInAnEditorThatIsNoHtmlEditorDoesNothing)
{
    TNullCodeEditor css(nullptr, nullptr, QStringLiteral("/site/style.css"));
    FWorkspace.SetActiveCodeEditor(&css);
    bool eatKey = true;
    Run("HtmlInsLink", &eatKey);
    EXPECT_TRUE(eatKey);
    EXPECT_TRUE(FServiceCalls.isEmpty());
    EXPECT_TRUE(FTips.isEmpty());
}

} // namespace

// The Find, Navigation, View, Preview and Help categories.
#include "commands/CatalogueCommandHelpers.h"
#include "commands/CatalogueCommands.h"
#include "interfaces/CommandIds.h"
#include "interfaces/IWebPreview.h"
#include "interfaces/IWorkSpace.h"

#include <QPointer>

namespace CatalogueCommands {

namespace {

// Wraps one preview call as a command action. aOp is a plain function pointer, so the lambdas
// passed in must capture nothing. The preview is asked for at each run, not at setup, so the
// command follows whichever preview is active then and does nothing when there is none.
TAnonAction PreviewOp(const TCatalogueContext& aContext, void (*aOp)(IWebPreview&))
{
    // The context is captured by reference and must outlive the command list that holds this
    // action.
    return [&aContext, aOp](TZoCmd&, bool&) -> QVariant {
        if (IWebPreview* preview = aContext.ActivePreview())
            aOp(*preview);
        return {};
    };
}

// The names open the sentences built in BrowserStartProblem, which is why the default browser's
// has a capital letter and an article.
QString BrowserName(TZoBrowserKind aKind)
{
    switch (aKind) {
    case TZoBrowserKind::Chrome:
        return QStringLiteral("Chrome");
    case TZoBrowserKind::Firefox:
        return QStringLiteral("Firefox");
    case TZoBrowserKind::DefaultBrowser:
        return QStringLiteral("The default browser");
    }
    // Reached only by a value outside the enumerators; the name is then empty.
    return {};
}

// Why the page did not reach the browser; empty when it did.
QString BrowserStartProblem(TZoBrowserKind aKind, TZoBrowserStart aStart, const QString& aUrl)
{
    switch (aStart) {
    case TZoBrowserStart::Started:
        return {};
    case TZoBrowserStart::NotInstalled:
        // The default browser has no product name to report as not installed, so it gets a
        // sentence of its own. For Firefox the general text below gives "Firefox is not installed,
        // so the page cannot be shown in it."
        if (aKind == TZoBrowserKind::DefaultBrowser)
            return QStringLiteral("No default browser is set up on this desktop (xdg-open was not "
                                  "found), so the page cannot be shown in it.");
        return QStringLiteral("%1 is not installed, so the page cannot be shown in it.")
            .arg(BrowserName(aKind));
    case TZoBrowserStart::UrlRefused:
        return QStringLiteral("The page's address is not one a browser is given (only http, "
                              "https and file addresses are): %1")
            .arg(aUrl);
    case TZoBrowserStart::StartFailed:
        return QStringLiteral("%1 could not be started, so the page cannot be shown in it.")
            .arg(BrowserName(aKind));
    }
    return {};
}

// Builds the action that hands the previewed page to a browser. The address is read when the
// command runs, and a start that fails ends in a tip with the text from BrowserStartProblem.
TAnonAction ViewIn(const TCatalogueContext& aContext, TZoBrowserKind aKind)
{
    return [&aContext, aKind](TZoCmd&, bool&) -> QVariant {
        IWebPreview* preview = aContext.ActivePreview();
        const QString url = preview ? preview->GetURL() : QString();
        // Covers both no active preview and a preview without an address; neither shows a tip.
        if (url.isEmpty())
            return {};
        const TCatalogueServices& services = aContext.Services();
        // An unset ViewInBrowser entry counts as NotInstalled, so the user gets a tip instead of
        // silence.
        const TZoBrowserStart start = services.ViewInBrowser ? services.ViewInBrowser(aKind, url)
                                                             : TZoBrowserStart::NotInstalled;
        if (const QString problem = BrowserStartProblem(aKind, start, url); !problem.isEmpty())
            aContext.ShowTip(problem);
        return {};
    };
}

// Keeps a reference to the service entry, not a copy. The entry must therefore stay in place as
// long as the command does, and a function assigned to it after setup is the one that runs. It is
// tested at each run because calling an empty std::function throws.
TAnonAction RunService(const std::function<void()>& aService)
{
    return [&aService](TZoCmd&, bool&) -> QVariant {
        if (aService)
            aService();
        return {};
    };
}

} // namespace

void SetupFindCommands(TZoCmdList& aList, const TCatalogueContext& aContext)
{
    const char* cat = "Find";
    // Capturing c by reference binds the lambdas to the context object itself, not to this local
    // name, so they stay valid after the function returns.
    const TCatalogueContext& c = aContext;
    AddCmd(
        aList, CmdId::Find, cat, "Find and Replace...",
        [&c](TZoCmd&, bool&) -> QVariant {
            // Without an active editor nothing is queued. The form's entry is tested inside the
            // queued step, at the moment it is used.
            if (c.ActiveCodeEditor())
                c.Queue([&c] {
                    if (c.Services().ShowFindReplaceForm)
                        c.Services().ShowFindReplaceForm();
                });
            return {};
        },
        Key(Qt::Key_F, Ctrl));
    AddCmd(
        aList, CmdId::FindNext, cat, "Find Next",
        [&c](TZoCmd&, bool& aEatKey) -> QVariant {
            // F3 also reaches the focused control.
            aEatKey = false;
            ICodeEditor* editor = c.ActiveCodeEditor();
            if (!editor)
                return {};
            // The editor taken now may be closed before the queued search runs.
            auto* object = dynamic_cast<QObject*>(editor);
            // The raw pointer is followed only after the QPointer shows that the object still
            // exists. If the editor is not a QObject the cast gives null, alive is null from the
            // start and the search does not run.
            c.Queue([editor, alive = QPointer<QObject>(object)] {
                if (alive)
                    editor->FindNextMatch();
            });
            return {};
        },
        Key(Qt::Key_F3));
}

void SetupNavigationCommands(TZoCmdList& aList, const TCatalogueContext& aContext)
{
    const char* cat = "Navigation";
    const TCatalogueContext& c = aContext;
    AddCmd(
        aList, CmdId::GotoJumpToFolderTreePane, cat, "Jump To Folder Sidebar",
        [&c](TZoCmd&, bool&) -> QVariant {
            if (IWorkSpace* workspace = c.Workspace())
                workspace->JumpToFolderViewPane();
            return {};
        },
        Key(Qt::Key_F12, Shift));
    AddCmd(
        aList, CmdId::GotoToggleEditorLeftNav, cat, "Toggle Editor Sidebar",
        [&c](TZoCmd&, bool& aEatKey) -> QVariant {
            // F12 is left uneaten like F3 in Find Next, whether or not an editor is active.
            aEatKey = false;
            if (ICodeEditor* editor = c.ActiveCodeEditor())
                editor->ToggleNavPane();
            return {};
        },
        Key(Qt::Key_F12));
    AddCmd(aList, CmdId::GotoEditorLeftNav, cat, "Jump To Editor Sidebar",
           EditorOp(c, [](ICodeEditor& e) { e.GotoNavPane(); }), Key(Qt::Key_F12, Ctrl));
    AddCmd(aList, CmdId::GotoLineVStart, cat, "Goto Line Start",
           FocusedEditorKeyOp(c, [](ICodeEditor& e) { e.GotoCurrentDisplayLineStart(); }),
           Key(Qt::Key_Home));
    AddCmd(aList, CmdId::GotoLineVEnd, cat, "Goto Line End",
           FocusedEditorKeyOp(c, [](ICodeEditor& e) { e.GotoCurrentDisplayLineEnd(); }),
           Key(Qt::Key_End));
    AddCmd(aList, CmdId::ViewTogCurrCodeBlock, cat, "Fold/Unfold Current Code Block",
           EditorOp(c, [](ICodeEditor& e) { e.ToggleLineFolding(-1); }), Key(Qt::Key_K, Ctrl));
    AddCmd(aList, CmdId::ViewTogAllCodeBlocks, cat, "Fold/Unfold All Code Blocks",
           EditorOp(c, [](ICodeEditor& e) { e.FoldUnfoldAll(); }), Key(Qt::Key_K, Shift | Ctrl));
    AddCmd(aList, CmdId::GotoLine, cat, "Goto Line...",
           EditorOp(c, [](ICodeEditor& e) { e.ShowGotoLineDlg(); }), Key(Qt::Key_G, Ctrl));
    AddCmd(aList, CmdId::GotoFileAtCursor, cat, "Open File at Cursor",
           EditorOp(c, [](ICodeEditor& e) { e.OpenFileAtCursor(); }), Key(Qt::Key_O, Shift | Ctrl));
}

void SetupViewCommands(TZoCmdList& aList, const TCatalogueContext& aContext)
{
    const char* cat = "View";
    const TCatalogueContext& c = aContext;
    AddCmd(aList, CmdId::ViewHtmlTxtEditMode, cat, "Toggle Text Edit Mode for HTML",
           EditorOp(c, [](ICodeEditor& e) { e.ToggleTextEditMode(); }), Key(Qt::Key_T, Ctrl | Alt));
    AddCmd(aList, CmdId::ViewTogLineWrap, cat, "Toggle Line Wrap",
           EditorOp(c, [](ICodeEditor& e) { e.ToggleWordWrapping(); }),
           Key(Qt::Key_W, Shift | Ctrl));
    // Commands given NoShortCut and a text bind no key here; the text only tells the user which
    // key does the same in the editor.
    AddCmd(aList, CmdId::EdtrZoomIn, cat, "Zoom Editor In",
           EditorOp(c, [](ICodeEditor& e) { e.ZoomIn(); }), NoShortCut, "Ctrl + +");
    AddCmd(aList, CmdId::EdtrZoomOut, cat, "Zoom Editor Out",
           EditorOp(c, [](ICodeEditor& e) { e.ZoomOut(); }), NoShortCut, "Ctrl + -");
    // The editor control's own key is the keypad's slash; Ctrl with the main keyboard's
    // slash comments lines.
    AddCmd(aList, CmdId::EdtrZoomDef, cat, "Editor Zoom (100%)",
           EditorOp(c, [](ICodeEditor& e) { e.ZoomDefault(); }), NoShortCut, "Ctrl + Num /");
    AddCmd(aList, CmdId::ViewScrollLineUp, cat, "Scroll Up One Line",
           EditorOp(c, [](ICodeEditor& e) { e.LineScrollUp(); }), NoShortCut, "Ctrl + Up");
    AddCmd(aList, CmdId::ViewScrollLineDown, cat, "Scroll Down One Line",
           EditorOp(c, [](ICodeEditor& e) { e.LineScrollDown(); }), NoShortCut, "Ctrl + Down");
}

void SetupWebPreviewCommands(TZoCmdList& aList, const TCatalogueContext& aContext)
{
    const char* cat = "Preview";
    const TCatalogueContext& c = aContext;
    // Zooming in and out share one method with opposite steps, 0.5 and -0.5. The keys add Shift to
    // the editor's Ctrl combinations, and Keypad is part of the combination.
    AddCmd(aList, CmdId::WebZoomIn, cat, "Zoom Preview In",
           PreviewOp(c, [](IWebPreview& p) { p.ZoomInBy(0.5); }),
           Key(Qt::Key_Plus, Shift | Ctrl | Keypad));
    AddCmd(aList, CmdId::WebZoomOut, cat, "Zoom Preview Out",
           PreviewOp(c, [](IWebPreview& p) { p.ZoomInBy(-0.5); }),
           Key(Qt::Key_Minus, Shift | Ctrl | Keypad));
    AddCmd(aList, CmdId::WebZoomDef, cat, "Preview Zoom (100%)",
           PreviewOp(c, [](IWebPreview& p) { p.ZoomDefault(); }),
           Key(Qt::Key_Slash, Shift | Ctrl | Keypad));
    AddCmd(aList, CmdId::WebTogAppliedCss, cat, "Toggle CSS Inspector Pane",
           PreviewOp(c, [](IWebPreview& p) { p.ToggleHtmlNodePropsPane(false); }),
           Key(Qt::Key_P, Ctrl));
    // Whatever the id suggests, the command opens the default browser. The three browser commands
    // differ only in the kind passed to ViewIn.
    AddCmd(aList, CmdId::ViewInIe, cat, "View in Default Browser",
           ViewIn(c, TZoBrowserKind::DefaultBrowser), Key(Qt::Key_I, Ctrl | Alt));
    AddCmd(aList, CmdId::ViewInFF, cat, "View in Firefox", ViewIn(c, TZoBrowserKind::Firefox),
           Key(Qt::Key_F, Shift | Ctrl));
    AddCmd(aList, CmdId::ViewInChrome, cat, "View in Chrome", ViewIn(c, TZoBrowserKind::Chrome),
           Key(Qt::Key_M, Shift | Ctrl));
    AddCmd(
        aList, CmdId::WebReload, cat, "Reload Web Preview",
        [&c](TZoCmd&, bool& aEatKey) -> QVariant {
            // F5 is passed on as well, even when there is no preview to reload.
            aEatKey = false;
            if (IWebPreview* preview = c.ActivePreview())
                preview->ReloadWebPage();
            return {};
        },
        Key(Qt::Key_F5));
}

void SetupHelpCommands(TZoCmdList& aList, const TCatalogueContext& aContext)
{
    const char* cat = "Help";
    // Must be a reference: RunService keeps the addresses of these entries, and a local copy would
    // be gone once this function returns.
    const TCatalogueServices& s = aContext.Services();
    AddCmd(aList, CmdId::FeedbackViaWeb, cat, "Feedback via Web Form...",
           RunService(s.VisitFeedbackWebForm));
    AddCmd(aList, CmdId::VisitWeb, cat, "Visit Website", RunService(s.VisitWebsite));
    AddCmd(aList, CmdId::AboutApp, cat, "About Vantle...", RunService(s.ShowAbout));
}

} // namespace CatalogueCommands

/*
 * Joins the docking site, the document tabs, the tool panels and the application's editor events
 * into one workspace widget. Opening a file goes through path and readability checks, the
 * factory's choice of a frame, loading, the preview, the captions and then the opened event; a
 * load that fails after the tab exists discards that tab again. Editors are looked up by walking
 * the site's current panels, so no second list has to be kept in step. The remembered code editor,
 * set by activation events, takes precedence over what is on screen when the active code editor is
 * asked for. Title updates are queued, so several changes in one turn cost one refresh.
 */
#include "app/WorkspaceFrame.h"

#include "app/DesktopShell.h"
#include "app/EditorFactory.h"
#include "app/OpenFileCheck.h"
#include "app/WorkspaceLookup.h"
#include "app/WorkspaceSite.h"
#include "app/WorkspaceTabs.h"
#include "app/WorkspaceToolPanels.h"
#include "app/ZoDockPanel.h"
#include "editors/GenericEditorFrame.h"
#include "foundation/ProcQueue.h"
#include "foundation/VaAppEvents.h"
#include "foundation/ZoErrorBoundary.h"
#include "foundation/ZoFileUtils.h"
#include "foundation/ZoNetUtils.h"
#include "interfaces/ICodeEditor.h"
#include "interfaces/IHtmlEditor.h"
#include "interfaces/IWebPreview.h"
#include "interfaces/TfraGenericEditorClass.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// True for the widget itself as well as for its descendants: isAncestorOf is false for a widget
// and itself, hence the separate comparison. With no focus widget, as when another program is in
// front, the answer is false.
bool HoldsFocus(const QWidget* aWidget)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == aWidget || aWidget->isAncestorOf(focus));
}

// A shell given in the services wins over the shared TDesktopShell, so a caller can substitute its
// own for each desktop action here.
IDesktopShell& ShellOf(const TWorkspaceServices& aServices)
{
    return aServices.Shell ? *aServices.Shell : static_cast<IDesktopShell&>(TDesktopShell::Inst());
}

// Tests run from HTML and CSS to the plain suffixes, and the first match wins. Only the part after
// the last dot counts, in lower case: "lib.min.JS" gives "js" and so ltJs. A name no test knows
// gets aOtherwise.
TZoLangType LangTypeOfFileName(const QString& aFileName, TZoLangType aOtherwise)
{
    const QString ext = QFileInfo(aFileName).suffix().toLower();
    if (IsHtmlFileName(aFileName))
        return ltHtml;
    if (IsCssFileName(aFileName))
        return ltCss;
    if (ext == QLatin1String("js"))
        return ltJs;
    if (ext == QLatin1String("txt"))
        return ltPlainText;
    return aOtherwise;
}

} // namespace

// Members are built in the order the header declares them, not the order written here: FServices,
// FSite and FTabs must stay declared before FToolPanels, which takes references to the first two
// and a callback that uses the third. After the move aServices is spent, so everything below reads
// FServices.
TfraWorkspace::TfraWorkspace(TWorkspaceServices aServices, QWidget* aParent)
    : TfraBase(aParent), FServices(std::move(aServices)), FSite(new TWorkspaceSite(this)),
      FTabs(new TWorkspaceTabs(*FSite, this)),
      FToolPanels(std::make_unique<TWorkspaceToolPanels>(
          *FSite, FServices, *this,
          [this](const QString& aFileName) { return FTabs->NameOf(aFileName); })),
      FTabMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("fraWorkspace"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FSite);

    FTabMenu->setObjectName(QStringLiteral("pmTabs"));
    actCloseTab = FTabMenu->addAction(QStringLiteral("&Close"));
    actCloseOtherTabs = FTabMenu->addAction(QStringLiteral("Close &Other Tabs"));
    actCopyFilePath = FTabMenu->addAction(QStringLiteral("Copy &File Path"));
    actShowInExplorer = FTabMenu->addAction(QStringLiteral("Show In File &Manager"));
    const QString menuBoundary = QStringLiteral("tab menu");
    connect(actCloseTab, &QAction::triggered, this, [this, menuBoundary] {
        RunGuarded(menuBoundary, [this] { FTabs->ClosePanel(FLastPopupMenuPanel); });
    });
    connect(actCloseOtherTabs, &QAction::triggered, this, [this, menuBoundary] {
        RunGuarded(menuBoundary, [this] { FTabs->CloseAllExceptOne(FLastPopupMenuPanel); });
    });
    // These two act on the active editor, whichever tab was right-clicked.
    connect(actCopyFilePath, &QAction::triggered, this, [this, menuBoundary] {
        RunGuarded(menuBoundary, [this] { CopyActiveFileFullPathToClipboard(); });
    });
    connect(actShowInExplorer, &QAction::triggered, this, [this, menuBoundary] {
        RunGuarded(menuBoundary, [this] { ShowActiveFileInWindowsExplorer(); });
    });

    // A QPointer turns null only when its object is destroyed; clearing it here forgets the frame
    // as soon as its tab is discarded.
    FTabs->SetOnDiscard([this](QWidget* aFrame) {
        if (FActiveCodeEditor == aFrame)
            FActiveCodeEditor = nullptr;
        // A file that shared its name with this one may go back to its bare name.
        FTabs->QueueUpdateCaptions();
        QueueRefreshTitles();
    });
    connect(FSite, &TWorkspaceSite::panelActivated, this, [this] { QueueRefreshTitles(); });
    connect(FSite, &TWorkspaceSite::tabMenuRequested, this,
            [this](TZoDockPanel* aPanel, const QPoint& aPos) {
                // Stored before the menu appears, because popup returns at once and the action
                // runs later. The field is a QPointer, so a panel deleted while the menu is open
                // reads as null instead of dangling.
                FLastPopupMenuPanel = aPanel;
                FTabMenu->popup(aPos);
            });
    // The preview is fitted on a later turn, not inside the resize that is still being handled.
    connect(FSite, &TWorkspaceSite::siteResized, this,
            [this] { ProcQueue::Enqueue([this] { FToolPanels->FitPreviewToItsShare(); }, this); });

    // The handlers use FTabs and FToolPanels, so subscribing comes last in the constructor. The
    // destructor's Unregister is the counterpart.
    Subscribe(&TfraWorkspace::OnCodeEditorActivated);
    Subscribe(&TfraWorkspace::OnCodeEditorBeforeClose);
    Subscribe(&TfraWorkspace::OnCodeEditorSavedToFile);
    Subscribe(&TfraWorkspace::OnCodeEditorModified);
    Subscribe(&TfraWorkspace::OnUserClickedOnLink);
}

TfraWorkspace::~TfraWorkspace()
{
    // The frames die with the child widgets, after this object's own part is gone; nothing
    // they or the site report on the way may reach it any more.
    EventBus().Unregister(this);
    // Disconnecting by receiver also cuts the lambdas above that have this object as their
    // context. FTabs is a child object and lives until the base class deletes the children, by
    // which time FToolPanels and the other members are gone; a signal reaching it then could call
    // the discard callback on a half-destroyed workspace.
    FSite->disconnect(this);
    FSite->disconnect(FTabs);
    qApp->disconnect(FTabs);
}

void TfraWorkspace::InitCtrls()
{
    FToolPanels->EnsureFolderPanel();
}

QList<TZoDockPanel*> TfraWorkspace::Panels() const
{
    return FSite->Panels();
}

// Asks the services on each use and keeps no pointer, so the result is as current as the callback
// makes it; nullptr when no callback was given.
IBrowserJsEngine* TfraWorkspace::JsEngine() const
{
    return FServices.JsEngine ? FServices.JsEngine() : nullptr;
}

// ---- Panels and tabs ----------------------------------------------------------------------

TZoDockPanel* TfraWorkspace::AddTabbedMainPanelToTop(const QString& aCaption, int aWidth)
{
    Q_UNUSED(aWidth);
    return FSite->AddDocumentPanel(aCaption, false, 0);
}

// Differs from the top variant in the flag and in passing the size on; the top variant sends 0.
TZoDockPanel* TfraWorkspace::AddTabbedMainPanelToBottom(const QString& aCaption, int aSize)
{
    return FSite->AddDocumentPanel(aCaption, true, aSize);
}

TZoDockPanel* TfraWorkspace::AddToolPanel(const QString& aCaption, Qt::DockWidgetArea aEdge,
                                          int aSize)
{
    return FSite->AddToolPanel(aCaption, aEdge, aSize);
}

TZoDockPanel* TfraWorkspace::GetPanelByFileName(const QString& aFileName) const
{
    return TWorkspaceLookup::PanelByFileName(Panels(), aFileName);
}

TZoDockPanel* TfraWorkspace::GetPanelByInnerCtrl(const QWidget* aCtrl) const
{
    return TWorkspaceLookup::PanelByInnerCtrl(Panels(), aCtrl);
}

bool TfraWorkspace::IsOwnFloatingWindow(const QWidget* aWindow) const
{
    return FSite->IsFloatingWindow(aWindow);
}

bool TfraWorkspace::ClosePanel(TZoDockPanel* aPanel)
{
    return FTabs->ClosePanel(aPanel);
}

void TfraWorkspace::CloseAllTabsExceptOne(TZoDockPanel* aPanel)
{
    FTabs->CloseAllExceptOne(aPanel);
}

bool TfraWorkspace::QueryCloseAllTabs()
{
    return FTabs->QueryCloseAll();
}

void TfraWorkspace::ActivateNextTab()
{
    FTabs->ActivateNext();
}

void TfraWorkspace::ActivatePreviousTab()
{
    FTabs->ActivatePrevious();
}

void TfraWorkspace::ActivateTabByIndex(int aIndex, bool aFlag)
{
    FTabs->ActivateByIndex(aIndex, aFlag);
}

// Captions depend on each other, since two files of the same name both show their folders, so one
// editor's change means refreshing them all.
void TfraWorkspace::UpdateTabCaption(IGenericEditor* aEditor)
{
    Q_UNUSED(aEditor);
    FTabs->UpdateCaptions();
}

// An editor that has no panel in this workspace is left alone. The panel is shown before the focus
// is set because a widget in a hidden tab cannot take the keys yet.
void TfraWorkspace::ActivateEditor(IGenericEditor* aEditor, bool aFocus)
{
    Q_UNUSED(aFocus); // every caller wants the editor to take the keys, find and replace too
    TZoDockPanel* panel = TWorkspaceLookup::PanelByEditor(Panels(), aEditor);
    if (!panel)
        return;
    FSite->ShowPanel(panel);
    aEditor->SetFocus();
}

bool TfraWorkspace::FloatAndMaximizetPanelByInnerCodeEditor(ICodeEditor* aEditor)
{
    return FSite->FloatAndMaximize(TWorkspaceLookup::PanelByEditor(Panels(), aEditor));
}

// Without an active code editor the frame itself takes the focus, but only while it is visible and
// enabled, as Qt needs for a widget to receive keys.
void TfraWorkspace::FocusWorkspace()
{
    if (ICodeEditor* editor = GetActiveCodeEditor())
        editor->SetFocus();
    else if (isVisible() && isEnabled())
        setFocus(Qt::OtherFocusReason);
}

// ---- Finding editors ------------------------------------------------------------------------

IGenericEditor* TfraWorkspace::GetActiveEditor() const
{
    // isVisible is also false while a parent is hidden, so until the main window is shown there is
    // no active editor, even with files already open.
    if (!isVisible())
        return nullptr;
    // Three choices in falling order: the showing panel that holds the focus, the first showing
    // panel in walk order, the tab activated last. With A and B side by side and the focus in B
    // the result is B; once the focus moves to the Folder panel it is A, the first in the walk.
    // Panels without an inner control are passed over.
    const QList<TZoDockPanel*> panels = Panels();
    for (TZoDockPanel* panel : panels)
        if (panel->InnerCtrl() && FSite->IsPanelShowing(panel) && HoldsFocus(panel))
            return panel->Editor();
    for (TZoDockPanel* panel : panels)
        if (panel->InnerCtrl() && FSite->IsPanelShowing(panel))
            return panel->Editor();
    TZoDockPanel* last = FTabs->LastActivated();
    return last ? last->Editor() : nullptr;
}

// The field holds a QObject so that QPointer can watch it; the dynamic_cast crosses over to the
// interface. A null pointer gives nullptr, so callers need one test only.
ICodeEditor* TfraWorkspace::RememberedActiveCodeEditor() const
{
    return dynamic_cast<ICodeEditor*>(FActiveCodeEditor.data());
}

// The remembered editor comes before the one on screen, so moving the focus to a tool panel does
// not change which code editor commands act on. The result can therefore differ from
// GetActiveEditor. Without a remembered editor, the visible one counts if it is a code editor.
ICodeEditor* TfraWorkspace::GetActiveCodeEditor() const
{
    if (!isVisible())
        return nullptr;
    if (ICodeEditor* remembered = RememberedActiveCodeEditor())
        return remembered;
    return dynamic_cast<ICodeEditor*>(GetActiveEditor());
}

// Stricter than GetActiveCodeEditor: the active editor counts only while it has the keyboard focus
// itself.
ICodeEditor* TfraWorkspace::GetFocusedCodeEditor() const
{
    ICodeEditor* editor = GetActiveCodeEditor();
    return editor && editor->IsFocused() ? editor : nullptr;
}

QString TfraWorkspace::GetActiveFileName() const
{
    IGenericEditor* editor = GetActiveEditor();
    return editor ? editor->GetFileName() : QString();
}

// The list is emptied first, so entries a caller left in it do not survive. False means no code
// editor is open.
bool TfraWorkspace::GetAllCodeEditors(QList<ICodeEditor*>& aList) const
{
    aList.clear();
    for (TZoDockPanel* panel : Panels())
        if (ICodeEditor* editor = panel->CodeEditor())
            aList.append(editor);
    return !aList.isEmpty();
}

IGenericEditor* TfraWorkspace::GetEditorByFileName(const QString& aFileName) const
{
    TZoDockPanel* panel = GetPanelByFileName(aFileName);
    return panel ? panel->Editor() : nullptr;
}

ICodeEditor* TfraWorkspace::GetCodeEditorByFileName(const QString& aFileName) const
{
    TZoDockPanel* panel = GetPanelByFileName(aFileName);
    return panel ? panel->CodeEditor() : nullptr;
}

// The file name is tried first; the text is matched against remote URLs only when no open code
// editor has that name.
ICodeEditor* TfraWorkspace::GetCodeEditorByFileNameOrUrl(const QString& aFileNameOrUrl) const
{
    if (ICodeEditor* editor = GetCodeEditorByFileName(aFileNameOrUrl))
        return editor;
    return GetCodeEditorByRemoteUrl(aFileNameOrUrl);
}

ICodeEditor* TfraWorkspace::GetCodeEditorById(qint64 aId) const
{
    return TWorkspaceLookup::CodeEditorById(Panels(), aId);
}

ICodeEditor* TfraWorkspace::GetCodeEditorByRemoteUrl(const QString& aUrl) const
{
    return TWorkspaceLookup::CodeEditorByRemoteUrl(Panels(), aUrl);
}

int TfraWorkspace::GetCodeEditorCount() const
{
    const QList<TZoDockPanel*> panels = Panels();
    return int(std::count_if(panels.begin(), panels.end(),
                             [](TZoDockPanel* p) { return p->CodeEditor(); }));
}

// Counts each panel with an inner control, whether or not it is a code editor.
int TfraWorkspace::GetGenericEditorCount() const
{
    const QList<TZoDockPanel*> panels = Panels();
    return int(std::count_if(panels.begin(), panels.end(),
                             [](TZoDockPanel* p) { return p->InnerCtrl(); }));
}

// An empty result can mean an empty document or no such code editor; a caller that must tell them
// apart looks the editor up with GetCodeEditorByFileName.
QString TfraWorkspace::GetEditorContentByFileName(const QString& aFileName, bool aForPreview) const
{
    ICodeEditor* editor = GetCodeEditorByFileName(aFileName);
    return editor ? editor->GetEditorText(aForPreview) : QString();
}

QString TfraWorkspace::GetEditorContentByRemoteUrl(const QString& aUrl, bool aForPreview) const
{
    ICodeEditor* editor = GetCodeEditorByRemoteUrl(aUrl);
    return editor ? editor->GetEditorText(aForPreview) : QString();
}

ICodeEditor* TfraWorkspace::GetTopParentPageCodeEditor(const QString& aFileName) const
{
    return TWorkspaceLookup::TopParentPage(Panels(), aFileName);
}

bool TfraWorkspace::IsFileOpened(const QString& aFileName) const
{
    return GetEditorByFileName(aFileName) != nullptr;
}

bool TfraWorkspace::IsVisible() const
{
    return isVisible();
}

// ---- Opening, creating and closing editors --------------------------------------------

TZoDockPanel* TfraWorkspace::CreateEditorTab(const QString& aFileName, QByteArray* aReadBytes)
{
    // The kind is settled before a panel is made, so a file no editor takes leaves no empty tab
    // behind. The name need not exist on disk: CreateNewFile passes a generated one.
    const TfraGenericEditorClass* kind =
        FServices.EditorFactory ? FServices.EditorFactory->GetEditorClass(aFileName, aReadBytes)
                                : nullptr;
    if (!kind)
        return nullptr;
    TZoDockPanel* panel = AddTabbedMainPanelToTop(QFileInfo(aFileName).fileName(), 0);
    try {
        TfraGenericEditor* frame = kind->Create(panel, JsEngine(), aFileName);
        // The frame goes into the panel before the panel is shown and focused, so that lookups
        // made during activation already find the editor.
        panel->SetInnerCtrl(frame);
        FSite->ShowPanel(panel);
        frame->SetFocus();
    } catch (...) {
        // Creation, showing or focusing may throw. The half-made tab is removed and the exception
        // passed on, so a caller gets either a complete panel or none.
        FTabs->Discard(panel);
        throw;
    }
    return panel;
}

// Requests through this entry may fall back to the desktop's default program; those from pages go
// through OpenUrlInNewWebPreviewTab, which turns that off.
IGenericEditor* TfraWorkspace::OpenFile(const QString& aFileName, bool aReadOnly,
                                        bool aStartParserThreadAndWait)
{
    return OpenFileImpl(aFileName, aReadOnly, aStartParserThreadAndWait, true);
}

// Returns an editor only when this call opened it. A file that is already open is brought to the
// front and still gives nullptr, as do a missing file, an unreadable one and one handed to the
// desktop.
IGenericEditor* TfraWorkspace::OpenFileImpl(const QString& aFileName, bool aReadOnly,
                                            bool aStartParserThreadAndWait, bool aShellFallback)
{
    if (aFileName.isEmpty())
        return nullptr;
    // The path is made absolute and turned into a key before any lookup, so a relative name and a
    // full path to the same file find the same tab.
    const QString fileName = MakePathKey(QFileInfo(aFileName).absoluteFilePath());
    if (!IsExistingFile(fileName))
        return nullptr;
    if (IGenericEditor* open = GetEditorByFileName(fileName)) {
        ActivateEditor(open, true);
        return nullptr;
    }
    // A file that cannot be read gets no tab, and the user hears why rather than nothing.
    if (const QString reason = TOpenFileCheck::WhyNot(fileName); !reason.isEmpty()) {
        TellOpenError(TOpenFileCheck::Message(fileName, reason));
        return nullptr;
    }
    // The factory may have read the whole file to tell text from binary: it is not read
    // a second time.
    QByteArray readBytes;
    TZoDockPanel* panel = CreateEditorTab(fileName, &readBytes);
    // With aShellFallback false nothing is started and nothing is told. The result is nullptr even
    // when the desktop did open the file, since no editor here holds it.
    if (!panel) {
        // Without a program of the desktop either, the user would otherwise see nothing.
        if (aShellFallback && !ShellOf(FServices).OpenWithDefaultApp(fileName))
            TellOpenError(TOpenFileCheck::Message(
                fileName, QStringLiteral("no editor here takes this kind of file, and the "
                                         "desktop has no program set to open it")));
        return nullptr;
    }
    IGenericEditor* editor = panel->Editor();
    bool loaded = false;
    try {
        // Empty bytes mean either that the factory did not read the file or that the file is
        // empty; loading from disk is right for both.
        loaded = readBytes.isEmpty()
                     ? editor->LoadFromFile(fileName, false, aReadOnly, aStartParserThreadAndWait)
                     : editor->LoadFromFileBytes(fileName, readBytes, aReadOnly,
                                                 aStartParserThreadAndWait);
    } catch (const EZoFileError& e) {
        // Changed on disk since the check above: the same plain message.
        FTabs->Discard(panel);
        TellOpenError(e.Message());
        return nullptr;
    } catch (...) {
        FTabs->Discard(panel);
        throw;
    }
    // A tab whose file would not load shows nothing worth keeping.
    if (!loaded) {
        FTabs->Discard(panel);
        return nullptr;
    }
    QWidget* frame = panel->InnerCtrl();
    // Both tests are needed: the preview is made for a code editor, and only when its frame is
    // also an HTML editor.
    if (ICodeEditor* code = panel->CodeEditor(); code && dynamic_cast<IHtmlEditor*>(frame))
        CreatePreviewFor(code);
    if (aReadOnly)
        panel->SetShowsReadOnlyFile(true);
    // Its name may be one an open file has already: both tabs then name their folders.
    FTabs->UpdateCaptions();
    QueueRefreshTitles();
    // Posted once the file is loaded and the captions are set, so listeners meet a finished
    // editor. The name comes from the editor, not from the argument.
    EventBus().Post(TEventFileOpened(frame, editor->GetFileName()));
    RememberRecentFile(editor->GetFileName());
    // The history entry is written on a later turn; fileName is captured by value because the
    // local is gone by then.
    ProcQueue::Enqueue(
        [this, fileName] {
            if (FServices.AddEditorFileHistory)
                FServices.AddEditorFileHistory(fileName);
        },
        this);
    return editor;
}

void TfraWorkspace::TellOpenError(const QString& aMessage) const
{
    if (FServices.ShowErrorMsg)
        FServices.ShowErrorMsg(aMessage);
}

// True also for a file that was already open. Anything but a file URL, a URL that cannot be
// decoded and a path without a file give false, with no message from here.
bool TfraWorkspace::OpenUrlInNewWebPreviewTab(const QString& aUrl, bool aEnterInspectMode)
{
    Q_UNUSED(aEnterInspectMode); // a page opened here gets a preview in the usual mode
    if (!IsFileUrl(aUrl))
        return false;
    QString path;
    try {
        path = FileUrlToPath(aUrl);
    } catch (const EZoUrlDecodeError&) {
        return false;
    }
    if (!IsExistingFile(path))
        return false;
    // Checked here although OpenFileImpl checks too: that one answers nullptr for an open file,
    // which would count as a failure below.
    if (IGenericEditor* open = GetEditorByFileName(path)) {
        ActivateEditor(open, true);
        return true;
    }
    // A file that is read-only on disk opens read-only. The last false keeps a link in a page from
    // starting a desktop program.
    return OpenFileImpl(path, IsFileReadOnly(path), false, false) != nullptr;
}

// aLangType serves only to pick the extension of a generated name; the kind of editor follows from
// the name, so with aSavePath given the path alone decides.
ICodeEditor* TfraWorkspace::CreateNewFile(TZoLangType aLangType, const QString& aFileContent,
                                          const QString& aTemplateFile, const QString& aSavePath,
                                          const QString& aRemoteUrl, bool aSaveImmediately,
                                          bool aCreatePreview)
{
    Q_UNUSED(aCreatePreview); // every HTML editor gets its preview
    QString name = aSavePath;
    if (name.isEmpty()) {
        // The first unnamed file is "New File 1" plus its extension, the next "New File 2",
        // whatever their languages. The counter only rises, so the number of a closed tab is not
        // used again in this workspace.
        name = QStringLiteral("New File %1").arg(FNewFileCounter) +
               QString::fromStdString(LangTypeToFileExt(aLangType));
        ++FNewFileCounter;
    }
    TZoDockPanel* panel = CreateEditorTab(name);
    ICodeEditor* editor = panel ? panel->CodeEditor() : nullptr;
    if (!editor)
        return nullptr;
    // Given content wins over a template, which is loaded only when the content is empty.
    if (!aFileContent.isEmpty())
        editor->SetEditorText(aFileContent, true);
    else if (!aTemplateFile.isEmpty())
        editor->LoadTemplateContent(aTemplateFile);
    // Saving comes after the text is in place, so the file on disk starts with that content.
    if (aSaveImmediately)
        editor->Save(true);
    if (!aRemoteUrl.isEmpty())
        editor->SetRemoteUrl(aRemoteUrl);

    QWidget* frame = panel->InnerCtrl();
    FTabs->UpdateCaptions();
    QueueRefreshTitles();
    EventBus().Post(TEventNewFileCreated(frame, name));
    if (dynamic_cast<IHtmlEditor*>(frame)) {
        // The tab may be closed before this turn comes.
        ProcQueue::Enqueue(
            [this, guarded = QPointer<QWidget>(frame)] {
                // Two checks: the QPointer covers a frame already destroyed, the panel lookup one
                // that still exists but no longer belongs to a tab.
                if (auto* html = dynamic_cast<ICodeEditor*>(guarded.data());
                    html && GetPanelByInnerCtrl(guarded))
                    CreatePreviewFor(html);
            },
            this);
    }
    return editor;
}

void TfraWorkspace::CreateNewFileUsingFileNameAtCursorInEditor()
{
    ICodeEditor* editor = GetActiveCodeEditor();
    if (!editor || editor->GetLangType() == ltUndefined)
        return;
    const QString atCursor = editor->GetParsedFileNameAtCursor();
    // A page not saved yet has no folder to resolve the name against.
    if (atCursor.isEmpty() || !IsAbsolutePath(editor->GetFileName()))
        return;
    // With a page in /site and "css/new.css" at the cursor the target is /site/css/new.css, and
    // the language found below is ltCss rather than the page's own.
    const QString target =
        ExpandRelativePath(atCursor, QFileInfo(editor->GetFileName()).absolutePath());
    // CreateNewFile saves at once further down, so a target that already exists must stop here or
    // its content would be replaced.
    if (IsExistingFile(target) || IsExistingDirectory(target))
        return;
    // The new file's own kind decides: a style sheet named in a page is a style sheet.
    const TZoLangType lang = LangTypeOfFileName(target, editor->GetLangType());
    const QString templateFile =
        FServices.DefaultTemplateFile ? FServices.DefaultTemplateFile(lang) : QString();
    CreateNewFile(lang, QString(), templateFile, target, QString(), true, lang == ltHtml);
}

void TfraWorkspace::CloseActiveEditor()
{
    if (ICodeEditor* editor = GetActiveCodeEditor())
        ClosePanel(TWorkspaceLookup::PanelByEditor(Panels(), editor));
}

// Takes the panels of the file itself or, for a folder, of the files below it. True also when
// nothing matched, since no editor then stands in the caller's way.
bool TfraWorkspace::CloseEditorByFileName(const QString& aFileName)
{
    // Closing one panel runs editor code that may take others with it; the QPointers turn null for
    // those, and a null entry counts as closed.
    QList<QPointer<TZoDockPanel>> targets;
    for (TZoDockPanel* panel : TWorkspaceLookup::PanelsAtOrBelow(Panels(), aFileName))
        targets.append(panel);
    // An editor that agreed has already begun to close, so each is closed as soon as it
    // agrees; the first refusal stops the rest.
    for (const QPointer<TZoDockPanel>& panel : targets)
        if (panel && !ClosePanel(panel))
            return false;
    return true;
}

// ---- The desktop --------------------------------------------------------------------------

void TfraWorkspace::CopyActiveFileFullPathToClipboard()
{
    // With no active file the clipboard keeps what it had.
    if (const QString name = GetActiveFileName(); !name.isEmpty())
        QGuiApplication::clipboard()->setText(name);
}

void TfraWorkspace::ShowActiveFileInWindowsExplorer()
{
    // Tests for the file itself, not just for a name: a new, unsaved tab has a name with nothing
    // on disk to show.
    if (const QString name = GetActiveFileName(); IsExistingFile(name))
        ShellOf(FServices).ShowInFileManager(name);
}

void TfraWorkspace::ShowShellContextMenuForActiveFile()
{
    if (const QString name = GetActiveFileName(); IsExistingFile(name))
        ShellOf(FServices).ShowFileMenu(name, QCursor::pos(), this);
}

// ---- The Preview and Folder panels --------------------------------------------------------

QWidget* TfraWorkspace::AddParentControlForHostingPreviewFrame()
{
    // The height asked for is half the workspace's current height, rounded down: 901 pixels give
    // 450.
    return FToolPanels->NewPreviewParent(height() / 2);
}

void TfraWorkspace::CreatePreviewFor(ICodeEditor* aEditor)
{
    FToolPanels->CreatePreviewFor(aEditor, JsEngine(), height() / 2);
}

IWebPreview* TfraWorkspace::GetActiveWebPreview() const
{
    return FToolPanels->ActivePreview();
}

void TfraWorkspace::ActivateWebPreviewForCodeEditor(bool aTryUseParentPagePreview,
                                                    IGenericEditor* aEditor)
{
    FToolPanels->ActivatePreviewFor(aTryUseParentPagePreview, aEditor);
}

bool TfraWorkspace::OpenFolder(const QString& aFolder)
{
    return FToolPanels->OpenFolder(aFolder);
}

void TfraWorkspace::JumpToFolderViewPane()
{
    FToolPanels->JumpToFolderPane();
}

QString TfraWorkspace::GetCurrentWorkingFolder() const
{
    return FToolPanels->WorkingFolder();
}

TZoDockPanel* TfraWorkspace::PreviewPanel() const
{
    return FToolPanels->PreviewPanel();
}

TZoDockPanel* TfraWorkspace::FolderPanel() const
{
    return FToolPanels->FolderPanel();
}

// ---- Events -------------------------------------------------------------------------------

void TfraWorkspace::QueueRefreshTitles()
{
    // While FTitlesQueued is set, further calls add nothing, so opening, activating and modifying
    // in one turn share a single refresh.
    ProcQueue::EnqueueOnce(FTitlesQueued, [this] { RefreshTitles(); }, *this);
}

// The new title is stored before the signal goes out, so a slot that leads back here finds nothing
// changed and no second signal follows. An unchanged title sends none.
void TfraWorkspace::RefreshTitles()
{
    FToolPanels->RefreshPreviewCaption();
    if (const QString title = ActiveDocumentTitle(); title != FDocumentTitle) {
        FDocumentTitle = title;
        emit activeDocumentTitleChanged(title);
    }
}

QString TfraWorkspace::ActiveDocumentTitle()
{
    return FTabs->TitleOf(TWorkspaceLookup::PanelByEditor(Panels(), GetActiveEditor()));
}

void TfraWorkspace::OnCodeEditorActivated(const TEventCodeEditorActivated& aEvent)
{
    // A sender that is no widget gives nullptr here. An event without an editor, or from another
    // workspace, clears the memory rather than keeping the old editor, and GetActiveCodeEditor
    // then falls back to what is on screen.
    auto* frame = qobject_cast<QWidget*>(aEvent.Sender());
    // Only this workspace's editors: a second window's editors are not ours to remember.
    FActiveCodeEditor = aEvent.Editor() && GetPanelByInnerCtrl(frame) ? frame : nullptr;
    if (FActiveCodeEditor)
        RememberRecentFile(aEvent.Editor()->GetFileName());
    // The preview container picks the page to show on this same event; the caption
    // follows once it has.
    QueueRefreshTitles();
}

// Only a change is passed on: activating A, A, B, A reports A, B, A.
void TfraWorkspace::RememberRecentFile(const QString& aFileName)
{
    // The file active last, not the one closed last: closing the window closes every tab,
    // and a new tab's generated name is no file to reopen.
    if (!FServices.RememberRecentFile || aFileName == FRecentFile || !IsAbsolutePath(aFileName))
        return;
    FRecentFile = aFileName;
    FServices.RememberRecentFile(aFileName);
}

// The editor is forgotten as it begins to close, before its frame is discarded, so commands
// arriving in between do not get it as the remembered one.
void TfraWorkspace::OnCodeEditorBeforeClose(const TEventCodeEditorBeforeClose& aEvent)
{
    if (FActiveCodeEditor && FActiveCodeEditor == aEvent.Sender())
        FActiveCodeEditor = nullptr;
}

void TfraWorkspace::OnCodeEditorSavedToFile(const TEventCodeEditorSavedToFile& aEvent)
{
    const ICodeEditor* editor = aEvent.Editor();
    if (!editor)
        return;
    FTabs->QueueUpdateCaptions();
    QueueRefreshTitles();
    // Saving can give a file a new name, so the active editor's file is reported again; saving an
    // editor in the background must not displace it. The history below takes every saved file.
    if (editor == RememberedActiveCodeEditor())
        RememberRecentFile(editor->GetFileName());
    if (FServices.AddEditorFileHistory)
        FServices.AddEditorFileHistory(editor->GetFileName());
}

void TfraWorkspace::OnCodeEditorModified(const TEventCodeEditorModified& aEvent)
{
    if (aEvent.Editor()) {
        FTabs->QueueUpdateCaptions();
        QueueRefreshTitles();
    }
}

// The result is dropped: a link that is refused simply opens nothing.
void TfraWorkspace::OnUserClickedOnLink(const TEventUserClickedOnLink& aEvent)
{
    // A local page or file the link points to opens in an editor; remote pages are not
    // documents to edit, and a page never makes the desktop start a program.
    OpenUrlInNewWebPreviewTab(aEvent.FullUri(), false);
}

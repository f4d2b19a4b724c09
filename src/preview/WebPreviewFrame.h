// The preview tab of one HTML editor: the page in Qt WebEngine, loaded from the editor's
// file or remote URL and kept in step with the editor's unsaved text. An edit of the page's
// body swaps the body in place; an edit of its head, or a first parse, loads the page again
// (every file open in an editor is then served from its text); an edit of a linked style
// sheet reloads only that sheet. After each load the page prelude gives the page the
// program's scripts, and the selected element and the scroll position come back.
//
// The workspace creates the preview on a tab of the preview container, with the HTML editor
// as its source, and wires it with SetSourceHtmlCodeEditor and SetWorkSpace; it follows
// edits only while it is the workspace's showing preview. What to do about the page after
// each event (load, swap the body, patch it, reload a sheet, wait) is decided by
// TPreviewLoadState; the frame carries it out. Selection and inspection, input,
// the styles pane and the context menu are small helpers the frame owns. A page whose
// renderer stops answering (a script that never ends) is recovered by Abort, a reload or an
// edit: the renderer is ended and the editor's current text loaded into a new one, with the
// page's scripts off until the next edit or Reload.
#pragma once

#include "editors/GenericEditorFrame.h"
#include "foundation/InspectorTypes.h"
#include "foundation/VaAppEvents.h"
#include "interfaces/IBrowserJsEngine.h"
#include "interfaces/IWebPreview.h"
#include "preview/PreviewLoadState.h"
#include "preview/VaPreviewActions.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>

class ICodeEditor;
class IEditorContentService;
class IWorkSpace;
class QAction;
class QLabel;
class QSplitter;
class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineView;
class TVaLoadingStrip;
class TVaPageDialogStrip;
class TVaPreviewInput;
class TVaPreviewInspector;
class TVaPreviewRequestInterceptor;
class TVaConsolePane;
class TVaStylesPane;
class TVaWebPage;
struct TVaProcessMessage;

class TfraWebPreview final : public TfraGenericEditor, public IWebPreview
{
    Q_OBJECT

public:
    // aContentService: the editors' published texts, read for a body published by id; may
    // be null (then only bodies carried by the edit's event are sent).
    TfraWebPreview(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName,
                   IEditorContentService* aContentService);
    ~TfraWebPreview() override;

    // The local path of the page; empty for a web page. (IGenericEditor and IWebPreview)
    QString GetFileName() const override;
    // Always agrees (QueryCloseWindow).
    bool Close() override;

    // IWebPreview
    QWidget* GetParentControl() const override;
    QString GetURL() const override;
    bool IsLocalFile() const override;
    qint64 GetWindowHandle() const override;
    void LoadFromUrl(const QString& aUrl, bool aEnterInspectMode) override;
    bool QueryCloseWindow() override;
    void SetInspectOn(bool aValue) override;
    bool GetInspectOn() const override;
    void AboutToCloseWebPreview() override;
    ICodeEditor* GetSourceHtmlCodeEditor() const override;
    void FocusLinkedFileList() override;
    void ToggleInspectMode() override;
    qint64 GetSelectedHtmlNodeId() const override;
    void ReloadWebPage() override;
    void ToggleHtmlNodePropsPane(bool aEnsureAppliedStylesVisible) override;
    void ZoomDefault() override;
    void ZoomInBy(double aInc) override;

    // aEditor must be a frame (a QObject); the preview notices when it goes.
    void SetSourceHtmlCodeEditor(ICodeEditor* aEditor);
    // The workspace that shows this preview; it outlives the preview.
    void SetWorkSpace(IWorkSpace* aWorkSpace);
    IWorkSpace* WorkSpace() const { return FWorkSpace; }
    // The command catalogue's captions and runner for the context menu's entries that open
    // the page in an outside browser; those entries stay hidden while it has no caption.
    void SetCommandCatalogue(TVaPreviewActions::TCommandCaption aCaption,
                             TVaPreviewActions::TCommandRunner aRunner);

    // Runs aJs in the page; the page answers by tessApp.SendStringValueToHostApp(aValueId,
    // value), and aReturnValueProc then runs once on the UI thread. While aValueId is
    // waiting, a second script under it does not run. A load of a new page drops the
    // waiting ids: their page is gone.
    void ExecJsAndHandleReturnValue(const QString& aJs, const QString& aValueId,
                                    TAnonProcReceiveValueFromJs aReturnValueProc);
    // Runs aJs in the page's main frame, later; nothing waits for it.
    void RunPageScript(const QString& aJs);

    // This is the workspace's showing preview.
    bool IsActivePreview();
    bool IsLoadingPage() const { return FLoadState.IsLoading(); }
    // The tab is closing: nothing the browser still reports is acted upon.
    bool IsClosing() const { return FClosing; }
    // The main frame finished loading and no load has started since.
    bool IsMainFrameLoaded() const { return FLoadState.IsMainFrameLoaded(); }
    // The page is too large for its editor to parse: it shows the editor's raw text, without
    // tessid and so without selection, does not follow edits, and a notice says so.
    bool ShowsUnprocessedPage() const { return FLoadState.ShowsUnprocessed(); }
    // The page was loaded with its scripts off after it hung; a notice says so.
    bool ShowsPageWithScriptsOff() const;
    const QList<TExternalFileInfo>& LinkedFiles() const { return FLinkedFiles; }
    // The scroll position the page reported last; a load restores it.
    QPoint ReportedScrollPos() const { return QPoint(FScrollX, FScrollY); }
    QWebEnginePage* Page() const;
    QWebEngineView* View() const { return FView; }
    TVaConsolePane* ConsolePane() const { return FConsolePane; }

    // Asks whether a web page's downloaded source may replace its editor's text; by default
    // the user is asked.
    using TConfirmOverwrite = std::function<bool(const QString& aQuestion)>;
    void SetOverwriteConfirmation(TConfirmOverwrite aConfirm)
    {
        FConfirmOverwrite = std::move(aConfirm);
    }

private:
    using TLoadReason = TPreviewLoadState::TLoadReason;
    static constexpr TLoadReason lrUser = TPreviewLoadState::lrUser;
    static constexpr TLoadReason lrEdit = TPreviewLoadState::lrEdit;

    void OnHtmlEditorContentParsed(const TEventHtmlEditorContentParsed& aEvent);
    void OnCSSEditorContentModified(const TEventCSSEditorContentModified& aEvent);
    void OnCodeEditorSavedToFile(const TEventCodeEditorSavedToFile& aEvent);
    void OnCodeEditorClosedUnsaved(const TEventCodeEditorClosedUnsaved& aEvent);
    void OnBrowserBeforeLoadResourceEvent(const TEventBrowserBeforeLoadResource& aEvent);

    void HandleProcessMessage(const TVaProcessMessage& aMessage);
    void HandleJsReply(const QString& aValueId, const QString& aValue);
    void HandleLoadingChanged(const QWebEngineLoadingInfo& aInfo);
    void HandleMainFrameLoadEnd();
    void HandleMainFrameLoadError(bool aAborted);
    void RecoverHungPage();
    void HandleRenderProcessTerminated();

    ICodeEditor* SourceEditor() const;
    QString PageSiteRoot() const;
    bool IsSourceEditor(const ICodeEditor* aSender) const;
    // The linked file aPath (or aUrl, for a web page) names, or none.
    const TExternalFileInfo* LinkedFile(const QString& aPath, const QString& aUrl) const;
    // Carries out what the load state decided.
    void Perform(TPreviewLoadState::TAction aAction);
    void ShowLoadedPage();
    void LoadPage(const QString& aAddress, TLoadReason aReason, bool aShowsUnprocessed = false,
                  qint64 aBodySerial = 0);
    void LoadSourceEditorPage(TLoadReason aReason);
    void LoadCurrentPage(TLoadReason aReason);
    // Only the element aUpdate's patch names; the page takes the whole body when it finds
    // that it cannot.
    void PatchBody(const TVaBodyUpdate& aUpdate);
    void SendWholeBody(const QString& aBodyHtml, qint64 aSerial);
    void ReloadSheet(const QString& aUrl);
    // The caret's element, remembered before the change, is selected in the changed body.
    void SelectAfterBodyChange();
    void RunPrelude();
    void RestoreScrollbarPositions();
    void ShowExternalFileList();
    void ParsePageExternalFiles(const QString& aLinkedFilesJson);
    void OfferDownloadedSource(const QString& aPageSource);
    // The loading strip and Abort follow the load state.
    void ShowLoading();
    void LoadPageNoParseWillLoad();
    void ApplyZoom();

    // Widgets, children of the frame.
    QSplitter* FSplitRight;
    QSplitter* FSplitBottom;
    QWidget* FPnlWeb;
    QWebEngineView* FView;
    TVaWebPage* FPage;
    TVaPreviewRequestInterceptor* FInterceptor;
    QAction* FActAbortLoading;
    TVaLoadingStrip* FPnlLoading;
    TVaPageDialogStrip* FPnlPageDialog;
    QLabel* FLblUnprocessed;
    QLabel* FLblScriptsOff;
    // Names the file a navigation the page made by itself would have opened outside its site.
    QLabel* FLblRefusedNavigation;
    TVaPreviewInput* FInput;
    TVaStylesPane* FStylesPane;
    TVaConsolePane* FConsolePane;
    TVaPreviewInspector* FInspector;
    TVaPreviewActions* FActions;

    const qint64 FWindowHandle;
    int FScrollX = 0;
    int FScrollY = 0;
    QList<TExternalFileInfo> FLinkedFiles;
    bool FClosing = false;
    QHash<QString, TAnonProcReceiveValueFromJs> FJsReplyHandlers;
    ICodeEditor* FSourceHtmlCodeEditor = nullptr;
    QPointer<QObject> FSourceEditorObject;
    IWorkSpace* FWorkSpace = nullptr;
    IEditorContentService* const FContentService;
    TPreviewLoadState FLoadState;
    // The strip shown while a page loads says so: the shown state it was last put in.
    bool FLoadingShown = false;
    double FZoomLevel = 0;
    TConfirmOverwrite FConfirmOverwrite;
};

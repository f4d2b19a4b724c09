#include "preview/WebPreviewFrame.h"

#include "foundation/EditorIdCounter.h"
#include "foundation/ProcQueue.h"
#include "foundation/VaEventBus.h"
#include "foundation/ZoErrorBoundary.h"
#include "foundation/ZoFileUtils.h"
#include "foundation/ZoNetUtils.h"
#include "interfaces/ICodeEditor.h"
#include "interfaces/IEditorContentService.h"
#include "interfaces/IWorkSpace.h"
#include "preview/VaBrowserEngine.h"
#include "preview/VaDownloadedSource.h"
#include "preview/VaLinkedFiles.h"
#include "preview/VaLoadingStrip.h"
#include "preview/VaPageDialogStrip.h"
#include "preview/VaPageScripts.h"
#include "preview/VaPreviewInput.h"
#include "preview/VaPreviewInspector.h"
#include "preview/VaPreviewRequestInterceptor.h"
#include "preview/VaSchemeRequests.h"
#include "preview/VaConsolePane.h"
#include "preview/VaStylesPane.h"
#include "preview/VaTessUrls.h"
#include "preview/VaWebPage.h"
#include "toolkit/ZoUiUtils.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QUuid>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace {

QString NewValueId()
{
    return QUuid::createUuid().toString(QUuid::WithBraces);
}

} // namespace

TfraWebPreview::TfraWebPreview(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName)
    : TfraGenericEditor(aParent, aJsEnv, aFileName),
      FSplitRight(new QSplitter(Qt::Horizontal, this)),
      FSplitBottom(new QSplitter(Qt::Vertical, FSplitRight)), FPnlWeb(new QWidget(FSplitBottom)),
      FView(new QWebEngineView(FPnlWeb)),
      FPage(new TVaWebPage(
          TVaWebPage::wpPreview,
          [this](const TVaProcessMessage& aMessage) { HandleProcessMessage(aMessage); }, FView)),
      FInterceptor(new TVaPreviewRequestInterceptor(
          this, [this] { return FWorkSpace ? FWorkSpace->GetCurrentWorkingFolder() : QString(); },
          FPage)),
      FActAbortLoading(new QAction(QStringLiteral("A&bort"), this)),
      FPnlLoading(new TVaLoadingStrip(FActAbortLoading, FPnlWeb)),
      FPnlPageDialog(new TVaPageDialogStrip(FPnlWeb)),
      FLblUnprocessed(new QLabel(FPnlWeb)),
      FInput(new TVaPreviewInput(
          FView, [this](double aInc) { ZoomInBy(aInc); },
          [this](int aPixels) { RunPageScript(TVaPreviewInput::ScrollScript(aPixels)); },
          [this] { FInspector->BackToCodeEditor(); })),
      FStylesPane(new TVaStylesPane(FSplitRight, this)),
      FConsolePane(new TVaConsolePane(FSplitBottom, this)),
      FInspector(new TVaPreviewInspector(*this,
                                         [this](const QString& aCssInfoInJson) {
                                             FStylesPane->ShowAppliedCssStyles(aCssInfoInJson);
                                         })),
      FActions(new TVaPreviewActions(
          FView, FActAbortLoading,
          [this] {
              if (FIsLoadingPage)
                  FPage->triggerAction(QWebEnginePage::Stop);
              ReloadWebPage();
          },
          [this] { ToggleInspectMode(); }, this)),
      FWindowHandle(NewEditorId()), FConfirmOverwrite(ConfirmWarning)
{
    setObjectName(QStringLiteral("fraWebPreview"));
    FSplitRight->setObjectName(QStringLiteral("SplitRight"));
    FPnlWeb->setObjectName(QStringLiteral("pnlWeb"));
    FView->setObjectName(QStringLiteral("OSRBrowser"));
    FActAbortLoading->setObjectName(QStringLiteral("actAbortLoading"));
    FActAbortLoading->setEnabled(false);
    FLblUnprocessed->setObjectName(QStringLiteral("lblUnprocessedNotice"));
    FLblUnprocessed->setText(
        QStringLiteral("This page is 2 MB or larger, too large to follow edits live: it is shown "
                       "unprocessed, without selection. Reload (F5) shows the latest edits."));
    FLblUnprocessed->setWordWrap(true);
    FLblUnprocessed->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    FLblUnprocessed->setMargin(4);
    FLblUnprocessed->setAutoFillBackground(true);
    QPalette notice = FLblUnprocessed->palette();
    notice.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xCE));
    FLblUnprocessed->setPalette(notice);
    FLblUnprocessed->hide();
    connect(FActAbortLoading, &QAction::triggered, this, [this] {
        FPage->HungWatch().UserAsked();
        // No load of ours runs any more: the next edit loads the page at once.
        FOwnLoadRunning = false;
        FReloadWhenLoaded = false;
        FPage->triggerAction(QWebEnginePage::Stop);
    });

    FPage->setUrlRequestInterceptor(FInterceptor);
    FPage->SetConsoleHandler([this](const QString& aMessage, const QString& aSourceUrl, int aLine,
                                    TVaConsoleLevel aLevel) {
        if (!FClosing)
            EventBus().Post(TEventBrowerConsoleMsg(this, aMessage, aSourceUrl, aLine, aLevel));
    });
    FActions->Menu()->addSeparator();
    FActions->Menu()->addAction(FConsolePane->ToggleAction());
    FPage->SetDialogStrip(FPnlPageDialog);
    FView->setPage(FPage);
    connect(FPage, &TVaWebPage::MainFrameLoadingChanged, this,
            &TfraWebPreview::HandleLoadingChanged);
    connect(&FPage->HungWatch(), &TVaHungPageWatch::Hung, this, &TfraWebPreview::RecoverHungPage);
    connect(FPage, &QWebEnginePage::renderProcessTerminated, this,
            &TfraWebPreview::HandleRenderProcessTerminated);

    auto* webLayout = new QVBoxLayout(FPnlWeb);
    webLayout->setContentsMargins(0, 0, 0, 0);
    webLayout->setSpacing(0);
    webLayout->addWidget(FLblUnprocessed);
    webLayout->addWidget(FPnlPageDialog);
    webLayout->addWidget(FView);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FSplitRight);

    Subscribe(&TfraWebPreview::OnHtmlEditorContentParsed);
    Subscribe(&TfraWebPreview::OnCSSEditorContentModified);
    Subscribe(&TfraWebPreview::OnCodeEditorSavedToFile);
    Subscribe(&TfraWebPreview::OnBrowserBeforeLoadResourceEvent);

    RunPrelude();
}

TfraWebPreview::~TfraWebPreview()
{
    // The page and its view go with the widget tree after this body: nothing they still
    // report may reach the members that are gone by then.
    FClosing = true;
    EventBus().Unregister(this);
    FPage->disconnect(this);
    FPage->HungWatch().disconnect(this);
    FPage->Detach();
    FInterceptor->Detach();
    FInspector->SetBusyMode(false);
}

// ---- As a document tab ----------------------------------------------------------------

QString TfraWebPreview::GetFileName() const
{
    const QString url = GetRemoteUrl();
    return IsLocalPath(url) ? url : LocalPathOfUrl(url);
}

bool TfraWebPreview::Close()
{
    return QueryCloseWindow();
}

// ---- IWebPreview ------------------------------------------------------------------------

QWidget* TfraWebPreview::GetParentControl() const
{
    return parentWidget();
}

QString TfraWebPreview::GetURL() const
{
    return TessFileUrlToFileUrl(FPage->url().toString(QUrl::FullyEncoded));
}

bool TfraWebPreview::IsLocalFile() const
{
    const QString url = GetRemoteUrl();
    return IsLocalPath(url) || IsFileUrl(url) || !IsUrl(url);
}

qint64 TfraWebPreview::GetWindowHandle() const
{
    return FWindowHandle;
}

void TfraWebPreview::LoadFromUrl(const QString& aUrl, bool aEnterInspectMode)
{
    FInspector->SetInspectOn(aEnterInspectMode);
    SetRemoteUrl(aUrl);
    LoadPage(aUrl, lrUser);
}

bool TfraWebPreview::QueryCloseWindow()
{
    // Qt closes the browser with its page object; nothing is left to wait for.
    FPage->triggerAction(QWebEnginePage::Stop);
    FClosing = true;
    FPage->Detach();
    FInterceptor->Detach();
    FInspector->SetBusyMode(false);
    return true;
}

void TfraWebPreview::SetInspectOn(bool aValue)
{
    FInspector->SetInspectOn(aValue);
}

bool TfraWebPreview::GetInspectOn() const
{
    return FInspector->InspectOn();
}

void TfraWebPreview::AboutToCloseWebPreview() {}

ICodeEditor* TfraWebPreview::GetSourceHtmlCodeEditor() const
{
    return SourceEditor();
}

void TfraWebPreview::FocusLinkedFileList() {}

void TfraWebPreview::ToggleInspectMode()
{
    FInspector->ToggleInspectMode();
}

qint64 TfraWebPreview::GetSelectedHtmlNodeId() const
{
    return FInspector->SelectedHtmlNodeId();
}

void TfraWebPreview::ReloadWebPage()
{
    if (FClosing)
        return;
    FInspector->RememberCaretElement();
    FPage->HungWatch().UserAsked();
    LoadCurrentPage(lrUser);
}

void TfraWebPreview::ToggleHtmlNodePropsPane(bool aEnsureAppliedStylesVisible)
{
    // Only the user toggles the pane, so the wish to see the applied styles changes nothing.
    Q_UNUSED(aEnsureAppliedStylesVisible);
    FStylesPane->ToggleByUser();
}

void TfraWebPreview::ZoomDefault()
{
    FZoomLevel = 0;
    ApplyZoom();
}

void TfraWebPreview::ZoomInBy(double aInc)
{
    FZoomLevel += aInc;
    ApplyZoom();
}

void TfraWebPreview::ApplyZoom()
{
    // Zoom levels are steps of 20 %, level 0 being 100 %.
    FView->setZoomFactor(std::clamp(std::pow(1.2, FZoomLevel), 0.25, 5.0));
}

// ---- Wiring ------------------------------------------------------------------------------

void TfraWebPreview::SetSourceHtmlCodeEditor(ICodeEditor* aEditor)
{
    FSourceHtmlCodeEditor = aEditor;
    FSourceEditorObject = dynamic_cast<QObject*>(aEditor);
    // An edit of the editor shown before is no reason to load this one's page twice.
    FReloadWhenLoaded = false;
    // Once the workspace has wired and shown the preview.
    ProcQueue::Enqueue([this] { LoadPageNoParseWillLoad(); }, this);
}

void TfraWebPreview::SetWorkSpace(IWorkSpace* aWorkSpace)
{
    FWorkSpace = aWorkSpace;
}

void TfraWebPreview::SetCommandCatalogue(TVaPreviewActions::TCommandCaption aCaption,
                                         TVaPreviewActions::TCommandRunner aRunner)
{
    FActions->SetCommandCatalogue(std::move(aCaption), std::move(aRunner));
}

ICodeEditor* TfraWebPreview::SourceEditor() const
{
    return FSourceEditorObject ? FSourceHtmlCodeEditor : nullptr;
}

bool TfraWebPreview::IsSourceEditor(const ICodeEditor* aSender) const
{
    const ICodeEditor* source = SourceEditor();
    return source && aSender == source;
}

bool TfraWebPreview::IsActivePreview()
{
    return isVisible() && FWorkSpace &&
           FWorkSpace->GetActiveWebPreview() == static_cast<IWebPreview*>(this);
}

QWebEnginePage* TfraWebPreview::Page() const
{
    return FPage;
}

// ---- Scripts -------------------------------------------------------------------------------

void TfraWebPreview::RunPageScript(const QString& aJs)
{
    FPage->RunScript(aJs);
}

void TfraWebPreview::ExecJsAndHandleReturnValue(const QString& aJs, const QString& aValueId,
                                                TAnonProcReceiveValueFromJs aReturnValueProc)
{
    if (FJsReplyHandlers.contains(aValueId))
        return;
    FJsReplyHandlers.insert(aValueId, std::move(aReturnValueProc));
    RunPageScript(aJs);
}

void TfraWebPreview::HandleJsReply(const QString& aValueId, const QString& aValue)
{
    if (const auto it = FJsReplyHandlers.find(aValueId); it != FJsReplyHandlers.end()) {
        const TAnonProcReceiveValueFromJs proc = std::move(it.value());
        FJsReplyHandlers.erase(it);
        if (proc)
            proc(aValue);
        return;
    }
    if (aValueId == QLatin1String(TVaPageScripts::WindowPosValueId)) {
        const QJsonObject pos = QJsonDocument::fromJson(aValue.toUtf8()).object();
        if (!pos.isEmpty()) {
            FScrollX = pos.value(QLatin1String("x")).toInt();
            FScrollY = pos.value(QLatin1String("y")).toInt();
        }
    }
}

void TfraWebPreview::RunPrelude()
{
    ICodeEditor* source = SourceEditor();
    const qint64 editorHandle = source ? source->GetWindowHandle() : -1;
    RunPageScript(TVaPageScripts::Prelude(editorHandle, FWindowHandle, FInspector->InspectOn(),
                                          FInspector->SelectedHtmlNodeId()));
}

void TfraWebPreview::RestoreScrollbarPositions()
{
    const QString valueId = NewValueId();
    // The reply only frees the id.
    ExecJsAndHandleReturnValue(TVaPageScripts::RestoreScrollScript(FScrollX, FScrollY, valueId),
                               valueId, [](const QString&) {});
}

void TfraWebPreview::ShowExternalFileList()
{
    const QString valueId = NewValueId();
    ExecJsAndHandleReturnValue(TVaPageScripts::LinkedFilesScript(valueId), valueId,
                               [this](const QString& aJson) { ParsePageExternalFiles(aJson); });
}

void TfraWebPreview::ParsePageExternalFiles(const QString& aLinkedFilesJson)
{
    IWorkSpace* workSpace = FWorkSpace;
    FLinkedFiles = TVaLinkedFiles::Parse(aLinkedFilesJson, [workSpace](const QString& aLink) {
        if (!workSpace)
            return false;
        // Local files are held by editors under their path, web files under their URL.
        const QString path = LocalPathOfUrl(aLink);
        return path.isEmpty() ? workSpace->GetCodeEditorByRemoteUrl(aLink) != nullptr
                              : workSpace->GetCodeEditorByFileName(path) != nullptr;
    });
    EventBus().Post(TEventWebPageLinkedFilesKnown(this, aLinkedFilesJson));
}

// ---- Messages from the page ----------------------------------------------------------------

void TfraWebPreview::HandleProcessMessage(const TVaProcessMessage& aMessage)
{
    if (FClosing)
        return;
    if (FInspector->HandleProcessMessage(aMessage))
        return;
    const QString& name = aMessage.Name;
    if (name == QLatin1String(cefMsg_SendStrValueFromJSToDelphi)) {
        HandleJsReply(aMessage.StrArg(0), aMessage.StrArg(1));
    } else if (name == QLatin1String(cefMsg_UserClickedOnLink)) {
        EventBus().Post(TEventUserClickedOnLink(this, aMessage.StrArg(0), GetRemoteUrl()));
    } else {
        throw EUnknownCefMessage(name);
    }
}

// ---- Loading ------------------------------------------------------------------------------

void TfraWebPreview::LoadPage(const QString& aAddress, TLoadReason aReason)
{
    FLoadReason = aReason;
    // Qt reports the start later: a body sent meanwhile would go into the page that is
    // leaving, and a patch would follow it there.
    FMainFrameLoaded = false;
    FShownBodySerial = 0;
    FOwnLoadRunning = true;
    SetIsLoadingPage(true);
    FPage->load(QUrl(PreviewLoadUrl(aAddress), QUrl::TolerantMode));
}

void TfraWebPreview::LoadCurrentPage(TLoadReason aReason)
{
    if (SourceEditor())
        LoadSourceEditorPage(aReason);
    else if (!GetRemoteUrl().isEmpty())
        LoadPage(GetRemoteUrl(), aReason);
}

void TfraWebPreview::LoadSourceEditorPage(TLoadReason aReason)
{
    ICodeEditor* source = SourceEditor();
    if (!source)
        return;
    if (FIsLoadingPage)
        FPage->triggerAction(QWebEnginePage::Stop);
    SetRemoteUrl(source->GetFileNameOrUrl());
    // Such a page is served raw (TVaSchemeRequests): the user must learn why it does not
    // follow edits and why nothing in it can be selected.
    SetShowsUnprocessed(source->IsLocalFile() &&
                        TVaSchemeRequests::IsTooLargeToProcess(source->GetEditorText(false)));
    FPage->SetRenderHold(source->GetTextSnapshot().Utf8.size() >= TVaWebPage::RenderHoldMinBytes);
    LoadPage(GetRemoteUrl(), aReason);
}

// A parse result loads the page; a text too large for its editor to parse never gets one,
// and would leave the preview blank.
void TfraWebPreview::LoadPageNoParseWillLoad()
{
    ICodeEditor* source = SourceEditor();
    if (FClosing || !source || FMainFrameLoaded || FIsLoadingPage || !source->IsLocalFile())
        return;
    if (TVaSchemeRequests::IsTooLargeToProcess(source->GetEditorText(false)))
        LoadSourceEditorPage(lrUser);
}

void TfraWebPreview::SetShowsUnprocessed(bool aValue)
{
    FShowsUnprocessed = aValue;
    FLblUnprocessed->setVisible(aValue);
}

void TfraWebPreview::SetIsLoadingPage(bool aValue)
{
    if (aValue == FIsLoadingPage)
        return;
    FIsLoadingPage = aValue;
    FActAbortLoading->setEnabled(aValue);
    if (aValue) {
        FPnlLoading->PlaceOverParentBottom();
        FPnlLoading->show();
    } else {
        FPnlLoading->hide();
    }
}

void TfraWebPreview::HandleLoadingChanged(const QWebEngineLoadingInfo& aInfo)
{
    if (FClosing)
        return;
    switch (aInfo.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        FMainFrameLoaded = false;
        FShownBodySerial = 0;
        SetIsLoadingPage(true);
        FPnlPageDialog->Dismiss();
        // Replies from the page that is going will never come.
        FJsReplyHandlers.clear();
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        if (aInfo.url().toString().compare(QLatin1String("about:blank"), Qt::CaseInsensitive) != 0)
            HandleMainFrameLoadEnd();
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        HandleMainFrameLoadError(true);
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        HandleMainFrameLoadError(aInfo.errorCode() == -3);
        return;
    }
}

void TfraWebPreview::HandleMainFrameLoadEnd()
{
    // The page may have been read before the edit that came in while it loaded: the text as
    // it is now loads next, before anyone is told that this page is ready.
    FOwnLoadRunning = false;
    if (std::exchange(FReloadWhenLoaded, false) && SourceEditor()) {
        FLoadEndedOnce = true;
        LoadSourceEditorPage(lrEdit);
        return;
    }
    FMainFrameLoaded = true;
    SetIsLoadingPage(false);
    if (FScrollX > 0 || FScrollY > 0)
        RestoreScrollbarPositions();
    RunPrelude();
    // A reload that an edit caused shows the server's page, which of course differs from
    // the edited text: offering to overwrite the edits would only lose them.
    if (!IsLocalFile() && FLoadReason != lrEdit) {
        FPage->toHtml([self = QPointer<TfraWebPreview>(this)](const QString& aSource) {
            if (self && !self->FClosing)
                RunGuarded(QStringLiteral("page source"),
                           [&] { self->OfferDownloadedSource(aSource); });
        });
    }
    FLoadReason = lrUser;
    ProcQueue::Enqueue(
        [this] {
            if (!FClosing && IsActivePreview())
                ShowExternalFileList();
        },
        this);
    FLoadEndedOnce = true;
}

void TfraWebPreview::HandleMainFrameLoadError(bool aAborted)
{
    SetIsLoadingPage(false);
    FMainFrameLoaded = false;
    // Aborted by a newer load, whose end does it; a page that failed would fail again.
    if (aAborted)
        return;
    FOwnLoadRunning = false;
    FReloadWhenLoaded = false;
    if (FLoadEndedOnce)
        RunPrelude();
    FLoadEndedOnce = true;
}

// A renderer that does not answer can be neither stopped nor navigated: only a new one shows
// the current text. A web page's source that comes this way is not offered to the editor:
// the user did not ask for the server's page.
void TfraWebPreview::RecoverHungPage()
{
    if (FClosing)
        return;
    FMainFrameLoaded = false;
    FReloadWhenRendererEnds = FPage->KillRenderer();
    if (!FReloadWhenRendererEnds)
        LoadCurrentPage(lrEdit);
}

void TfraWebPreview::HandleRenderProcessTerminated()
{
    if (FClosing)
        return;
    FMainFrameLoaded = false;
    // Its load, if any, ends here; a recovery loads the page anew.
    FOwnLoadRunning = false;
    FReloadWhenLoaded = false;
    // Their renderer is gone.
    FJsReplyHandlers.clear();
    // Not from inside the engine's report: a load started there never gets a new renderer.
    if (std::exchange(FReloadWhenRendererEnds, false))
        ProcQueue::Enqueue(
            [this] {
                if (!FClosing)
                    LoadCurrentPage(lrEdit);
            },
            this);
}

void TfraWebPreview::OfferDownloadedSource(const QString& aPageSource)
{
    if (ICodeEditor* source = SourceEditor())
        VaDownloadedSource::Offer(aPageSource, source->GetEditorText(false), FConfirmOverwrite,
                                  [source](const QString& aText) {
                                      source->SetEditorText(aText, /*aEmptyUndoBuffer*/ true);
                                  });
}

// ---- Following edits ----------------------------------------------------------------------

bool TfraWebPreview::SwapBody(qint64 aBodyId, const TVaBodyUpdate* aUpdate)
{
    QString body;
    if (aUpdate) {
        body = QString::fromUtf8(aUpdate->Body);
    } else if (IEditorContentService* service = TVaBrowserEngine::EditorContentService()) {
        try {
            body = service->GetEditorTextContentById(aBodyId, false);
        } catch (const std::exception&) {
            return false;
        }
    }
    // Nothing is published for a page without a body element, whose content the browser
    // still shows in one: only a load shows it right.
    if (body.isEmpty())
        return false;
    FShownBodySerial = aUpdate ? aUpdate->Serial : 0;
    SendWholeBody(body, FShownBodySerial);
    return true;
}

void TfraWebPreview::SendWholeBody(const QString& aBodyHtml, qint64 aSerial)
{
    RunPageScript(TVaPageScripts::BodySwapScript(aBodyHtml, aSerial));
    SelectAfterBodyChange();
}

void TfraWebPreview::SelectAfterBodyChange()
{
    RunPageScript(TVaPageScripts::SelectAfterBodyChangeScript(FInspector->SelectedHtmlNodeId()));
}

bool TfraWebPreview::PatchBody(const TVaBodyUpdate& aUpdate)
{
    if (aUpdate.PatchElementId <= 0 || FShownBodySerial == 0 ||
        aUpdate.PatchBaseSerial != FShownBodySerial)
        return false;
    FShownBodySerial = aUpdate.Serial;
    // The page checks the body it shows itself: a script of its own may have replaced it.
    // When it cannot patch, the whole body follows, unless a newer one went out meanwhile.
    FPage->runJavaScript(
        TVaPageScripts::BodyPatchScript(aUpdate.PatchBaseSerial, aUpdate.Serial,
                                        aUpdate.PatchElementId,
                                        QString::fromUtf8(aUpdate.PatchTagName),
                                        QString::fromUtf8(aUpdate.PatchInnerHtml)),
        QWebEngineScript::ApplicationWorld,
        [self = QPointer<TfraWebPreview>(this), serial = aUpdate.Serial,
         body = aUpdate.Body](const QVariant& aPatched) {
            if (!self || self->FClosing || aPatched.toBool() || !self->FMainFrameLoaded ||
                self->FShownBodySerial != serial)
                return;
            self->SendWholeBody(QString::fromUtf8(body), serial);
        });
    // Runs after the patch; when the page takes the whole body instead, it selects again.
    SelectAfterBodyChange();
    return true;
}

void TfraWebPreview::OnHtmlEditorContentParsed(const TEventHtmlEditorContentParsed& aEvent)
{
    if (FClosing || !IsSourceEditor(aEvent.Editor()) || !IsActivePreview())
        return;
    FInspector->RememberCaretElement();
    FPage->HungWatch().UserAsked();
    const qint64 bodyId = aEvent.IDForProcessBodyInnerHtml();
    // A page shown raw has no processed head to keep: it loads again, processed.
    if (FMainFrameLoaded && bodyId > 0 && !FShowsUnprocessed) {
        const TVaBodyUpdate* update = aEvent.BodyUpdate();
        if ((update && PatchBody(*update)) || SwapBody(bodyId, update))
            return;
    }
    // Stopping a load to start the same page again leaves Qt's reports of the two loads
    // unreliable (the second may never report its end), and the page would be read twice
    // anyway: it loads again once this load is over.
    if (FOwnLoadRunning) {
        FReloadWhenLoaded = true;
        return;
    }
    LoadSourceEditorPage(lrEdit);
}

void TfraWebPreview::OnCSSEditorContentModified(const TEventCSSEditorContentModified& aEvent)
{
    if (FClosing || !isVisible() || !IsActivePreview())
        return;
    const QString sheetPath = aEvent.FilePath();
    const ICodeEditor* cssEditor = aEvent.Editor();
    const QString sheetUrl = cssEditor ? cssEditor->GetRemoteUrl() : QString();
    for (const TExternalFileInfo& file : std::as_const(FLinkedFiles)) {
        // Local sheets compare by path, so that the URL's percent-encoding does not matter.
        const QString linkedPath = LocalPathOfUrl(file.FullUrl);
        const bool same =
            linkedPath.isEmpty()
                ? !sheetUrl.isEmpty() && file.FullUrl.compare(sheetUrl, Qt::CaseInsensitive) == 0
                : SamePath(linkedPath, sheetPath);
        if (same) {
            FPage->HungWatch().UserAsked();
            RunPageScript(TVaPageScripts::CssReloadScript(file.FullUrl));
            return;
        }
    }
}

void TfraWebPreview::OnCodeEditorSavedToFile(const TEventCodeEditorSavedToFile& aEvent)
{
    if (FClosing || !IsSourceEditor(aEvent.Editor()) || !IsLocalFile())
        return;
    SetRemoteUrl(SourceEditor()->GetFileNameOrUrl());
}

void TfraWebPreview::OnBrowserBeforeLoadResourceEvent(const TEventBrowserBeforeLoadResource& aEvent)
{
    if (!FClosing && IsActivePreview())
        FPnlLoading->SetUrl(aEvent.Url());
}

#include "preview/WebPreviewFrame.h"

#include "foundation/EditorIdCounter.h"
#include "foundation/ProcQueue.h"
#include "foundation/VaEventBus.h"
#include "foundation/ZoErrorBoundary.h"
#include "foundation/ZoFileUtils.h"
#include "foundation/ZoNetUtils.h"
#include "interfaces/ICodeEditor.h"
#include "interfaces/IEditorContentService.h"
#include "interfaces/IHtmlEditor.h"
#include "interfaces/IWorkSpace.h"
#include "preview/PreviewLoadReport.h"
#include "preview/VaBrowserEngine.h"
#include "preview/VaConsolePane.h"
#include "preview/VaDownloadedSource.h"
#include "preview/VaLinkedFiles.h"
#include "preview/VaLoadingStrip.h"
#include "preview/VaPageDialogStrip.h"
#include "preview/VaPageScripts.h"
#include "preview/VaPreviewInput.h"
#include "preview/VaPreviewInspector.h"
#include "preview/VaPreviewRequestInterceptor.h"
#include "preview/VaSchemeRequests.h"
#include "preview/VaSiteScope.h"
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
#include <QWebEngineSettings>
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

// A notice above the page, hidden until it applies.
QLabel* NewNotice(QWidget* aParent, const char* aObjectName, const QString& aText)
{
    auto* label = new QLabel(aText, aParent);
    label->setObjectName(QLatin1String(aObjectName));
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    label->setMargin(4);
    label->setAutoFillBackground(true);
    QPalette notice = label->palette();
    notice.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xCE));
    label->setPalette(notice);
    label->hide();
    return label;
}

} // namespace

TfraWebPreview::TfraWebPreview(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName,
                               IEditorContentService* aContentService)
    : TfraGenericEditor(aParent, aJsEnv, aFileName),
      FSplitRight(new QSplitter(Qt::Horizontal, this)),
      FSplitBottom(new QSplitter(Qt::Vertical, FSplitRight)), FPnlWeb(new QWidget(FSplitBottom)),
      FView(new QWebEngineView(FPnlWeb)),
      FPage(new TVaWebPage(
          TVaWebPage::wpPreview,
          [this](const TVaProcessMessage& aMessage) { HandleProcessMessage(aMessage); }, FView)),
      FInterceptor(new TVaPreviewRequestInterceptor(
          this, [this] { return PageSiteRoot(); },
          [this] {
              // The site is the working folder exactly when the page lies inside it.
              const QString site = PageSiteRoot();
              const QString working =
                  FWorkSpace ? TVaSiteScope::ResolvedPath(FWorkSpace->GetCurrentWorkingFolder())
                             : QString();
              return !site.isEmpty() && site == working ? site : QString();
          },
          FPage)),
      FActAbortLoading(new QAction(QStringLiteral("A&bort"), this)),
      FPnlLoading(new TVaLoadingStrip(FActAbortLoading, FPnlWeb)),
      FPnlPageDialog(new TVaPageDialogStrip(FPnlWeb)),
      FLblUnprocessed(NewNotice(
          FPnlWeb, "lblUnprocessedNotice",
          QStringLiteral("This page is 2 MB or larger, too large to follow edits live: it is shown "
                         "unprocessed, without selection. Reload (F5) shows the latest edits."))),
      FLblScriptsOff(NewNotice(FPnlWeb, "lblScriptsOffNotice",
                               QStringLiteral("Scripts are off after the page hung; the next edit "
                                              "turns them on again"))),
      FLblRefusedNavigation(NewNotice(FPnlWeb, "lblRefusedNavigationNotice", QString())),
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
          [this] { ReloadWebPage(); },
          [this] { ToggleInspectMode(); }, this)),
      FWindowHandle(NewEditorId()), FContentService(aContentService),
      FConfirmOverwrite(ConfirmWarning)
{
    setObjectName(QStringLiteral("fraWebPreview"));
    FSplitRight->setObjectName(QStringLiteral("SplitRight"));
    FPnlWeb->setObjectName(QStringLiteral("pnlWeb"));
    FView->setObjectName(QStringLiteral("OSRBrowser"));
    FActAbortLoading->setObjectName(QStringLiteral("actAbortLoading"));
    FActAbortLoading->setEnabled(false);
    connect(FActAbortLoading, &QAction::triggered, this, [this] {
        FPage->HungWatch().UserAsked();
        Perform(FLoadState.Abort());
    });

    FPage->setUrlRequestInterceptor(FInterceptor);
    FPage->SetSiteRoot([this] { return PageSiteRoot(); });
    FPage->SetNavigationRefusedHandler([this](const QString& aPath, const QString& aSiteRoot) {
        if (FClosing)
            return;
        FLblRefusedNavigation->setText(
            QStringLiteral("The page tried to open %1 by itself. It lies outside the page's site "
                           "(%2), so it was not opened; a click of yours on a link opens it.")
                .arg(aPath.toHtmlEscaped(), aSiteRoot.toHtmlEscaped()));
        FLblRefusedNavigation->show();
    });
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
    webLayout->addWidget(FLblScriptsOff);
    webLayout->addWidget(FLblRefusedNavigation);
    webLayout->addWidget(FPnlPageDialog);
    webLayout->addWidget(FView);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FSplitRight);

    Subscribe(&TfraWebPreview::OnHtmlEditorContentParsed);
    Subscribe(&TfraWebPreview::OnCSSEditorContentModified);
    Subscribe(&TfraWebPreview::OnCodeEditorSavedToFile);
    Subscribe(&TfraWebPreview::OnCodeEditorClosedUnsaved);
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
    Perform(FLoadState.Reload());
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
    FLoadState.SourceChanged();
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

// The site of the page the editor holds: a navigation or a request never moves it.
QString TfraWebPreview::PageSiteRoot() const
{
    ICodeEditor* source = SourceEditor();
    const QString page = source ? (source->IsLocalFile() ? source->GetFileName() : QString())
                                : LocalPathOfUrl(PreviewLoadUrl(GetRemoteUrl()));
    return TVaSiteScope::SiteRoot(page,
                                  FWorkSpace ? FWorkSpace->GetCurrentWorkingFolder() : QString());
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

void TfraWebPreview::Perform(TPreviewLoadState::TAction aAction)
{
    switch (aAction) {
    case TPreviewLoadState::paNothing:
    case TPreviewLoadState::paLoadWhenLoaded:
        break;
    case TPreviewLoadState::paLoadNow:
        LoadCurrentPage(FLoadState.LoadReason());
        break;
    case TPreviewLoadState::paStop:
        FPage->triggerAction(QWebEnginePage::Stop);
        break;
    case TPreviewLoadState::paShowLoadedPage:
        ShowLoadedPage();
        break;
    case TPreviewLoadState::paPreludeIntoErrorPage:
        RunPrelude();
        break;
    case TPreviewLoadState::paSendPatch:
    case TPreviewLoadState::paSwapBody:
    case TPreviewLoadState::paReloadSheet:
        // They need what the event brought: its handler carries them out.
        Q_ASSERT(false);
        break;
    }
    ShowLoading();
}

void TfraWebPreview::LoadPage(const QString& aAddress, TLoadReason aReason, bool aShowsUnprocessed,
                              qint64 aBodySerial)
{
    FLoadState.LoadRequested(aReason, aShowsUnprocessed, aBodySerial);
    FLblUnprocessed->setVisible(aShowsUnprocessed);
    // A page that hung loads without its own scripts: the program's still run in their world.
    const bool scriptsOff = FLoadState.ScriptsOff();
    FPage->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, !scriptsOff);
    FLblScriptsOff->setVisible(scriptsOff);
    FLblRefusedNavigation->hide();
    ShowLoading();
    FPage->load(QUrl(PreviewLoadUrl(aAddress), QUrl::TolerantMode));
}

bool TfraWebPreview::ShowsPageWithScriptsOff() const
{
    return !FPage->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled);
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
    // No stop first: the new load replaces the running one, and a stopped load's report could
    // come after the new one's start.
    SetRemoteUrl(source->GetFileNameOrUrl());
    const TEditorTextSnapshot snapshot = source->GetTextSnapshot();
    // Such a page is served raw (TVaSchemeRequests): the user must learn why it does not
    // follow edits and why nothing in it can be selected.
    const bool unprocessed =
        source->IsLocalFile() && TVaSchemeRequests::IsTooLargeToProcess(snapshot.Utf8);
    FPage->SetRenderHold(TVaWebPage::RenderHoldFor(snapshot.Utf8.size()));
    // The page is served the parse its editor has published, or a newer one: the edits that
    // follow patch the body the load shows.
    const auto* html = dynamic_cast<const IHtmlEditor*>(source);
    LoadPage(GetRemoteUrl(), aReason, unprocessed, html ? html->GetPublishedBodySerial() : 0);
}

// A parse result loads the page; a text too large for its editor to parse never gets one,
// and would leave the preview blank.
void TfraWebPreview::LoadPageNoParseWillLoad()
{
    ICodeEditor* source = SourceEditor();
    if (FClosing || !source || FLoadState.IsMainFrameLoaded() || FLoadState.IsLoading() ||
        !source->IsLocalFile())
        return;
    if (TVaSchemeRequests::IsTooLargeToProcess(source->GetTextSnapshot().Utf8))
        LoadSourceEditorPage(lrUser);
}

void TfraWebPreview::ShowLoading()
{
    const bool loading = FLoadState.IsLoading();
    if (loading == FLoadingShown)
        return;
    FLoadingShown = loading;
    FActAbortLoading->setEnabled(loading);
    if (loading) {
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
    const TPreviewLoadState::TAction action =
        ReportLoading(FLoadState, aInfo.status(), aInfo.errorCode(), aInfo.url());
    if (aInfo.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        FPnlPageDialog->Dismiss();
        // Replies from the page that is going will never come.
        FJsReplyHandlers.clear();
    }
    Perform(action);
}

void TfraWebPreview::ShowLoadedPage()
{
    // Before any edit's patch, which checks it.
    RunPageScript(TVaPageScripts::ShownBodyScript(FLoadState.ShownBodySerial()));
    if (FScrollX > 0 || FScrollY > 0)
        RestoreScrollbarPositions();
    RunPrelude();
    // A reload that an edit caused shows the server's page, which of course differs from
    // the edited text: offering to overwrite the edits would only lose them.
    if (!IsLocalFile() && FLoadState.LoadReason() != lrEdit) {
        FPage->toHtml([self = QPointer<TfraWebPreview>(this)](const QString& aSource) {
            if (self && !self->FClosing)
                RunGuarded(QStringLiteral("page source"),
                           [&] { self->OfferDownloadedSource(aSource); });
        });
    }
    ProcQueue::Enqueue(
        [this] {
            if (!FClosing && IsActivePreview())
                ShowExternalFileList();
        },
        this);
}

// A renderer that does not answer can be neither stopped nor navigated: only a new one shows
// the current text. A web page's source that comes this way is not offered to the editor:
// the user did not ask for the server's page.
void TfraWebPreview::RecoverHungPage()
{
    if (FClosing)
        return;
    Perform(FLoadState.PageHung(FPage->KillRenderer()));
}

void TfraWebPreview::HandleRenderProcessTerminated()
{
    if (FClosing)
        return;
    // Their renderer is gone.
    FJsReplyHandlers.clear();
    if (FLoadState.RendererGone() != TPreviewLoadState::paLoadNow) {
        ShowLoading();
        return;
    }
    ShowLoading();
    // Not from inside the engine's report: a load started there never gets a new renderer.
    ProcQueue::Enqueue(
        [this] {
            if (!FClosing)
                LoadCurrentPage(FLoadState.LoadReason());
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

void TfraWebPreview::SendWholeBody(const QString& aBodyHtml, qint64 aSerial)
{
    RunPageScript(TVaPageScripts::BodySwapScript(aBodyHtml, aSerial));
    SelectAfterBodyChange();
}

void TfraWebPreview::SelectAfterBodyChange()
{
    RunPageScript(TVaPageScripts::SelectAfterBodyChangeScript(FInspector->SelectedHtmlNodeId()));
    // The element's rules may apply otherwise now (its class changed, say).
    RunPageScript(TVaPageScripts::ReinspectScript());
}

void TfraWebPreview::PatchBody(const TVaBodyUpdate& aUpdate)
{
    // The page checks the body it shows itself: a script of its own may have replaced it.
    // When it cannot patch, the whole body follows, unless a newer one went out meanwhile.
    FPage->runJavaScript(
        TVaPageScripts::BodyPatchScript(aUpdate.PatchBaseSerial, aUpdate.Serial,
                                        aUpdate.PatchElementId,
                                        QString::fromUtf8(aUpdate.PatchTagName),
                                        QString::fromUtf8(aUpdate.PatchInnerHtml),
                                        aUpdate.PatchAfterId, aUpdate.PatchBeforeId),
        QWebEngineScript::ApplicationWorld,
        [self = QPointer<TfraWebPreview>(this), serial = aUpdate.Serial,
         body = aUpdate.Body](const QVariant& aPatched) {
            if (!self || self->FClosing || aPatched.toBool())
                return;
            if (self->FLoadState.PatchRefused(serial) == TPreviewLoadState::paSwapBody)
                self->SendWholeBody(QString::fromUtf8(body), serial);
        });
    // Runs after the patch; when the page takes the whole body instead, it selects again.
    SelectAfterBodyChange();
}

void TfraWebPreview::ReloadSheet(const QString& aUrl)
{
    FPage->HungWatch().UserAsked();
    RunPageScript(TVaPageScripts::CssReloadScript(aUrl));
}

void TfraWebPreview::OnHtmlEditorContentParsed(const TEventHtmlEditorContentParsed& aEvent)
{
    if (FClosing || !IsSourceEditor(aEvent.Editor()) || !IsActivePreview())
        return;
    FInspector->RememberCaretElement();
    FPage->HungWatch().UserAsked();
    const TVaBodyUpdate* update = aEvent.BodyUpdate();
    TPreviewLoadState::TEdit edit;
    edit.BodyId = aEvent.IDForProcessBodyInnerHtml();
    QString body;
    if (update) {
        edit.HasBody = update->HasBody;
        edit.Serial = update->Serial;
        edit.PatchElementId = update->PatchElementId;
        edit.PatchBaseSerial = update->PatchBaseSerial;
    } else if (edit.BodyId > 0 && FLoadState.IsMainFrameLoaded() && FContentService) {
        // Only a body that can go into the page is worth reading.
        try {
            body = FContentService->GetEditorTextContentById(edit.BodyId, false);
        } catch (const std::exception&) {
            body.clear();
        }
        edit.HasBody = !body.isEmpty();
    }
    switch (const TPreviewLoadState::TAction action = FLoadState.EditArrived(edit)) {
    case TPreviewLoadState::paSendPatch:
        PatchBody(*update);
        break;
    case TPreviewLoadState::paSwapBody:
        SendWholeBody(update ? QString::fromUtf8(update->Body) : body, edit.Serial);
        break;
    default:
        Perform(action);
        break;
    }
}

const TExternalFileInfo* TfraWebPreview::LinkedFile(const QString& aPath, const QString& aUrl) const
{
    for (const TExternalFileInfo& file : FLinkedFiles) {
        // Local files compare by path, so that the URL's percent-encoding does not matter.
        const QString linkedPath = LocalPathOfUrl(file.FullUrl);
        const bool same =
            linkedPath.isEmpty()
                ? !aUrl.isEmpty() && file.FullUrl.compare(aUrl, Qt::CaseInsensitive) == 0
                : !aPath.isEmpty() && SamePath(linkedPath, aPath);
        if (same)
            return &file;
    }
    return nullptr;
}

void TfraWebPreview::OnCSSEditorContentModified(const TEventCSSEditorContentModified& aEvent)
{
    if (FClosing || !isVisible() || !IsActivePreview())
        return;
    const ICodeEditor* cssEditor = aEvent.Editor();
    const TExternalFileInfo* sheet =
        LinkedFile(aEvent.FilePath(), cssEditor ? cssEditor->GetRemoteUrl() : QString());
    if (!sheet)
        return;
    switch (const TPreviewLoadState::TAction action = FLoadState.SheetChanged()) {
    case TPreviewLoadState::paReloadSheet:
        ReloadSheet(sheet->FullUrl);
        break;
    default:
        Perform(action);
        break;
    }
}

// Every preview, shown or not: none may keep showing text that no editor holds any more.
void TfraWebPreview::OnCodeEditorClosedUnsaved(const TEventCodeEditorClosedUnsaved& aEvent)
{
    if (FClosing || aEvent.FilePath().isEmpty())
        return;
    // A file the page includes comes back through its page's parse, which reads it from
    // disk again; only what the browser read itself is reloaded here.
    const TExternalFileInfo* file = LinkedFile(aEvent.FilePath(), QString());
    TPreviewLoadState::TDiscardedFile kind = TPreviewLoadState::dfUnused;
    if (file)
        kind = file->ContentType.compare(QLatin1String("css"), Qt::CaseInsensitive) == 0
                   ? TPreviewLoadState::dfLinkedSheet
                   : TPreviewLoadState::dfPageFile;
    switch (const TPreviewLoadState::TAction action = FLoadState.EditorClosedUnsaved(kind)) {
    case TPreviewLoadState::paReloadSheet:
        ReloadSheet(file->FullUrl);
        break;
    default:
        Perform(action);
        break;
    }
}

void TfraWebPreview::OnCodeEditorSavedToFile(const TEventCodeEditorSavedToFile& aEvent)
{
    if (FClosing || !IsSourceEditor(aEvent.Editor()) || !IsLocalFile())
        return;
    const QString before = GetRemoteUrl();
    SetRemoteUrl(SourceEditor()->GetFileNameOrUrl());
    // Saved under another name: the page now has that address, and its relative links start
    // from the new file's folder.
    if (GetRemoteUrl() != before)
        Perform(FLoadState.Reload());
}

void TfraWebPreview::OnBrowserBeforeLoadResourceEvent(const TEventBrowserBeforeLoadResource& aEvent)
{
    if (!FClosing && IsActivePreview())
        FPnlLoading->SetUrl(aEvent.Url());
}

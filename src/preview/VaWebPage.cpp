/*
 * Sets up a browser page with its isolated-world scripts and web channel, then stands between Qt's
 * callbacks and the owner's handlers. Navigations pass through acceptNavigationRequest, which
 * accepts them, refuses them or turns them into a message to the program. Refused main-frame URLs
 * are kept in FRefusedNavigations, which HandleLoadingChanged uses to hide the load events Qt
 * still reports for them. Console messages and dialogs go to handlers that may be unset, and
 * Detach cuts them off. Probes sent to the renderer are matched to their answers by ticket.
 */
#include "preview/VaWebPage.h"

#include "foundation/JsStringLiteral.h"
#include "foundation/ZoErrorBoundary.h"
#include "preview/VaBrowserEngine.h"
#include "preview/VaPageScripts.h"
#include "preview/VaSiteScope.h"
#include "preview/VaTessUrls.h"

#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <csignal>

TVaWebPage::TVaWebPage(TKind aKind, TVaProcessMessageSink aSink, QObject* aParent)
    : QWebEnginePage(TVaBrowserEngine::Profile(), aParent),
      FHostApi(new THostApiForJs(std::move(aSink), this)), FChannel(new QWebChannel(this)),
      FHungWatch(new TVaHungPageWatch([this](quint64 aTicket) { return SendProbe(aTicket); }, this))
{
    if (aKind == wpPreview)
        TVaBrowserEngine::ApplyPreviewSettings(*settings());
    else
        TVaBrowserEngine::ApplyScriptEngineSettings(*settings());

    FChannel->registerObject(QString::fromLatin1(THostApiForJs::ChannelName), FHostApi);
    // The channel lives in the same world as tessApp below, out of reach of the page's own scripts
    // in the main world.
    setWebChannel(FChannel, QWebEngineScript::ApplicationWorld);

    QWebEngineScript hostApi;
    hostApi.setName(QStringLiteral("tessApp"));
    hostApi.setInjectionPoint(QWebEngineScript::DocumentCreation);
    hostApi.setWorldId(QWebEngineScript::ApplicationWorld);
    hostApi.setRunsOnSubFrames(false);
    hostApi.setSourceCode(TVaPageScripts::HostApiSetupScript());
    scripts().insert(hostApi);

    // Unlike tessApp, this script goes into the page's own world and into its frames too, and the
    // script engine's page does without it.
    if (aKind == wpPreview) {
        QWebEngineScript fetchOverXhr;
        fetchOverXhr.setName(QStringLiteral("fetchOverXhr"));
        fetchOverXhr.setInjectionPoint(QWebEngineScript::DocumentCreation);
        fetchOverXhr.setWorldId(QWebEngineScript::MainWorld);
        fetchOverXhr.setRunsOnSubFrames(true);
        fetchOverXhr.setSourceCode(TVaPageScripts::Resource(TVaPageScripts::FetchOverXhr));
        scripts().insert(fetchOverXhr);
    }

    // A renderer that has ended cannot answer, so its outstanding probe is dropped rather than
    // left to look like a hang.
    connect(this, &QWebEnginePage::loadingChanged, this, &TVaWebPage::HandleLoadingChanged);
    connect(this, &QWebEnginePage::renderProcessTerminated, FHungWatch,
            &TVaHungPageWatch::DropProbe);
}

// Each limit belongs to the larger class: 262143 bytes give None, 262144 give WholePage, and
// 2097152 give FirstScreen.
TVaWebPage::TRenderHold TVaWebPage::RenderHoldFor(qsizetype aBytes)
{
    if (aBytes < RenderHoldMinBytes)
        return TRenderHold::None;
    return aBytes < FirstScreenHoldMinBytes ? TRenderHold::WholePage : TRenderHold::FirstScreen;
}

// Affects documents created from now on, since the script is injected at document creation; the
// page already shown keeps what it got. Call it before the load it is meant for.
void TVaWebPage::SetRenderHold(TRenderHold aHold)
{
    static const QString name = QStringLiteral("renderHold");
    if (aHold == FRenderHold)
        return;
    FRenderHold = aHold;
    // The old script goes first, otherwise a change from WholePage to FirstScreen would leave both
    // in the collection.
    for (const QWebEngineScript& script : scripts().find(name))
        scripts().remove(script);
    if (aHold == TRenderHold::None)
        return;
    QWebEngineScript renderHold;
    renderHold.setName(name);
    renderHold.setInjectionPoint(QWebEngineScript::DocumentCreation);
    renderHold.setWorldId(QWebEngineScript::ApplicationWorld);
    renderHold.setRunsOnSubFrames(false);
    renderHold.setSourceCode(TVaPageScripts::RenderHoldScript(aHold == TRenderHold::WholePage));
    scripts().insert(renderHold);
}

TVaWebPage::~TVaWebPage()
{
    Detach();
}

// The console and dialog callbacks test these members before each use, so clearing them is enough
// to silence those paths.
void TVaWebPage::Detach()
{
    if (FHostApi)
        FHostApi->Detach();
    FConsoleHandler = nullptr;
    FDialogStrip = nullptr;
}

void TVaWebPage::RunScript(const QString& aJs)
{
    runJavaScript(aJs, QWebEngineScript::ApplicationWorld);
}

void TVaWebPage::LogToConsole(const QString& aText)
{
    RunScript(QStringLiteral("console.error(%1);").arg(JsStringLiteral(aText)));
}

// Has the renderer evaluate a trivial script; the callback hands the ticket back to the watch,
// which can tell by it which probe was answered. False means there was no render process to ask.
bool TVaWebPage::SendProbe(quint64 aTicket)
{
    if (renderProcessPid() <= 0)
        return false;
    // Qt may run the callback as late as the page's destruction, when the watch may already be
    // gone; hence the QPointer.
    runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                  [watch = QPointer<TVaHungPageWatch>(FHungWatch), aTicket](const QVariant&) {
                      if (watch)
                          watch->Answered(aTicket);
                  });
    return true;
}

bool TVaWebPage::KillRenderer()
{
    const qint64 pid = renderProcessPid();
    FHungWatch->DropProbe();
    // The test for a positive pid matters: kill() takes 0 as the caller's whole process group and
    // negative values as other groups of processes.
    return pid > 0 && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

// Decides in order: the program's typed loads pass, local files outside the site are refused,
// remaining link clicks are reported instead of followed, and the rest pass. The site check must
// come before the link branch, or a click made by a script could have an outside file reported to
// the program.
bool TVaWebPage::acceptNavigationRequest(const QUrl& aUrl, NavigationType aType, bool aIsMainFrame)
{
    // The program's own loads.
    if (aType == NavigationTypeTyped) {
        // An accepted load may have the same URL as one refused earlier; a leftover entry would
        // make HandleLoadingChanged swallow its events.
        if (aIsMainFrame)
            FRefusedNavigations.clear();
        return true;
    }
    // Whatever else comes here the page started itself: the user's clicks on links were
    // taken by tessApp before they could navigate. A file it opens in an editor could be read
    // by every page, so it goes nowhere outside its site.
    const QString url = aUrl.toString(QUrl::FullyEncoded);
    if (IsAnyFileUrl(url) || IsTessFileUrl(url)) {
        // A URL with a bad escape gives an empty path, which CheckScriptRead refuses; so does an
        // empty site root when no callback is set. The message then shows the URL in place of the
        // path.
        const QString path = LocalPathOfUrl(url);
        const QString siteRoot = FSiteRoot ? FSiteRoot() : QString();
        const TVaScopeVerdict verdict = TVaSiteScope::CheckScriptRead(path, siteRoot);
        if (!verdict.Allowed) {
            if (aIsMainFrame)
                FRefusedNavigations.append(aUrl);
            LogToConsole(QStringLiteral("Vantle refused the page's navigation to %1: %2.")
                             .arg(path.isEmpty() ? url : path, verdict.Reason));
            if (FNavigationRefused)
                RunGuarded(QStringLiteral("refused navigation"),
                           [&] { FNavigationRefused(path.isEmpty() ? url : path, siteRoot); });
            return false;
        }
    }
    if (aType != NavigationTypeLinkClicked) {
        if (aIsMainFrame)
            FRefusedNavigations.clear();
        return true;
    }
    // Only main-frame refusals are noted, because the list is compared with load events of the
    // main frame.
    if (aIsMainFrame)
        FRefusedNavigations.append(aUrl);
    if (FHostApi)
        FHostApi->Send({QString::fromLatin1(cefMsg_UserClickedOnLink),
                        {TessFileUrlToFileUrl(aUrl.toString(QUrl::FullyEncoded))}});
    return false;
}

QWebEnginePage* TVaWebPage::createWindow(WebWindowType aType)
{
    Q_UNUSED(aType);
    return nullptr;
}

void TVaWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel aLevel,
                                          const QString& aMessage, int aLineNumber,
                                          const QString& aSourceId)
{
    const TVaConsoleLevel level = aLevel == ErrorMessageLevel     ? TVaConsoleLevel::Error
                                  : aLevel == WarningMessageLevel ? TVaConsoleLevel::Warning
                                                                  : TVaConsoleLevel::Info;
    if (FConsoleHandler)
        RunGuarded(QStringLiteral("console message"), [&] {
            FConsoleHandler(aMessage, TessFileUrlToFileUrl(aSourceId), aLineNumber, level);
        });
}

// Qt offers a page's dialogs only as calls that must return the user's answer, which takes
// a nested event loop: inside it the page could freeze the program or be deleted under its
// own dialog. So none waits: an alert is shown and a question answered Cancel.
void TVaWebPage::javaScriptAlert(const QUrl& aSecurityOrigin, const QString& aMessage)
{
    Q_UNUSED(aSecurityOrigin);
    ShowDialog(TVaPageDialogStrip::pdAlert, aMessage);
}

// The question about leaving is known only by its text, looked up in QWebEnginePage's own
// translation context so that it also matches in a translated program. Any other text is taken as
// the page's own question and answered false.
bool TVaWebPage::javaScriptConfirm(const QUrl& aSecurityOrigin, const QString& aMessage)
{
    Q_UNUSED(aSecurityOrigin);
    // Qt asks whether to leave a page with a beforeunload handler through this same call;
    // the program's own reloads must go on.
    if (aMessage == QWebEnginePage::tr("Are you sure you want to leave this page? Changes that "
                                       "you made may not be saved."))
        return true;
    ShowDialog(TVaPageDialogStrip::pdConfirm, aMessage);
    return false;
}

// False stands for Cancel, so aResult is left untouched and the default value is not used.
bool TVaWebPage::javaScriptPrompt(const QUrl& aSecurityOrigin, const QString& aMessage,
                                  const QString& aDefaultValue, QString* aResult)
{
    Q_UNUSED(aSecurityOrigin);
    Q_UNUSED(aDefaultValue);
    Q_UNUSED(aResult);
    ShowDialog(TVaPageDialogStrip::pdPrompt, aMessage);
    return false;
}

void TVaWebPage::ShowDialog(TVaPageDialogStrip::TKind aKind, const QString& aMessage)
{
    if (FDialogStrip)
        RunGuarded(QStringLiteral("page dialog"),
                   [&] { FDialogStrip->ShowDialog(aKind, url(), aMessage); });
}

// For a refused URL the start event leaves the entry in place and the end event removes it, and
// neither is passed on. Removing it at the start would let the aborted end through as if a page
// had failed to load.
void TVaWebPage::HandleLoadingChanged(const QWebEngineLoadingInfo& aInfo)
{
    const qsizetype refused = FRefusedNavigations.indexOf(aInfo.url());
    if (refused >= 0) {
        if (aInfo.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            FRefusedNavigations.removeAt(refused);
        return;
    }
    // A start that is not in the list belongs to a real load, so entries still waiting for their
    // end are out of date.
    if (aInfo.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        FRefusedNavigations.clear();
    else if (aInfo.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
        FHungWatch->DropProbe();
    emit MainFrameLoadingChanged(aInfo);
}

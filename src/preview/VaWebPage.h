// A page of the program's browser: the preview's and the script engine's. It gives every
// document the host object tessApp in the program's isolated script world (with the web
// channel tessApp reports through), and refuses pop-ups. A click the user makes on a link
// never navigates: tessApp sees it in its own world, where a page's script cannot fake one,
// and reports it as cefMsg_UserClickedOnLink, so that the program decides where it leads.
// Every navigation that reaches the page is therefore one the page made by itself (script
// click, location, form, meta refresh): one to a local file outside the page's site is
// refused and named to the owner; a link-type one inside the site is reported like a click,
// any other goes on. Its alert, confirm and prompt never wait for the user (they go to the
// preview's notice strip, if any), so no page holds up the program. Its hung-page watch
// probes the renderer when asked, and a renderer that does not answer can be ended.
#pragma once

#include "foundation/VaAppEvents.h"
#include "preview/HostApiForJs.h"
#include "preview/VaHungPageWatch.h"
#include "preview/VaPageDialogStrip.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

#include <functional>

class QWebChannel;

class TVaWebPage final : public QWebEnginePage
{
    Q_OBJECT

public:
    enum TKind
    {
        wpPreview,
        wpScriptEngine
    };

    // aSink receives the page's messages on the UI thread.
    TVaWebPage(TKind aKind, TVaProcessMessageSink aSink, QObject* aParent);
    ~TVaWebPage() override;

    THostApiForJs* HostApi() const { return FHostApi.data(); }
    // No message reaches the owner any more; loads and scripts still run.
    void Detach();

    // Runs aJs in the main frame's isolated script world, later; nothing waits for it.
    void RunScript(const QString& aJs);
    // Writes aText as an error on the page's console, beside the page's own messages.
    void LogToConsole(const QString& aText);
    // Not const: the owner drives the watch through it.
    TVaHungPageWatch& HungWatch() { return *FHungWatch; }
    // Ends the render process at once (SIGKILL); false when there is none. Qt reports
    // renderProcessTerminated, and the next load starts a new one.
    bool KillRenderer();

    using TConsoleHandler = std::function<void(const QString& aMessage, const QString& aSourceUrl,
                                               int aLine, TVaConsoleLevel aLevel)>;
    // aSourceUrl in the file: form the program knows.
    void SetConsoleHandler(TConsoleHandler aHandler) { FConsoleHandler = std::move(aHandler); }
    // The site of the page the owner shows (TVaSiteScope::SiteRoot), asked when the page
    // navigates by itself; without it every local file lies outside.
    void SetSiteRoot(std::function<QString()> aSiteRoot) { FSiteRoot = std::move(aSiteRoot); }
    // Told of each navigation refused because it led out of the site, on the UI thread.
    using TNavigationRefused = std::function<void(const QString& aPath, const QString& aSiteRoot)>;
    void SetNavigationRefusedHandler(TNavigationRefused aHandler)
    {
        FNavigationRefused = std::move(aHandler);
    }
    // Where the page's dialogs show; without a strip they are answered unseen.
    void SetDialogStrip(TVaPageDialogStrip* aStrip) { FDialogStrip = aStrip; }

    // How the next local page this preview loads is held out of layout while the browser
    // reads it (see render_hold.js). Pages below RenderHoldMinBytes arrive at once and are not
    // held, so their scripts measure the layout while they load as in a browser; pages up to
    // FirstScreenHoldMinBytes are read within a second and are held whole, laid out once;
    // larger ones show their first screen at once and hold only the rest.
    enum class TRenderHold
    {
        None,
        WholePage,
        FirstScreen
    };
    static constexpr qsizetype RenderHoldMinBytes = 256 * 1024;
    static constexpr qsizetype FirstScreenHoldMinBytes = 2 * 1024 * 1024;
    static TRenderHold RenderHoldFor(qsizetype aBytes);
    void SetRenderHold(TRenderHold aHold);

signals:
    // loadingChanged of the main frame, without the start and the aborted end that Qt reports
    // for a link click we refused: no page was loaded or left then.
    void MainFrameLoadingChanged(const QWebEngineLoadingInfo& aInfo);

protected:
    bool acceptNavigationRequest(const QUrl& aUrl, NavigationType aType,
                                 bool aIsMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType aType) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel aLevel, const QString& aMessage,
                                  int aLineNumber, const QString& aSourceId) override;
    void javaScriptAlert(const QUrl& aSecurityOrigin, const QString& aMessage) override;
    bool javaScriptConfirm(const QUrl& aSecurityOrigin, const QString& aMessage) override;
    bool javaScriptPrompt(const QUrl& aSecurityOrigin, const QString& aMessage,
                          const QString& aDefaultValue, QString* aResult) override;

private:
    void ShowDialog(TVaPageDialogStrip::TKind aKind, const QString& aMessage);
    bool SendProbe(quint64 aTicket);
    void HandleLoadingChanged(const QWebEngineLoadingInfo& aInfo);

    // A web-channel object can be deleted from the page's side (deleteLater is one of its
    // slots), so it is never taken for granted.
    QPointer<THostApiForJs> FHostApi;
    QWebChannel* FChannel;
    TConsoleHandler FConsoleHandler;
    QPointer<TVaPageDialogStrip> FDialogStrip;
    TVaHungPageWatch* FHungWatch;
    TRenderHold FRenderHold = TRenderHold::None;
    std::function<QString()> FSiteRoot;
    TNavigationRefused FNavigationRefused;
    // Main-frame navigations refused since the last accepted one; Qt still reports their
    // start and aborted end.
    QList<QUrl> FRefusedNavigations;
};

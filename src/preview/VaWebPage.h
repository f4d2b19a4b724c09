// A page of the program's browser: the preview's and the script engine's. It gives every
// document the host object tessApp in the program's isolated script world (with the web
// channel tessApp reports through), refuses pop-ups, and turns link clicks into
// cefMsg_UserClickedOnLink instead of following them, so that the program decides where a
// click leads. Its alert, confirm and prompt never wait for the user (they go to the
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
    // Main-frame navigations refused since the last accepted one; Qt still reports their
    // start and aborted end.
    QList<QUrl> FRefusedNavigations;
};

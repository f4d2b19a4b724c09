// The program's script engine: a browser page without a view in which the editors run the
// beautifiers of Format Source Code and the JavaScript outline script, and get their results
// back as strings. One instance serves the program (Inst); tests make their own.
//
// The page comes from tesshost: and holds js-beautify, the parser, the outline script and
// jQuery, injected at its creation so that a page reloaded after its render process died
// holds them again. It reaches nothing but tesshost:. A script's reply is read back through
// the run's own result, under its value id: the script stores it with
// tessApp.SendStringValueToHostApp and the engine's wrapper hands it over when the script
// returns. A script that throws or sends nothing is answered as failed, so no request waits
// for ever; so is one that outlives the reply timeout, whose page is then ended and loaded
// again, and every request the page was running when its render process dies (the page is
// then reloaded). Requests made before the page has loaded wait for it.
#pragma once

#include "interfaces/IBrowserJsEngine.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QTimer;
class QWebEnginePage;

class TBrowserJsEngine final : public QObject, public IBrowserJsEngine
{
    Q_OBJECT

public:
    static constexpr int DefaultReplyTimeoutMs = 30000;

    explicit TBrowserJsEngine(QObject* aParent = nullptr);
    ~TBrowserJsEngine() override;

    // The program's instance, made on first use (UI thread, once the application exists)
    // and freed before the application's own objects; its page starts loading on the first
    // request or on Start.
    static TBrowserJsEngine& Inst();

    // Starts loading the page when it is not loaded or loading yet.
    void Start();

    bool ExecJs(const QString& aJs) override;
    using IBrowserJsEngine::ExecJsAndHandleReturnValue;
    void ExecJsAndHandleReturnValue(const QString& aJs, const QString& aValueId,
                                    TAnonProcReceiveValueFromJs aReturnValueProc,
                                    TAnonProcJsFailed aFailedProc) override;
    QString GenerateUniqueString() override;

    bool IsLoaded() const { return FLoaded; }
    // Requests waiting for their reply, queued ones included.
    int WaitingCount() const { return int(FWaiting.size()); }
    void SetReplyTimeoutMs(int aMs) { FReplyTimeoutMs = aMs; }
    // The page's render process id, 0 while it has none.
    qint64 RenderProcessPid() const;

    // The script run for aJs under aValueId: it returns {v: value} or {e: error}.
    static QString WrapScript(const QString& aJs, const QString& aValueId);
    // The libraries the page holds, in the order they are injected.
    static QStringList LibraryResourceNames();

signals:
    // The page finished loading and holds the libraries.
    void Loaded();

private:
    struct TWaiting
    {
        TAnonProcReceiveValueFromJs OnValue;
        TAnonProcJsFailed OnFailed;
        QString Script;
        quint64 Ticket = 0;
    };

    void CreatePage();
    void LoadPage();
    void PageLoadFinished(bool aOk);
    void RenderProcessDied();
    void RestartPage();
    void Send(const QString& aValueId);
    void Answer(const QString& aValueId, quint64 aTicket, const QVariant& aResult);
    void Fail(const QString& aValueId, quint64 aTicket, const QString& aError);
    // aQueuedToo: also the requests still waiting for the page to load.
    void FailAll(const QString& aError, bool aQueuedToo);

    QPointer<QWebEnginePage> FPage;
    bool FLoaded = false;
    bool FLoading = false;
    quint64 FCounter = 0;
    quint64 FTickets = 0;
    int FReplyTimeoutMs = DefaultReplyTimeoutMs;
    QHash<QString, TWaiting> FWaiting;
    // Ids waiting for the page to load, in the order they were asked.
    QStringList FQueued;
};

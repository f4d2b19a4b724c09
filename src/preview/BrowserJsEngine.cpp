#include "preview/BrowserJsEngine.h"

#include "foundation/ZoErrorBoundary.h"
#include "preview/VaBrowserEngine.h"
#include "preview/VaSchemeRequests.h"
#include "preview/VaTessUrls.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QTimer>
#include <QVariantMap>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestInterceptor>

#include <csignal>

namespace {

const char EnginePageUrl[] = "tesshost:/ScriptEngine";

bool IsTessHost(const QUrl& aUrl)
{
    return aUrl.scheme() == QLatin1String(TessHostScheme);
}

// Everything but our own scheme is refused: the engine runs the user's texts through
// libraries, and nothing of that may reach the network or the disk.
class TEngineRequestFilter final : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& aInfo) override
    {
        if (!IsTessHost(aInfo.requestUrl()))
            aInfo.block(true);
    }
};

class TEnginePage final : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& aUrl, NavigationType, bool aIsMainFrame) override
    {
        return aIsMainFrame && IsTessHost(aUrl);
    }
    // The libraries' own messages are of no use to anyone.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override
    {}
};

QString ReadTextResource(const QString& aName)
{
    QFile file(QStringLiteral(":/TEXT/") + aName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The page's stand-in for the host object: replies are kept by value id until the run that
// asked for them collects them, and editor text is read synchronously from tesshost:.
const char HostObjectScript[] = R"JS(
var tessApp = (function () {
  'use strict';
  var replies = Object.create(null);
  function readHostText(aPath) {
    var xhr = new XMLHttpRequest();
    xhr.open('GET', 'tesshost:' + aPath, false);
    xhr.setRequestHeader('Accept', 'text/plain;vantle=' + VANTLE_HOST_READ_TOKEN);
    xhr.send();
    if (xhr.status !== 200 && xhr.status !== 0)
      throw new Error('tesshost:' + aPath + ' answered ' + xhr.status);
    return xhr.responseText;
  }
  return {
    SendStringValueToHostApp: function (aValueId, aStrValue) {
      replies[String(aValueId)] = String(aStrValue);
    },
    TakeValue: function (aValueId) {
      var id = String(aValueId);
      if (!(id in replies)) return undefined;
      var value = replies[id];
      delete replies[id];
      return value;
    },
    GetEditorText: function (aEditorId) {
      return readHostText('/GetEditorText?id=' + encodeURIComponent(String(aEditorId)));
    },
    JsGetEditorTextByFileName: function (aFileName) {
      return readHostText('/JsGetEditorTextByFileName?file=' + encodeURIComponent(String(aFileName)));
    }
  };
})();
)JS";

QString JsonQuoted(const QString& aText)
{
    const QByteArray array = QJsonDocument(QJsonArray{aText}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The package's CommonJS build as a global, as the outline script expects it.
QString ParserScript()
{
    return QStringLiteral("var esprima = (function () { var module = { exports: {} }; "
                          "var exports = module.exports;\n") +
           ReadTextResource(QStringLiteral("ESPRIMA")) +
           QStringLiteral("\nreturn module.exports; })();\n");
}

} // namespace

TBrowserJsEngine::TBrowserJsEngine(QObject* aParent) : QObject(aParent)
{
    // The page must go before the profile it was made with, which the application frees.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { delete FPage.data(); });
}

TBrowserJsEngine::~TBrowserJsEngine()
{
    // Whoever still waits is going away with the program; nobody is told.
    FWaiting.clear();
    delete FPage.data();
}

namespace {

QPointer<TBrowserJsEngine> GInstance;

// Runs before the application frees its children, among them the browser profile, which
// must outlive every page made with it: a run that never returns from exec() (tests of the
// whole program) sends no aboutToQuit.
void FreeInstance()
{
    delete GInstance.data();
}

} // namespace

TBrowserJsEngine& TBrowserJsEngine::Inst()
{
    if (!GInstance) {
        GInstance = new TBrowserJsEngine(QCoreApplication::instance());
        qAddPostRoutine(&FreeInstance);
    }
    return *GInstance;
}

QStringList TBrowserJsEngine::LibraryResourceNames()
{
    return {QStringLiteral("BEAUTIFY_JS"),   QStringLiteral("BEAUTIFY_CSS"),
            QStringLiteral("BEAUTIFY_HTML"), QStringLiteral("ESPRIMA"),
            QStringLiteral("MYJSPARSER"),    QStringLiteral("JQUERY")};
}

void TBrowserJsEngine::CreatePage()
{
    auto* page = new TEnginePage(TVaBrowserEngine::Profile(), this);
    TVaBrowserEngine::ApplyScriptEngineSettings(*page->settings());
    page->setUrlRequestInterceptor(new TEngineRequestFilter(page));

    // Three scripts as the libraries come: the beautifiers, the parser with the outline
    // script, jQuery; all in the world page scripts cannot reach.
    const QString sources[] = {
        QString::fromLatin1(HostObjectScript)
            .replace(QLatin1String("VANTLE_HOST_READ_TOKEN"),
                     JsonQuoted(QString::fromLatin1(TVaSchemeRequests::HostReadToken()))),
        ReadTextResource(QStringLiteral("BEAUTIFY_JS")) + u'\n' +
            ReadTextResource(QStringLiteral("BEAUTIFY_CSS")) + u'\n' +
            ReadTextResource(QStringLiteral("BEAUTIFY_HTML")),
        ParserScript() + ReadTextResource(QStringLiteral("MYJSPARSER")),
        ReadTextResource(QStringLiteral("JQUERY"))};
    int index = 0;
    for (const QString& source : sources) {
        QWebEngineScript script;
        script.setName(QStringLiteral("engine-library-%1").arg(index));
        // jQuery wants the document element, which does not exist yet at creation.
        script.setInjectionPoint(index++ == 3 ? QWebEngineScript::DocumentReady
                                              : QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setRunsOnSubFrames(false);
        script.setSourceCode(source);
        page->scripts().insert(script);
    }
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool aOk) {
        RunGuarded(QStringLiteral("script engine load"), [&] { PageLoadFinished(aOk); });
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        RunGuarded(QStringLiteral("script engine render process"), [this] { RenderProcessDied(); });
    });
    FPage = page;
}

void TBrowserJsEngine::Start()
{
    if (!FPage)
        CreatePage();
    if (!FLoaded && !FLoading)
        LoadPage();
}

void TBrowserJsEngine::LoadPage()
{
    FLoading = true;
    FPage->load(QUrl(QString::fromLatin1(EnginePageUrl)));
}

void TBrowserJsEngine::PageLoadFinished(bool aOk)
{
    // A navigation the page's script starts is refused, and Qt still reports it as a load
    // that failed: the page and its libraries are still there, and so are the waiting calls.
    if (!FLoading)
        return;
    FLoading = false;
    FLoaded = aOk;
    if (!aOk) {
        FailAll(QStringLiteral("The script engine's page did not load."), /*aQueuedToo*/ true);
        return;
    }
    const QStringList queued = std::exchange(FQueued, {});
    for (const QString& id : queued)
        Send(id);
    emit Loaded();
}

void TBrowserJsEngine::RestartPage()
{
    // The page has one thread, and a script still running there keeps every later request
    // waiting behind it: its render process is ended, and what is asked meanwhile waits for
    // the new page.
    FLoaded = false;
    const qint64 pid = RenderProcessPid();
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0) {
        // Nothing loads into the dying process: its end loads the page (RenderProcessDied).
        FLoading = true;
        return;
    }
    if (FPage && !FLoading)
        LoadPage();
}

void TBrowserJsEngine::RenderProcessDied()
{
    FLoaded = false;
    FLoading = false;
    // Only what the page was running is lost; what waits for it goes to the next page.
    FailAll(QStringLiteral("The script engine's page stopped."), /*aQueuedToo*/ false);
    // A new render process starts with the next load, the libraries with it.
    QTimer::singleShot(0, this, [this] {
        if (FPage && !FLoaded && !FLoading)
            LoadPage();
    });
}

qint64 TBrowserJsEngine::RenderProcessPid() const
{
    return FPage ? FPage->renderProcessPid() : 0;
}

bool TBrowserJsEngine::ExecJs(const QString& aJs)
{
    if (!FLoaded || !FPage) {
        Start();
        return false;
    }
    FPage->runJavaScript(aJs, QWebEngineScript::ApplicationWorld);
    return true;
}

void TBrowserJsEngine::ExecJsAndHandleReturnValue(const QString& aJs, const QString& aValueId,
                                                  TAnonProcReceiveValueFromJs aReturnValueProc,
                                                  TAnonProcJsFailed aFailedProc)
{
    if (FWaiting.contains(aValueId))
        return;
    TWaiting& waiting = FWaiting[aValueId];
    waiting.OnValue = std::move(aReturnValueProc);
    waiting.OnFailed = std::move(aFailedProc);
    waiting.Script = WrapScript(aJs, aValueId);
    waiting.Ticket = ++FTickets;
    const quint64 ticket = waiting.Ticket;
    QTimer::singleShot(FReplyTimeoutMs, this, [this, aValueId, ticket] {
        const auto it = FWaiting.constFind(aValueId);
        if (it == FWaiting.cend() || it->Ticket != ticket)
            return;
        const bool sent = !FQueued.contains(aValueId);
        Fail(aValueId, ticket,
             QStringLiteral("The script engine did not answer within %1 s.")
                 .arg(FReplyTimeoutMs / 1000.0));
        if (sent)
            RestartPage();
    });
    if (FLoaded) {
        Send(aValueId);
        return;
    }
    FQueued << aValueId;
    Start();
}

void TBrowserJsEngine::Send(const QString& aValueId)
{
    const auto it = FWaiting.find(aValueId);
    if (it == FWaiting.end() || !FPage)
        return;
    // The text is held by the page from here on.
    const QString script = std::exchange(it->Script, QString());
    const quint64 ticket = it->Ticket;
    QPointer<TBrowserJsEngine> self(this);
    FPage->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                         [self, aValueId, ticket](const QVariant& aResult) {
                             if (self)
                                 self->Answer(aValueId, ticket, aResult);
                         });
}

void TBrowserJsEngine::Answer(const QString& aValueId, quint64 aTicket, const QVariant& aResult)
{
    const QVariantMap reply = aResult.toMap();
    if (reply.contains(QStringLiteral("v"))) {
        const auto it = FWaiting.find(aValueId);
        if (it == FWaiting.end() || it->Ticket != aTicket)
            return;
        const TAnonProcReceiveValueFromJs onValue = std::move(it->OnValue);
        FWaiting.erase(it);
        const QString value = reply.value(QStringLiteral("v")).toString();
        RunGuarded(QStringLiteral("script engine reply"), [&] {
            if (onValue)
                onValue(value);
        });
        return;
    }
    const QString error = reply.value(QStringLiteral("e")).toString();
    Fail(aValueId, aTicket,
         error.isEmpty() ? QStringLiteral("The script did not run to its end.") : error);
}

void TBrowserJsEngine::Fail(const QString& aValueId, quint64 aTicket, const QString& aError)
{
    const auto it = FWaiting.find(aValueId);
    if (it == FWaiting.end() || it->Ticket != aTicket)
        return;
    const TAnonProcJsFailed onFailed = std::move(it->OnFailed);
    FWaiting.erase(it);
    FQueued.removeAll(aValueId);
    RunGuarded(QStringLiteral("script engine failure"), [&] {
        if (onFailed)
            onFailed(aError);
    });
}

void TBrowserJsEngine::FailAll(const QString& aError, bool aQueuedToo)
{
    // A handler may ask again: what it asks waits for the next page.
    QList<QPair<QString, quint64>> failing;
    for (auto it = FWaiting.cbegin(); it != FWaiting.cend(); ++it)
        if (aQueuedToo || !FQueued.contains(it.key()))
            failing.append({it.key(), it->Ticket});
    for (const auto& [id, ticket] : failing)
        Fail(id, ticket, aError);
}

QString TBrowserJsEngine::GenerateUniqueString()
{
    return QString::number(++FCounter);
}

QString TBrowserJsEngine::WrapScript(const QString& aJs, const QString& aValueId)
{
    return QStringLiteral("(function () {\n  var __vaId = ") + JsonQuoted(aValueId) +
           QStringLiteral(";\n  try {\n") + aJs +
           QStringLiteral("\n  } catch (e) {\n    tessApp.TakeValue(__vaId);\n"
                          "    return {e: String(e && e.message ? e.message : e)};\n  }\n"
                          "  var value = tessApp.TakeValue(__vaId);\n"
                          "  return value === undefined ? {e: 'The script sent no value.'} : "
                          "{v: value};\n})();");
}

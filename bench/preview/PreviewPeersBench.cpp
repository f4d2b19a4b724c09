// The live preview beside the tools a web author would otherwise use for one: five-server,
// live-server and browser-sync (npm devDependencies), each serving the same pages from a
// folder into a headless Qt WebEngine view of the same size as ours. Each repetition is
// one edit; the median of the repetitions is the figure to read.
//
// Ours: from the keystroke in the HTML (or CSS) editor, whose text is not saved, to the new
// content in the preview, with everything between them: the parse, the fixed 100 ms before
// the preview is told, and the body swap, reload or style sheet reload. A peer: from the
// file written to the new content in its page (its reload, or its style sheet injection),
// at its default settings and at the smallest wait it allows.
//
// Pages: 100 KB and 1 MB of markup with the edited paragraph first in the body, and a small
// page whose 300 KB style sheet is edited. The end mark is the wall-clock time at which a
// script in the page first sees the new text (or colour) of the edited paragraph.
//
// Run from an unsanitized tree (`make bench`) with QT_QPA_PLATFORM=offscreen
// QTWEBENGINE_DISABLE_SANDBOX=1; npm ci must have installed the peers.
#include "../support/BrowserBench.h"
#include "FakeWorkSpace.h"
#include "editors/CssEditorFrame.h"
#include "editors/EditorServices.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "preview/EditorContentServiceImpl.h"
#include "preview/VaBrowserEngine.h"
#include "preview/WebPreviewFrame.h"
#include "support/HeadlessBrowserEnv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

bool WaitFor(const std::function<bool()>& aCondition, int aTimeoutMs = 30000)
{
    return BenchWaitFor(aCondition, aTimeoutMs);
}

void Pause(int aMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < aMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Records when the edited paragraph's text (or, on the style sheet page, its colour) last
// changed, as wall-clock milliseconds: at DOMContentLoaded of a reloaded page, at any change
// under the body (a swap of its children, or of one element's content), and every few
// milliseconds on the style sheet page.
const QString WatchScript = QStringLiteral(R"(
(function () {
  function check() {
    var e = document.getElementById('edit');
    if (!e) return;
    var v = document.documentElement.dataset.watch === 'style' ? getComputedStyle(e).color : e.textContent;
    if (v !== window.__editValue) {
      window.__editValue = v;
      window.__editAt = performance.timeOrigin + performance.now();
    }
  }
  document.addEventListener('DOMContentLoaded', function () {
    check();
    new MutationObserver(check).observe(document.body,
                                        {childList: true, subtree: true, characterData: true});
    if (document.documentElement.dataset.watch === 'style') {
      setInterval(check, 2);
      document.addEventListener('load', check, true);
    }
  });
})();)");

// The edited paragraph's text after aEdits edits, and its colour on the sheet page.
QString EditText(int aEdits)
{
    return QStringLiteral("edit") + QString(aEdits, u'x');
}
QString EditColour(int aEdits)
{
    return QStringLiteral("rgb(%1, 0, 0)").arg(aEdits % 250 + 1);
}

QString HtmlPage(qsizetype aBytes, int aEdits)
{
    const QString row = QString::fromUtf8("<div class=\"row\"><span title=\"é\">Prix %1 € 😀</span>"
                                          "<a href=\"#x\">link</a> <b>bold</b> text</div>\n");
    QString body = QStringLiteral("<p id=\"edit\">") + EditText(aEdits) + QStringLiteral("</p>\n");
    for (int i = 0; body.size() < aBytes; ++i)
        body += row.arg(i);
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Bench</title>"
                          "<style>.row { color: #333 }</style></head><body>") +
           body + QStringLiteral("</body></html>");
}

// The rule that edit aEdits types at the end of the sheet: the last one wins.
QString EditRule(int aEdits)
{
    return QStringLiteral("\n#edit { color: %1; }").arg(EditColour(aEdits));
}

// The sheet with a rule per edit so far, each one typed at its end.
QString Sheet(int aEdits)
{
    QString sheet;
    for (int i = 0; sheet.size() < 300 * 1000; ++i)
        sheet +=
            QStringLiteral(".rule-%1 > a:hover, .rule-%1 .child { margin: %2px 0; color: #%3; }\n")
                .arg(i)
                .arg(i % 40)
                .arg(0x100000 + i * 77 % 0xEFFFFF, 6, 16, QLatin1Char('0'));
    for (int i = 0; i <= aEdits; ++i)
        sheet += EditRule(i);
    return sheet;
}

QString SheetPage()
{
    return QStringLiteral("<!DOCTYPE html><html data-watch=\"style\"><head><meta charset=\"utf-8\">"
                          "<title>Sheet</title><link rel=\"stylesheet\" href=\"sheet.css\"></head>"
                          "<body><p id=\"edit\">styled</p></body></html>");
}

enum TPageKind
{
    pkHtml100K,
    pkHtml1M,
    pkSheet300K
};

qsizetype HtmlBytes(TPageKind aKind)
{
    return aKind == pkHtml100K ? 100 * 1000 : 1000 * 1000;
}

void WriteFile(const QString& aPath, const QString& aText)
{
    QFile file(aPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(aText.toUtf8()) < 0)
        throw std::runtime_error("cannot write " + aPath.toStdString());
}

// Writes the site of one kind of page into a fresh folder: page.html, and sheet.css for
// the sheet page.
QString WriteSite(const QString& aDir, TPageKind aKind)
{
    if (aKind == pkSheet300K) {
        WriteFile(aDir + QStringLiteral("/sheet.css"), Sheet(0));
        WriteFile(aDir + QStringLiteral("/page.html"), SheetPage());
    } else {
        WriteFile(aDir + QStringLiteral("/page.html"), HtmlPage(HtmlBytes(aKind), 0));
    }
    return aDir + QStringLiteral("/page.html");
}

// Waits until the page has rendered two frames, so that an edit is not charged with the
// work its predecessor left, and until the peers' clients have connected again after a
// reload.
void Settle(QWebEnginePage* aPage)
{
    RunJs(aPage, QStringLiteral(
                     "window.__settled = false; requestAnimationFrame(function () {"
                     " requestAnimationFrame(function () { window.__settled = true; }); }); 1"));
    if (!WaitFor(
            [&] { return RunJs(aPage, QStringLiteral("window.__settled === true")).toBool(); }))
        throw std::runtime_error("the page did not settle");
    Pause(300);
}

// The latency of one edit: from aStart (wall clock) to the page's first sight of aExpected.
double WaitForEdit(QWebEnginePage* aPage, double aStart, const QString& aExpected)
{
    double end = 0;
    if (!WaitFor([&] {
            const QVariantList state =
                RunJs(aPage, QStringLiteral("[window.__editValue || '', window.__editAt || 0]"))
                    .toList();
            if (state.size() == 2 && state[0].toString() == aExpected)
                end = state[1].toDouble();
            return end > 0;
        }))
        throw std::runtime_error("the edit did not reach the page");
    return end - aStart;
}

QString Expected(TPageKind aKind, int aEdits)
{
    return aKind == pkSheet300K ? EditColour(aEdits) : EditText(aEdits);
}

// ---- Ours ---------------------------------------------------------------------------------------

class TOurs
{
public:
    explicit TOurs(QWidget* aHost) : FHost(aHost)
    {
        TVaBrowserEngine::SetEditorContentService(&FRegistry);
        FServices.ContentService = [this] { return &FRegistry; };
        FServices.Workspace = [this] { return &FWorkSpace; };
    }
    ~TOurs()
    {
        // Before the content service and the editors it reads from.
        delete FPreview;
        FEditors.clear();
        TVaBrowserEngine::SetEditorContentService(nullptr);
    }

    void Open(TPageKind aKind)
    {
        if (!FDir.isValid())
            throw std::runtime_error("no temporary folder");
        FKind = aKind;
        FEdits = 0;
        const QString dir = FDir.path() + QStringLiteral("/ours-%1").arg(aKind);
        QDir().mkpath(dir);
        const QString page = WriteSite(dir, aKind);
        // The editors of earlier pages stay open until the end: the workspace and the
        // preview may still name them.
        FEditors.push_back(
            std::make_unique<TfraHtmlEditor>(nullptr, nullptr, QString(), FServices));
        FHtml = static_cast<TfraHtmlEditor*>(FEditors.back().get());
        FHtml->LoadFromFile(page, false, false, false);
        FWorkSpace.AddCodeEditor(FHtml);
        FWorkSpace.SetActiveCodeEditor(FHtml);
        if (aKind == pkSheet300K) {
            FEditors.push_back(
                std::make_unique<TfraCssEditor>(nullptr, nullptr, QString(), FServices));
            FCss = static_cast<TfraCssEditor*>(FEditors.back().get());
            FCss->LoadFromFile(dir + QStringLiteral("/sheet.css"), false, false, false);
            FWorkSpace.AddCodeEditor(FCss);
        }
        if (!FPreview) {
            FPreview = new TfraWebPreview(FHost, nullptr, QString(), &FRegistry);
            FPreview->SetWorkSpace(&FWorkSpace);
            FWorkSpace.SetActiveWebPreview(FPreview);
            FPreview->resize(FHost->size());
            FPreview->show();
            QWebEngineScript watch;
            watch.setInjectionPoint(QWebEngineScript::DocumentCreation);
            watch.setWorldId(QWebEngineScript::MainWorld);
            watch.setSourceCode(WatchScript);
            FPreview->Page()->scripts().insert(watch);
        }
        FPreview->SetSourceHtmlCodeEditor(FHtml);
        FPreview->ReloadWebPage();
        const QString folder = QStringLiteral("ours-%1").arg(aKind);
        if (!WaitFor(
                [&] {
                    return FPreview->IsMainFrameLoaded() &&
                           RunJs(
                               FPreview->Page(),
                               QStringLiteral("!!document.getElementById('edit') && location.href"))
                               .toString()
                               .contains(folder);
                },
                120000))
            throw std::runtime_error("our page did not load");
        // The sheet is reloaded only once the page's list of linked files is known.
        Pause(500);
        // Typing goes at the end of the edited paragraph's text, or of the sheet.
        TfraBaseEditor& typed = Typed();
        const QString text = typed.GetEditorText(false);
        const int at =
            aKind == pkSheet300K ? int(text.size()) : int(text.indexOf(QStringLiteral("</p>")));
        typed.Editor()->Goto_CharPos(at);
    }

    double Edit()
    {
        Settle(FPreview->Page());
        ++FEdits;
        const QString typed = FKind == pkSheet300K ? EditRule(FEdits) : QStringLiteral("x");
        const double start = WallClockMs();
        Typed().Editor()->ReplaceSel(typed);
        return WaitForEdit(FPreview->Page(), start, Expected(FKind, FEdits));
    }

private:
    TfraBaseEditor& Typed()
    {
        if (FKind == pkSheet300K)
            return *FCss;
        return *FHtml;
    }

    QWidget* FHost;
    QTemporaryDir FDir;
    TEditorContentServiceImpl FRegistry;
    TFakeWorkSpace FWorkSpace;
    TEditorServices FServices;
    std::vector<std::unique_ptr<TfraBaseEditor>> FEditors;
    TfraHtmlEditor* FHtml = nullptr;
    TfraCssEditor* FCss = nullptr;
    TfraWebPreview* FPreview = nullptr;
    TPageKind FKind = pkHtml100K;
    int FEdits = 0;
};

// ---- Peers --------------------------------------------------------------------------------------

enum TPeer
{
    prFiveServer,
    prLiveServer,
    prBrowserSync
};

const char* PeerName(TPeer aPeer)
{
    return aPeer == prFiveServer   ? "five-server"
           : aPeer == prLiveServer ? "live-server"
                                   : "browser-sync";
}

QString PeerScript(TPeer aPeer)
{
    return aPeer == prFiveServer   ? QStringLiteral("five-server/lib/bin.js")
           : aPeer == prLiveServer ? QStringLiteral("live-server/live-server.js")
                                   : QStringLiteral("browser-sync/dist/bin.js");
}

// With VANTLE_BENCH_CONSOLE set, a peer's page tells its console on standard error.
class TPeerPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& aMessage, int aLine,
                                  const QString& aSource) override
    {
        if (qEnvironmentVariableIsSet("VANTLE_BENCH_CONSOLE"))
            std::fprintf(stderr, "console: %s (%s:%d)\n", qPrintable(aMessage), qPrintable(aSource),
                         aLine);
    }
};

quint16 FreePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("no free port");
    return probe.serverPort();
}

// The command line of a peer serving aDir on aPort, at its defaults or at its smallest wait.
QStringList PeerArguments(TPeer aPeer, const QString& aDir, quint16 aPort, bool aSmallestWait)
{
    const QString port = QString::number(aPort);
    switch (aPeer) {
    case prFiveServer: {
        QStringList args{QStringLiteral("--root=") + aDir, QStringLiteral("--port=") + port,
                         QStringLiteral("--host=127.0.0.1"), QStringLiteral("--open=false"),
                         QStringLiteral("--quiet")};
        if (aSmallestWait)
            args << QStringLiteral("--wait=0");
        return args;
    }
    case prLiveServer: {
        QStringList args{aDir, QStringLiteral("--port=") + port, QStringLiteral("--host=127.0.0.1"),
                         QStringLiteral("--no-browser"), QStringLiteral("--quiet")};
        if (aSmallestWait)
            args << QStringLiteral("--wait=0");
        return args;
    }
    case prBrowserSync: {
        QStringList args{QStringLiteral("start"),
                         QStringLiteral("--server"),
                         aDir,
                         QStringLiteral("--files"),
                         aDir,
                         QStringLiteral("--port"),
                         port,
                         QStringLiteral("--no-open"),
                         QStringLiteral("--no-notify"),
                         QStringLiteral("--no-ui"),
                         QStringLiteral("--no-online"),
                         QStringLiteral("--logLevel"),
                         QStringLiteral("silent")};
        if (aSmallestWait)
            args << QStringLiteral("--reload-debounce") << QStringLiteral("0")
                 << QStringLiteral("--reload-delay") << QStringLiteral("0");
        return args;
    }
    }
    return {};
}

class TPeerRun
{
public:
    TPeerRun(QWidget* aHost, TPeer aPeer, TPageKind aKind, bool aSmallestWait)
        : FKind(aKind), FView(aHost)
    {
        if (!FDir.isValid())
            throw std::runtime_error("no temporary folder");
        FPage = WriteSite(FDir.path(), aKind);
        // By the package's own script: five-server also installs a "live-server" command.
        const QString script =
            QStringLiteral(VANTLE_SOURCE_DIR "/node_modules/") + PeerScript(aPeer);
        if (!QFile::exists(script))
            throw std::runtime_error(std::string(PeerName(aPeer)) + " is not installed (npm ci)");
        const quint16 port = FreePort();
        FServer.setProgram(QStringLiteral("node"));
        FServer.setWorkingDirectory(FDir.path()); // five-server watches its working folder
        FServer.setArguments(QStringList{script} +
                             PeerArguments(aPeer, FDir.path(), port, aSmallestWait));
        FServer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FServer.setStandardOutputFile(QProcess::nullDevice());
        FServer.start();
        if (!FServer.waitForStarted())
            throw std::runtime_error(std::string(PeerName(aPeer)) + " did not start");

        FView.setPage(new TPeerPage(&FView));
        FView.resize(aHost->size());
        FView.show();
        QWebEngineScript watch;
        watch.setInjectionPoint(QWebEngineScript::DocumentCreation);
        watch.setWorldId(QWebEngineScript::MainWorld);
        watch.setSourceCode(WatchScript);
        FView.page()->scripts().insert(watch);
        // The server takes a moment to listen.
        if (!WaitFor([port] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, port);
                return probe.waitForConnected(100);
            }))
            throw std::runtime_error(std::string(PeerName(aPeer)) + " does not listen");
        FView.load(QUrl(QStringLiteral("http://127.0.0.1:%1/page.html").arg(port)));
        if (!WaitFor([&] {
                return RunJs(FView.page(), QStringLiteral("document.readyState === 'complete' && "
                                                          "!!document.getElementById('edit')"))
                    .toBool();
            }))
            throw std::runtime_error(std::string(PeerName(aPeer)) + " served no page");
        Pause(1000); // its client connects to it
    }
    ~TPeerRun()
    {
        FServer.terminate();
        if (!FServer.waitForFinished(3000))
            FServer.kill();
        FServer.waitForFinished(3000);
    }

    double Edit()
    {
        Settle(FView.page());
        ++FEdits;
        const double start = WallClockMs();
        if (FKind == pkSheet300K)
            WriteFile(FDir.path() + QStringLiteral("/sheet.css"), Sheet(FEdits));
        else
            WriteFile(FPage, HtmlPage(HtmlBytes(FKind), FEdits));
        return WaitForEdit(FView.page(), start, Expected(FKind, FEdits));
    }

private:
    TPageKind FKind;
    QTemporaryDir FDir;
    QString FPage;
    QProcess FServer;
    QWebEngineView FView;
    int FEdits = 0;
};

// Made in main once the application exists, and gone before it.
QWidget* GHost = nullptr;
TOurs* GOurs = nullptr;

// The edits of one run, timed one by one; the median is reported beside the mean.
template <class TRun> void TimeEdits(benchmark::State& aState, TRun& aRun)
{
    std::vector<double> ms;
    for (auto _ : aState) {
        ms.push_back(aRun.Edit());
        aState.SetIterationTime(ms.back() / 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        aState.counters["median_ms"] =
            ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
        aState.counters["min_ms"] = ms.front();
        aState.counters["max_ms"] = ms.back();
    }
}

void BM_Ours(benchmark::State& aState)
{
    try {
        GOurs->Open(TPageKind(aState.range(0)));
        TimeEdits(aState, *GOurs);
    } catch (const std::exception& e) {
        aState.SkipWithError(e.what());
    }
}

void BM_Peer(benchmark::State& aState)
{
    try {
        TPeerRun run(GHost, TPeer(aState.range(0)), TPageKind(aState.range(1)),
                     aState.range(2) != 0);
        TimeEdits(aState, run);
    } catch (const std::exception& e) {
        aState.SkipWithError(e.what());
    }
}

} // namespace

// Each repetition is one edit of the page that is open; 20 edits in one run of each.
BENCHMARK(BM_Ours)
    ->ArgNames({"page"})
    ->Args({pkHtml100K})
    ->Args({pkHtml1M})
    ->Args({pkSheet300K})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Peer)
    ->ArgNames({"peer", "page", "smallest_wait"})
    ->ArgsProduct({{prFiveServer, prLiveServer, prBrowserSync},
                   {pkHtml100K, pkHtml1M, pkSheet300K},
                   {0, 1}})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    SetHeadlessBrowserEnvironment();
    TVaBrowserEngine::PrepareProcess();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QWidget host;
    host.resize(1000, 700);
    host.show();
    GHost = &host;
    {
        TOurs ours(&host);
        GOurs = &ours;
        benchmark::RunSpecifiedBenchmarks();
        GOurs = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}

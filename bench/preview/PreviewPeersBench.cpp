// The live preview beside the tools a web author would otherwise use for one: five-server,
// live-server and browser-sync (npm devDependencies), each serving the same pages from a
// folder into a headless Qt WebEngine view of the same size as ours. Each repetition is
// one edit; the median of the repetitions is the figure to read.
//
// Ours: from the keystroke in the HTML (or CSS) editor, whose text is not saved, to the new
// content in the preview, with everything between them: the parse, the fixed 100 ms before
// the preview is told, and the patch, body swap, reload or style sheet reload. A peer: from
// the file written to the new content in its page (its reload, or its style sheet
// injection), at its default settings and at the smallest wait it allows. The peer's new
// text is made, and encoded, before its clock starts: its clock holds the write alone.
//
// Pages: 100 KB and 1 MB of markup holding the edited paragraph and 60 short paragraphs
// after it, and rows; and a small page whose 300 KB style sheet is edited. Every edit of
// the markup is timed twice: with the edited paragraph first in the body (a reloading peer
// shows it after its first few hundred bytes), and with it at the body's end, after the
// rows (a reloading peer shows it only once its parser has read the whole page). The
// edits: typing one character in the edited paragraph (our preview patches that paragraph
// alone), and three that change the body's structure: a paragraph inserted after it, the
// paragraph after it deleted, a run of three paragraphs wrapped in a <section>. Both sides
// make the same change to the same text.
//
// The end mark is the same on both sides: a script injected at the document's creation,
// before any script of the page, watches every document the view shows (a reloaded page
// from its first node on) with a MutationObserver, and stamps the moment at which it first
// sees the edit's mark: the new text of the edited paragraph, the id of the element now
// after it, the id of the new section around the wrapped run (or the paragraph's colour on
// the style sheet page, read every 2 ms). A reloading peer is seen as soon as its parser has
// inserted the mark, not at DOMContentLoaded. Start and end are on the host's monotonic
// clock (PageMoment in BrowserBench.h): the page's own stamp is put on it, never compared
// with a wall clock.
//
// The sides are interleaved: each case runs ours, then every peer at its defaults and at its
// smallest wait, before the next case, so that a change of the machine's load falls on both.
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
#include <string>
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

// Records when the edit's mark last changed (performance.now()), in every document
// from its creation on. The mark is read as window.__probe says: [element id, 'text'] its
// text, [id, 'next'] the id of the element after it, [id, 'parent'] the id of its parent.
const QString WatchScript = QStringLiteral(R"(
(function () {
  function read() {
    var root = document.documentElement;
    var probe = window.__probe || ['edit', 'text'];
    var e = document.getElementById(probe[0]);
    if (!e) return undefined;
    if (root.dataset.watch === 'style') return getComputedStyle(e).color;
    if (probe[1] === 'text') return e.textContent;
    var other = probe[1] === 'next' ? e.nextElementSibling : e.parentElement;
    return other ? other.id : '';
  }
  function check() {
    var v = read();
    if (v !== undefined && v !== window.__editValue) {
      window.__editValue = v;
      window.__editAt = performance.now();
    }
  }
  new MutationObserver(check).observe(document, {childList: true, subtree: true,
                                                 characterData: true});
  document.addEventListener('DOMContentLoaded', function () {
    check();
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

// The paragraphs the structural edits delete and wrap, after the edited one.
constexpr int Paragraphs = 60;

// Where in the body the edited paragraph and those after it stand.
enum TEditAt
{
    eaFirst, // first in the body, the rows after them
    eaEnd    // at the body's end, after the rows
};

QString HtmlPage(qsizetype aBytes, TEditAt aAt)
{
    const QString row = QString::fromUtf8("<div class=\"row\"><span title=\"é\">Prix %1 € 😀</span>"
                                          "<a href=\"#x\">link</a> <b>bold</b> text</div>\n");
    QString edited = QStringLiteral("<p id=\"edit\">") + EditText(0) + QStringLiteral("</p>\n");
    for (int i = 0; i < Paragraphs; ++i)
        edited += QStringLiteral("<p id=\"w%1\">paragraph %1</p>\n").arg(i);
    QString rows;
    for (int i = 0; rows.size() + edited.size() < aBytes; ++i)
        rows += row.arg(i);
    const QString body = aAt == eaFirst ? edited + rows : rows + edited;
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

void WriteFile(const QString& aPath, const QByteArray& aBytes)
{
    QFile file(aPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(aBytes) < 0)
        throw std::runtime_error("cannot write " + aPath.toStdString());
}
void WriteFile(const QString& aPath, const QString& aText)
{
    WriteFile(aPath, aText.toUtf8());
}

// Writes the site of one kind of page into a fresh folder: page.html, and sheet.css for
// the sheet page.
QString WriteSite(const QString& aDir, TPageKind aKind, TEditAt aAt)
{
    if (aKind == pkSheet300K) {
        WriteFile(aDir + QStringLiteral("/sheet.css"), Sheet(0));
        WriteFile(aDir + QStringLiteral("/page.html"), SheetPage());
    } else {
        WriteFile(aDir + QStringLiteral("/page.html"), HtmlPage(HtmlBytes(aKind), aAt));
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

enum TEditKind
{
    ekType,   // a character typed at the end of the first paragraph's text
    ekInsert, // a paragraph inserted after the first one
    ekDelete, // the paragraph after the first one deleted
    ekWrap    // the next three paragraphs wrapped in a section
};

// One edit of a page's text: [From, To) replaced by Text, and the mark that shows it in the
// page (see WatchScript).
struct TTextEdit
{
    int From = 0;
    int To = 0;
    QString Text;
    QString ProbeId;
    QString ProbeRead;
    QString Expected;
};

int IndexOrThrow(const QString& aText, const QString& aWhat, int aFrom = 0)
{
    const qsizetype at = aText.indexOf(aWhat, aFrom);
    if (at < 0)
        throw std::runtime_error("the page has no " + aWhat.toStdString());
    return int(at);
}

// Edit aEdits (1-based) of kind aKind, made on aText, the page after the edits before it.
TTextEdit EditOf(const QString& aText, TEditKind aKind, int aEdits)
{
    TTextEdit edit;
    const QString end = QStringLiteral("</p>");
    const int afterFirst = IndexOrThrow(aText, end) + int(end.size());
    switch (aKind) {
    case ekType:
        edit.From = edit.To = afterFirst - int(end.size());
        edit.Text = QStringLiteral("x");
        edit.ProbeId = QStringLiteral("edit");
        edit.ProbeRead = QStringLiteral("text");
        edit.Expected = EditText(aEdits);
        break;
    case ekInsert:
        edit.From = edit.To = afterFirst;
        edit.Text = QStringLiteral("\n<p id=\"ins%1\">inserted %1</p>").arg(aEdits);
        edit.ProbeId = QStringLiteral("edit");
        edit.ProbeRead = QStringLiteral("next");
        edit.Expected = QStringLiteral("ins%1").arg(aEdits);
        break;
    case ekDelete: {
        const QString gone = QStringLiteral("\n<p id=\"w%1\">").arg(aEdits - 1);
        edit.From = IndexOrThrow(aText, gone);
        edit.To = IndexOrThrow(aText, end, edit.From) + int(end.size());
        edit.ProbeId = QStringLiteral("edit");
        edit.ProbeRead = QStringLiteral("next");
        edit.Expected = QStringLiteral("w%1").arg(aEdits);
        break;
    }
    case ekWrap: {
        const int first = 3 * (aEdits - 1);
        edit.From = IndexOrThrow(aText, QStringLiteral("<p id=\"w%1\">").arg(first));
        edit.To =
            IndexOrThrow(aText, end,
                         IndexOrThrow(aText, QStringLiteral("<p id=\"w%1\">").arg(first + 2))) +
            int(end.size());
        edit.Text = QStringLiteral("<section id=\"s%1\">").arg(aEdits) +
                    aText.mid(edit.From, edit.To - edit.From) + QStringLiteral("</section>");
        edit.ProbeId = QStringLiteral("w%1").arg(first + 2);
        edit.ProbeRead = QStringLiteral("parent");
        edit.Expected = QStringLiteral("s%1").arg(aEdits);
        break;
    }
    }
    return edit;
}

// Points the page's watch at aEdit's mark, in the document shown and in every one the view
// loads from now on (a peer's reload).
void SetProbe(QWebEnginePage* aPage, const TTextEdit& aEdit)
{
    const QString source =
        QStringLiteral("window.__probe = ['%1', '%2'];").arg(aEdit.ProbeId, aEdit.ProbeRead);
    QWebEngineScriptCollection& scripts = aPage->scripts();
    for (const QWebEngineScript& old : scripts.find(QStringLiteral("probe")))
        scripts.remove(old);
    QWebEngineScript probe;
    probe.setName(QStringLiteral("probe"));
    probe.setInjectionPoint(QWebEngineScript::DocumentCreation);
    probe.setWorldId(QWebEngineScript::MainWorld);
    probe.setSourceCode(source);
    scripts.insert(probe);
    RunJs(aPage, source + QStringLiteral(" 1"));
}

// The latency of one edit: from aStart (MonotonicMs) to the page's first sight of aExpected.
double WaitForEdit(QWebEnginePage* aPage, double aStart, const QString& aExpected)
{
    double end = 0;
    if (!WaitFor([&] {
            const TPageMoment seen = PageMoment(aPage, QStringLiteral("window.__editValue || ''"),
                                                QStringLiteral("window.__editAt"));
            if (seen.Stamped && seen.Value.toString() == aExpected)
                end = seen.HostMs;
            return end > 0;
        }))
        throw std::runtime_error("the edit did not reach the page");
    return end - aStart;
}

// The editor's positions count code points; a QString's count UTF-16 units, two for each
// character past the Basic Multilingual Plane (the rows' emoji).
int CodePointsBefore(const QString& aText, int aIndex)
{
    return int(QStringView(aText).left(aIndex).toUcs4().size());
}

void InstallWatch(QWebEnginePage* aPage)
{
    QWebEngineScript watch;
    watch.setInjectionPoint(QWebEngineScript::DocumentCreation);
    watch.setWorldId(QWebEngineScript::MainWorld);
    watch.setSourceCode(WatchScript);
    aPage->scripts().insert(watch);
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

    void Open(TPageKind aKind, TEditKind aEditKind, TEditAt aAt)
    {
        if (!FDir.isValid())
            throw std::runtime_error("no temporary folder");
        FKind = aKind;
        FEditKind = aEditKind;
        FEdits = 0;
        const QString folder = QStringLiteral("ours-%1-%2-%3").arg(aKind).arg(aEditKind).arg(aAt);
        const QString dir = FDir.path() + u'/' + folder;
        QDir().mkpath(dir);
        const QString page = WriteSite(dir, aKind, aAt);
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
        // A new preview for each case, as each peer gets a new view: one left idle for
        // minutes while the peers' views ran was seen to stall its next load and its sheet
        // reload on a busy machine.
        FWorkSpace.SetActiveWebPreview(nullptr);
        delete FPreview;
        FPreview = new TfraWebPreview(FHost, nullptr, QString(), &FRegistry);
        FPreview->SetWorkSpace(&FWorkSpace);
        FWorkSpace.SetActiveWebPreview(FPreview);
        FPreview->resize(FHost->size());
        FPreview->show();
        InstallWatch(FPreview->Page());
        FPreview->SetSourceHtmlCodeEditor(FHtml);
        const auto shown = [&] {
            return FPreview->IsMainFrameLoaded() &&
                   RunJs(FPreview->Page(),
                         QStringLiteral("!!document.getElementById('edit') && location.href"))
                       .toString()
                       .contains(folder);
        };
        // Should the load still stall, a second request is what a user would make (F5).
        FPreview->ReloadWebPage();
        if (!WaitFor(shown, 60000)) {
            FPreview->ReloadWebPage();
            if (!WaitFor(shown, 120000))
                throw std::runtime_error("our page did not load");
        }
        // The sheet is reloaded only once the page's list of linked files is known.
        Pause(500);
        // Rules are typed at the end of the sheet.
        if (aKind == pkSheet300K)
            FCss->Editor()->Goto_CharPos(int(FCss->GetEditorText(false).size()));
    }

    double Edit()
    {
        ++FEdits;
        if (FKind == pkSheet300K) {
            Settle(FPreview->Page());
            const double start = MonotonicMs();
            FCss->Editor()->ReplaceSel(EditRule(FEdits));
            return WaitForEdit(FPreview->Page(), start, EditColour(FEdits));
        }
        // The edit's text is selected before the clock starts; the keystroke (a paste, for a
        // structural edit) replaces the selection.
        const QString text = FHtml->GetEditorText(false);
        const TTextEdit edit = EditOf(text, FEditKind, FEdits);
        SetProbe(FPreview->Page(), edit);
        FHtml->Editor()->SetSel_CharPos(CodePointsBefore(text, edit.From),
                                        CodePointsBefore(text, edit.To), false);
        Settle(FPreview->Page());
        const double start = MonotonicMs();
        FHtml->Editor()->ReplaceSel(edit.Text);
        return WaitForEdit(FPreview->Page(), start, edit.Expected);
    }

private:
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
    TEditKind FEditKind = ekType;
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
    TPeerRun(QWidget* aHost, TPeer aPeer, TPageKind aKind, TEditKind aEditKind, TEditAt aAt,
             bool aSmallestWait)
        : FKind(aKind), FEditKind(aEditKind), FView(aHost)
    {
        if (!FDir.isValid())
            throw std::runtime_error("no temporary folder");
        FPage = WriteSite(FDir.path(), aKind, aAt);
        if (aKind != pkSheet300K)
            FText = HtmlPage(HtmlBytes(aKind), aAt);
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
        InstallWatch(FView.page());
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
        ++FEdits;
        if (FKind == pkSheet300K) {
            const QByteArray sheet = Sheet(FEdits).toUtf8();
            Settle(FView.page());
            const double start = MonotonicMs();
            WriteFile(FDir.path() + QStringLiteral("/sheet.css"), sheet);
            return WaitForEdit(FView.page(), start, EditColour(FEdits));
        }
        const TTextEdit edit = EditOf(FText, FEditKind, FEdits);
        FText.replace(edit.From, edit.To - edit.From, edit.Text);
        const QByteArray page = FText.toUtf8();
        SetProbe(FView.page(), edit);
        Settle(FView.page());
        const double start = MonotonicMs();
        WriteFile(FPage, page);
        return WaitForEdit(FView.page(), start, edit.Expected);
    }

private:
    TPageKind FKind;
    TEditKind FEditKind;
    QString FText; // the page's text after the edits so far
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

// One case: a page, an edit and where it is made.
struct TCase
{
    TPageKind Kind;
    TEditKind Edit;
    TEditAt At;
};

std::string CaseName(const TCase& aCase)
{
    static const char* const Pages[] = {"100KB", "1MB", "sheet"};
    static const char* const Edits[] = {"type", "insert", "delete", "wrap"};
    std::string name = std::string(Pages[aCase.Kind]) + '/' + Edits[aCase.Edit];
    if (aCase.Kind != pkSheet300K)
        name += aCase.At == eaFirst ? "/first" : "/end";
    return name;
}

// Each repetition is one edit of the page that is open; 20 edits in one run of each. Ours
// and the peers take turns case by case.
void RegisterCases()
{
    std::vector<TCase> cases;
    for (const TEditAt at : {eaFirst, eaEnd}) {
        cases.push_back({pkHtml100K, ekType, at});
        for (const TEditKind edit : {ekType, ekInsert, ekDelete, ekWrap})
            cases.push_back({pkHtml1M, edit, at});
    }
    cases.push_back({pkSheet300K, ekType, eaFirst});
    // VANTLE_PREVIEW_EDITS sets another number of edits a run, for a quicker look.
    const int edits = qEnvironmentVariableIntValue("VANTLE_PREVIEW_EDITS");
    const auto configure = [edits](benchmark::internal::Benchmark* aBench) {
        aBench->Iterations(edits > 0 ? edits : 20)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    for (const TCase& c : cases) {
        configure(benchmark::RegisterBenchmark(("ours/" + CaseName(c)).c_str(),
                                               [c](benchmark::State& aState) {
                                                   try {
                                                       GOurs->Open(c.Kind, c.Edit, c.At);
                                                       TimeEdits(aState, *GOurs);
                                                   } catch (const std::exception& e) {
                                                       aState.SkipWithError(e.what());
                                                   }
                                               }));
        for (const TPeer peer : {prFiveServer, prLiveServer, prBrowserSync})
            for (const bool smallestWait : {false, true})
                configure(benchmark::RegisterBenchmark(
                    (std::string(PeerName(peer)) +
                     (smallestWait ? "/smallest_wait/" : "/default/") + CaseName(c))
                        .c_str(),
                    [c, peer, smallestWait](benchmark::State& aState) {
                        try {
                            TPeerRun run(GHost, peer, c.Kind, c.Edit, c.At, smallestWait);
                            TimeEdits(aState, run);
                        } catch (const std::exception& e) {
                            aState.SkipWithError(e.what());
                        }
                    }));
    }
}

} // namespace

int main(int argc, char** argv)
{
    SetHeadlessBrowserEnvironment();
    TVaBrowserEngine::PrepareProcess();
    QApplication app(argc, argv);
    RegisterCases();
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

// The CSS inspector's figures on the Bootstrap components page (npm bootstrap 5.3's own
// style sheet and a site sheet), in a real headless Qt WebEngine:
//
// - Inspection latency: from asking the page to inspect an element (what a click does) to
//   the applied-CSS pane painted with its rows; beside it, in the same run, DevTools' own
//   CSS.getMatchedStylesForNode for the same element over the remote-debugging port, request
//   to reply. One repetition is one inspection; read the medians, and the summary printed at
//   the end (median, worst, and the ratio to the peer per element).
// - Sheet edit to restyle: from a one-character edit of bootstrap.css in its editor (the
//   editor's 50 ms quiet time is not part of it: the edit is handed over as published) to
//   the first frame whose computed style shows it, beside a full reload of the page for the
//   same edit. The summary says whether the scroll position and a typed form value
//   survived every sheet edit.
#include "../support/BrowserBench.h"
#include "FakeWorkSpace.h"
#include "TestEditor.h"
#include "foundation/VaEventBus.h"
#include "preview/EditorContentServiceImpl.h"
#include "preview/HtmlNodePropsFrame.h"
#include "preview/VaBrowserEngine.h"
#include "preview/WebPreviewFrame.h"
#include "support/HeadlessBrowserEnv.h"
#include "toolkit/ZoHtmlLabel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebSocket>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Shared by main, which has the browser listen here, and by TDevTools::Connect, which asks here
// for the page list. Both must use the same number.
constexpr int DebugPort = 9317;

// Returns false when aTimeoutMs runs out before aCondition holds. Most callers throw on that, so a
// stalled page ends the run rather than giving a false time.
bool WaitFor(const std::function<bool()>& aCondition, int aTimeoutMs = 60000)
{
    return BenchWaitFor(aCondition, aTimeoutMs, 1);
}

// One DevTools session on the page, over the browser's remote-debugging port.
class TDevTools
{
public:
    // Must run before Call or NodeId. It asks for the target list until a page whose address
    // contains aUrlPart appears, opens that page's socket and enables the two domains used later.
    // With several matching pages the last one listed is taken, as the loop does not stop at the
    // first.
    void Connect(const QString& aUrlPart)
    {
        QNetworkAccessManager net;
        QString socketUrl;
        WaitFor([&] {
            std::unique_ptr<QNetworkReply> reply(net.get(QNetworkRequest(
                QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(DebugPort)))));
            // A request that failed or was cut short parses to an empty array, so the outer wait
            // simply asks again until its own 60 s are over.
            WaitFor([&] { return reply->isFinished(); }, 5000);
            for (const QJsonValue& target : QJsonDocument::fromJson(reply->readAll()).array()) {
                const QJsonObject t = target.toObject();
                if (t.value(QStringLiteral("type")).toString() == QLatin1String("page") &&
                    t.value(QStringLiteral("url")).toString().contains(aUrlPart))
                    socketUrl = t.value(QStringLiteral("webSocketDebuggerUrl")).toString();
            }
            return !socketUrl.isEmpty();
        });
        if (socketUrl.isEmpty())
            throw std::runtime_error("DevTools does not list the page");
        // Only replies carry an id. The events that the enabled domains send on their own have
        // none and are dropped here, so FReplies holds nothing but answers to Call.
        QObject::connect(&FSocket, &QWebSocket::textMessageReceived, [this](const QString& aText) {
            const QJsonObject message = QJsonDocument::fromJson(aText.toUtf8()).object();
            if (message.contains(QStringLiteral("id")))
                FReplies[message.value(QStringLiteral("id")).toInt()] = message;
        });
        FSocket.open(QUrl(socketUrl));
        if (!WaitFor([&] { return FSocket.state() == QAbstractSocket::ConnectedState; }))
            throw std::runtime_error("DevTools did not accept the connection");
        // The order matters: the CSS domain refuses to be enabled before the DOM domain, and Call
        // turns that refusal into an exception.
        Call(QStringLiteral("DOM.enable"));
        Call(QStringLiteral("CSS.enable"));
    }

    // Makes the asynchronous socket look synchronous: it sends the command under a fresh id, then
    // waits until the handler set in Connect has filed a reply with the same id. It throws on a
    // timeout and on an error reply, and otherwise returns the "result" object, empty if there is
    // none.
    QJsonObject Call(const QString& aMethod, const QJsonObject& aParams = {})
    {
        const int id = FNextId++;
        FSocket.sendTextMessage(
            QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                                        {QStringLiteral("method"), aMethod},
                                                        {QStringLiteral("params"), aParams}})
                                  .toJson(QJsonDocument::Compact)));
        if (!WaitFor([&] { return FReplies.count(id) > 0; }))
            throw std::runtime_error("DevTools did not answer " + aMethod.toStdString());
        // Copied before the erase, which would destroy the entry. The erase keeps the map from
        // growing with each command.
        const QJsonObject reply = FReplies[id];
        FReplies.erase(id);
        if (reply.contains(QStringLiteral("error")))
            throw std::runtime_error(
                "DevTools: " + QString::fromUtf8(QJsonDocument(reply).toJson()).toStdString());
        return reply.value(QStringLiteral("result")).toObject();
    }

    // The document is asked for on each call because node ids belong to one document, and a reload
    // of the page makes older ones useless. A reply without a node id gives 0.
    int NodeId(const QString& aSelector)
    {
        const int root = Call(QStringLiteral("DOM.getDocument"))
                             .value(QStringLiteral("root"))
                             .toObject()
                             .value(QStringLiteral("nodeId"))
                             .toInt();
        return Call(QStringLiteral("DOM.querySelector"),
                    {{QStringLiteral("nodeId"), root}, {QStringLiteral("selector"), aSelector}})
            .value(QStringLiteral("nodeId"))
            .toInt();
    }

private:
    QWebSocket FSocket;
    int FNextId = 1;
    // Replies by command id, put in by the socket handler and taken out by Call.
    std::map<int, QJsonObject> FReplies;
};

// Counts the paints of a pane line that happen while the pane shows the element wanted.
class TPaintWatch final : public QObject
{
public:
    TfraHtmlNodeProps* Pane = nullptr;
    qint64 Wanted = -2;
    // 0 means not painted yet; a later paint does not overwrite the first time.
    double PaintedAt = 0;

protected:
    // A filter sees the event before the label does, so the time taken is that of the paint's
    // beginning. Checking the first row's node id leaves out repaints that still show the element
    // inspected before. The base class returns false, so the label goes on to paint as usual.
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        if (aEvent->type() == QEvent::Paint && Pane && !Pane->Rows().empty() &&
            Pane->Rows().front().HtmlNodeId == Wanted && PaintedAt == 0)
            PaintedAt = MonotonicMs();
        return QObject::eventFilter(aWatched, aEvent);
    }
};

// Milliseconds per run, under keys such as "pane btn", "page btn", "devtools btn" or "restyle
// sheet edit". The benchmarks append and PrintSummary looks up the same strings, so a key changed
// in one place must change in the other.
std::map<std::string, std::vector<double>> GSamples;

// One page, its two editors, the preview and the DevTools session, set up once and shared by the
// benchmarks that need the page. Each measuring method brings the page to rest, runs one operation
// and returns its milliseconds; a wait that fails throws. State such as the colour variant and the
// reload count carries over from one run to the next.
class TBench
{
public:
    TBench()
    {
        // Set before the preview is created and cleared in the destructor, because the engine is
        // given the address of a member of this object.
        TVaBrowserEngine::SetEditorContentService(&FRegistry);
        FHost.resize(1200, 800);
        FHost.show();
        FPreview = new TfraWebPreview(&FHost, nullptr, QString(), &FRegistry);
        FPreview->resize(1200, 800);
        FPreview->SetWorkSpace(&FWorkSpace);
        FWorkSpace.SetActiveWebPreview(FPreview);
        FPreview->show();
        // Each new document polls, frame by frame, for the style the run waits for.
        QWebEngineScript poll;
        // At this point the document's elements exist, so the poll can find the button. The script
        // runs anew in each document, which is how a full reload gets a poll without any call from
        // here.
        poll.setInjectionPoint(QWebEngineScript::DocumentReady);
        // Script globals are separate in each world, so window.__at must be written in the world
        // from which Restyle reads it back.
        poll.setWorldId(QWebEngineScript::MainWorld);
        poll.setSourceCode(PollScript());
        FPreview->Page()->scripts().insert(poll);

        const QString dir = QStringLiteral(VANTLE_FIXTURES_DIR "/browser/bootstrap");
        FPagePath = QDir(dir).absoluteFilePath(QStringLiteral("index.html"));
        FSheetPath = QDir::cleanPath(
            dir + QStringLiteral("/../../../../node_modules/bootstrap/dist/css/bootstrap.css"));
        FPage = std::make_unique<TTestEditor>(FPagePath, ltHtml, FRegistry);
        FSheetText = ReadFile(FSheetPath);
        FSheet = std::make_unique<TTestEditor>(FSheetPath, ltCss, FRegistry, FSheetText);
        FWorkSpace.AddCodeEditor(&FSheet->Frame());
        FWorkSpace.SetActiveCodeEditor(&FPage->Frame());
        FPreview->SetSourceHtmlCodeEditor(&FPage->Frame());
        FPageText = ReadFile(FPagePath);
        FPage->Parse();
        // A loaded frame is not enough: the inspection handlers and CSSUtilities must be there
        // too, or the first inspection would call functions that do not exist yet.
        if (!WaitFor([&] { return FPreview->IsMainFrameLoaded(); }) || !WaitFor([&] {
                return RunJs(FPreview->Page(),
                             QStringLiteral("document.tessHandlersAttached === true && "
                                            "typeof CSSUtilities === 'object'"),
                             true)
                    .toBool();
            }))
            throw std::runtime_error("the page did not load");
        // Comes last, when the page has its final address and can be found in the target list.
        FDevTools.Connect(QStringLiteral("index.html"));
    }
    ~TBench() { TVaBrowserEngine::SetEditorContentService(nullptr); }

    double InspectPane(const QString& aId)
    {
        // Another element first: inspecting the selected element again does nothing.
        Inspect(QStringLiteral("title") == aId ? QStringLiteral("btn") : QStringLiteral("title"));
        // Lets the drawing caused by the other element finish, so that it does not fall into the
        // measured time.
        Settle();
        // Looked up only after Inspect, which has waited until the pane exists and has rows.
        TfraHtmlNodeProps* pane = FPreview->findChild<TfraHtmlNodeProps*>();
        TPaintWatch watch;
        watch.Pane = pane;
        watch.Wanted = FPage->TessIdOf(aId);
        pane->RowLabel(0)->installEventFilter(&watch);
        const double start = MonotonicMs();
        // Returns at once. The end time is taken in the paint filter, so how often WaitFor looks
        // does not affect the figure.
        FPreview->Page()->runJavaScript(InspectScript(aId), QWebEngineScript::ApplicationWorld);
        const bool painted = WaitFor([&] { return watch.PaintedAt > 0; });
        pane->RowLabel(0)->removeEventFilter(&watch);
        if (!painted)
            throw std::runtime_error("the pane did not show " + aId.toStdString());
        // The rows are those of the latest run for this element; the summary prints them beside
        // its times.
        FRows[aId.toStdString()] = pane->Rows().size();
        return watch.PaintedAt - start;
    }

    // The page's own share: gathering the element's rules (CSSUtilities) to JSON text.
    double GatherInPage(const QString& aId)
    {
        Settle();
        // The page times itself with its own clock and leaves the result in window.__gathered,
        // where 0 means still working. The polling below only fetches the figure and adds nothing
        // to it.
        RunJs(FPreview->Page(),
              QStringLiteral("window.__gathered = 0; var t0 = performance.now();"
                             " readDomNodeCssRules(document.getElementById('%1'), function () {"
                             " window.__gathered = performance.now() - t0; }); 1")
                  .arg(aId),
              true);
        double ms = 0;
        if (!WaitFor([&] {
                ms = RunJs(FPreview->Page(), QStringLiteral("window.__gathered"), true).toDouble();
                return ms > 0;
            }))
            throw std::runtime_error("the page did not gather the rules");
        return ms;
    }

    double InspectDevTools(const QString& aId)
    {
        // The node lookup takes two commands of its own, so it is done before the clock starts.
        const int node = FDevTools.NodeId(QLatin1Char('#') + aId);
        Settle();
        QElapsedTimer timer;
        timer.start();
        FDevTools.Call(QStringLiteral("CSS.getMatchedStylesForNode"),
                       {{QStringLiteral("nodeId"), node}});
        return timer.nsecsElapsed() / 1e6;
    }

    // One keystroke in the sheet (a digit of a colour); aReload loads the whole page
    // instead of reloading the sheet.
    double Restyle(bool aReload)
    {
        // Goes 1, 2, 1, 2 and so on, so the colour waited for differs from the one the last run
        // left and the poll cannot match the old style.
        FVariant = FVariant == 1 ? 2 : 1;
        // Written with spaces because computed colours are reported that way and the poll compares
        // strings: the sheet says rgb(1,0,0), the page answers rgb(1, 0, 0).
        const QString want = QStringLiteral("rgb(%1, 0, 0)").arg(FVariant);
        // Built from the unedited text each time, so the sheet keeps its size over the runs.
        // Standing last, the rule wins over earlier ones of equal weight.
        const QString text =
            FSheetText + QStringLiteral("\n#btn{outline-color:rgb(%1,0,0)}\n").arg(FVariant);
        // window.name outlives a reload, so the poll in the new document still knows the colour to
        // wait for. The other two do not: __at starts afresh, and a missing __old shows that the
        // document was replaced.
        RunJs(FPreview->Page(), QStringLiteral("window.name = '%1'; window.__at = 0; "
                                               "window.__old = true; 1")
                                    .arg(want));
        Settle();
        const double start = MonotonicMs();
        if (aReload) {
            // The page's link changes too, as a reload after a head edit would fetch the
            // sheet anew rather than from the browser's cache.
            FRegistry.RegisterEditorContent(FSheet->GetEditorId(), text, FSheetPath, QString());
            // Starts from the original page text, so exactly one version is in the link: v=1 on
            // the first reload, v=2 on the second.
            FPage->Edit(
                QString(FPageText).replace(QStringLiteral("bootstrap.css\""),
                                           QStringLiteral("bootstrap.css?v=%1\"").arg(++FReloads)));
        } else {
            // Here the document stays, so the injected script does not run again, and a poll stops
            // once it has matched. A new one is started before the edit so that no frame is
            // missed.
            RunJs(FPreview->Page(), PollScript());
            FSheet->Edit(text);
        }
        double end = 0;
        // The page stamps the frame itself. The stamp is needed as host time, since it is
        // subtracted from a start taken with MonotonicMs.
        if (!WaitFor([&] {
                const TPageMoment seen = PageMoment(FPreview->Page(), QStringLiteral("0"),
                                                    QStringLiteral("window.__at"));
                end = seen.HostMs;
                return seen.Stamped;
            }))
            throw std::runtime_error("the page was not restyled");
        // Not part of the returned time, as the end is already fixed; it keeps the next run from
        // starting in a half-loaded page.
        if (aReload && !WaitFor([&] { return FPreview->IsMainFrameLoaded(); }))
            throw std::runtime_error("the page did not finish loading");
        if (!aReload) {
            // Asks for the same document, the typed value and the same scroll position. The last
            // condition rules out a page that never scrolled, where comparing 0 with 0 would prove
            // nothing.
            const bool kept =
                RunJs(FPreview->Page(),
                      QStringLiteral("window.__old === true && "
                                     "document.getElementById('email').value "
                                     "=== 'typed' && window.scrollY === window.__scrolled && "
                                     "window.__scrolled > 0"))
                    .toBool();
            FStateLost += kept ? 0 : 1;
        }
        return end - start;
    }

    // Must run before sheet edits are measured, and again after a reload, which wipes these
    // values. The scroll position is read back rather than assumed to be 300, because a browser
    // limits it to the page's height.
    void PrepareSheetEdits()
    {
        RunJs(FPreview->Page(), QStringLiteral("document.getElementById('email').value = 'typed'; "
                                               "window.scrollTo(0, 300); "
                                               "window.__scrolled = window.scrollY; 1"));
    }

    int StateLost() const { return FStateLost; }
    const std::map<std::string, std::size_t>& RowCounts() const { return FRows; }

private:
    // Throws rather than returning empty text, which would otherwise be measured as if it were the
    // page or the sheet.
    static QString ReadFile(const QString& aPath)
    {
        QFile f(aPath);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + aPath.toStdString());
        return QString::fromUtf8(f.readAll());
    }
    // aId is pasted into a quoted script string, so it must be a plain id without quotes.
    static QString InspectScript(const QString& aId)
    {
        return QStringLiteral("TessHandleInspectElement(document.getElementById('%1'), -1, -1, "
                              "false); 1")
            .arg(aId);
    }
    // Looks once per animation frame and stops at the first match, leaving the time in
    // window.__at. While window.name is empty it only keeps waiting. The time counts from the
    // start of its own document, so it cannot be compared with host times directly.
    static QString PollScript()
    {
        return QStringLiteral(
            "(function poll() { var el = document.getElementById('btn');"
            " if (el && window.name && getComputedStyle(el).outlineColor === window.name) {"
            "   window.__at = performance.now(); return; }"
            " requestAnimationFrame(poll); })(); 1");
    }
    // The unmeasured inspection: returns once the pane's first row belongs to the element. The
    // pane is looked up on each try, as it may not exist before the first inspection.
    void Inspect(const QString& aId)
    {
        const qint64 id = FPage->TessIdOf(aId);
        FPreview->Page()->runJavaScript(InspectScript(aId), QWebEngineScript::ApplicationWorld);
        if (!WaitFor([&] {
                auto* pane = FPreview->findChild<TfraHtmlNodeProps*>();
                return pane && !pane->Rows().empty() && pane->Rows().front().HtmlNodeId == id;
            }))
            throw std::runtime_error("the pane did not show " + aId.toStdString());
    }
    // Waits for two animation frames, because a callback runs before its frame is drawn: only the
    // second one shows that the first frame is through. A timeout here is not an error; the caller
    // goes on.
    void Settle()
    {
        RunJs(FPreview->Page(),
              QStringLiteral("window.__settled = false; requestAnimationFrame(function () {"
                             " requestAnimationFrame(function () { window.__settled = true; }); "
                             "}); 1"));
        WaitFor([&] {
            return RunJs(FPreview->Page(), QStringLiteral("window.__settled === true")).toBool();
        });
        QCoreApplication::processEvents();
    }

    // Declared first and so destroyed last, because the preview and both editors are given a
    // reference to it or its address.
    TEditorContentServiceImpl FRegistry;
    TFakeWorkSpace FWorkSpace;
    QWidget FHost;
    TfraWebPreview* FPreview = nullptr;
    std::unique_ptr<TTestEditor> FPage;
    std::unique_ptr<TTestEditor> FSheet;
    QString FPagePath;
    QString FSheetPath;
    // The unedited sheet, the base of each edit in Restyle.
    QString FSheetText;
    QString FPageText;
    int FReloads = 0;
    TDevTools FDevTools;
    // The red value of the last colour asked for; 0 until the first run, which then uses 1.
    int FVariant = 0;
    int FStateLost = 0;
    std::map<std::string, std::size_t> FRows;
};

// Benchmark functions receive only their state, so they reach the bench through this pointer. main
// sets it before the run and clears it after the summary.
TBench* GBench = nullptr;

// Ids of elements in the fixture page. The benchmark argument is an index into this list, so the
// DenseRange(0, 5) registrations must follow its length.
const char* const Elements[] = {"btn", "title", "cell", "email", "top", "deep"};

// The library expects seconds, hence the division by 1000; the samples for the summary stay in
// milliseconds.
void BM_InspectPane(benchmark::State& aState)
{
    const QString id = QString::fromLatin1(Elements[aState.range(0)]);
    for (auto _ : aState) {
        const double ms = GBench->InspectPane(id);
        GSamples[std::string("pane ") + Elements[aState.range(0)]].push_back(ms);
        aState.SetIterationTime(ms / 1000.0);
    }
    aState.SetLabel(Elements[aState.range(0)]);
}

void BM_GatherInPage(benchmark::State& aState)
{
    const QString id = QString::fromLatin1(Elements[aState.range(0)]);
    for (auto _ : aState) {
        const double ms = GBench->GatherInPage(id);
        GSamples[std::string("page ") + Elements[aState.range(0)]].push_back(ms);
        aState.SetIterationTime(ms / 1000.0);
    }
    aState.SetLabel(Elements[aState.range(0)]);
}

void BM_InspectDevTools(benchmark::State& aState)
{
    const QString id = QString::fromLatin1(Elements[aState.range(0)]);
    for (auto _ : aState) {
        const double ms = GBench->InspectDevTools(id);
        GSamples[std::string("devtools ") + Elements[aState.range(0)]].push_back(ms);
        aState.SetIterationTime(ms / 1000.0);
    }
    aState.SetLabel(Elements[aState.range(0)]);
}

// The pane's own share: rows and captions for a JSON of aState.range(0) rules of two
// declarations each (four rows a rule), shown and painted, without the page.
void BM_PaneOnly(benchmark::State& aState)
{
    // In each rule %1 is the comma, left out before the first, %2 the index, used both in the
    // selector and as "index", and %3 the inheritance. The first half are the element's own rules
    // and the rest inherited: with 50 rules, 0 to 24 and 25 to 49.
    QString json = QStringLiteral("[");
    for (int i = 0; i < aState.range(0); ++i)
        json +=
            QStringLiteral(
                R"json(%1{"selector":".rule-%2 > .child:hover","properties":{"color":{"value":"var(--bs-body-color)","status":"active"},"padding":{"value":"0.375rem 0.75rem","status":"cancelled"}},"inheritance":"%3","href":"file:///site/node_modules/bootstrap/dist/css/bootstrap.css","xmedia":"","index":%2})json")
                .arg(i ? QStringLiteral(",") : QString())
                .arg(i)
                .arg(i < aState.range(0) / 2 ? QString() : QStringLiteral("div.card"));
    json += QLatin1Char(']');
    QWidget host;
    host.resize(300, 800);
    auto* pane = new TfraHtmlNodeProps(nullptr, &host);
    pane->resize(300, 800);
    host.show();
    // Waits until the pane has made its labels, so that the first layout is not measured.
    WaitFor([&] { return pane->LabelPoolSize() > 0; });
    pane->ShowAppliedCssStyles(json); // the pool grows once
    QCoreApplication::processEvents();
    for (auto _ : aState) {
        QElapsedTimer timer;
        timer.start();
        // Emptied first so that each pass builds its rows again instead of meeting the ones
        // already shown. Clearing is part of the time.
        pane->ShowAppliedCssStyles(QStringLiteral("[]"));
        pane->ShowAppliedCssStyles(json);
        // Paints before it returns, unlike update(), which would leave the painting to a later
        // turn outside the timer.
        host.repaint();
        aState.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    aState.counters["rows"] = double(pane->Rows().size());
}

void BM_SheetEditRestyle(benchmark::State& aState)
{
    // Repeated in each repetition, outside the measured time, so the check for lost state does not
    // depend on what ran before.
    GBench->PrepareSheetEdits();
    for (auto _ : aState) {
        const double ms = GBench->Restyle(false);
        GSamples["restyle sheet edit"].push_back(ms);
        aState.SetIterationTime(ms / 1000.0);
    }
}

void BM_FullReloadRestyle(benchmark::State& aState)
{
    for (auto _ : aState) {
        const double ms = GBench->Restyle(true);
        GSamples["restyle full reload"].push_back(ms);
        aState.SetIterationTime(ms / 1000.0);
    }
}

// Takes a copy, so sorting leaves the samples in the order they were measured. Of 15 values it
// returns the eighth; of an even number the upper of the middle two, so 1, 2, 3, 4 gives 3. No
// values give 0.
double Median(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return aValues.empty() ? 0 : aValues[aValues.size() / 2];
}

// Goes to stderr, apart from the library's report on stdout. It reads GBench, so it must run while
// the bench is alive.
void PrintSummary()
{
    std::fprintf(stderr, "\n%-8s %6s %12s %12s %14s %14s %8s\n", "element", "rows", "pane median",
                 "pane worst", "in-page share", "DevTools median", "ratio");
    for (const char* element : Elements) {
        // Indexing adds an empty list for a benchmark that did not run. The references stay valid
        // while further keys are added, as a std::map does not move its entries.
        const auto& pane = GSamples[std::string("pane ") + element];
        const auto& peer = GSamples[std::string("devtools ") + element];
        // A benchmark filter can leave one side without samples; the worst value and the ratio
        // need both.
        if (pane.empty() || peer.empty())
            continue;
        const auto rows = GBench->RowCounts().find(element);
        std::fprintf(stderr, "%-8s %6zu %9.2f ms %9.2f ms %11.2f ms %11.2f ms %7.2fx\n", element,
                     rows == GBench->RowCounts().end() ? std::size_t(0) : rows->second,
                     Median(pane), *std::max_element(pane.begin(), pane.end()),
                     Median(GSamples[std::string("page ") + element]), Median(peer),
                     Median(pane) / Median(peer));
    }
    // A ratio below 1 means the sheet edit was faster: 20 ms against 100 ms prints 0.20x.
    const auto& edit = GSamples["restyle sheet edit"];
    const auto& reload = GSamples["restyle full reload"];
    if (!edit.empty() && !reload.empty())
        std::fprintf(stderr,
                     "restyle: sheet edit %.2f ms, full reload %.2f ms (%.2fx); scroll or form "
                     "value lost in %d of %zu sheet edits\n",
                     Median(edit), Median(reload), Median(edit) / Median(reload),
                     GBench->StateLost(), edit.size());
}

} // namespace

// One iteration per repetition makes each inspection a sample of its own, so the reported median
// is over 15 inspections and not over averages. The range includes both ends, which gives six
// elements.
BENCHMARK(BM_InspectPane)
    ->DenseRange(0, 5)
    ->Iterations(1)
    ->Repetitions(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GatherInPage)
    ->DenseRange(0, 5)
    ->Iterations(1)
    ->Repetitions(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_InspectDevTools)
    ->DenseRange(0, 5)
    ->Iterations(1)
    ->Repetitions(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);
// The arguments are numbers of rules. With no iteration count set, the library chooses how often
// to repeat.
BENCHMARK(BM_PaneOnly)->Arg(50)->Arg(90)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetEditRestyle)
    ->Iterations(1)
    ->Repetitions(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FullReloadRestyle)
    ->Iterations(1)
    ->Repetitions(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    // The environment and PrepareProcess come before QApplication, since the browser engine takes
    // its settings when it starts and would not notice later changes.
    SetHeadlessBrowserEnvironment();
    // The DevTools peer's door, on the loopback interface and for this run only.
    qputenv("QTWEBENGINE_REMOTE_DEBUGGING",
            QByteArray("127.0.0.1:") + QByteArray::number(DebugPort));
    TVaBrowserEngine::PrepareProcess();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Also catches what the measuring methods throw, as they run inside RunSpecifiedBenchmarks:
    // one failed wait ends the whole run with status 1 and no summary.
    try {
        // Lives inside the block so that its widgets and the page are destroyed while the
        // application object still exists.
        TBench bench;
        GBench = &bench;
        benchmark::RunSpecifiedBenchmarks();
        PrintSummary();
        GBench = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "inspect_latency_bench: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}

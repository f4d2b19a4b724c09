// Edit-to-page latency of the live preview: from handing the preview a parse result to the
// new body being in the page, for pages of 100 KB and 1 MB, against a full reload of the same
// page. Each repetition is one edit; the median of the repetitions is the figure to read.
//
// Body swap: the time runs from posting TEventHtmlEditorContentParsed (the body already
// published) to the first mutation of the body that a MutationObserver in the page sees.
// Every row of the page changes, so the whole body goes.
// Keystroke: one character typed in the middle of the page, parsed as the HTML editor parses
// (ids kept from the last parse, the change found as a patch of one element); from posting
// the event to the first mutation anywhere in the body.
// Reload: from posting the event with -1 to DOMContentLoaded of the new document, read from
// its navigation entry once it has loaded (a script run during the load would queue in the
// renderer between the page's pieces, and a DocumentReady script runs only after the first
// layout). Its counters split the time into phases and add the time until the first frame
// after DOMContentLoaded is painted (shown_after_ms), and from the event to then (shown_ms):
// what the user waits for. Start and end are on the host's monotonic clock: the page stamps
// its marks with performance.now() and they are put on the host's clock as the answer that
// reads them arrives (PageMoment in BrowserBench.h); the phases are differences within one
// document. Before each edit the page renders two frames, so that an edit is not charged
// with the layout and painting its predecessor left.
// Huge page: a page of 20 MB, too large for the editor to parse and so served raw, opened in
// the preview and loaded as F5 loads it; from the request to the browser's first
// contentful paint (the first screen shown), read from its paint entry. One page is
// a single document, the other many documents one after the other (each with its head's
// meta, title, style sheet link, style and script, which the browser puts into the body).
// Its counters give the document's transfer, DOMContentLoaded and load from the request.
// A repetition waits for the whole load, which takes minutes: one or two are the figure.
#include "../support/BrowserBench.h"
#include "FakeWorkSpace.h"
#include "TestEditor.h"
#include "foundation/VaEventBus.h"
#include "lang/HtmlBodyPatch.h"
#include "lang/MyHtmlParser.h"
#include "lang/ZoHtmlNodeList.h"
#include "preview/EditorContentServiceImpl.h"
#include "preview/VaBrowserEngine.h"
#include "preview/WebPreviewFrame.h"
#include "support/HeadlessBrowserEnv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

bool WaitFor(const std::function<bool()>& aCondition, int aTimeoutMs = 60000)
{
    return BenchWaitFor(aCondition, aTimeoutMs);
}

// A page of about aBytes of UTF-8 markup, the body's text varied by aVariant. Every row holds
// an emoji: on a machine without an emoji font the browser searches for one in each row's
// layout, which puts seconds into the full reload's first frame at 1 MB (shown_after_ms).
QString MakePage(qsizetype aBytes, int aVariant)
{
    const QString row = QString::fromUtf8("<div class=\"row\"><span title=\"é\">Prix %1 € 😀</span>"
                                          "<a href=\"#x\">link</a> <b>bold</b> text</div>\n");
    QString body;
    for (int i = 0; body.size() < aBytes; ++i)
        body += row.arg(i * 10 + aVariant);
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Bench</title>"
                          "<style>.row { color: #333 }</style></head><body>") +
           body + QStringLiteral("</body></html>");
}

// About aBytes of documents as a site's pages are, in one file: each with its own head (a
// title, a link to a sheet of the site, a style and a small script), or one head and all the
// documents' bodies in one body.
QString MakeHugePage(qsizetype aBytes, bool aConcatenated)
{
    const QString head = QStringLiteral(
        "<meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
        "<title>Chapter %1</title><link rel=\"stylesheet\" href=\"site.css\">"
        "<style>.note { border: 1px solid #ccc; padding: 4px } h1 { margin-top: 0 }</style>"
        "<script>window.chapters = (window.chapters || 0) + 1;</script>");
    QString section = QStringLiteral("<div class=\"nav\"><a href=\"#prev\">Prev</a> | "
                                     "<a href=\"#next\">Next</a></div><h1>Chapter %1</h1>\n");
    for (int i = 0; i < 40; ++i)
        section +=
            QStringLiteral("<p class=\"note\">Paragraph %1 of the chapter, with <b>bold</b>, "
                           "<i>italic</i> and <a href=\"#p%1\">a link</a> in its text, and "
                           "enough words to wrap over more than one line of the page.</p>\n"
                           "<table><tr><td>%1</td><td><code>SELECT %1</code></td></tr></table>\n")
                .arg(i);
    QString page;
    if (!aConcatenated)
        page = QStringLiteral("<!DOCTYPE html><html><head>") + head.arg(0) +
               QStringLiteral("</head><body>");
    for (int i = 0; page.size() < aBytes; ++i) {
        if (aConcatenated)
            page += QStringLiteral("<!DOCTYPE html><html><head>") + head.arg(i) +
                    QStringLiteral("</head><body>") + section.arg(i) +
                    QStringLiteral("</body></html>\n");
        else
            page += section.arg(i);
    }
    if (!aConcatenated)
        page += QStringLiteral("</body></html>");
    return page;
}

// One preview for the whole run, with a source editor and a workspace that shows it.
class TBenchPreview
{
public:
    TBenchPreview()
    {
        if (!FDir.isValid())
            throw std::runtime_error("no temporary folder");
        TVaBrowserEngine::SetEditorContentService(&FRegistry);
        FHost.resize(1000, 700);
        FHost.show();
        FPreview = new TfraWebPreview(&FHost, nullptr, QString(), &FRegistry);
        FPreview->SetWorkSpace(&FWorkSpace);
        FWorkSpace.SetActiveWebPreview(FPreview);
        FPreview->show();
        QWebEngineScript ready;
        // The first frame after DOMContentLoaded has been laid out and painted when a task
        // queued from that frame's animation callback runs.
        ready.setInjectionPoint(QWebEngineScript::DocumentCreation);
        ready.setWorldId(QWebEngineScript::MainWorld);
        ready.setSourceCode(
            QStringLiteral("document.addEventListener('DOMContentLoaded', function () {"
                           "  requestAnimationFrame(function () { setTimeout(function () {"
                           "    window.__shownAt = performance.now(); }); }); });"));
        FPreview->Page()->scripts().insert(ready);
    }
    ~TBenchPreview() { TVaBrowserEngine::SetEditorContentService(nullptr); }

    // Opens a page of aBytes in a new editor, unless it is open already, and waits until it
    // shows.
    void Open(qsizetype aBytes)
    {
        if (FOpenBytes == aBytes)
            return;
        FOpenBytes = aBytes;
        FEditor =
            std::make_unique<TTestEditor>(FDir.path() + QStringLiteral("/page %1.html").arg(aBytes),
                                          ltHtml, FRegistry, MakePage(aBytes, 0));
        FWorkSpace.SetActiveCodeEditor(&FEditor->Frame());
        FPreview->SetSourceHtmlCodeEditor(&FEditor->Frame());
        for (int variant = 0; variant < 2; ++variant) {
            const QString page = MakePage(aBytes, variant);
            std::string processed;
            TZoHtmlNodeList model;
            TMyHtmlParser().ParseHtml(std::string(), page.toStdString(), processed, &model);
            FBodies[variant] = QString::fromStdString(model.ProcessedBodyInnerHtml);
        }
        FEditor->Parse();
        FLastModel.reset();
        FTyped = false;
        if (!WaitFor([&] { return FPreview->IsMainFrameLoaded(); }))
            throw std::runtime_error("the page did not load");
        FVariant = 0;
    }

    // Opens a page of aBytes of one or many documents in a new editor, which does not parse
    // it, as the user opens a file; the time from the preview being given the editor to the
    // page's first contentful paint in milliseconds. The paint entry is asked for while the
    // page loads (a script waits in the renderer only until the parser's next pause), then
    // the load is waited for, so that the next page starts on an idle renderer.
    double OpenHuge(qsizetype aBytes, bool aConcatenated)
    {
        QFile sheet(FDir.path() + QStringLiteral("/site.css"));
        if (!sheet.open(QIODevice::WriteOnly) ||
            sheet.write("body { font-family: sans-serif } .nav { background: #eef }") < 0)
            throw std::runtime_error("the sheet was not written");
        sheet.close();
        ++FHugeOpened;
        const QString path = FDir.path() + QStringLiteral("/huge%1.html").arg(FHugeOpened);
        FOpenBytes = -1;
        // Opened as the user opens a file: published, too large to be parsed.
        FEditor = std::make_unique<TTestEditor>(path, ltHtml, FRegistry,
                                                MakeHugePage(aBytes, aConcatenated));
        FWorkSpace.SetActiveCodeEditor(&FEditor->Frame());
        FLastModel.reset();
        const double start = MonotonicMs();
        FPreview->SetSourceHtmlCodeEditor(&FEditor->Frame());
        // A new preview would load it by itself; this one has shown a page before, so it is
        // asked as F5 asks.
        FPreview->ReloadWebPage();
        const QString paintScript =
            QStringLiteral("(function () { if (location.href.indexOf('huge%1.html') < 0) "
                           "return 0; var p = performance.getEntriesByName("
                           "'first-contentful-paint')[0]; return p ? p.startTime : 0; })()")
                .arg(FHugeOpened);
        TPageMoment painted;
        double paintedInPage = 0;
        if (!WaitFor(
                [&] {
                    painted = PageMoment(FPreview->Page(), paintScript, paintScript, false,
                                         HugeTimeoutMs);
                    paintedInPage = painted.Value.toDouble();
                    return painted.Stamped;
                },
                HugeTimeoutMs))
            throw std::runtime_error("the huge page was never painted");
        // The first screen is the figure; a load still running after the timeout only
        // leaves its marks unknown (-1).
        FLastHuge = {-1, -1, -1};
        if (!WaitFor([&] { return FPreview->IsMainFrameLoaded(); }, HugeTimeoutMs))
            return painted.HostMs - start;
        const QVariantList marks =
            RunJs(FPreview->Page(),
                  QStringLiteral("(function () { var n = performance.getEntriesByType("
                                 "'navigation')[0]; return [n.responseEnd, "
                                 "n.domContentLoadedEventStart, n.loadEventStart]; })()"),
                  false, HugeTimeoutMs)
                .toList();
        if (marks.size() != 3)
            throw std::runtime_error("the huge page did not load");
        // The document's origin on the host's clock, from the paint's moment on both clocks.
        const double origin = painted.HostMs - paintedInPage - start;
        FLastHuge = {origin + marks[0].toDouble(), origin + marks[1].toDouble(),
                     origin + marks[2].toDouble()};
        return painted.HostMs - start;
    }

    // The last huge page's marks from the request, in milliseconds.
    struct THugeMarks
    {
        double Transferred = 0;
        double ContentLoaded = 0;
        double Loaded = 0;
    };
    const THugeMarks& LastHuge() const { return FLastHuge; }

    // Waits until the page has rendered two frames: the work an earlier edit left behind
    // must not be counted against the next one.
    void Settle()
    {
        RunJs(FPreview->Page(),
              QStringLiteral(
                  "window.__settled = false; requestAnimationFrame(function () {"
                  " requestAnimationFrame(function () { window.__settled = true; }); }); 1"));
        if (!WaitFor([&] {
                return RunJs(FPreview->Page(), QStringLiteral("window.__settled === true"))
                    .toBool();
            }))
            throw std::runtime_error("the page did not settle");
    }

    // One body swap; its latency in milliseconds.
    double SwapBody()
    {
        RunJs(FPreview->Page(),
              QStringLiteral("window.__swapAt = 0;"
                             "if (!window.__observer) {"
                             "  window.__observer = new MutationObserver(function () {"
                             "    if (!window.__swapAt) window.__swapAt = performance.now();"
                             "  });"
                             "  window.__observer.observe(document.body, {childList: true});"
                             "} 1"));
        Settle();
        FVariant = 1 - FVariant;
        FRegistry.RegisterEditorContent(FEditor->BodyId(), FBodies[FVariant], QString(), QString());
        const double start = MonotonicMs();
        TVaEventBus::Default().Post(TEventHtmlEditorContentParsed(
            &FEditor->Frame(), FEditor->GetFileName(), FEditor->BodyId()));
        double end = 0;
        if (!WaitFor([&] { return (end = SeenAt(QStringLiteral("window.__swapAt"))) > 0; }))
            throw std::runtime_error("the body was not swapped");
        return end - start;
    }

    // One character typed in the middle of the page and back again, alternately; the
    // latency of its edit in milliseconds.
    double Keystroke()
    {
        RunJs(FPreview->Page(),
              QStringLiteral("window.__keyAt = 0;"
                             "if (!window.__keyObserver) {"
                             "  window.__keyObserver = new MutationObserver(function () {"
                             "    if (!window.__keyAt) window.__keyAt = performance.now();"
                             "  });"
                             "  window.__keyObserver.observe(document.body, {childList: true, "
                             "subtree: true, characterData: true});"
                             "} 1"));
        // The parse is the editor's work on its worker, not the preview's: not timed.
        QString text = MakePage(FOpenBytes, 0);
        FTyped = !FTyped;
        if (FTyped)
            text.insert(text.indexOf(QStringLiteral("Prix "), text.size() / 2) + 5, u'7');
        auto model = std::make_unique<TZoHtmlNodeList>();
        std::string processed;
        TMyHtmlParser().ParseHtml(std::string(), text.toStdString(), processed, model.get(),
                                  nullptr, nullptr, nullptr, FLastModel.get());
        model->ProcessedSourceCode = std::move(processed);
        auto update = std::make_shared<TVaBodyUpdate>();
        update->Serial = model->BodySerial;
        update->HasBody = true;
        update->Body = QByteArray::fromStdString(model->ProcessedBodyInnerHtml);
        if (FLastModel)
            if (const std::optional<THtmlBodyPatch> patch =
                    THtmlBodyPatch::Make(*FLastModel, *model)) {
                update->PatchBaseSerial = patch->BaseSerial;
                update->PatchElementId = patch->ElementId;
                update->PatchTagName = QByteArray::fromStdString(patch->TagName);
                update->PatchInnerHtml = QByteArray::fromStdString(patch->InnerHtml);
            }
        FLastModel = std::move(model);
        FRegistry.RegisterEditorContent(FEditor->BodyId(), QString::fromUtf8(update->Body),
                                        QString(), QString());
        Settle();
        const double start = MonotonicMs();
        TVaEventBus::Default().Post(TEventHtmlEditorContentParsed(
            &FEditor->Frame(), FEditor->GetFileName(), FEditor->BodyId(), std::move(update)));
        double end = 0;
        if (!WaitFor([&] { return (end = SeenAt(QStringLiteral("window.__keyAt"))) > 0; }))
            throw std::runtime_error("the keystroke did not reach the page");
        return end - start;
    }

    // One full reload; its latency in milliseconds.
    double Reload()
    {
        RunJs(FPreview->Page(), QStringLiteral("window.__old = true; 1"));
        Settle();
        // Nothing asks the page anything until it has loaded: a script run in the renderer
        // while it reads the page would be charged to the reload.
        int loads = 0;
        const QMetaObject::Connection counting = QObject::connect(
            FPreview->Page(), &QWebEnginePage::loadFinished, [&loads](bool) { ++loads; });
        const double start = MonotonicMs();
        TVaEventBus::Default().Post(
            TEventHtmlEditorContentParsed(&FEditor->Frame(), FEditor->GetFileName(), -1));
        const bool loaded = WaitFor([&] { return loads > 0; });
        QObject::disconnect(counting);
        if (!loaded || !WaitFor([&] { return FPreview->IsMainFrameLoaded(); }))
            throw std::runtime_error("the page did not reload");
        const QString navigation = QStringLiteral("performance.getEntriesByType('navigation')[0]");
        const TPageMoment ready =
            PageMoment(FPreview->Page(),
                       QStringLiteral("(function () { var n = %1; return [window.__old === true, "
                                      "n.responseStart, n.responseEnd, n.domInteractive, "
                                      "n.domContentLoadedEventStart]; })()")
                           .arg(navigation),
                       navigation + QStringLiteral(".domContentLoadedEventStart"));
        const QVariantList marks = ready.Value.toList();
        if (!ready.Stamped || marks.size() != 5 || marks[0].toBool())
            throw std::runtime_error("the page did not reload");
        double shownAt = 0;
        if (!WaitFor([&] {
                return (shownAt = RunJs(FPreview->Page(), QStringLiteral("window.__shownAt || 0"))
                                      .toDouble()) > 0;
            }))
            throw std::runtime_error("the reloaded page was not shown");
        // The new document's origin is its performance.now() 0.
        const double contentLoaded = marks[4].toDouble();
        FLastPhases = {ready.HostMs - contentLoaded - start, marks[1].toDouble(),
                       marks[2].toDouble() - marks[1].toDouble(),
                       marks[3].toDouble() - marks[2].toDouble(), shownAt - contentLoaded};
        FLastReloadMs = ready.HostMs - start;
        return FLastReloadMs;
    }

    double LastReloadMs() const { return FLastReloadMs; }

    // The moment the page stamped in aMomentExpr, on the host's clock; 0 while unstamped.
    double SeenAt(const QString& aMomentExpr)
    {
        const TPageMoment seen = PageMoment(FPreview->Page(), QStringLiteral("0"), aMomentExpr);
        return seen.Stamped ? seen.HostMs : 0;
    }

    // The last reload's phases in milliseconds: event to navigation start, to the first
    // byte, the body's transfer (the renderer parses as it reads), from its end to the parsed
    // document, and from DOMContentLoaded to the first frame laid out and painted.
    struct TReloadPhases
    {
        double ToNavigation = 0;
        double ToFirstByte = 0;
        double Transfer = 0;
        double ToInteractive = 0;
        double ToShown = 0;
    };
    const TReloadPhases& LastPhases() const { return FLastPhases; }

private:
    QTemporaryDir FDir;
    TEditorContentServiceImpl FRegistry;
    TFakeWorkSpace FWorkSpace;
    QWidget FHost;
    TfraWebPreview* FPreview = nullptr;
    std::unique_ptr<TTestEditor> FEditor;
    QString FBodies[2];
    int FVariant = 0;
    std::unique_ptr<TZoHtmlNodeList> FLastModel;
    bool FTyped = false;
    qsizetype FOpenBytes = 0;
    TReloadPhases FLastPhases;
    double FLastReloadMs = 0;
    THugeMarks FLastHuge;
    int FHugeOpened = 0;
    // A huge page that the browser takes minutes over must still end in a figure.
    static constexpr int HugeTimeoutMs = 10 * 60 * 1000;
};

// Made in main once the application exists, and gone before it: the profile's pages must be
// freed before the profile.
TBenchPreview* GBench = nullptr;

TBenchPreview& Bench()
{
    return *GBench;
}

void BM_BodySwap(benchmark::State& aState)
{
    Bench().Open(aState.range(0));
    for (auto _ : aState)
        aState.SetIterationTime(Bench().SwapBody() / 1000.0);
}

void BM_Keystroke(benchmark::State& aState)
{
    Bench().Open(aState.range(0));
    for (auto _ : aState)
        aState.SetIterationTime(Bench().Keystroke() / 1000.0);
}

void BM_FullReload(benchmark::State& aState)
{
    Bench().Open(aState.range(0));
    for (auto _ : aState) {
        aState.SetIterationTime(Bench().Reload() / 1000.0);
        const auto& phases = Bench().LastPhases();
        aState.counters["navigation_ms"] = phases.ToNavigation;
        aState.counters["first_byte_ms"] = phases.ToFirstByte;
        aState.counters["transfer_ms"] = phases.Transfer;
        aState.counters["to_interactive_ms"] = phases.ToInteractive;
        aState.counters["shown_after_ms"] = phases.ToShown;
        aState.counters["shown_ms"] = phases.ToShown + Bench().LastReloadMs();
    }
}

void BM_HugePage(benchmark::State& aState)
{
    for (auto _ : aState) {
        aState.SetIterationTime(Bench().OpenHuge(aState.range(0), aState.range(1) != 0) / 1000.0);
        const auto& marks = Bench().LastHuge();
        aState.counters["transferred_ms"] = marks.Transferred;
        aState.counters["content_loaded_ms"] = marks.ContentLoaded;
        aState.counters["loaded_ms"] = marks.Loaded;
    }
}

} // namespace

// Each repetition measures one edit of the page that is open; the median is over the
// repetitions.
BENCHMARK(BM_BodySwap)
    ->Arg(100 * 1000)
    ->Arg(1000 * 1000)
    ->Iterations(1)
    ->Repetitions(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);
// The first keystroke after a load or a whole swap sends the whole body; the median is over
// the patches that follow.
BENCHMARK(BM_Keystroke)
    ->Arg(100 * 1000)
    ->Arg(1000 * 1000)
    ->Iterations(1)
    ->Repetitions(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FullReload)
    ->Arg(100 * 1000)
    ->Arg(1000 * 1000)
    ->Iterations(1)
    ->Repetitions(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

// 20 MB, one document (0) and many (1): to the first screen.
BENCHMARK(BM_HugePage)
    ->ArgNames({"bytes", "documents"})
    ->Args({20 * 1000 * 1000, 0})
    ->Args({20 * 1000 * 1000, 1})
    ->Iterations(1)
    ->Repetitions(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    SetHeadlessBrowserEnvironment();
    TVaBrowserEngine::PrepareProcess();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TBenchPreview bench;
    GBench = &bench;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

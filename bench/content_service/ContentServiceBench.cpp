// What a reader pays for the editor's text: a call on the registry in this process, a round
// trip through the socket, and the JSON work inside that round trip. Texts of 100 KiB and
// 2 MiB (UTF-8) of markup with some non-ASCII characters, as pages are, and of 1 KiB for
// many readers at once, where the server's own overhead shows.
//
// items_per_second is round trips per second (of all threads together where several run);
// Time is the mean latency; p50/p99 are per-call latencies in microseconds (averaged over
// the threads). Socket figures use wall time, since the server's work happens on its own
// threads.
#include "preview/VaHostApiCli.h"
#include "preview/VaHostApiMessage.h"
#include "preview/VaHostApiSvr.h"

#include "interfaces/IEditorContentService.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

static QString MakePage(qsizetype aUtf8Bytes)
{
    const QString unit = QString::fromUtf8(
        "<div class=\"row\"><span title=\"é\">Prix 10 € 😀</span><a href=\"#x\">link</a></div>\n");
    const qsizetype unitBytes = unit.toUtf8().size();
    QString page;
    while (page.size() / unit.size() * unitBytes < aUtf8Bytes)
        page += unit;
    return page;
}

// One server and one client for the whole run, in a runtime folder of their own.
struct TBenchService
{
    QTemporaryDir RuntimeDir;
    std::unique_ptr<TVaHostApiSvr> Server;
    std::unique_ptr<TVaHostApiCli> Client;

    TBenchService()
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(RuntimeDir.path()));
        Server = std::make_unique<TVaHostApiSvr>();
        Client = std::make_unique<TVaHostApiCli>();
    }
    static TBenchService& Inst()
    {
        static TBenchService service;
        return service;
    }
};

class TLatencies
{
public:
    void Add(std::chrono::steady_clock::duration aTime)
    {
        FMicros.push_back(std::chrono::duration<double, std::micro>(aTime).count());
    }
    void Report(benchmark::State& aState)
    {
        if (FMicros.empty())
            return;
        std::sort(FMicros.begin(), FMicros.end());
        // Counters of several threads are summed unless told otherwise.
        constexpr auto perThread = benchmark::Counter::kAvgThreads;
        aState.counters["p50_us"] = benchmark::Counter(FMicros[FMicros.size() / 2], perThread);
        aState.counters["p99_us"] = benchmark::Counter(
            FMicros[std::min(FMicros.size() - 1, FMicros.size() * 99 / 100)], perThread);
    }

private:
    std::vector<double> FMicros;
};

// Runs aCall once per iteration, timing each call.
template <typename TCall>
static void Measure(benchmark::State& aState, qsizetype aBytesPerCall, TCall aCall)
{
    TLatencies latencies;
    for (auto _ : aState) {
        const auto start = std::chrono::steady_clock::now();
        aCall();
        latencies.Add(std::chrono::steady_clock::now() - start);
    }
    aState.SetItemsProcessed(aState.iterations());
    aState.SetBytesProcessed(aState.iterations() * aBytesPerCall);
    latencies.Report(aState);
}

static IEditorContentService& Route(bool aOverSocket)
{
    TBenchService& service = TBenchService::Inst();
    return aOverSocket ? static_cast<IEditorContentService&>(*service.Client)
                       : service.Server->Service();
}

// A reader asking for an editor's processed text (what the preview does on every load).
static void BM_ReadText(benchmark::State& aState, bool aOverSocket)
{
    const QString page = MakePage(aState.range(0));
    IEditorContentService& svc = Route(aOverSocket);
    svc.RegisterEditorContent(1, page, QStringLiteral("/site/index.html"), page);
    Measure(aState, aState.range(0), [&] {
        benchmark::DoNotOptimize(
            svc.GetEditorTextContentByFileName(QStringLiteral("/site/index.html"), true));
    });
}

// An editor publishing after a parse: raw and processed text in one call.
static void BM_PublishText(benchmark::State& aState, bool aOverSocket)
{
    const QString page = MakePage(aState.range(0));
    const QString processed = page + QStringLiteral(" ");
    IEditorContentService& svc = Route(aOverSocket);
    Measure(aState, 2 * aState.range(0), [&] {
        svc.RegisterEditorContent(2, page, QStringLiteral("/site/other.html"), processed);
    });
}

// The same in UTF-8, as an HTML editor publishes its page and the resource handler serves
// it: in this process neither side converts or copies the text.
static void BM_ReadUtf8(benchmark::State& aState, bool aOverSocket)
{
    const QByteArray page = MakePage(aState.range(0)).toUtf8();
    IEditorContentService& svc = Route(aOverSocket);
    svc.RegisterEditorContentUtf8(3, page, QStringLiteral("/site/bytes.html"), page);
    Measure(aState, aState.range(0), [&] {
        benchmark::DoNotOptimize(
            svc.GetEditorTextUtf8ByFileName(QStringLiteral("/site/bytes.html"), true));
    });
}

static void BM_PublishUtf8(benchmark::State& aState, bool aOverSocket)
{
    const QByteArray page = MakePage(aState.range(0)).toUtf8();
    const QByteArray processed = page + " ";
    IEditorContentService& svc = Route(aOverSocket);
    Measure(aState, 2 * aState.range(0), [&] {
        svc.RegisterEditorContentUtf8(4, page, QStringLiteral("/site/bytes-other.html"), processed);
    });
}

// Readers on connections of their own at once, as previews and file managers are: with
// several threads, items_per_second is the service's throughput.
static void BM_ConcurrentReads(benchmark::State& aState)
{
    const qint64 id = 100 + aState.range(0);
    const QString path = QStringLiteral("/site/concurrent-%1.html").arg(aState.range(0));
    TBenchService& service = TBenchService::Inst(); // the server is up before any client
    // Every thread starts measuring after this, at the loop.
    if (aState.thread_index() == 0)
        service.Server->Service().RegisterEditorContent(id, MakePage(aState.range(0)), path,
                                                        QString());
    TVaHostApiCli client;
    Measure(aState, aState.range(0),
            [&] { benchmark::DoNotOptimize(client.GetEditorTextContentByFileName(path, false)); });
}

// The JSON share of one read: the server encoding a reply, the client decoding it.
static void BM_ReplyCodec(benchmark::State& aState)
{
    const QString page = MakePage(aState.range(0));
    Measure(aState, aState.range(0),
            [&] { benchmark::DoNotOptimize(DecodeVaReply(EncodeVaResult({page}))); });
}

constexpr int64_t SmallPage = 100 * 1024;
constexpr int64_t LargePage = 2 * 1024 * 1024;

BENCHMARK_CAPTURE(BM_ReadText, InProcess, false)->Arg(SmallPage)->Arg(LargePage);
BENCHMARK_CAPTURE(BM_ReadText, OverSocket, true)->Arg(SmallPage)->Arg(LargePage)->UseRealTime();
BENCHMARK_CAPTURE(BM_PublishText, InProcess, false)->Arg(SmallPage)->Arg(LargePage);
BENCHMARK_CAPTURE(BM_PublishText, OverSocket, true)->Arg(SmallPage)->Arg(LargePage)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadUtf8, InProcess, false)->Arg(SmallPage)->Arg(LargePage);
BENCHMARK_CAPTURE(BM_ReadUtf8, OverSocket, true)->Arg(SmallPage)->Arg(LargePage)->UseRealTime();
BENCHMARK_CAPTURE(BM_PublishUtf8, InProcess, false)->Arg(SmallPage)->Arg(LargePage);
BENCHMARK_CAPTURE(BM_PublishUtf8, OverSocket, true)->Arg(SmallPage)->Arg(LargePage)->UseRealTime();
BENCHMARK(BM_ConcurrentReads)->Arg(1024)->Arg(SmallPage)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_ReplyCodec)->Arg(SmallPage)->Arg(LargePage);

BENCHMARK_MAIN();

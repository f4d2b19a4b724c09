// A remote file of 100 MiB from a local server, streamed without a length: the download
// must refuse it at 32 MiB while it streams. The figures are the time to the refusal and
// the growth of the process's peak resident memory (VmHWM), which must stay below the cap
// plus 16 MiB; a 1 MiB sheet beside it is the ordinary case.
#include "preview/RemoteFileDownload.h"
#include "preview/ScriptedHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

long PeakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void BM_Download(benchmark::State& aState)
{
    TScriptedHttpServer server;
    server.On(
        "/file.css",
        {"HTTP/1.1 200 OK\r\nContent-Type: text/css", {}, false, aState.range(0) * 1024 * 1024});
    const long before = PeakResidentKb();
    bool ok = false;
    for (auto _ : aState) {
        TRemoteFileDownload download;
        std::optional<TRemoteDownloadResult> result;
        QElapsedTimer timer;
        timer.start();
        download.Start(server.Url(QStringLiteral("/file.css")),
                       [&](const TRemoteDownloadResult& aResult) { result = aResult; });
        while (!result)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        aState.SetIterationTime(timer.nsecsElapsed() / 1e9);
        ok = result->Ok;
    }
    aState.counters["peak_rss_growth_mib"] = double(PeakResidentKb() - before) / 1024.0;
    aState.SetLabel(ok ? "downloaded" : "refused");
}

} // namespace

BENCHMARK(BM_Download)
    ->Arg(1)
    ->Arg(100)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

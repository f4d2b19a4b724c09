// A page that floods its console: 100,000 messages reach the preview's console pane, posted
// as the preview posts them (TEventBrowerConsoleMsg), 500 per turn of the event loop as a
// browser delivers them in bursts. Beside it, in the same run, the same messages to a
// handler that only counts them. The time runs until every message was received and the
// list shows the newest lines. A 10 ms heartbeat timer measures the longest the UI thread
// was kept from its loop; the resident memory is read after 20,000 and after 100,000
// messages (the pane holds 10,000 lines, so it must not grow past that).
#include "foundation/VaAppEvents.h"
#include "foundation/VaEventBus.h"
#include "preview/BrowserLogFrame.h"
#include "preview/panes/FakeWebPreview.h"
#include "toolkit/ZoLogList.h"
#include "../support/WidgetBenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int Messages = 100'000;
constexpr int PerTurn = 500;

long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

struct TRun
{
    double Ms = 0;
    double LongestGapMs = 0;
    long RssAt20k = 0;
    long RssAtEnd = 0;
};

// Posts the flood a turn at a time; aDone says when the receiver has everything.
TRun Flood(TFakeWebPreview& aSender, const std::function<bool()>& aDone)
{
    TRun run;
    QElapsedTimer beat;
    beat.start();
    qint64 lastBeat = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = beat.elapsed();
        run.LongestGapMs = std::max(run.LongestGapMs, double(now - lastBeat));
        lastBeat = now;
    });
    heartbeat.start();
    lastBeat = beat.elapsed();

    const QString url = QStringLiteral("https://x.test/app.js");
    int sent = 0;
    QElapsedTimer timer;
    timer.start();
    while (sent < Messages || !aDone()) {
        for (int i = 0; i < PerTurn && sent < Messages; ++i, ++sent)
            TVaEventBus::Default().Post(TEventBrowerConsoleMsg(
                &aSender, QStringLiteral("tick %1 of the flood").arg(sent), url, sent,
                sent % 10 == 0 ? TVaConsoleLevel::Warning : TVaConsoleLevel::Info));
        if (sent == 20'000)
            run.RssAt20k = ResidentKb();
        QCoreApplication::processEvents();
    }
    run.Ms = timer.nsecsElapsed() / 1e6;
    run.RssAtEnd = ResidentKb();
    return run;
}

TRun GLastPane;
TRun GLastCount;

// range(0): 1 while the console shows, 0 while it is hidden (as it starts).
void BM_ConsolePane(benchmark::State& aState)
{
    for (auto _ : aState) {
        TFakeWebPreview sender;
        TfraBrowserLog pane(&sender, nullptr);
        pane.resize(800, 300);
        if (aState.range(0))
            pane.show();
        const TRun run = Flood(sender, [&] {
            TVirtualLogTree& tree = pane.TreeLogs();
            return pane.DroppedCount() + qint64(tree.LineCount()) == Messages &&
                   tree.RootNodeCount() == std::uint32_t(tree.LineCount());
        });
        GLastPane = run;
        aState.SetIterationTime(run.Ms / 1000.0);
        aState.counters["longest_gap_ms"] = run.LongestGapMs;
        aState.counters["rss_growth_kb_20k_to_100k"] = double(run.RssAtEnd - run.RssAt20k);
    }
}

void BM_CountingHandler(benchmark::State& aState)
{
    for (auto _ : aState) {
        TFakeWebPreview sender;
        QObject counter;
        int received = 0;
        TVaEventBus::Default().Subscribe<TEventBrowerConsoleMsg>(
            &counter, [&](const TEventBrowerConsoleMsg& aEvent) {
                if (aEvent.Preview() == &sender)
                    ++received;
            });
        const TRun run = Flood(sender, [&] { return received == Messages; });
        TVaEventBus::Default().Unregister(&counter);
        GLastCount = run;
        aState.SetIterationTime(run.Ms / 1000.0);
        aState.counters["longest_gap_ms"] = run.LongestGapMs;
    }
}

} // namespace

BENCHMARK(BM_CountingHandler)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsolePane)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}

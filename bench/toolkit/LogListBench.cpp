// The log list under a flood of console-shaped lines, beside QPlainTextEdit::appendPlainText
// in the same run, with MaximumLines 0 (the ring's 1,000,000 lines) and 10,000 (the peer:
// setMaximumBlockCount).
//
//   Flood      100,000 lines a second for 10 s, logged from a 1 ms timer on the UI thread,
//              while a 5 ms probe timer records how late it fires: p50 / p99 / max lateness
//   MaxRate    lines appended as fast as the UI thread can, 1,000 a turn for 3 s, with the
//              widget shown and painting: the line rate each sustains
// Run under QT_QPA_PLATFORM=offscreen.

#include "toolkit/ZoLogList.h"
#include "../support/WidgetBenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace {

// Built once, on the first call, so the timed loops pay for no formatting. The entry for i = 100
// reads request 3700, 3 ms, main.js:200.
const QStringList& ConsoleLines()
{
    static const QStringList lines = [] {
        QStringList made;
        for (int i = 0; i < 1000; ++i)
            made << QStringLiteral("console.log: request %1 finished in %2 ms (status 200) "
                                   "http://localhost:8080/app/main.js:%3")
                        .arg(i * 37)
                        .arg(i % 97)
                        .arg(100 + i % 900);
        return made;
    }();
    return lines;
}

double Percentile(std::vector<double> aValues, double aP)
{
    std::sort(aValues.begin(), aValues.end());
    return aValues.empty()
               ? 0
               : aValues[std::min(aValues.size() - 1, std::size_t(aP * double(aValues.size())))];
}

// A widget that takes lines: the log list or the peer.
struct TSink
{
    std::unique_ptr<QWidget> Widget;
    // Holds a bare pointer to the object Widget owns, so call it only while Widget lives. Moving a
    // TSink keeps it valid, because the widget itself stays where it is on the heap.
    std::function<void(const QString&)> Append;
};

TSink MakeSink(bool aPeer, int aMaximumLines)
{
    TSink sink;
    if (aPeer) {
        auto edit = std::make_unique<QPlainTextEdit>();
        edit->setReadOnly(true);
        // Zero means no limit to QPlainTextEdit, so with Arg(0) the peer keeps every line.
        edit->setMaximumBlockCount(aMaximumLines);
        QPlainTextEdit* raw = edit.get();
        sink.Append = [raw](const QString& aLine) { raw->appendPlainText(aLine); };
        sink.Widget = std::move(edit);
    } else {
        auto log = std::make_unique<TVirtualLogTree>();
        log->SetMaximumLines(aMaximumLines);
        TVirtualLogTree* raw = log.get();
        sink.Append = [raw](const QString& aLine) { raw->Log(aLine, llInfo); };
        sink.Widget = std::move(log);
    }
    sink.Widget->resize(900, 700);
    sink.Widget->show();
    QApplication::processEvents();
    return sink;
}

void Flood(benchmark::State& aState, bool aPeer)
{
    const int maximumLines = int(aState.range(0));
    constexpr double LinesPerSecond = 100'000;
    constexpr int Seconds = 10;
    const QStringList& lines = ConsoleLines();
    // Samples and produced gather across iterations while the clock starts anew in each, so the
    // counters rely on the single iteration Register sets.
    std::vector<double> lateness;
    qint64 produced = 0;
    for (auto _ : aState) {
        // Declared before the timers, so it is destroyed after them and no callback can reach a
        // widget already gone.
        TSink sink = MakeSink(aPeer, maximumLines);
        QElapsedTimer clock;
        clock.start();
        QTimer producer;
        producer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&producer, &QTimer::timeout, [&] {
            // The target comes from elapsed time, not from the number of ticks, so a late tick
            // makes up what was missed: 1 ms asks for 100 lines, a 20 ms stall for 2,000 in one
            // go.
            const qint64 due = qint64(double(clock.nsecsElapsed()) / 1e9 * LinesPerSecond);
            for (; produced < due; ++produced)
                sink.Append(lines[int(produced % lines.size())]);
        });
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        qint64 last = clock.nsecsElapsed();
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            // Gap since the previous firing less the 5 ms interval: 12 ms is recorded as 7, and an
            // early firing counts as 0.
            lateness.push_back(std::max(0.0, double(now - last) / 1e6 - 5.0));
            last = now;
        });
        producer.start(1);
        probe.start(5);
        while (clock.elapsed() < Seconds * 1000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        aState.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    aState.counters["lines"] = double(produced);
    aState.counters["lines_per_s"] = double(produced) / Seconds;
    aState.counters["late_p50_ms"] = Percentile(lateness, 0.5);
    aState.counters["late_p99_ms"] = Percentile(lateness, 0.99);
    aState.counters["late_max_ms"] = Percentile(lateness, 1.0);
}

void MaxRate(benchmark::State& aState, bool aPeer)
{
    const int maximumLines = int(aState.range(0));
    const QStringList& lines = ConsoleLines();
    qint64 produced = 0;
    double seconds = 0;
    for (auto _ : aState) {
        TSink sink = MakeSink(aPeer, maximumLines);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 3000) {
            for (int i = 0; i < 1000; ++i, ++produced)
                sink.Append(lines[int(produced % lines.size())]);
            QApplication::processEvents();
        }
        // The loop checks its clock once per 1,000 lines, so the last turn can overrun 3 s.
        // Dividing by measured time allows for that: 3,000,000 lines in 3.2 s give 937,500.
        seconds = double(clock.nsecsElapsed()) / 1e9;
        aState.SetIterationTime(seconds);
    }
    aState.counters["lines_per_s"] = double(produced) / seconds;
}

void Register()
{
    // The trailing bool becomes aPeer, and each Arg is the line limit of a separate run. Manual
    // time reports what SetIterationTime was given, which leaves out MakeSink.
    benchmark::RegisterBenchmark("Flood/LogList", Flood, false)
        ->Arg(0)
        ->Arg(10'000)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("MaxRate/LogList", MaxRate, false)
        ->Arg(0)
        ->Arg(10'000)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("MaxRate/QPlainTextEdit", MaxRate, true)
        ->Arg(0)
        ->Arg(10'000)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
}

} // namespace

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv, Register);
}

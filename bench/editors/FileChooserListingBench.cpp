// The file chooser on 10,000 generated files in 280 folders (with a symlink loop): its
// listing beside GNU find with the same masks, case ignored, run on the same tree; the
// longest the UI thread's event loop waits while the chooser lists the folder in the
// background and installs the list; and each keystroke in its search box until the list
// is filtered, as a p99 over typing and deleting a name.
#include "toolkit/FileChooserForm.h"
#include "toolkit/FileChooserListing.h"
#include "../support/WidgetBenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

QString Tree()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        const QStringList extensions = {"png", "JPG", "gif", "txt", "webp", "html", "svg", "css"};
        int file = 0;
        for (int folder = 0; folder < 280; ++folder) {
            const QString path =
                dir.filePath(QStringLiteral("d%1/s%2").arg(folder % 20).arg(folder));
            QDir().mkpath(path);
            for (; file < (folder + 1) * 10000 / 280; ++file) {
                QFile out(path + QStringLiteral("/f%1.%2").arg(file).arg(
                                     extensions[file % extensions.size()]));
                if (!out.open(QIODevice::WriteOnly))
                    std::abort();
            }
        }
        QFile::link(dir.path(), dir.filePath(QStringLiteral("d0/loop")));
        return true;
    }();
    Q_UNUSED(made);
    return dir.path();
}

void BM_ChooserListing(benchmark::State& aState)
{
    const QString root = Tree();
    std::size_t count = 0;
    for (auto _ : aState)
        count = FileChooserListing::ListFiles(root, FileChooserListing::ImageMasks()).Files.size();
    aState.counters["files"] = double(count);
}

void BM_GnuFind(benchmark::State& aState)
{
    const QString root = Tree();
    QStringList args = {root, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("(")};
    const QStringList masks = FileChooserListing::ImageMasks();
    for (int i = 0; i < masks.size(); ++i) {
        if (i > 0)
            args << QStringLiteral("-o");
        args << QStringLiteral("-iname") << masks[i];
    }
    args << QStringLiteral(")");
    qsizetype lines = 0;
    for (auto _ : aState) {
        QProcess find;
        find.start(QStringLiteral("find"), args);
        find.waitForFinished(-1);
        lines = find.readAllStandardOutput().count('\n');
    }
    aState.counters["files"] = double(lines);
}

// Runs the event loop until what is queued now has run.
void RunQueued()
{
    bool reached = false;
    QMetaObject::invokeMethod(
        qApp, [&reached] { reached = true; }, Qt::QueuedConnection);
    while (!reached)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

double Percentile(std::vector<qint64> aSamples, int aPercent)
{
    if (aSamples.empty())
        return 0;
    std::sort(aSamples.begin(), aSamples.end());
    return double(aSamples[aSamples.size() * aPercent / 100]) / 1e6;
}

// The UI thread's own CPU time, which a busy machine's other work does not inflate.
qint64 ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// From the request to the list shown: the longest stretch in which the event loop took no
// turn (a zero-interval timer fires on every turn), the request's own call included, on
// the wall clock and in the UI thread's CPU time (the wall clock also counts the time the
// thread waited for a core on a loaded machine).
void BM_ChooserLoadEventLoopGap(benchmark::State& aState)
{
    const QString root = Tree();
    QLineEdit edit;
    edit.show();
    TfrmFileChooser chooser;
    chooser.DropDown(&edit, true, QString());
    std::vector<qint64> gaps;
    qint64 longestCpu = 0;
    std::size_t rows = 0;
    for (auto _ : aState) {
        bool loaded = false;
        const QMetaObject::Connection done =
            QObject::connect(&chooser, &TfrmFileChooser::Loaded, [&loaded] { loaded = true; });
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 lastCpu = ThreadCpuNs();
        qint64 longest = 0;
        const auto tick = [&] {
            const qint64 now = clock.nsecsElapsed();
            const qint64 cpu = ThreadCpuNs();
            longest = std::max(longest, now - last);
            longestCpu = std::max(longestCpu, cpu - lastCpu);
            last = now;
            lastCpu = cpu;
        };
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, tick);
        turn.start();
        clock.start();
        chooser.LoadFilesFromFolder(root, QStringLiteral("/"), FileChooserListing::ImageMasks());
        while (!loaded)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        RunQueued(); // the turn after the install, so its length counts
        tick();
        turn.stop();
        QObject::disconnect(done);
        gaps.push_back(longest);
        rows = chooser.ShownPaths().size();
    }
    aState.counters["rows"] = double(rows);
    aState.counters["max_gap_ms"] = double(*std::max_element(gaps.begin(), gaps.end())) / 1e6;
    aState.counters["p50_gap_ms"] = Percentile(gaps, 50);
    aState.counters["max_gap_cpu_ms"] = double(longestCpu) / 1e6;
}

// Typing a name into the search box and deleting it again, over all 10,000 files: each
// keystroke from the key press until the filter has run and what it queued is done.
void BM_ChooserFilterKeystroke(benchmark::State& aState)
{
    const QString root = Tree();
    QLineEdit edit;
    edit.show();
    TfrmFileChooser chooser;
    bool loaded = false;
    QObject::connect(&chooser, &TfrmFileChooser::Loaded, [&loaded] { loaded = true; });
    chooser.DropDown(&edit, true, QString());
    chooser.LoadFilesFromFolder(root, QStringLiteral("/"), {QStringLiteral("*")});
    while (!loaded)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    RunQueued();
    const QString typed = QStringLiteral("s27/f976.png");
    const auto press = [&chooser](int aKey, const QString& aText) {
        QKeyEvent key(QEvent::KeyPress, aKey, Qt::NoModifier, aText);
        QCoreApplication::sendEvent(chooser.SearchBox(), &key);
        RunQueued();
    };
    std::vector<qint64> samples;
    qsizetype narrowest = 0;
    for (auto _ : aState) {
        for (const QChar c : typed) {
            QElapsedTimer clock;
            clock.start();
            press(c.toUpper().unicode(), QString(c));
            samples.push_back(clock.nsecsElapsed());
        }
        narrowest = chooser.ShownPaths().size();
        for (qsizetype i = 0; i < typed.size(); ++i) {
            QElapsedTimer clock;
            clock.start();
            press(Qt::Key_Backspace, QString());
            samples.push_back(clock.nsecsElapsed());
        }
    }
    aState.counters["rows"] = double(chooser.ShownPaths().size());
    aState.counters["rows_matching"] = double(narrowest);
    aState.counters["keystrokes"] = double(samples.size());
    aState.counters["p99_ms"] = Percentile(samples, 99);
    aState.counters["max_ms"] = double(*std::max_element(samples.begin(), samples.end())) / 1e6;
}

} // namespace

BENCHMARK(BM_ChooserListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GnuFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooserLoadEventLoopGap)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooserFilterKeystroke)->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}

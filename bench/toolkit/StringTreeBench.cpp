// The string tree beside QStandardItemModel + QTreeView with the same texts, in the same
// run, on the installed packages' file lists: 1,000,000 nodes as a tree under numbered
// roots and as a flat list of whole paths (StringTreeBenchInputs.h).
//
//   Build          building the nodes, the view attached; heap bytes per node (glibc's
//                  mallinfo2 before and after, texts shared with the input, as both keep them).
//                  The first build of a process writes fresh memory, later ones reuse what
//                  the last one freed, and on a virtual machine a page fault can cost more
//                  than the work on the page: the counters give the first build's wall
//                  time (first_ms), the UI thread's CPU time per build (cpu_ms) and the
//                  page faults per build (faults). run each side in a process of its own
//                  (--benchmark_filter) to compare first builds; the ratio of cpu_ms is
//                  the steadier one on a loaded machine, and callgrind's instruction count
//                  the steadiest (--toggle-collect='*TOurs::Build*' or '*TPeer::Build*').
//   FirstFrame     showing the view with the flat list until its first paint ends
//   ScrollPage     paging down and repainting, 200 pages: p50 / p95 / max
//   Filter         typing c, co, con, conf, confi into the filter box, each keystroke timed
//                  through its pass, relayout and repaint; our tree input fully expanded. The
//                  peer is QSortFilterProxyModel (recursive, case-insensitive) made to settle
//                  every node after each keystroke, since it filters lazily; its view stays
//                  collapsed.
// Counters are in milliseconds unless named otherwise; cpu_ counters are the UI thread's own
// CPU time (see ThreadCpuMs). BENCH_ONE_THREAD=1 keeps the filter on the UI thread even
// though the benchmark's text callback allows more. Run under QT_QPA_PLATFORM=offscreen.

#include "StringTreeBenchInputs.h"

#include "foundation/ProcQueue.h"
#include "toolkit/ZoStringTree.h"
#include "toolkit/ZoTreeFilter.h"
#include "../support/WidgetBenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {

constexpr int Million = 1'000'000;
const char* const Keystrokes[] = {"c", "co", "con", "conf", "confi"};

enum TInput
{
    inTree,
    inList
};

const std::vector<TBenchNode>& Input(TInput aKind, int aCount)
{
    static std::map<std::pair<int, int>, std::vector<TBenchNode>> cache;
    auto& nodes = cache[{aKind, aCount}];
    if (nodes.empty())
        nodes = aKind == inTree ? MakeBenchTree(aCount) : MakeBenchList(aCount);
    return nodes;
}

double Ms(const QElapsedTimer& aTimer)
{
    return double(aTimer.nsecsElapsed()) / 1e6;
}

// The UI thread's own CPU time: on a machine busy with other work the wall clock also counts
// the time this thread waited for a core. With BENCH_ONE_THREAD set nothing runs elsewhere,
// so this is what a keystroke costs on an idle machine.
double ThreadCpuMs()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

std::size_t HeapInUse()
{
    // Large arrays are mapped pages of their own, not part of the arena.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

double Percentile(std::vector<double> aValues, double aP)
{
    std::sort(aValues.begin(), aValues.end());
    return aValues.empty()
               ? 0
               : aValues[std::min(aValues.size() - 1, std::size_t(aP * double(aValues.size())))];
}

void ProcessUntil(const std::function<bool()>& aDone)
{
    while (!aDone())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Every view gets the same size and font.
void ShowView(QTreeView& aView)
{
    aView.resize(900, 700);
    aView.setUniformRowHeights(true);
    aView.show();
}

// Ends when the viewport's next paint is over.
class TPaintWatch final : public QObject
{
public:
    explicit TPaintWatch(QWidget* aViewport) { aViewport->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* aEvent) override
    {
        if (aEvent->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// ---- Ours and the peer ----------------------------------------------------------------------

struct TOurs
{
    explicit TOurs(const std::vector<TBenchNode>& aNodes) : Nodes(aNodes)
    {
        TzoStringTree* tree = Tree.get();
        Tree->Events().OnGetText = [tree, &aNodes](TZoNodeId aNode, int) {
            return aNodes[tree->GetNodeData(aNode) - 1].Name;
        };
        Tree->Events().OnGetTextIsThreadSafe = qEnvironmentVariableIsEmpty("BENCH_ONE_THREAD");
    }
    // Out of line, so that callgrind --toggle-collect can count it alone.
    [[gnu::noinline]] void Build()
    {
        std::vector<TZoNodeId> ids(Nodes.size());
        Tree->BeginUpdate();
        for (std::size_t i = 0; i < Nodes.size(); ++i) {
            const int parent = Nodes[i].Parent;
            ids[i] =
                Tree->AddChild(parent < 0 ? ZoRootNode : ids[std::size_t(parent)], quintptr(i + 1));
        }
        Tree->EndUpdate();
    }
    QTreeView& View() { return *Tree; }

    const std::vector<TBenchNode>& Nodes;
    std::unique_ptr<TzoStringTree> Tree = std::make_unique<TzoStringTree>();
};

struct TPeer
{
    explicit TPeer(const std::vector<TBenchNode>& aNodes) : Nodes(aNodes)
    {
        Tree->setModel(Model.get());
    }
    // Out of line, so that callgrind --toggle-collect can count it alone.
    [[gnu::noinline]] void Build()
    {
        // Its fastest way: items are made and joined detached, the top level added at once.
        std::vector<QStandardItem*> items(Nodes.size());
        QList<QStandardItem*> top;
        for (std::size_t i = 0; i < Nodes.size(); ++i) {
            items[i] = new QStandardItem(Nodes[i].Name);
            if (Nodes[i].Parent < 0)
                top.append(items[i]);
            else
                items[std::size_t(Nodes[i].Parent)]->appendRow(items[i]);
        }
        Model->invisibleRootItem()->appendRows(top);
    }
    QTreeView& View() { return *Tree; }

    const std::vector<TBenchNode>& Nodes;
    std::unique_ptr<QStandardItemModel> Model = std::make_unique<QStandardItemModel>();
    std::unique_ptr<QTreeView> Tree = std::make_unique<QTreeView>();
};

// ---- Benchmarks -----------------------------------------------------------------------------

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

template <typename TSide> void Build(benchmark::State& aState, TInput aKind)
{
    const auto& nodes = Input(aKind, Million);
    double heapPerNode = 0;
    double firstMs = -1;
    double cpuMs = 0;
    long faults = 0;
    for (auto _ : aState) {
        auto side = std::make_unique<TSide>(nodes);
        const std::size_t heapBefore = HeapInUse();
        const long faultsBefore = MinorFaults();
        const double cpuBefore = ThreadCpuMs();
        QElapsedTimer timer;
        timer.start();
        side->Build();
        const double ms = Ms(timer);
        cpuMs += ThreadCpuMs() - cpuBefore;
        faults += MinorFaults() - faultsBefore;
        aState.SetIterationTime(ms / 1000);
        if (firstMs < 0)
            firstMs = ms;
        heapPerNode = double(HeapInUse() - heapBefore) / double(nodes.size());
    }
    const double builds = double(aState.iterations());
    aState.counters["heap_B_per_node"] = heapPerNode;
    aState.counters["nodes"] = double(nodes.size());
    aState.counters["first_ms"] = firstMs;
    aState.counters["cpu_ms"] = cpuMs / builds;
    aState.counters["faults"] = double(faults) / builds;
}

template <typename TSide> void FirstFrameAndScroll(benchmark::State& aState, TInput aKind)
{
    const auto& nodes = Input(aKind, Million);
    std::vector<double> pages;
    std::vector<double> pagesCpu;
    double firstFrame = 0;
    for (auto _ : aState) {
        TSide side(nodes);
        side.Build();
        TPaintWatch watch(side.View().viewport());
        QElapsedTimer timer;
        timer.start();
        ShowView(side.View());
        ProcessUntil([&] { return watch.Paints > 0; });
        firstFrame = Ms(timer);
        aState.SetIterationTime(firstFrame / 1000);

        QScrollBar* bar = side.View().verticalScrollBar();
        for (int page = 0; page < 200; ++page) {
            QElapsedTimer one;
            one.start();
            const double cpuStart = ThreadCpuMs();
            bar->setValue(bar->value() + bar->pageStep());
            side.View().viewport()->repaint();
            pages.push_back(Ms(one));
            pagesCpu.push_back(ThreadCpuMs() - cpuStart);
        }
    }
    aState.counters["first_frame_ms"] = firstFrame;
    aState.counters["page_p50_ms"] = Percentile(pages, 0.5);
    aState.counters["page_p95_ms"] = Percentile(pages, 0.95);
    aState.counters["page_max_ms"] = Percentile(pages, 1.0);
    aState.counters["page_cpu_p95_ms"] = Percentile(pagesCpu, 0.95);
}

void ReportKeystrokes(benchmark::State& aState, const std::vector<std::vector<double>>& aRounds,
                      int aNodes, const std::vector<double>& aCpu = {})
{
    if (!aCpu.empty()) {
        aState.counters["cpu_p50_ms"] = Percentile(aCpu, 0.5);
        aState.counters["cpu_max_ms"] = Percentile(aCpu, 1.0);
    }
    std::vector<double> all;
    for (const auto& round : aRounds)
        all.insert(all.end(), round.begin(), round.end());
    for (std::size_t k = 0; k < std::size(Keystrokes); ++k) {
        std::vector<double> perKey;
        for (const auto& round : aRounds)
            perKey.push_back(round[k]);
        aState.counters[std::string("key_") + Keystrokes[k] + "_ms"] = Percentile(perKey, 0.5);
    }
    aState.counters["p50_ms"] = Percentile(all, 0.5);
    aState.counters["max_ms"] = Percentile(all, 1.0);
    aState.counters["ns_per_node_p50"] = Percentile(all, 0.5) * 1e6 / aNodes;
}

void FilterOurs(benchmark::State& aState, TInput aKind)
{
    const int count = int(aState.range(0));
    TOurs side(Input(aKind, count));
    side.Build();
    QLineEdit box;
    TVirtualTreeFilterImplementer filter(side.Tree.get(), &box, {0});
    ShowView(side.View());
    // Second argument 1: the tree left collapsed, as the peer's is.
    if (aKind == inTree && aState.range(1) == 0)
        side.View().expandAll();
    side.View().viewport()->repaint();
    std::vector<std::vector<double>> rounds;
    std::vector<double> cpu;
    for (auto _ : aState) {
        box.clear();
        ProcessUntil([] { return ProcQueue::PendingCount() == 0; });
        std::vector<double> round;
        double total = 0;
        for (const char* key : Keystrokes) {
            QElapsedTimer timer;
            timer.start();
            const double cpuStart = ThreadCpuMs();
            box.setText(QString::fromLatin1(key));
            ProcessUntil([] { return ProcQueue::PendingCount() == 0; });
            side.View().viewport()->repaint();
            round.push_back(Ms(timer));
            cpu.push_back(ThreadCpuMs() - cpuStart);
            total += round.back();
        }
        aState.SetIterationTime(total / 1000);
        rounds.push_back(round);
    }
    ReportKeystrokes(aState, rounds, count, cpu);
    aState.counters["rows_left"] = side.Tree->Model().rowCount();
}

// Visits every index below aParent, as a view would to show everything.
int Settle(const QAbstractItemModel& aModel, const QModelIndex& aParent)
{
    int visited = 0;
    const int rows = aModel.rowCount(aParent);
    for (int row = 0; row < rows; ++row)
        visited += 1 + Settle(aModel, aModel.index(row, 0, aParent));
    return visited;
}

void FilterPeer(benchmark::State& aState, TInput aKind)
{
    const int count = int(aState.range(0));
    TPeer side(Input(aKind, count));
    side.Build();
    QSortFilterProxyModel proxy;
    proxy.setRecursiveFilteringEnabled(true);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy.setSourceModel(side.Model.get());
    side.View().setModel(&proxy);
    // Left collapsed: expanded, every filter change moves a persistent index per open
    // folder and a keystroke takes minutes. The comparison only favours the peer.
    ShowView(side.View());
    side.View().viewport()->repaint();
    std::vector<std::vector<double>> rounds;
    for (auto _ : aState) {
        proxy.setFilterFixedString(QString());
        Settle(proxy, {});
        std::vector<double> round;
        double total = 0;
        for (const char* key : Keystrokes) {
            QElapsedTimer timer;
            timer.start();
            proxy.setFilterFixedString(QString::fromLatin1(key));
            Settle(proxy, {});
            QApplication::processEvents();
            side.View().viewport()->repaint();
            round.push_back(Ms(timer));
            total += round.back();
        }
        aState.SetIterationTime(total / 1000);
        rounds.push_back(round);
    }
    ReportKeystrokes(aState, rounds, count);
    aState.counters["rows_left"] = proxy.rowCount();
}

// The filter's own matcher against QString's, over every text of the list input: the
// figures above are only worth something while this counts no disagreement.
void MatcherAgreesWithQString(benchmark::State& aState)
{
    const auto& nodes = Input(inList, Million);
    int disagreements = 0;
    for (auto _ : aState)
        for (const char* key : Keystrokes) {
            const QString text = QString::fromLatin1(key);
            const TZoFilterMatcher matcher(text);
            for (const TBenchNode& node : nodes)
                disagreements +=
                    matcher.Matches(node.Name) != node.Name.contains(text, Qt::CaseInsensitive);
        }
    aState.counters["disagreements"] = disagreements;
}

void Register()
{
    benchmark::RegisterBenchmark("MatcherAgreesWithQString/list", MatcherAgreesWithQString)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    for (TInput kind : {inTree, inList}) {
        const std::string name = kind == inTree ? "tree" : "list";
        benchmark::RegisterBenchmark(("Build/Ours/" + name).c_str(), Build<TOurs>, kind)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Build/QStandardItemModel/" + name).c_str(), Build<TPeer>,
                                     kind)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("FirstFrameAndScroll/Ours/list", FirstFrameAndScroll<TOurs>,
                                 inList)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FirstFrameAndScroll/QStandardItemModel/list",
                                 FirstFrameAndScroll<TPeer>, inList)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    for (TInput kind : {inTree, inList}) {
        const std::string name = kind == inTree ? "tree" : "list";
        auto* ours = benchmark::RegisterBenchmark(("Filter/Ours/" + name).c_str(), FilterOurs, kind)
                         ->Args({10'000, 0})
                         ->Args({100'000, 0})
                         ->Args({Million, 0});
        if (kind == inTree)
            ours->Args({Million, 1});
        ours->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Filter/QSortFilterProxyModel/" + name).c_str(), FilterPeer,
                                     kind)
            ->Arg(Million)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv, Register);
}

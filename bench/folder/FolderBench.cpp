// The folder pane on large folders; run.sh times find and fdfind on the same folders.
//
//   List/<dir>         the like of `find DIR` with its output to /dev/null: the walk, every
//                      entry's full path written to /dev/null through stdio from one path
//                      buffer (as find keeps one), the tree freed; no sort, as find does
//                      none. run.sh times find and its start-up alone.
//   Walk/<dir>         the walk into the tree alone, the tree freed, nothing printed
//   Load/<dir>/<sort>  the worker's part: the walk and the recursive sort (by name, or by
//                      time with one stat per file), no pane; the tree is freed untimed (the
//                      UI thread frees it, long after it shows) and nothing is printed
//   Pane/<dir>         the real pane, shown offscreen: LoadFolderTree until the first rows
//                      are painted (FirstRowsMs) and until the whole sorted tree shows
//                      (FullTreeMs)
//   Memory/<dir>       heap bytes per entry (glibc's mallinfo2 before and after, mmapped
//                      blocks included, all on one thread): the loaded tree alone
//                      (ObjBytesPerEntry), and with every node of the view made (BytesPerEntry)
//   Filter/<text>      one filter pass over the generated tree from no filter to a text that
//                      38 %, 1 % or none of the names hold
//   Follow             selecting the node of a file deep in the generated tree by its path, as
//                      following the active editor does
//   Churn              1,000 files created, 1,000 renamed (half across folders), 1,000 deleted
//                      and 20 folders made in a watched folder, no event loop turning; then the
//                      time until the tree equals a fresh load (ChurnSettleMs), without a reload
//
// Folders: $VANTLE_FOLDER_TREE (make-tree.py's, default /tmp/vantle-folder-tree) and
// $VANTLE_FOLDER_SYSTEM (default /usr/share). Counters in milliseconds unless named.

#include "app/FolderTreeBinding.h"
#include "app/FolderTreeWatch.h"
#include "app/FolderViewFrame.h"
#include "toolkit/ZoStringTree.h"
#include "../support/WidgetBenchMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <functional>
#include <random>
#include <string>

namespace {

QString TreeDir()
{
    const QString dir = qEnvironmentVariable("VANTLE_FOLDER_TREE");
    return dir.isEmpty() ? QStringLiteral("/tmp/vantle-folder-tree") : dir;
}

QString SystemDir()
{
    const QString dir = qEnvironmentVariable("VANTLE_FOLDER_SYSTEM");
    return dir.isEmpty() ? QStringLiteral("/usr/share") : dir;
}

QString DirOf(int aWhich)
{
    return aWhich == 0 ? TreeDir() : SystemDir();
}

double Ms(const QElapsedTimer& aTimer)
{
    return double(aTimer.nsecsElapsed()) / 1e6;
}

// Turns the event loop until aDone, sleeping between events so that the pool's threads
// have the processor (a busy loop here would slow the very load it waits for).
bool Pump(const std::function<bool()>& aDone, int aTimeoutMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(1);
    while (!aDone()) {
        if (clock.elapsed() > aTimeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QString Shape(const TFileSysObj& aObj)
{
    QString out;
    if (const TFileSysObjList* children = aObj.ChildList())
        for (const auto& child : *children) {
            out += child->GetName();
            if (child->IsFolder())
                out += QStringLiteral("/[") + Shape(*child) + u']';
            out += u' ';
        }
    return out;
}

// A shown pane without a workspace: the bench drives it directly.
struct TPaneHost
{
    QWidget Window;
    TfraFolderView* Pane;

    TPaneHost()
    {
        Window.resize(400, 900);
        Pane = new TfraFolderView(&Window, nullptr, TFolderViewServices{});
        Pane->resize(400, 900);
        Window.show();
        QApplication::processEvents();
    }

    bool Load(const QString& aDir)
    {
        Pane->LoadFolderTree(aDir);
        return Pump([&] { return Pane->Root() && !Pane->IsLoading(); });
    }
};

// Paints of the tree's viewport while it holds rows.
class TPaintCounter : public QObject
{
public:
    explicit TPaintCounter(TzoStringTree& aTree) : FTree(aTree) {}
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* aEvent) override
    {
        if (aEvent->type() == QEvent::Paint && FTree.RootNodeCount() > 0)
            ++Paints;
        return false;
    }

private:
    TzoStringTree& FTree;
};

void BM_Load(benchmark::State& aState)
{
    const QString dir = DirOf(int(aState.range(0)));
    const auto sort = TFileSortKind(aState.range(1));
    qint64 entries = 0;
    for (auto _ : aState) {
        auto root = std::make_unique<TFileSysObj>();
        TFolderLoadOptions options;
        options.ReadStat = sort == fskSortByModTime;
        entries = TFolderMgr::LoadFolderAsTree(dir, *root, options).Entries;
        root->Children().SortList(sort, true);
        benchmark::DoNotOptimize(root->GetChildrenCount());
        // Freeing the tree is the UI thread's, long after it shows; find frees nothing.
        aState.PauseTiming();
        root.reset();
        aState.ResumeTiming();
    }
    aState.counters["entries"] = double(entries);
}

// Writes the full path of every node below aObj, as find prints them: one path buffer that
// grows and shrinks by a name on the way down and up (aPath holds aObj's path and its "/").
void WritePaths(const TFileSysObj& aObj, std::string& aPath, FILE* aOut)
{
    const TFileSysObjList* children = aObj.ChildList();
    if (!children)
        return;
    const std::size_t length = aPath.size();
    for (const auto& child : *children) {
        aPath.append(child->RawName().constData(), std::size_t(child->RawName().size()));
        aPath += '\n';
        std::fwrite(aPath.data(), 1, aPath.size(), aOut);
        if (child->IsFolder()) {
            aPath.back() = '/';
            WritePaths(*child, aPath, aOut);
        }
        aPath.resize(length);
    }
}

void BM_List(benchmark::State& aState)
{
    const QString dir = DirOf(int(aState.range(0)));
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen("/dev/null", "w"), &std::fclose);
    qint64 entries = 0;
    std::string path;
    for (auto _ : aState) {
        auto root = std::make_unique<TFileSysObj>();
        entries = TFolderMgr::LoadFolderAsTree(dir, *root).Entries;
        path.assign(root->RawName().constData(), std::size_t(root->RawName().size()));
        WritePaths(*root, path, out.get());
        std::fflush(out.get());
        root.reset();
    }
    aState.counters["entries"] = double(entries);
}

// The walk into the tree alone (LoadFolderAsTree, as the pane's loader runs it), the tree
// freed, nothing printed.
void BM_Walk(benchmark::State& aState)
{
    const QString dir = DirOf(int(aState.range(0)));
    qint64 entries = 0;
    for (auto _ : aState) {
        auto root = std::make_unique<TFileSysObj>();
        entries = TFolderMgr::LoadFolderAsTree(dir, *root).Entries;
        benchmark::DoNotOptimize(root->GetChildrenCount());
        root.reset();
    }
    aState.counters["entries"] = double(entries);
}

void BM_Pane(benchmark::State& aState)
{
    const QString dir = DirOf(int(aState.range(0)));
    double firstRows = 0, fullTree = 0;
    for (auto _ : aState) {
        TPaneHost host;
        TPaintCounter paints(*host.Pane->Tree());
        host.Pane->Tree()->viewport()->installEventFilter(&paints);
        QElapsedTimer clock;
        clock.start();
        host.Pane->LoadFolderTree(dir);
        // The first rows: a paint of the viewport with rows in the tree.
        Pump([&] { return paints.Paints > 0 && host.Pane->Tree()->RootNodeCount() > 0; });
        firstRows = Ms(clock);
        Pump([&] { return host.Pane->Root() && !host.Pane->IsLoading(); });
        fullTree = Ms(clock);
        qint64 entries = 0;
        host.Pane->Root()->VisitChildren([&](TFileSysObj&) { ++entries; }, true);
        aState.counters["entries"] = double(entries);
    }
    aState.counters["FirstRowsMs"] = firstRows;
    aState.counters["FullTreeMs"] = fullTree;
}

// Bytes in use on glibc's main arena, large blocks (mmapped) included.
std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Heap bytes per entry of the loaded tree and of its nodes, all made on this thread so that
// glibc's main-arena count sees every allocation.
void BM_Memory(benchmark::State& aState)
{
    const QString dir = DirOf(int(aState.range(0)));
    double bytesPerEntry = 0, treeBytes = 0;
    for (auto _ : aState) {
        const std::size_t before = HeapInUse();
        {
            auto root = std::make_unique<TFileSysObj>();
            const qint64 entries = TFolderMgr::LoadFolderAsTree(dir, *root).Entries;
            root->Children().SortByFileName(true);
            const std::size_t loaded = HeapInUse();
            TzoStringTree tree;
            TFolderTreeBinding binding(tree);
            binding.Install(std::move(root), fskSortByFileName);
            tree.EnsureAllNodesAreInitialized();
            const std::size_t shown = HeapInUse();
            treeBytes = double(loaded - before) / double(entries);
            bytesPerEntry = double(shown - before) / double(entries);
            aState.counters["entries"] = double(entries);
        }
    }
    aState.counters["ObjBytesPerEntry"] = treeBytes;
    aState.counters["BytesPerEntry"] = bytesPerEntry;
}

TPaneHost& LoadedTreeHost()
{
    static TPaneHost* host = [] {
        auto* made = new TPaneHost;
        made->Load(TreeDir());
        made->Pane->Tree()->EnsureAllNodesAreInitialized();
        return made;
    }();
    return *host;
}

const char* const FilterTexts[] = {"alpha", "gamma", "zqxj"};

void BM_Filter(benchmark::State& aState)
{
    TPaneHost& host = LoadedTreeHost();
    const QString text = QString::fromLatin1(FilterTexts[aState.range(0)]);
    int visible = 0;
    for (auto _ : aState) {
        aState.PauseTiming();
        host.Pane->FilterNow(QString());
        QApplication::processEvents();
        aState.ResumeTiming();
        host.Pane->FilterNow(text);
        aState.PauseTiming();
        visible = 0;
        const TZoNodeStore& nodes = host.Pane->Tree()->Nodes();
        for (TZoNodeId n = nodes.Next(ZoRootNode); n != ZoNoNode; n = nodes.Next(n))
            if (!nodes.IsHidden(n) && nodes.ChildCount(n) == 0)
                ++visible;
        aState.ResumeTiming();
    }
    aState.counters["visibleFiles"] = double(visible);
    host.Pane->FilterNow(QString());
}

void BM_Follow(benchmark::State& aState)
{
    TPaneHost& host = LoadedTreeHost();
    std::vector<QString> files;
    host.Pane->Root()->VisitChildren(
        [&](TFileSysObj& aObj) {
            if (!aObj.IsFolder())
                files.push_back(aObj.GetFullPath());
        },
        true);
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, files.size() - 1);
    for (auto _ : aState) {
        const QString& file = files[pick(random)];
        if (!host.Pane->SelectNodeByPath(file))
            aState.SkipWithError("a file of the tree was not found");
    }
}

void BM_Churn(benchmark::State& aState)
{
    double settle = 0;
    for (auto _ : aState) {
        aState.PauseTiming();
        QTemporaryDir dir;
        const QByteArray root = QFile::encodeName(dir.path());
        for (int f = 0; f < 10; ++f)
            QDir().mkpath(dir.path() + QStringLiteral("/base %1").arg(f));
        TPaneHost host;
        host.Load(dir.path());
        Pump([&] { return host.Pane->Watch().PendingRescans() == 0; });
        const TFileSysObj* rootObj = host.Pane->Root();
        aState.ResumeTiming();

        auto path = [&](int aFolder, const char* aName, int aIndex) {
            return root + "/base " + QByteArray::number(aFolder) + "/" + aName + " é " +
                   QByteArray::number(aIndex) + ".html";
        };
        for (int i = 0; i < 1000; ++i) {
            std::FILE* file = std::fopen(path(i % 10, "new", i).constData(), "wb");
            std::fclose(file);
        }
        for (int i = 0; i < 1000; ++i)
            std::rename(path(i % 10, "new", i).constData(),
                        path(i % 2 ? (i + 1) % 10 : i % 10, "renamed", i).constData());
        for (int i = 0; i < 1000; i += 2)
            std::remove(path(i % 10, "renamed", i).constData());
        for (int i = 1; i < 1000; i += 2)
            std::remove(path((i + 1) % 10, "renamed", i).constData());
        for (int f = 0; f < 20; ++f)
            QDir().mkdir(dir.path() + QStringLiteral("/made %1").arg(f));
        for (int i = 0; i < 1000; ++i) {
            std::FILE* file = std::fopen(path(i % 10, "kept", i).constData(), "wb");
            std::fclose(file);
        }

        aState.PauseTiming();
        TFileSysObj fresh;
        TFolderMgr::LoadFolderAsTree(dir.path(), fresh);
        fresh.Children().SortByFileName(true);
        const QString expected = Shape(fresh);
        QElapsedTimer clock;
        clock.start();
        const bool settled = Pump([&] { return Shape(*host.Pane->Root()) == expected; }, 10000);
        settle = Ms(clock);
        if (!settled || host.Pane->Root() != rootObj)
            aState.SkipWithError("the tree did not settle in place");
        aState.ResumeTiming();
    }
    aState.counters["ChurnSettleMs"] = settle;
}

void Register()
{
    for (int which : {0, 1}) {
        const char* dirName = which == 0 ? "generated" : "system";
        benchmark::RegisterBenchmark((std::string("List/") + dirName).c_str(), BM_List)
            ->Arg(which)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
        benchmark::RegisterBenchmark((std::string("Walk/") + dirName).c_str(), BM_Walk)
            ->Arg(which)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
        for (const auto& [sort, sortName] :
             {std::pair{fskSortByFileName, "name"}, std::pair{fskSortByModTime, "time"}})
            benchmark::RegisterBenchmark((std::string("Load/") + dirName + "/" + sortName).c_str(),
                                         BM_Load)
                ->Args({which, sort})
                ->Unit(benchmark::kMillisecond)
                ->MinTime(2.0);
        benchmark::RegisterBenchmark((std::string("Memory/") + dirName).c_str(), BM_Memory)
            ->Arg(which)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark((std::string("Pane/") + dirName).c_str(), BM_Pane)
            ->Arg(which)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    for (int i = 0; i < 3; ++i)
        benchmark::RegisterBenchmark((std::string("Filter/") + FilterTexts[i]).c_str(), BM_Filter)
            ->Arg(i)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    benchmark::RegisterBenchmark("Follow", BM_Follow)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Churn", BM_Churn)->Unit(benchmark::kMillisecond)->Iterations(3);
}

} // namespace

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv, Register);
}

// The searchable menu's caption search: one keystroke's search with its highlight texts over
// the catalogue's 73 captions, and over the catalogue repeated to 730 and 7,300 captions.
//
//   commands_bench                      Google Benchmark cases
//   commands_bench --write-inputs=DIR   captions.json and queries.json for peers.mjs
//   commands_bench --keystrokes         median and p95 per keystroke, as JSON, timed the
//                                       way peers.mjs times the Node peers
//   commands_bench --hits               each query's rank of its intended command, as JSON
#include "CommandsBenchInputs.h"

#include "commands/AppMainMenuDataProviderImpl.h"
#include "commands/CmdSearch.h"
#include "commands/ZoCmd.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

const TdmAppMainMenuDataProviderImpl& Catalogue()
{
    static const auto catalogue =
        std::make_unique<TdmAppMainMenuDataProviderImpl>(TCatalogueServices());
    return *catalogue;
}

// The catalogue's commands aRepeat times over, in catalogue order.
std::unique_ptr<TZoCmdList> Repeated(int aRepeat)
{
    auto list = std::make_unique<TZoCmdList>(/*aOwnsObjects*/ false);
    for (int i = 0; i < aRepeat; ++i)
        for (TZoCmd* cmd : *Catalogue().GetCmdList())
            list->Add(cmd);
    return list;
}

void BM_Keystroke(benchmark::State& aState)
{
    const std::unique_ptr<TZoCmdList> list = Repeated(int(aState.range(0)));
    const QStringList keystrokes = KeystrokeTexts();
    qsizetype next = 0;
    quint64 generation = 0;
    for (auto _ : aState) {
        TCmdSearchResultPtr result =
            SearchCommands(*list, QString(), keystrokes.at(next), ++generation);
        benchmark::DoNotOptimize(result);
        next = (next + 1) % keystrokes.size();
    }
    aState.counters["captions"] = double(list->Count());
    aState.SetComplexityN(list->Count());
}
BENCHMARK(BM_Keystroke)->Arg(1)->Arg(10)->Arg(100)->Complexity(benchmark::oN);

double Percentile(std::vector<double> aValues, double aFraction)
{
    std::sort(aValues.begin(), aValues.end());
    return aValues[std::size_t(aFraction * double(aValues.size() - 1))];
}

// This thread's CPU time in microseconds: on a loaded machine the wall clock also counts the
// time the thread waited for a core.
double ThreadCpuUs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

// Each keystroke's search timed alone, its mean over aRounds runs; the median and p95 over
// the keystrokes, in microseconds of wall-clock time, and the median in CPU time.
QJsonObject TimeKeystrokes(const TZoCmdList& aList, int aRounds)
{
    const QStringList keystrokes = KeystrokeTexts();
    std::vector<double> times;
    std::vector<double> cpuTimes;
    quint64 generation = 0;
    for (const QString& text : keystrokes) // warm-up
        benchmark::DoNotOptimize(SearchCommands(aList, QString(), text, ++generation));
    for (const QString& text : keystrokes) {
        const double cpuStart = ThreadCpuUs();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < aRounds; ++i)
            benchmark::DoNotOptimize(SearchCommands(aList, QString(), text, ++generation));
        const std::chrono::duration<double, std::micro> spent =
            std::chrono::steady_clock::now() - start;
        times.push_back(spent.count() / aRounds);
        cpuTimes.push_back((ThreadCpuUs() - cpuStart) / aRounds);
    }
    return QJsonObject{{QStringLiteral("captions"), aList.Count()},
                       {QStringLiteral("keystrokes"), int(keystrokes.size())},
                       {QStringLiteral("medianUs"), Percentile(times, 0.5)},
                       {QStringLiteral("p95Us"), Percentile(times, 0.95)},
                       {QStringLiteral("cpuMedianUs"), Percentile(cpuTimes, 0.5)}};
}

int PrintJson(const QJsonDocument& aDocument)
{
    std::fputs(aDocument.toJson(QJsonDocument::Indented).constData(), stdout);
    return 0;
}

int Keystrokes()
{
    QJsonArray rows;
    for (int repeat : {1, 10, 100})
        rows.append(TimeKeystrokes(*Repeated(repeat), repeat == 100 ? 20 : 2000));
    return PrintJson(QJsonDocument(rows));
}

// The Part's rule lists matches in catalogue order: the rank is the position in the result.
int Hits()
{
    QJsonArray rows;
    for (const TCommandQuery& query : CommandQueries()) {
        TCmdSearchResultPtr result =
            SearchCommands(*Catalogue().GetCmdList(), QString(), query.Query, 1);
        int rank = 0;
        for (int i = 0; i < result->Items.Count(); ++i)
            if (result->Items.Items(i)->CmdName() == query.IntendedId) {
                rank = i + 1;
                break;
            }
        rows.append(QJsonObject{{QStringLiteral("query"), query.Query},
                                {QStringLiteral("rank"), rank},
                                {QStringLiteral("matches"), result->Items.Count()}});
    }
    return PrintJson(QJsonDocument(rows));
}

int WriteInputs(const QString& aFolder)
{
    QJsonArray captions;
    for (const TZoCmd* cmd : *Catalogue().GetCmdList())
        captions.append(QJsonObject{{QStringLiteral("id"), cmd->CmdName()},
                                    {QStringLiteral("caption"), cmd->Caption()}});
    QJsonArray queries;
    for (const TCommandQuery& query : CommandQueries())
        queries.append(QJsonObject{{QStringLiteral("query"), query.Query},
                                   {QStringLiteral("intended"), query.IntendedId}});
    QDir().mkpath(aFolder);
    for (const auto& [name, array] :
         {std::pair{"captions.json", captions}, {"queries.json", queries}}) {
        QFile file(QDir(aFolder).filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
        file.write(QJsonDocument(array).toJson());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--write-inputs=", 15) == 0)
            return WriteInputs(QString::fromLocal8Bit(argv[i] + 15));
        if (std::strcmp(argv[i], "--keystrokes") == 0)
            return Keystrokes();
        if (std::strcmp(argv[i], "--hits") == 0)
            return Hits();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

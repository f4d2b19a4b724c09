// Find and replace's search, beside ripgrep (run.sh times ripgrep and prints the ratios).
//
//   Find1/*, FindPool/*  the find window's search over the 200 files of a corpus: each
//                        file's snapshot (UTF-8 bytes already in memory) searched by the
//                        core, one worker (Find1) or one task per file on the shared pool
//                        with every result posted back to the UI thread (FindPool, eight
//                        workers). Nothing is formatted. The peer row in run.sh is ripgrep
//                        as a process over the same files (reading them from the page cache,
//                        printing every matching line): a different job, start-up included.
//   FileMatches/*        one large file (VANTLE_FIND_FILE, run.sh picks the corpus's largest)
//                        searched in memory, every match recorded (its line and span);
//                        beside `rg --count-matches PATTERN FILE`, which finds every match
//                        and counts them, the file in the page cache.
//   FileRowsBold/*       the same search with every result row built as the window draws it
//                        (line number, the first match's column, the row's markup with every
//                        match in bold); beside `rg -n --column PATTERN FILE` printing each
//                        matching line with its number and column to /dev/null. Not like
//                        work: ripgrep copies the line, ours also finds every match in it and
//                        escapes and marks it up. The window only builds the rows it shows.
// Counters give the matching lines (compare with `rg -c`) and the matches (compare with
// `rg --count-matches`). run.sh also times ripgrep's start-up on its own (an empty folder),
// which is in each of its figures.
//
// The corpus folder comes from VANTLE_FIND_CORPUS (laid out by corpus.sh): main/ holds the
// large pages and scripts, intl/ the translated pages.
#include "editors/FindEngine.h"
#include "editors/FindResults.h"
#include "foundation/ZoTask.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using TCorpus = std::vector<std::string>;

const TCorpus& LoadCorpus(const char* aSubFolder)
{
    static std::map<std::string, TCorpus> cache;
    TCorpus& files = cache[aSubFolder];
    if (!files.empty())
        return files;
    const char* root = std::getenv("VANTLE_FIND_CORPUS");
    if (!root) {
        std::fprintf(stderr, "VANTLE_FIND_CORPUS is not set (see bench/find/corpus.sh)\n");
        std::exit(2);
    }
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(root) / aSubFolder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

struct TQuery
{
    const char* Name;
    const char* Corpus;
    const char* Text;
    TZoFindOptions Options;
};

// The peers' command lines in run.sh follow this table: ripgrep is case-sensitive unless -i.
const TQuery kQueries[] = {
    {"function", "main", "function", {false, true, false}},
    {"zqxwv", "main", "zqxwv", {false, true, false}},
    {"-i deprecated", "main", "deprecated", {false, false, false}},
    {"-w self", "main", "self", {true, true, false}},
    {"[A-Z][a-z]+Error", "main", "[A-Z][a-z]+Error", {false, true, true}},
    {"e", "main", "e", {false, true, false}},
    {"-i пакет", "intl", "пакет", {false, false, false}},
};

struct TTotals
{
    int64_t Bytes = 0;
    int64_t Lines = 0;
    int64_t Matches = 0;
};

void Report(benchmark::State& aState, const TTotals& aTotals)
{
    aState.SetBytesProcessed(aState.iterations() * aTotals.Bytes);
    aState.counters["lines"] = static_cast<double>(aTotals.Lines);
    aState.counters["matches"] = static_cast<double>(aTotals.Matches);
}

void BM_FindOneWorker(benchmark::State& aState, const TQuery& aQuery)
{
    const TCorpus& corpus = LoadCorpus(aQuery.Corpus);
    const TZoFindPattern pattern(aQuery.Text, aQuery.Options);
    TTotals totals;
    for (auto _ : aState) {
        totals = {};
        for (const std::string& text : corpus) {
            const TZoFindResult result = FindInText(pattern, text);
            totals.Bytes += static_cast<int64_t>(text.size());
            totals.Lines += static_cast<int64_t>(result.Lines.size());
            totals.Matches += static_cast<int64_t>(result.Matches.size());
            benchmark::DoNotOptimize(result);
        }
    }
    Report(aState, totals);
}

// One task per file on the shared pool, each result posted to the UI thread, which waits
// for the last of them in its event loop.
void BM_FindWorkers(benchmark::State& aState, const TQuery& aQuery)
{
    const TCorpus& corpus = LoadCorpus(aQuery.Corpus);
    const auto pattern = std::make_shared<const TZoFindPattern>(aQuery.Text, aQuery.Options);
    TZoTaskPool::Inst().Configure(static_cast<int>(aState.range(0)), 30000, 5000);
    QObject receiver;
    TTotals totals;
    for (auto _ : aState) {
        totals = {};
        QEventLoop loop;
        std::size_t received = 0;
        for (const std::string& text : corpus) {
            const std::string* snapshot = &text;
            QPointer<QObject> target(&receiver);
            TZoTaskPool::Inst().Start(TZoTask::Create(
                QStringLiteral("find"), {},
                [pattern, snapshot, target, &totals, &received, &loop, &corpus](TZoTask& aTask) {
                    auto result = std::make_shared<TZoFindResult>(
                        FindInText(*pattern, *snapshot, aTask.Token().get()));
                    PostToReceiver(
                        target.data(), [result, snapshot, &totals, &received, &loop, &corpus] {
                            totals.Bytes += static_cast<int64_t>(snapshot->size());
                            totals.Lines += static_cast<int64_t>(result->Lines.size());
                            totals.Matches += static_cast<int64_t>(result->Matches.size());
                            if (++received == corpus.size())
                                loop.quit();
                        });
                }));
        }
        loop.exec();
    }
    Report(aState, totals);
}

// Until every file has said that the pattern is too complex for one of its lines.
void BM_TooComplex(benchmark::State& aState, const char* aQuery)
{
    const TCorpus& corpus = LoadCorpus("main");
    const TZoFindPattern pattern(aQuery, {false, true, true});
    int64_t limited = 0;
    for (auto _ : aState) {
        limited = 0;
        for (const std::string& text : corpus)
            limited += FindInText(pattern, text).Status == TZoFindStatus::LimitHit;
    }
    aState.counters["files_limited"] = static_cast<double>(limited);
}

const std::string& LoadFile()
{
    static const std::string text = [] {
        const char* path = std::getenv("VANTLE_FIND_FILE");
        if (!path) {
            std::fprintf(stderr, "VANTLE_FIND_FILE is not set (see bench/find/run.sh)\n");
            std::exit(2);
        }
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return text;
}

// One file in memory; with aRows, every matching line's row formatted as the window draws it.
void BM_FindFile(benchmark::State& aState, const TQuery& aQuery, bool aRows)
{
    const std::string& text = LoadFile();
    const TZoFindPattern pattern(aQuery.Text, aQuery.Options);
    TTotals totals;
    int64_t rowChars = 0;
    for (auto _ : aState) {
        const TZoFindResult result = FindInText(pattern, text);
        totals = {static_cast<int64_t>(text.size()), static_cast<int64_t>(result.Lines.size()),
                  static_cast<int64_t>(result.Matches.size())};
        if (aRows) {
            rowChars = 0;
            for (const TZoFindLine& line : result.Lines) {
                const std::string_view lineText = result.LineText(text, line);
                const TZoFindSpan* matches = &result.Matches[std::size_t(line.FirstMatch)];
                const int column = MatchPositions(lineText, matches[0]).CharPos + 1;
                const QString row = QString::number(line.LineNo + 1) + QLatin1Char(':') +
                                    QString::number(column) + QLatin1Char(':') +
                                    FindLineRowHtml(lineText, matches, line.MatchCount, {});
                rowChars += row.size();
                benchmark::DoNotOptimize(row.constData());
            }
        }
        benchmark::DoNotOptimize(result);
    }
    Report(aState, totals);
    if (aRows)
        aState.counters["row_chars"] = static_cast<double>(rowChars);
}

void RegisterAll()
{
    for (const TQuery& query : kQueries) {
        benchmark::RegisterBenchmark((std::string("Find1/") + query.Name).c_str(), BM_FindOneWorker,
                                     query)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
        benchmark::RegisterBenchmark((std::string("FindPool/") + query.Name).c_str(),
                                     BM_FindWorkers, query)
            ->Arg(8)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0)
            ->UseRealTime();
    }
    if (std::getenv("VANTLE_FIND_FILE"))
        for (const TQuery& query : kQueries) {
            if (std::string(query.Corpus) != "main")
                continue;
            benchmark::RegisterBenchmark((std::string("FileMatches/") + query.Name).c_str(),
                                         BM_FindFile, query, false)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5);
            benchmark::RegisterBenchmark((std::string("FileRowsBold/") + query.Name).c_str(),
                                         BM_FindFile, query, true)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5);
        }
    for (const char* query : {"(a+)+$", "(\\w+\\s?)+$"})
        benchmark::RegisterBenchmark((std::string("TooComplex/") + query).c_str(), BM_TooComplex,
                                     query)
            ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TZoTaskPool::Inst().Shutdown();
    return 0;
}

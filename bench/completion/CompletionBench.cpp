// Completion per keystroke and on the UI thread, on a 1.1 MB style sheet (Bootstrap's,
// repeated) and two large pages of Python's documentation (python3.11-doc, installed by
// setup.sh, read from $VANTLE_PYTHON_DOCS or /usr/share/doc/python3.11/html; left out when
// absent), with the caret in a name, a value, a url(, a tag name and an attribute name
// typed on the first and on the last line. Every row times each call on its own; counters
// p50_us and p99_us (wall clock) and cpu_p50_us (the thread's CPU time) are over every call,
// and run.sh compares medians with the peer's: CPU time with CPU time, which a loaded
// machine disturbs far less than the wall clock, and the wall clock beside it.
//
//   Keystroke/*:       a keystroke with the parse it needs, the same work as the peer's
//                      keystroke (a new document, its parse and doComplete). A sheet: its
//                      token list, made anew, plus the context and the items. A page: its
//                      element model, parsed anew, plus the context and the items.
//   EditorKeystroke/*: a page as the editor runs it: the context and the items alone, read
//                      from the text as it stands with the element model of the text before
//                      the keystroke (that parse runs on a worker, off the keystroke's path).
//                      The peer has no such row: its parse is always on the keystroke's path.
//   Call/*:            the context and the items over a model of the text itself, as the UI
//                      thread runs them after a parse; the peer's doComplete on its cached
//                      parse of the same text.
//   TokenListMemory:   the bytes of the 1.1 MB sheet's token list.
//
//   completion_bench --write-inputs=DIR   writes every input (the caret marked by U+0001)
//                                         for peers.mjs, then exits
#include "lang/CodeCompItemsProviders.h"
#include "lang/CodeCompleteIntf.h"
#include "lang/CompletionData.h"
#include "lang/HclCSSTokenList.h"
#include "lang/MyHtmlParser.h"
#include "lang/ZoHtmlNodeList.h"
#include "lang/ZoStrUtils.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <time.h>

namespace {

std::string ReadFile(const std::string& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct TInput
{
    std::string Name;
    bool Css = true;
    std::string Text;
    int Caret = 0; // 0-based code points
};

// Character positions to bytes the way the editor control answers them: from an index kept
// beside the text (one entry per 64 characters), not by counting from the start.
class TCharIndex
{
public:
    explicit TCharIndex(std::string_view aText) : FText(aText)
    {
        int chars = 0;
        for (std::size_t i = 0; i < aText.size(); ++i)
            if (!Utf8IsContinuationByte(static_cast<unsigned char>(aText[i])) || i == 0) {
                if (chars % 64 == 0)
                    FStarts.push_back(i);
                ++chars;
            }
    }
    std::size_t ByteOf(int aChar) const
    {
        const std::size_t block = static_cast<std::size_t>(aChar) / 64;
        if (block >= FStarts.size())
            return FText.size();
        std::size_t at = FStarts[block];
        for (int n = aChar % 64; n > 0 && at < FText.size(); --n)
            at = Utf8NextCharStart(FText, at);
        return at;
    }
    TCodeCompTextReader Reader() const
    {
        return [this](int aFirst, int aLast) -> std::string {
            if (aFirst < 1 || aLast < aFirst)
                return {};
            const std::size_t from = ByteOf(aFirst - 1);
            const std::size_t to = ByteOf(aLast);
            return std::string(FText.substr(from, to > from ? to - from : 0));
        };
    }

private:
    std::string_view FText;
    std::vector<std::size_t> FStarts;
};

std::vector<TInput> MakeInputs()
{
    std::vector<TInput> inputs;
    const std::string modules = VANTLE_NODE_MODULES_DIR;
    const std::string bootstrap = ReadFile(modules + "/bootstrap/dist/css/bootstrap.css");
    // Repeated to 1.1 MB, cut after the last rule that fits.
    std::string sheet;
    while (!bootstrap.empty() && sheet.size() < 1100 * 1000)
        sheet += bootstrap;
    if (sheet.size() > 1100 * 1000)
        sheet.resize(sheet.rfind('}', 1100 * 1000) + 1);
    const std::pair<const char*, const char*> cssCarets[] = {
        {"col", "a { col"}, {"value", "a { color: re"}, {"url", "a { background: url(a"}};
    const char* docsDir = std::getenv("VANTLE_PYTHON_DOCS");
    const std::string docs =
        std::string(docsDir && *docsDir ? docsDir : "/usr/share/doc/python3.11/html") + "/";
    const std::pair<const char*, std::string> pages[] = {
        {"cookbook", ReadFile(docs + "howto/logging-cookbook.html")},
        {"genindex", ReadFile(docs + "genindex-all.html")}};
    const std::pair<const char*, const char*> htmlCarets[] = {{"tag", "<di"}, {"attr", "<img sr"}};

    const auto add = [&inputs](std::string aName, bool aCss, const std::string& aBase,
                               const char* aSnippet) {
        if (aBase.empty())
            return;
        TInput first{aName + "/first", aCss, std::string(aSnippet), 0};
        first.Caret = Utf8Length(first.Text);
        first.Text += "\n" + aBase;
        inputs.push_back(std::move(first));
        TInput last{aName + "/last", aCss, aBase + "\n" + aSnippet, 0};
        last.Caret = Utf8Length(last.Text);
        inputs.push_back(std::move(last));
    };
    for (const auto& [name, snippet] : cssCarets)
        add(std::string("sheet/") + name, true, sheet, snippet);
    for (const auto& [page, text] : pages)
        for (const auto& [name, snippet] : htmlCarets)
            add(std::string(page) + "/" + name, false, text, snippet);
    return inputs;
}

const TCodeCompMgr& Manager()
{
    static const TCodeCompMgr mgr = [] {
        TCodeCompMgr m;
        m.RegisterCodeCompProvder(std::make_shared<TCssCodeCompItemsProvider>(CompletionDataCss()));
        m.RegisterCodeCompProvder(std::make_shared<THtmlCodeCompItemsProvider>(
            CompletionDataHtmlElements(), CompletionDataHtmlAttrNames()));
        return m;
    }();
    return mgr;
}

// The UI thread's part: context and items over the made model.
struct TModel
{
    std::unique_ptr<THclCSSTokenList> Tokens;
    std::unique_ptr<TZoHtmlNodeList> Html;
};

TModel MakeModel(bool aCss, std::string_view aText)
{
    TModel model;
    if (aCss) {
        model.Tokens = TokenizeCss(aText, 1);
    } else {
        model.Html = std::make_unique<TZoHtmlNodeList>(true);
        std::string processed;
        TMyHtmlParser parser;
        parser.ParseHtml({}, aText, processed, model.Html.get());
        model.Html->IndexPositions();
    }
    return model;
}

// The text before the keystroke: without the character before the caret.
std::string TextBeforeKeystroke(const TInput& aInput)
{
    const std::size_t at = Utf8CharIndexToByteOffset(aInput.Text, aInput.Caret - 1);
    const std::size_t next = Utf8CharIndexToByteOffset(aInput.Text, aInput.Caret);
    return aInput.Text.substr(0, at) + aInput.Text.substr(next);
}

// aUnchanged: the leading characters aInput's text shares with the text aModel is of.
std::size_t Complete(const TInput& aInput, const TModel& aModel, const TCharIndex& aIndex,
                     THtmlCodeCompContextParser& aHtml,
                     int aUnchanged = THtmlCodeCompContextParser::ModelIsCurrent)
{
    TCodeCompContext context;
    const bool ok = aInput.Css ? ParseCssCodeCompleteContext(*aModel.Tokens, aIndex.Reader(),
                                                             aInput.Caret + 1, context)
                               : aHtml.ParseCodeCompleteContext(context, aInput.Caret + 1,
                                                                aIndex.Reader(), *aModel.Html,
                                                                aUnchanged);
    TCodeCompItemList items;
    if (ok && context.IsValid())
        Manager().QueryCodeCompItems(context, nullptr, items, true);
    return items.size();
}

double ThreadCpuMicroseconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e6 + double(time.tv_nsec) / 1e3;
}

// One call's wall clock and CPU time.
struct TCallTimes
{
    std::vector<double> Wall;
    std::vector<double> Cpu;
};

class TCallClock
{
public:
    TCallClock() : FWall(std::chrono::steady_clock::now()), FCpu(ThreadCpuMicroseconds()) {}
    void Stop(TCallTimes& aTimes) const
    {
        aTimes.Cpu.push_back(ThreadCpuMicroseconds() - FCpu);
        aTimes.Wall.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - FWall)
                .count());
    }

private:
    std::chrono::steady_clock::time_point FWall;
    double FCpu;
};

void SetPercentiles(benchmark::State& aState, TCallTimes& aTimes)
{
    std::sort(aTimes.Wall.begin(), aTimes.Wall.end());
    std::sort(aTimes.Cpu.begin(), aTimes.Cpu.end());
    const std::size_t n = aTimes.Wall.size();
    aState.counters["p50_us"] = aTimes.Wall[n / 2];
    aState.counters["p99_us"] = aTimes.Wall[std::min(n - 1, n * 99 / 100)];
    aState.counters["cpu_p50_us"] = aTimes.Cpu[n / 2];
}

void BM_Keystroke(benchmark::State& aState, const TInput* aInput)
{
    THtmlCodeCompContextParser html;
    TCallTimes times;
    std::size_t items = 0;
    for (auto _ : aState) {
        const TCallClock clock;
        const TCharIndex index(aInput->Text);
        const TModel model = MakeModel(aInput->Css, aInput->Text);
        items = Complete(*aInput, model, index, html);
        clock.Stop(times);
        benchmark::DoNotOptimize(items);
    }
    aState.counters["items"] = double(items);
    SetPercentiles(aState, times);
}

void BM_EditorKeystroke(benchmark::State& aState, const TInput* aInput)
{
    THtmlCodeCompContextParser html;
    TCallTimes times;
    std::size_t items = 0;
    // The editor keeps its character index as it edits; the model is the last parse's.
    const TCharIndex index(aInput->Text);
    const TModel before = MakeModel(false, TextBeforeKeystroke(*aInput));
    for (auto _ : aState) {
        const TCallClock clock;
        items = Complete(*aInput, before, index, html, aInput->Caret - 1);
        clock.Stop(times);
        benchmark::DoNotOptimize(items);
    }
    aState.counters["items"] = double(items);
    SetPercentiles(aState, times);
}

void BM_Call(benchmark::State& aState, const TInput* aInput)
{
    THtmlCodeCompContextParser html;
    const TCharIndex index(aInput->Text);
    const TModel model = MakeModel(aInput->Css, aInput->Text);
    TCallTimes times;
    std::size_t items = 0;
    for (auto _ : aState) {
        const TCallClock clock;
        items = Complete(*aInput, model, index, html);
        clock.Stop(times);
        benchmark::DoNotOptimize(items);
    }
    aState.counters["items"] = double(items);
    SetPercentiles(aState, times);
}

std::size_t TokenListBytes(const THclCSSTokenList& aList)
{
    return sizeof(aList) + aList.Tokens.capacity() * sizeof(TCssTokenSpan);
}

void BM_TokenListMemory(benchmark::State& aState, const TInput* aInput)
{
    std::size_t bytes = 0;
    std::size_t tokens = 0;
    for (auto _ : aState) {
        const auto list = TokenizeCss(aInput->Text, 1);
        bytes = TokenListBytes(*list);
        tokens = list->Tokens.size();
    }
    aState.counters["MiB"] = double(bytes) / (1024.0 * 1024.0);
    aState.counters["tokens"] = double(tokens);
    aState.counters["sheet_MiB"] = double(aInput->Text.size()) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    static const std::vector<TInput> inputs = MakeInputs();
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--write-inputs=", 15) == 0) {
            const std::filesystem::path dir = argv[i] + 15;
            for (const TInput& input : inputs) {
                std::string name = input.Name;
                std::replace(name.begin(), name.end(), '/', '-');
                std::ofstream out(dir / (name + (input.Css ? ".css" : ".html")), std::ios::binary);
                const std::size_t at = Utf8CharIndexToByteOffset(input.Text, input.Caret);
                out << input.Text.substr(0, at) << '\x01' << input.Text.substr(at);
            }
            return 0;
        }
    for (const TInput& input : inputs) {
        benchmark::RegisterBenchmark(("Keystroke/" + input.Name).c_str(), BM_Keystroke, &input)
            ->Unit(benchmark::kMillisecond);
        if (!input.Css)
            benchmark::RegisterBenchmark(("EditorKeystroke/" + input.Name).c_str(),
                                         BM_EditorKeystroke, &input)
                ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Call/" + input.Name).c_str(), BM_Call, &input)
            ->Unit(benchmark::kMicrosecond);
    }
    for (const TInput& input : inputs)
        if (input.Name == "sheet/col/first") {
            benchmark::RegisterBenchmark("TokenListMemory/sheet", BM_TokenListMemory, &input)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
            break;
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

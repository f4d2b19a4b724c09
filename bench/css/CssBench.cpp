// ParseCSSText (parser + rule model with positions) and the CSS tokenizer on Bootstrap's
// dist CSS, the same concatenated to about 5 MB and a generated 2 MB sheet, beside mycss
// (libmodest) in the same process. The Node peers (lightningcss, css-tree, postcss) are
// measured on the same files by peers.mjs; run.sh runs both and prints the ratios.
//
// What each row does (every row reads the sheet from memory and keeps its result):
//   ParseCSSText         one rule list parsing again and again (parser and storage reused)
//   ParseCSSTextNewList  a new rule list per parse, freed afterwards (the CSS editor's task)
//   CSSTokenizer         every token read, none kept
//   CSSTokenizerToList   every token kept whole (with its text) in a list whose memory an
//                        untimed pass has already written, so every sheet is timed alike
//   TokenizeCss          the editor's token list (kind and span per token), a new one per
//                        parse, as the CSS editor's parse task makes it
//   mycss                mycss_parse into a new entry per parse, destroyed afterwards
// The counter "faults" is the page faults per iteration (minor faults, getrusage): a sheet's
// first write of fresh memory costs one per 4 KiB, which on a virtual machine can cost more
// than the tokenizing. A list that grows by copying itself shows here first.
//
// Extra modes before the benchmark flags:
//   --write-inputs=DIR  write the input sheets to DIR (for the Node peers) and exit
//   --count=FILE        print the rule model's counts for FILE as JSON and exit

#include "CssBenchInputs.h"

#include "lang/CSSTokenizer.h"
#include "lang/HclCSSTokenList.h"
#include "lang/ZoCssRuleList.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#ifdef VANTLE_HAVE_MYCSS
#include <mycss/mycss.h>
#endif

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Page faults per iteration since aStart (MinorFaults() before the timing loop).
void SetFaults(benchmark::State& aState, long aStart)
{
    aState.counters["faults"] =
        static_cast<double>(MinorFaults() - aStart) / static_cast<double>(aState.iterations());
}

// One rule list parsing again and again, as its parser and storage are meant to be reused.
void ParseCssText(benchmark::State& aState, const TCssBenchInput* aInput)
{
    TZoCssRuleList list;
    for (auto _ : aState) {
        const bool done = list.ParseCSSText(aInput->Text);
        benchmark::DoNotOptimize(done);
    }
    aState.SetBytesProcessed(static_cast<int64_t>(aState.iterations()) *
                             static_cast<int64_t>(aInput->Text.size()));
    aState.counters["rules"] = list.Count();
}

// As the CSS editor's parse task does it: a new rule list (with its own parser) per parse,
// freed afterwards.
void ParseCssTextNewList(benchmark::State& aState, const TCssBenchInput* aInput)
{
    for (auto _ : aState) {
        TZoCssRuleList list;
        const bool done = list.ParseCSSText(aInput->Text);
        benchmark::DoNotOptimize(done);
    }
    aState.SetBytesProcessed(static_cast<int64_t>(aState.iterations()) *
                             static_cast<int64_t>(aInput->Text.size()));
}

void Tokenize(benchmark::State& aState, const TCssBenchInput* aInput)
{
    int64_t tokens = 0;
    for (auto _ : aState) {
        TCSSTokenizer tokenizer(aInput->Text, false);
        tokens = 0;
        while (tokenizer.NextToken())
            ++tokens;
        benchmark::DoNotOptimize(tokenizer.Token);
    }
    aState.SetBytesProcessed(static_cast<int64_t>(aState.iterations()) *
                             static_cast<int64_t>(aInput->Text.size()));
    aState.counters["tokens"] = static_cast<double>(tokens);
}

void FillTokenList(std::vector<TCSSToken>& aList, std::string_view aText)
{
    aList.clear();
    TCSSTokenizer tokenizer(aText, false);
    while (tokenizer.NextToken())
        aList.push_back(tokenizer.Token);
}

// Every token kept whole. The pass before the timing writes the list's memory once: a large
// sheet runs a single iteration, which would otherwise be timed writing fresh memory where a
// small sheet's hundreds of iterations reuse it (the 5 MB sheet read tens of times slower so).
void TokenizeToList(benchmark::State& aState, const TCssBenchInput* aInput)
{
    std::vector<TCSSToken> list;
    FillTokenList(list, aInput->Text);
    const long faults = MinorFaults();
    for (auto _ : aState) {
        FillTokenList(list, aInput->Text);
        benchmark::DoNotOptimize(list.data());
    }
    SetFaults(aState, faults);
    aState.SetBytesProcessed(static_cast<int64_t>(aState.iterations()) *
                             static_cast<int64_t>(aInput->Text.size()));
}

// The CSS editor's token list, a new one per parse and freed afterwards, as its parse task
// makes it after every edit.
void TokenizeCssList(benchmark::State& aState, const TCssBenchInput* aInput)
{
    const long faults = MinorFaults();
    std::size_t tokens = 0;
    for (auto _ : aState) {
        const auto list = TokenizeCss(aInput->Text, 1);
        tokens = list->Tokens.size();
        benchmark::DoNotOptimize(list->Tokens.data());
    }
    SetFaults(aState, faults);
    aState.SetBytesProcessed(static_cast<int64_t>(aState.iterations()) *
                             static_cast<int64_t>(aInput->Text.size()));
    aState.counters["tokens"] = static_cast<double>(tokens);
}

#ifdef VANTLE_HAVE_MYCSS
struct TMyCssDeleter
{
    void operator()(mycss_t* aMyCss) const { mycss_destroy(aMyCss, true); }
};

void MyCssParse(benchmark::State& aState, const TCssBenchInput* aInput)
{
    std::unique_ptr<mycss_t, TMyCssDeleter> mycss(mycss_create());
    if (mycss_init(mycss.get()) != 0) {
        aState.SkipWithError("mycss_init failed");
        return;
    }
    for (auto _ : aState) {
        mycss_entry_t* entry = mycss_entry_create();
        mycss_entry_init(mycss.get(), entry);
        const mystatus_t status =
            mycss_parse(entry, MyENCODING_UTF_8, aInput->Text.data(), aInput->Text.size());
        benchmark::DoNotOptimize(mycss_entry_stylesheet(entry));
        mycss_entry_destroy(entry, true);
        if (status != 0) {
            aState.SkipWithError("mycss_parse failed");
            break;
        }
    }
    aState.SetBytesProcessed(static_cast<int64_t>(aState.iterations()) *
                             static_cast<int64_t>(aInput->Text.size()));
}
#endif

int WriteInputs(const std::string& aDir)
{
    for (const TCssBenchInput& input : CssBenchInputs()) {
        std::ofstream out(aDir + "/" + input.Name, std::ios::binary);
        out << input.Text;
        if (!out) {
            std::cerr << "cannot write " << aDir << "/" << input.Name << "\n";
            return 1;
        }
    }
    return 0;
}

int PrintCounts(const std::string& aFile)
{
    std::ifstream in(aFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string css = text.str();
    TZoCssRuleList list;
    list.ParseCSSText(css);
    int declarations = 0;
    int inMedia = 0;
    for (int i = 0; i < list.Count(); ++i) {
        declarations += static_cast<int>(list.Rules(i)->AttrList().size());
        inMedia += list.Rules(i)->Media().empty() ? 0 : 1;
    }
    std::printf("{\"file\": \"%s\", \"rules\": %d, \"declarations\": %d, \"rulesInMedia\": %d}\n",
                aFile.c_str(), list.Count(), declarations, inMedia);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--write-inputs=", 15) == 0)
            return WriteInputs(argv[i] + 15);
        if (std::strncmp(argv[i], "--count=", 8) == 0)
            return PrintCounts(argv[i] + 8);
    }
    for (const TCssBenchInput& input : CssBenchInputs()) {
        benchmark::RegisterBenchmark(("ParseCSSText/" + input.Name).c_str(), ParseCssText, &input)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ParseCSSTextNewList/" + input.Name).c_str(),
                                     ParseCssTextNewList, &input)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("CSSTokenizer/" + input.Name).c_str(), Tokenize, &input)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("CSSTokenizerToList/" + input.Name).c_str(), TokenizeToList,
                                     &input)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("TokenizeCss/" + input.Name).c_str(), TokenizeCssList,
                                     &input)
            ->Unit(benchmark::kMillisecond);
#ifdef VANTLE_HAVE_MYCSS
        benchmark::RegisterBenchmark(("mycss/" + input.Name).c_str(), MyCssParse, &input)
            ->Unit(benchmark::kMillisecond);
#endif
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

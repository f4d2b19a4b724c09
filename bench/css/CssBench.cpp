// ParseCSSText (parser + rule model with positions) and the CSS tokenizer on Bootstrap's
// dist CSS, the same concatenated to about 5 MB and a generated 2 MB sheet, beside mycss
// (libmodest) in the same process. The Node peers (lightningcss, css-tree, postcss) are
// measured on the same files by peers.mjs; run.sh runs both and prints the ratios.
//
// Extra modes before the benchmark flags:
//   --write-inputs=DIR  write the input sheets to DIR (for the Node peers) and exit
//   --count=FILE        print the rule model's counts for FILE as JSON and exit

#include "CssBenchInputs.h"

#include "lang/CSSTokenizer.h"
#include "lang/ZoCssRuleList.h"

#include <benchmark/benchmark.h>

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
#include <vector>

namespace {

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

// As the CSS editor's parse task uses it: every token kept in a list.
void TokenizeToList(benchmark::State& aState, const TCssBenchInput* aInput)
{
    std::vector<TCSSToken> list;
    for (auto _ : aState) {
        list.clear();
        TCSSTokenizer tokenizer(aInput->Text, false);
        while (tokenizer.NextToken())
            list.push_back(tokenizer.Token);
        benchmark::DoNotOptimize(list.data());
    }
    aState.SetBytesProcessed(static_cast<int64_t>(aState.iterations()) *
                             static_cast<int64_t>(aInput->Text.size()));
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

// The HTML piece reader and the whole parse (reader, element model, processed HTML)
// against myhtml's tree build, gumbo, libxml2's HTML parser, and, in Node, htmlparser2 and
// parse5, on the same pages. bytes_per_second is the figure to compare.
//
// Run it twice to see both memory modes: once as is (the allocator's defaults) and once
// with freed memory kept by the allocator, e.g.
//   GLIBC_TUNABLES=glibc.malloc.trim_threshold=18446744073709551615:glibc.malloc.mmap_threshold=33554432

#include "HtmlBenchInputs.h"
#include "HtmlBenchNodePeers.h"

#include "lang/DIHtmlParser.h"
#include "lang/MyHtmlParser.h"
#include "lang/ZoHtmlNodeList.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>
#include <libxml/HTMLparser.h>
#include <myhtml/api.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<THtmlBenchInput> Inputs;

void CountBytes(benchmark::State& aState, const THtmlBenchInput& aInput)
{
    aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations()) *
                             static_cast<std::int64_t>(aInput.Text.size()));
}

// Every piece read and its content taken, as the element model takes it: tags as their
// name, id and attribute spans, other pieces as their (decoded) content.
void BM_Reader(benchmark::State& aState, const THtmlBenchInput* aInput)
{
    TDIHtmlParser reader;
    reader.EnablePHP = true;
    reader.SetFullParser();
    std::size_t pieces = 0;
    for (auto _ : aState) {
        reader.SetSourceBuffer(aInput->Text);
        while (reader.ParseNextPiece()) {
            ++pieces;
            if (reader.PieceType() == ptHtmlTag)
                benchmark::DoNotOptimize(reader.AttribSpans().size() + reader.HtmlTagID());
            else
                benchmark::DoNotOptimize(reader.DataAsStrW().size());
            benchmark::DoNotOptimize(reader.EndPos());
        }
    }
    aState.counters["pieces"] = static_cast<double>(pieces) / static_cast<double>(aState.iterations());
    CountBytes(aState, *aInput);
}

void BM_ParseHtml(benchmark::State& aState, const THtmlBenchInput* aInput)
{
    TMyHtmlParser parser;
    TZoHtmlNodeList model(true);
    std::string html;
    // The editor parses again and again into the same storage: that steady state is
    // measured, not the first parse that makes the storage.
    parser.ParseHtml({}, aInput->Text, html, &model);
    for (auto _ : aState) {
        if (!parser.ParseHtml({}, aInput->Text, html, &model))
            aState.SkipWithError("parse failed");
        benchmark::DoNotOptimize(html.data());
    }
    aState.counters["nodes"] = model.Count();
    CountBytes(aState, *aInput);
}

void BM_Myhtml(benchmark::State& aState, const THtmlBenchInput* aInput)
{
    std::unique_ptr<myhtml_t, myhtml_t* (*)(myhtml_t*)> myhtml(myhtml_create(), myhtml_destroy);
    myhtml_init(myhtml.get(), MyHTML_OPTIONS_PARSE_MODE_SINGLE, 1, 0);
    std::unique_ptr<myhtml_tree_t, myhtml_tree_t* (*)(myhtml_tree_t*)> tree(myhtml_tree_create(),
                                                                            myhtml_tree_destroy);
    myhtml_tree_init(tree.get(), myhtml.get());
    myhtml_parse(tree.get(), MyENCODING_UTF_8, aInput->Text.data(), aInput->Text.size());
    for (auto _ : aState) {
        myhtml_tree_clean(tree.get());
        myhtml_parse(tree.get(), MyENCODING_UTF_8, aInput->Text.data(), aInput->Text.size());
        benchmark::DoNotOptimize(myhtml_tree_get_document(tree.get()));
    }
    CountBytes(aState, *aInput);
}

void BM_Gumbo(benchmark::State& aState, const THtmlBenchInput* aInput)
{
    for (auto _ : aState) {
        GumboOutput* output =
            gumbo_parse_with_options(&kGumboDefaultOptions, aInput->Text.data(), aInput->Text.size());
        benchmark::DoNotOptimize(output->root);
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
    CountBytes(aState, *aInput);
}

void BM_Libxml2(benchmark::State& aState, const THtmlBenchInput* aInput)
{
    const int options = HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    for (auto _ : aState) {
        htmlDocPtr doc = htmlReadMemory(aInput->Text.data(), static_cast<int>(aInput->Text.size()),
                                        nullptr, "UTF-8", options);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    CountBytes(aState, *aInput);
}

void BM_Node(benchmark::State& aState, const THtmlBenchInput* aInput, const char* aParser)
{
    const TNodePeerTimes& times = NodePeerTimes(Inputs);
    const auto parser = times.SecondsPerParse.find(aParser);
    if (parser == times.SecondsPerParse.end() || !parser->second.count(aInput->Name)) {
        aState.SkipWithError(times.Error.empty() ? "no time from node" : times.Error.c_str());
        return;
    }
    const double seconds = parser->second.at(aInput->Name);
    for (auto _ : aState)
        aState.SetIterationTime(seconds);
    CountBytes(aState, *aInput);
}

} // namespace

int main(int argc, char** argv)
{
    Inputs = RealHtmlInputs();
    // Generated pages at three sizes each: throughput that holds across them is linear.
    for (const std::size_t size : {100u * 1024, 1024u * 1024, 4u * 1024 * 1024}) {
        const std::string suffix = size >= 1024 * 1024 ? std::to_string(size >> 20) + "m"
                                                       : std::to_string(size >> 10) + "k";
        Inputs.push_back({"cms-" + suffix, GenerateCmsPage(size), "generated"});
        Inputs.push_back({"entities-" + suffix, GenerateEntityPage(size), "generated"});
    }
    for (const THtmlBenchInput& input : Inputs)
        std::fprintf(stderr, "input %-14s %9zu bytes  %s\n", input.Name.c_str(), input.Text.size(),
                     input.Origin.c_str());

    xmlInitParser();
    for (const THtmlBenchInput& input : Inputs) {
        const THtmlBenchInput* in = &input;
        benchmark::RegisterBenchmark(("Reader/" + input.Name).c_str(), BM_Reader, in);
        benchmark::RegisterBenchmark(("ParseHtml/" + input.Name).c_str(), BM_ParseHtml, in);
        benchmark::RegisterBenchmark(("Myhtml/" + input.Name).c_str(), BM_Myhtml, in);
        benchmark::RegisterBenchmark(("Gumbo/" + input.Name).c_str(), BM_Gumbo, in);
        benchmark::RegisterBenchmark(("Libxml2/" + input.Name).c_str(), BM_Libxml2, in);
        benchmark::RegisterBenchmark(("Htmlparser2/" + input.Name).c_str(), BM_Node, in, "htmlparser2")
            ->UseManualTime();
        benchmark::RegisterBenchmark(("Parse5/" + input.Name).c_str(), BM_Node, in, "parse5")
            ->UseManualTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    xmlCleanupParser();
    return 0;
}

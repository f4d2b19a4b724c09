/*
 * Times the Node parsers by handing the pages to a script as temporary files and reading its JSON
 * answer from a pipe. The times are kept for the whole process, so Node runs once. Failures are
 * returned as text in Error rather than thrown.
 */
#include "HtmlBenchNodePeers.h"

#include "HtmlBenchInputs.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdlib.h>

namespace fs = std::filesystem;

namespace {

TNodePeerTimes RunNode(const std::vector<THtmlBenchInput>& aInputs)
{
    TNodePeerTimes times;
    std::string pattern = (fs::temp_directory_path() / "vantle-html-bench-XXXXXX").string();
    // Replaces the X's in place, so the string must be writable and holds the real path
    // afterwards.
    if (!mkdtemp(pattern.data())) {
        times.Error = "cannot make a temporary folder";
        return times;
    }
    const fs::path dir = pattern;
    std::string command = "node \"" VANTLE_HTML_BENCH_DIR "/NodePeers.mjs\"";
    for (const THtmlBenchInput& input : aInputs) {
        const fs::path file = dir / (input.Name + ".html");
        std::ofstream(file, std::ios::binary) << input.Text;
        command += " \"" + input.Name + "=" + file.string() + "\"";
    }
    // Error output joins the pipe, so a failed run's message can be reported below.
    command += " 2>&1";

    std::string output;
    {
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        if (!pipe) {
            times.Error = "cannot start node";
        } else {
            char buffer[4096];
            while (const std::size_t got = std::fread(buffer, 1, sizeof(buffer), pipe.get()))
                output.append(buffer, got);
        }
    }
    // The pipe is closed by now, and pclose has waited for Node to exit, so its input files are no
    // longer needed.
    std::error_code error;
    fs::remove_all(dir, error);
    if (!times.Error.empty())
        return times;
    try {
        const nlohmann::json result = nlohmann::json::parse(output);
        for (const auto& [parser, perInput] : result.items())
            for (const auto& [input, seconds] : perInput.items())
                times.SecondsPerParse[parser][input] = seconds.get<double>();
    } catch (const std::exception&) {
        times.Error = "node: " + output.substr(0, 300);
    }
    return times;
}

} // namespace

const TNodePeerTimes& NodePeerTimes(const std::vector<THtmlBenchInput>& aInputs)
{
    static std::once_flag once;
    static TNodePeerTimes times;
    // Only the first call's inputs are measured; later calls get the same times whatever they
    // pass.
    std::call_once(once, [&] { times = RunNode(aInputs); });
    return times;
}

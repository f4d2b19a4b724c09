#pragma once
// htmlparser2 and parse5 timed inside Node: one Node run measures every input, and the
// benchmarks report its in-process parse times (Node's start-up is not counted).

#include <map>
#include <string>
#include <vector>

struct THtmlBenchInput;

struct TNodePeerTimes
{
    std::string Error; // why there are no times (Node or the packages missing)
    // parser name -> input name -> seconds per parse
    std::map<std::string, std::map<std::string, double>> SecondsPerParse;
};

const TNodePeerTimes& NodePeerTimes(const std::vector<THtmlBenchInput>& aInputs);

// Inputs of the string tree benchmarks: the file lists of every installed Debian package
// (what `dpkg -L` prints for all of them), as a tree repeated under numbered roots and as a
// flat list of whole paths. Nodes come in tree order, a parent before its children.
#pragma once

#include <QString>

#include <vector>

struct TBenchNode
{
    int Parent; // index of the parent node, -1 for a top-level node
    QString Name;
};

// The unique package paths, each split into its folder names, sorted as a tree is walked.
const std::vector<std::vector<QString>>& BenchPackagePaths();

// aCount nodes: the package tree under roots "0", "1", ... until the count is reached.
std::vector<TBenchNode> MakeBenchTree(int aCount);
// aCount top-level nodes, each a whole path prefixed by its copy's number.
std::vector<TBenchNode> MakeBenchList(int aCount);

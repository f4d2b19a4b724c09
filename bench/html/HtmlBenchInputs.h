#pragma once
// The pages the HTML benchmarks read: real documentation from /usr/share/doc and pages
// generated to stress what real pages rarely do all at once.

#include <string>
#include <vector>

struct THtmlBenchInput
{
    std::string Name;
    std::string Text;
    std::string Origin; // where the text came from, for the report
};

// Real pages: the documentation page closest to 100 KB, and about 4 MB of documentation
// pages joined in path order. Empty when /usr/share/doc holds no HTML.
std::vector<THtmlBenchInput> RealHtmlInputs();

// A CMS-like page: inline scripts and styles, PHP pieces, unquoted attributes, many
// unclosed td, option and p elements. Deterministic for a given size.
std::string GenerateCmsPage(std::size_t aBytes);

// Text and attributes dense with named and numeric character references.
std::string GenerateEntityPage(std::size_t aBytes);

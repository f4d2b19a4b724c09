#pragma once
// The style sheets the CSS benchmarks and the Node peers read: Bootstrap's dist CSS as
// shipped, the same concatenated to about 5 MB, and a generated 2 MB sheet.

#include <string>
#include <vector>

struct TCssBenchInput
{
    std::string Name;
    std::string Text;
};

// Throws std::runtime_error when Bootstrap's files are missing (npm ci not run).
const std::vector<TCssBenchInput>& CssBenchInputs();

// A sheet of about aBytes bytes in the shapes real sheets have: comments with wide
// characters, selector lists over several lines, media and supports blocks, keyframes and
// font faces, strings and data URLs holding ";" and "}", "!important", custom
// properties, and a minified stretch. Deterministic.
std::string GenerateCssSheet(std::size_t aBytes);

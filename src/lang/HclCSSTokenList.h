#pragma once
// The tokens of one style sheet's text, for code completion and typing aids, tagged with
// the revision of the text they were read from: a list is current exactly when its
// revision is the editor's, whatever the clock says. Built once on a worker, then only read.
//
// A token keeps its kind and span only (twelve bytes): its characters are the text's, read
// back where needed, so a megabyte sheet's list stays a few megabytes.

#include "lang/CSSTokenizer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct TCssTokenSpan
{
    TCSSTokenType CType = ctUnknown;
    // 1-based code points, both ends included.
    int StartPos = 0;
    int EndPos = 0;
};

class THclCSSTokenList
{
public:
    std::vector<TCssTokenSpan> Tokens;
    std::int64_t Revision = 0;

    // As many "{" as "}" tokens (braces inside strings and comments do not count).
    bool BracesBalance() const;
};

// Every token of aText, numbers not converted; null when aCancel was set meanwhile.
std::unique_ptr<THclCSSTokenList> TokenizeCss(std::string_view aText, std::int64_t aRevision,
                                              const std::atomic<bool>* aCancel = nullptr);

#pragma once
// The completion data of resources/completion (written by scripts/gen-completion-data.mjs),
// compiled into the language library as it stood when the build was configured.

#include <string_view>

std::string_view CompletionDataCss();
std::string_view CompletionDataHtmlElements();
std::string_view CompletionDataHtmlAttrNames();

// A page parsed as the HTML editor parses an edit of it: against the model of the text before
// the edit, when there is one, with the processed page kept in the list.
#pragma once

#include "lang/MyHtmlParser.h"
#include "lang/ZoHtmlNodeList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

inline std::unique_ptr<TZoHtmlNodeList> ParseWithPrevious(const std::string& aText,
                                                          const TZoHtmlNodeList* aPrevious = nullptr)
{
    auto list = std::make_unique<TZoHtmlNodeList>(true);
    std::string processed;
    TMyHtmlParser parser;
    EXPECT_TRUE(parser.ParseHtml({}, aText, processed, list.get(), nullptr, nullptr, nullptr,
                                 aPrevious));
    list->ProcessedSourceCode = std::move(processed);
    return list;
}

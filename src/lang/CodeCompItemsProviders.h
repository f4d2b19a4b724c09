#pragma once
// The two item sources of code completion: CSS property names and values, HTML element and
// attribute names. Each reads its generated JSON data once (resources/completion, written by
// scripts/gen-completion-data.mjs) and answers from it; data that is missing or not valid
// JSON leaves it empty, so that it adds nothing. Neither ever throws into the caller.

#include "lang/CodeCompleteIntf.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class TCssCodeCompItemsProvider final : public ICodeCompItemsProvider
{
public:
    // aCssJson: {"macros": {name: [values]}, "availableCssPropNames": {property: [values]}};
    // a value "<name>" stands for the macro of that name.
    explicit TCssCodeCompItemsProvider(std::string_view aCssJson);

    bool QueryCodeCompItems(const TCodeCompContext& aToken, const ICodeEditor* aEdtr,
                            TCodeCompItemList& aItems) const override;

    bool IsLoaded() const { return !FProperties.empty(); }

private:
    // Adds aValues, expanding macro references; a macro already being expanded adds nothing
    // (the data might refer to itself).
    void AddValues(const std::vector<std::string>& aValues, std::vector<std::string>& aExpanding,
                   TCodeCompItemList& aItems) const;

    std::vector<std::pair<std::string, std::vector<std::string>>> FProperties;
    std::map<std::string, std::size_t, std::less<>> FPropertyIndex;
    std::map<std::string, std::vector<std::string>, std::less<>> FMacros;
};

class THtmlCodeCompItemsProvider final : public ICodeCompItemsProvider
{
public:
    // aElementsJson: [{"tag": name}, ...]; aAttrNamesJson: [{"attrName": name, "for":
    // "<globals>" or "a; area"}, ...]. Rows without those members are skipped.
    THtmlCodeCompItemsProvider(std::string_view aElementsJson, std::string_view aAttrNamesJson);

    bool QueryCodeCompItems(const TCodeCompContext& aToken, const ICodeEditor* aEdtr,
                            TCodeCompItemList& aItems) const override;

    bool IsLoaded() const { return !FTags.empty() && !FGlobalAttrs.empty(); }

private:
    std::vector<std::string> FTags;
    std::vector<std::string> FGlobalAttrs;
    // Lower-case element name to its own attributes.
    std::map<std::string, std::vector<std::string>, std::less<>> FTagAttrs;
};

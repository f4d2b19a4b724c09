/*
 * Parses JSON completion data into lookup containers once, in the constructors, and answers
 * completion queries from them. Input of the wrong shape is skipped piece by piece, so a bad row
 * or member costs just itself. A query switches on the kind of token at the caret; CSS values and
 * HTML attribute names also need the parent context's text, lower-cased, as the lookup key.
 * Results are appended without filtering by what was typed and may hold duplicates, which the
 * list's own sorting step handles.
 */
#include "lang/CodeCompItemsProviders.h"

#include "lang/ZoStrUtils.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// Changes A to Z alone, so the bytes of multi-byte UTF-8 characters pass through and the locale
// plays no part.
std::string AsciiLower(std::string_view aText)
{
    std::string out(aText);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

nlohmann::json ParseOrNull(std::string_view aJson)
{
    // A syntax error yields a discarded value, which is neither object nor array, so the type
    // checks in the constructors also cover broken JSON.
    return nlohmann::json::parse(aJson, nullptr, /*allow_exceptions*/ false);
}

std::vector<std::string> Strings(const nlohmann::json& aArray)
{
    std::vector<std::string> out;
    if (!aArray.is_array())
        return out;
    for (const nlohmann::json& value : aArray)
        if (value.is_string())
            out.push_back(value.get<std::string>());
    return out;
}

// A missing member and one that is not a string both come back empty, so callers need a single
// test.
std::string StringMember(const nlohmann::json& aObject, const char* aName)
{
    if (!aObject.is_object())
        return {};
    const auto it = aObject.find(aName);
    return it != aObject.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "<name>": a macro reference, longer than the brackets.
bool IsMacroRef(std::string_view aValue)
{
    // The length test leaves "<>" an ordinary value, since it holds no name.
    return aValue.size() > 2 && aValue.front() == '<' && aValue.back() == '>';
}

} // namespace

// ---- CSS -----------------------------------------------------------------------------------

TCssCodeCompItemsProvider::TCssCodeCompItemsProvider(std::string_view aCssJson)
{
    const nlohmann::json data = ParseOrNull(aCssJson);
    if (!data.is_object())
        return;
    if (const auto macros = data.find("macros"); macros != data.end() && macros->is_object())
        for (const auto& [name, values] : macros->items())
            FMacros.emplace(name, Strings(values));
    if (const auto props = data.find("availableCssPropNames");
        props != data.end() && props->is_object())
        for (const auto& [name, values] : props->items()) {
            // The index must be taken before the append below: the size at this point is the
            // position the new entry gets. Queries look up a lower-cased name, so the data has to
            // spell property names in lower case.
            FPropertyIndex.emplace(name, FProperties.size());
            FProperties.emplace_back(name, Strings(values));
        }
}

// Recursive; aExpanding is the stack of macros now open. With a = [x, <b>] and b = [<a>, y], the
// value "<a>" adds x, opens b, skips the inner "<a>" and adds y.
void TCssCodeCompItemsProvider::AddValues(const std::vector<std::string>& aValues,
                                          std::vector<std::string>& aExpanding,
                                          TCodeCompItemList& aItems) const
{
    for (const std::string& value : aValues) {
        if (!IsMacroRef(value)) {
            aItems.emplace_back(value, value);
            continue;
        }
        const std::string_view name = std::string_view(value).substr(1, value.size() - 2);
        const auto macro = FMacros.find(name);
        if (macro == FMacros.end() ||
            std::find(aExpanding.begin(), aExpanding.end(), name) != aExpanding.end())
            continue;
        aExpanding.emplace_back(name);
        AddValues(macro->second, aExpanding, aItems);
        // Closing the macro lets a later sibling reference expand it again; only nesting inside
        // itself is blocked.
        aExpanding.pop_back();
    }
}

bool TCssCodeCompItemsProvider::QueryCodeCompItems(const TCodeCompContext& aToken,
                                                   const ICodeEditor* /*aEdtr*/,
                                                   TCodeCompItemList& aItems) const
{
    switch (aToken.TargetTokenType) {
    case cttCssPropName:
        for (const auto& property : FProperties)
            aItems.emplace_back(property.first, property.first);
        return true;
    case cttCssPropValue: {
        // The parent of a value context is its property. Without a parent the name is empty.
        const auto it = FPropertyIndex.find(AsciiLower(aToken.GetParentTokenString()));
        if (it == FPropertyIndex.end())
            return false;
        std::vector<std::string> expanding;
        AddValues(FProperties[it->second].second, expanding, aItems);
        return true;
    }
    default:
        return false;
    }
}

// ---- HTML ----------------------------------------------------------------------------------

THtmlCodeCompItemsProvider::THtmlCodeCompItemsProvider(std::string_view aElementsJson,
                                                       std::string_view aAttrNamesJson)
{
    const nlohmann::json elements = ParseOrNull(aElementsJson);
    if (elements.is_array())
        for (const nlohmann::json& row : elements)
            if (std::string tag = StringMember(row, "tag"); !tag.empty())
                FTags.push_back(std::move(tag));
    const nlohmann::json attributes = ParseOrNull(aAttrNamesJson);
    if (!attributes.is_array())
        return;
    for (const nlohmann::json& row : attributes) {
        const std::string name = StringMember(row, "attrName");
        const std::string owners = StringMember(row, "for");
        if (name.empty())
            continue;
        std::size_t from = 0;
        // For "a; area" the first pass takes "a" and sets from to 2, the second takes " area",
        // trimmed, and sets from to 8, past the size of 7. An empty list makes one pass that adds
        // nothing.
        while (from <= owners.size()) {
            // With no semicolon left, find gives npos and the minimum turns it into the end of the
            // text.
            const std::size_t semi = std::min(owners.find(';', from), owners.size());
            const std::string owner =
                AsciiLower(TrimZoWhiteSpace(std::string_view(owners).substr(from, semi - from)));
            if (owner == "<globals>")
                FGlobalAttrs.push_back(name);
            else if (!owner.empty())
                FTagAttrs[owner].push_back(name);
            from = semi + 1;
        }
    }
}

bool THtmlCodeCompItemsProvider::QueryCodeCompItems(const TCodeCompContext& aToken,
                                                    const ICodeEditor* /*aEdtr*/,
                                                    TCodeCompItemList& aItems) const
{
    switch (aToken.TargetTokenType) {
    case cttHtmlStartTagName:
        for (const std::string& tag : FTags)
            aItems.emplace_back(tag, tag);
        return !FTags.empty();
    case cttHtmlTagAttrName: {
        // No tag name (the parser found none): nothing to offer.
        const std::string tag = AsciiLower(TrimZoWhiteSpace(aToken.GetParentTokenString()));
        if (tag.empty())
            return false;
        // The list may already hold another provider's items, so success is judged by growth, not
        // by being non-empty.
        const std::size_t before = aItems.size();
        if (const auto own = FTagAttrs.find(tag); own != FTagAttrs.end())
            for (const std::string& name : own->second)
                aItems.emplace_back(name, name);
        for (const std::string& name : FGlobalAttrs)
            aItems.emplace_back(name, name);
        return aItems.size() > before;
    }
    default:
        return false;
    }
}

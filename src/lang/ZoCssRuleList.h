#pragma once
// The CSS rule model: the style rules of one text in source order, each with its
// declarations and source spans, and the questions the editors ask of it (the rule at a
// position, the rule the browser's inspector names, where a property's value is).
//
// Built by one thread (a parse task or the UI thread), then only read. Positions are
// 1-based code-point positions in the parsed text (for a style block of an HTML page,
// in the block's content).

#include "lang/ZoCssRule.h"
#include "lang/ZoParserCommon.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

class TZoCssParser;
class TZoCssRuleStore;

class TZoCssRuleList : public TZoTokenList
{
public:
    explicit TZoCssRuleList(bool aOwnsObjects = true);
    ~TZoCssRuleList() override;

    // Clears the list and fills it from aCssText. True when the whole text was read;
    // false when aCancel was set, and the list then holds the rules made so far. The list
    // must own its tokens.
    bool ParseCSSText(std::string_view aCssText, const std::atomic<bool>* aCancel = nullptr);

    TZoCssRule* Rules(int aIdx) const { return static_cast<TZoCssRule*>(Items(aIdx)); }

    // The first rule in source order with PosStart <= aPos <= PosEnd; null when none.
    TZoCssRule* FindRuleByPos(int aPos) const;

    // The first rule in source order whose media query is empty or equals aMedia (letter
    // case and white space aside), whose normalised selector equals aSelector normalised
    // (letter case aside), and, when aAttrName is not empty, which declares aAttrName with
    // the value aAttrValue (any value when aAttrValue is empty). Null when none.
    TZoCssRule* FindCssRule(std::string_view aMedia, std::string_view aSelector,
                            std::string_view aAttrName = {},
                            std::string_view aAttrValue = {}) const;

    // The span to select for a row of the inspector: the selector's (PosStart to
    // SelectorEndPos) when aPropName is empty or the rule lacks that property, otherwise
    // the value of the declaration (the one with aPropValue when there is one, else the
    // first of that name), narrowed to its leading number when a unit or other text
    // follows the number. The end is exclusive. False when no rule matches, even with any
    // value of the property.
    bool FindCssPropPositions(int& aStartPos, int& aEndPos, std::string_view aMedia,
                              std::string_view aSelector, std::string_view aPropName,
                              std::string_view aPropValue) const;

    // The form selectors are compared in: every run of white space (line breaks included)
    // read as one space, none around "," and the combinators ">", "+" and "~", none at
    // either end. The browser reports "a > b, c" for the source text "a>b,\n  c".
    static std::string NormalizeSelector(std::string_view aSelector);
    static void NormalizeSelector(std::string_view aSelector, std::string& aOut);

private:
    std::unique_ptr<TZoCssParser> FParser; // made on first use, reused by every parse
    std::shared_ptr<TZoCssRuleStore> FStore;
    std::string FScratch;
};

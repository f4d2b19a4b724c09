#pragma once
// One rule of a style sheet and its declarations, as the CSS rule model (ZoCssRuleList.h)
// builds them. Positions are 1-based code-point positions in the parsed text.

#include "lang/ZoParserCommon.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class TZoCssRuleStore;

// One declaration. PosStart is the first character of its property name and PosEnd the
// position just past the name's last non-white character (-1 until the name ends at its
// colon). Name stays empty: the name is AttrName, kept with the parse's other texts.
class TZoCssProp : public TZoToken
{
public:
    explicit TZoCssProp(TZoTokenList* aParentList = nullptr);

    // The property name as written, trimmed.
    std::string_view AttrName() const { return FAttrName; }
    // The value as written, trimmed, without "!important"; comments read as spaces.
    std::string_view AttrValue() const { return FAttrValue; }
    // The value's first character and the position just past its last non-white one;
    // 0 while the declaration has no value.
    int ValueStartPos() const { return FValueStartPos; }
    int ValueEndPos() const { return FValueEndPos; }

    std::string GetDisplayName() const override { return std::string(FAttrName); }
    void AssignValues(const TZoToken& aSrc, bool aAssignObjRef) override;

protected:
    std::unique_ptr<TZoToken> NewInstance() const override;

private:
    friend class TZoCssRuleList;

    // In the rule store, or in the owned strings for a copy, which may outlive the parse.
    std::string_view FAttrName;
    std::string_view FAttrValue;
    std::string FOwnedName;
    std::string FOwnedValue;
    int FValueStartPos = 0;
    int FValueEndPos = 0;
};

using TZoCssPropList = std::span<TZoCssProp* const>;

// One style rule. Name is the selector as written (white space inside kept, trimmed at
// the right); PosStart is its first character; PosEnd the position of the "}" that closes
// the rule, or the position just past the end of the text for a rule left unclosed.
class TZoCssRule : public TZoToken
{
public:
    explicit TZoCssRule(TZoTokenList* aParentList = nullptr);

    // The declarations in source order. They live as long as the rule (and a copy made by
    // AssignValues(..., true), which shares them).
    TZoCssPropList AttrList() const;
    // Name as TZoCssRuleList::NormalizeSelector gives it.
    std::string_view NormalizedSelector() const;
    // The query of the innermost enclosing "@media" block, trimmed; empty outside one.
    std::string_view Media() const { return FMedia; }
    // Just past the selector's last non-white character; -1 while the selector has not
    // ended (no "{" followed it).
    int SelectorEndPos() const { return FSelectorEndPos; }

    // First declaration whose name equals aAttrName ignoring ASCII letter case.
    TZoCssProp* FindAttrByName(std::string_view aAttrName) const;
    // As FindAttrByName, and its value must equal aAttrValue ignoring ASCII letter case;
    // an empty aAttrValue takes any value.
    TZoCssProp* FindAttrByNameValue(std::string_view aAttrName, std::string_view aAttrValue) const;

    void AssignValues(const TZoToken& aSrc, bool aAssignObjRef) override;

protected:
    std::unique_ptr<TZoToken> NewInstance() const override;

private:
    friend class TZoCssRuleList;

    // Holds the declarations and the texts below; shared by all rules of one parse.
    std::shared_ptr<TZoCssRuleStore> FStore;
    uint32_t FFirstProp = 0; // index into the store's declarations
    uint32_t FPropCount = 0;
    // Unset when the normalised selector is Name itself, which spares a copy per rule.
    std::string_view FNormalizedSelector;
    bool FOwnNormalized = false;
    std::string_view FMedia;
    int FSelectorEndPos = -1;
};

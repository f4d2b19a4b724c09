/*
 * Implements the tokens for a declaration and for a style rule, mainly lookup and copying. A rule
 * does not hold its declarations itself: it keeps a start index and a count into the list of a
 * store it refers to, and AttrList turns these into the range that both searches walk. Copies
 * differ: a declaration takes its texts along, a rule shares the store.
 */
#include "lang/ZoCssRule.h"

#include "lang/ZoCssRuleStore.h"
#include "lang/ZoStrUtils.h"

// ---- TZoCssProp ---------------------------------------------------------------------------

TZoCssProp::TZoCssProp(TZoTokenList* aParentList) : TZoToken(aParentList) {}

void TZoCssProp::AssignValues(const TZoToken& aSrc, bool aAssignObjRef)
{
    TZoToken::AssignValues(aSrc, aAssignObjRef);
    // A source of another token type passes on just what the base class copies.
    if (const auto* src = dynamic_cast<const TZoCssProp*>(&aSrc)) {
        // A copy may outlive the parse that made the source, so it keeps its own texts.
        FOwnedName.assign(src->FAttrName);
        // Set after the assign, which may move the string's buffer; the view must point at this
        // object's own text.
        FAttrName = FOwnedName;
        FOwnedValue.assign(src->FAttrValue);
        FAttrValue = FOwnedValue;
        FValueEndPos = src->FValueEndPos;
        FValueStartPos = src->FValueStartPos;
    }
}

std::unique_ptr<TZoToken> TZoCssProp::NewInstance() const
{
    return std::make_unique<TZoCssProp>();
}

// ---- TZoCssRule ---------------------------------------------------------------------------

TZoCssRule::TZoCssRule(TZoTokenList* aParentList) : TZoToken(aParentList) {}

TZoCssPropList TZoCssRule::AttrList() const
{
    if (!FStore || FPropCount == 0)
        return {};
    // Worked out on each call from index and count, so growth of the store's array does not matter
    // to the rule. With FFirstProp 3 and FPropCount 2 it covers entries 3 and 4.
    return TZoCssPropList(FStore->Props().data() + FFirstProp, FPropCount);
}

std::string_view TZoCssRule::NormalizedSelector() const
{
    // Without a normalized text of its own the rule answers with a view of Name, which holds only
    // while Name is unchanged.
    return FOwnNormalized ? FNormalizedSelector : std::string_view(Name);
}

TZoCssProp* TZoCssRule::FindAttrByName(std::string_view aAttrName) const
{
    // With duplicate names the first in list order is returned.
    for (TZoCssProp* prop : AttrList())
        if (ZoSameText(prop->AttrName(), aAttrName))
            return prop;
    return nullptr;
}

TZoCssProp* TZoCssRule::FindAttrByNameValue(std::string_view aAttrName,
                                            std::string_view aAttrValue) const
{
    for (TZoCssProp* prop : AttrList())
        if (ZoSameText(prop->AttrName(), aAttrName) &&
            (aAttrValue.empty() || ZoSameText(prop->AttrValue(), aAttrValue)))
            return prop;
    return nullptr;
}

void TZoCssRule::AssignValues(const TZoToken& aSrc, bool aAssignObjRef)
{
    TZoToken::AssignValues(aSrc, aAssignObjRef);
    if (const auto* src = dynamic_cast<const TZoCssRule*>(&aSrc)) {
        // The texts live in the store, so every copy holds it; only a copy that shares the
        // references also gets the declarations.
        FStore = src->FStore;
        FMedia = src->FMedia;
        FNormalizedSelector = src->FNormalizedSelector;
        FOwnNormalized = src->FOwnNormalized;
        FSelectorEndPos = src->FSelectorEndPos;
        FFirstProp = aAssignObjRef ? src->FFirstProp : 0;
        // A count of 0 makes AttrList return an empty list although the store is held.
        FPropCount = aAssignObjRef ? src->FPropCount : 0;
    }
}

std::unique_ptr<TZoToken> TZoCssRule::NewInstance() const
{
    return std::make_unique<TZoCssRule>();
}

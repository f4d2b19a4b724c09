#include "lang/ZoCssRuleList.h"

#include "lang/ZoCssParser.h"
#include "lang/ZoCssRuleStore.h"
#include "lang/ZoCssScan.h"
#include "lang/ZoStrUtils.h"

#include <array>

namespace {

// White space as the parser reads it: ASCII white space, U+0085 and U+00A0. Returns its
// length in bytes at aAt, 0 for anything else.
std::size_t WhiteSpaceLen(std::string_view aText, std::size_t aAt)
{
    if (TZoCssScan::IsAsciiSpace(static_cast<unsigned char>(aText[aAt])))
        return 1;
    return TZoCssScan::WideSpaceLen(aText, aAt);
}

// Media queries as the browser reports them differ from the source in spacing only
// ("(min-width: 576px)" for "(min-width:576px)"), so spacing is left out of the match.
bool SameMediaQuery(std::string_view aLeft, std::string_view aRight)
{
    std::size_t i = 0;
    std::size_t j = 0;
    for (;;) {
        while (i < aLeft.size()) {
            const std::size_t len = WhiteSpaceLen(aLeft, i);
            if (len == 0)
                break;
            i += len;
        }
        while (j < aRight.size()) {
            const std::size_t len = WhiteSpaceLen(aRight, j);
            if (len == 0)
                break;
            j += len;
        }
        if (i == aLeft.size() || j == aRight.size())
            return i == aLeft.size() && j == aRight.size();
        if (!ZoSameText(aLeft.substr(i, 1), aRight.substr(j, 1)))
            return false;
        ++i;
        ++j;
    }
}

bool IsTightChar(char aChar)
{
    return aChar == ',' || aChar == '>' || aChar == '+' || aChar == '~';
}

// Bytes NormalizeSelector copies as they are: all but white space, the tight characters
// and the lead byte of U+0085 and U+00A0.
constexpr std::array<bool, 256> MakePlainSelectorBytes()
{
    std::array<bool, 256> table{};
    table.fill(true);
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r', ',', '>', '+', '~'})
        table[c] = false;
    table[0xC2] = false;
    return table;
}
constexpr auto kPlainSelectorBytes = MakePlainSelectorBytes();

} // namespace

TZoCssRuleList::TZoCssRuleList(bool aOwnsObjects) : TZoTokenList(aOwnsObjects) {}

TZoCssRuleList::~TZoCssRuleList() = default;

bool TZoCssRuleList::ParseCSSText(std::string_view aCssText, const std::atomic<bool>* aCancel)
{
    Clear();
    // The store of the last parse is taken again unless a rule of it is still alive.
    if (FStore && FStore.use_count() == 1)
        FStore->Reset();
    else
        FStore = std::make_shared<TZoCssRuleStore>();
    if (!FParser)
        FParser = std::make_unique<TZoCssParser>();
    TZoCssParser& parser = *FParser;
    parser.SetCancelToken(aCancel);
    parser.SetSourceCSSText(aCssText);
    if (!parser.PrepareParsing())
        return false;

    TZoCssRuleStore& store = *FStore;
    TZoCssRule* rule = nullptr;
    TZoCssProp* prop = nullptr;
    std::string_view media; // saved once per media block, viewed by its rules
    while (parser.ParseNextPiece()) {
        const int pos = parser.CurrCharIdx();
        switch (parser.CurrPieceType()) {
        case cptSelectorStart: {
            auto made = std::make_unique<TZoCssRule>(this);
            made->PosStart = pos;
            made->FStore = FStore;
            made->FFirstProp = static_cast<uint32_t>(store.Props().size());
            const std::string& query = parser.CurrMedia();
            if (!query.empty()) {
                if (media != query)
                    media = store.SaveText(query);
                made->FMedia = media;
            }
            rule = Add(std::move(made));
            prop = nullptr;
            break;
        }
        case cptSelectorEnd:
            if (rule) {
                rule->FSelectorEndPos = pos;
                rule->Name.assign(parser.CurrText());
                NormalizeSelector(rule->Name, FScratch);
                if (FScratch != rule->Name) {
                    rule->FNormalizedSelector = store.SaveText(FScratch);
                    rule->FOwnNormalized = true;
                }
            }
            break;
        case cptAttrNameStart:
            if (rule) {
                // Declarations name the rule list as their list although the rule holds them.
                prop = store.NewProp(this);
                prop->PosStart = pos;
                ++rule->FPropCount;
            }
            break;
        case cptAttrNameEnd:
            if (prop) {
                prop->PosEnd = pos;
                prop->FAttrName = store.SaveText(parser.CurrText());
            }
            break;
        case cptAttrValueStart:
            if (prop)
                prop->FValueStartPos = pos;
            break;
        case cptAttrValueEnd:
            if (prop) {
                prop->FValueEndPos = pos;
                prop->FAttrValue = store.SaveText(parser.CurrText());
            }
            break;
        case cptRuleEnd:
            if (rule)
                rule->PosEnd = pos;
            rule = nullptr;
            prop = nullptr;
            break;
        case cptNestedBlock:
            // What looked like a declaration was the selector of a nested block.
            if (rule && prop && rule->FPropCount > 0 && store.Props().back() == prop) {
                store.DropLastProp();
                --rule->FPropCount;
            }
            prop = nullptr;
            break;
        default:
            break;
        }
    }
    const bool cancelled = parser.IsCancelled();
    parser.SetSourceCSSText(std::string_view()); // the caller's text may go away now
    parser.SetCancelToken(nullptr);
    return !cancelled;
}

TZoCssRule* TZoCssRuleList::FindRuleByPos(int aPos) const
{
    return dynamic_cast<TZoCssRule*>(FindTokenByPos(aPos));
}

TZoCssRule* TZoCssRuleList::FindCssRule(std::string_view aMedia, std::string_view aSelector,
                                        std::string_view aAttrName,
                                        std::string_view aAttrValue) const
{
    const std::string wanted = NormalizeSelector(aSelector);
    for (TZoToken* token : *this) {
        auto* rule = dynamic_cast<TZoCssRule*>(token);
        if (!rule)
            continue;
        if (!rule->Media().empty() && !SameMediaQuery(rule->Media(), aMedia))
            continue;
        if (!ZoSameText(rule->NormalizedSelector(), wanted))
            continue;
        if (!aAttrName.empty() && !rule->FindAttrByNameValue(aAttrName, aAttrValue))
            continue;
        return rule;
    }
    return nullptr;
}

bool TZoCssRuleList::FindCssPropPositions(int& aStartPos, int& aEndPos, std::string_view aMedia,
                                          std::string_view aSelector, std::string_view aPropName,
                                          std::string_view aPropValue) const
{
    const TZoCssRule* rule = FindCssRule(aMedia, aSelector, aPropName, aPropValue);
    if (!rule && !aPropValue.empty())
        rule = FindCssRule(aMedia, aSelector, aPropName, {});
    // A property the source does not spell out (the browser lists longhands of a
    // shorthand) still leads to its rule's selector.
    if (!rule && !aPropName.empty())
        rule = FindCssRule(aMedia, aSelector);
    if (!rule || rule->SelectorEndPos() < rule->PosStart)
        return false;
    aStartPos = rule->PosStart;
    aEndPos = rule->SelectorEndPos();
    if (aPropName.empty())
        return true;
    // The declaration the browser means is the one with its value; in "margin:1px;
    // margin:2px" the active 2px is the second.
    const TZoCssProp* prop =
        aPropValue.empty() ? nullptr : rule->FindAttrByNameValue(aPropName, aPropValue);
    if (!prop)
        prop = rule->FindAttrByName(aPropName);
    if (!prop)
        return true;
    if (prop->ValueStartPos() <= 0 || prop->ValueEndPos() < prop->ValueStartPos()) {
        aStartPos = prop->PosStart; // no value: the name is what there is to show
        aEndPos = prop->PosEnd;
        return true;
    }
    aStartPos = prop->ValueStartPos();
    aEndPos = prop->ValueEndPos();
    // A value that starts with a number and a unit ("10px auto") is narrowed to the number,
    // which is what the in-place editors change; "-webkit-box" starts with no number.
    const std::string_view value = prop->AttrValue();
    const int firstNonNumber = TZoCssParser::PosOfFirstNoneNumber(value);
    if (firstNonNumber > 1 &&
        value.substr(0, static_cast<std::size_t>(firstNonNumber - 1)).find_first_not_of("-.") !=
            std::string_view::npos)
        aEndPos = aStartPos + firstNonNumber - 1;
    return true;
}

std::string TZoCssRuleList::NormalizeSelector(std::string_view aSelector)
{
    std::string out;
    NormalizeSelector(aSelector, out);
    return out;
}

void TZoCssRuleList::NormalizeSelector(std::string_view aSelector, std::string& aOut)
{
    aOut.clear();
    aOut.reserve(aSelector.size());
    bool spaceOwed = false;  // white space was skipped since the last character kept
    bool afterTight = false; // the last character kept takes no space after it
    const std::size_t n = aSelector.size();
    std::size_t i = 0;
    while (i < n) {
        // Runs of characters that are neither white space nor tight go over whole.
        std::size_t j = i;
        while (j < n && kPlainSelectorBytes[static_cast<unsigned char>(aSelector[j])])
            ++j;
        if (j == i) {
            if (const std::size_t wsLen = WhiteSpaceLen(aSelector, i); wsLen != 0) {
                spaceOwed = true;
                i += wsLen;
                continue;
            }
            if (IsTightChar(aSelector[i])) {
                aOut.push_back(aSelector[i++]);
                spaceOwed = false;
                afterTight = true;
                continue;
            }
            j = i + 1; // the first byte of a character other than U+0085 and U+00A0
        }
        if (spaceOwed && !afterTight && !aOut.empty())
            aOut.push_back(' ');
        aOut.append(aSelector.substr(i, j - i));
        spaceOwed = false;
        afterTight = false;
        i = j;
    }
}

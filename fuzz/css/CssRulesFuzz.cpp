// The CSS parser and the rule model on arbitrary bytes: no crash or hang, every position
// inside the text, rules and declarations in source order and not overlapping, and the
// lookups the editors make answer within the text.

#include "../FuzzCheck.h"

#include "lang/ZoCssRuleList.h"
#include "lang/ZoStrUtils.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    const std::string_view text(reinterpret_cast<const char*>(aData), aSize);
    const int endOfText = Utf8Length(text) + 1;
    auto inText = [&](int aPos) { return aPos >= 1 && aPos <= endOfText; };

    TZoCssRuleList list;
    FUZZ_CHECK(list.ParseCSSText(text));
    int previousEnd = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const TZoCssRule* rule = list.Rules(i);
        FUZZ_CHECK(inText(rule->PosStart) && inText(rule->PosEnd));
        FUZZ_CHECK(rule->PosStart > previousEnd); // source order, no overlap
        FUZZ_CHECK(rule->PosEnd >= rule->PosStart);
        previousEnd = rule->PosEnd;
        if (rule->SelectorEndPos() != -1)
            FUZZ_CHECK(rule->SelectorEndPos() >= rule->PosStart &&
                           rule->SelectorEndPos() <= rule->PosEnd);
        int previousProp = rule->SelectorEndPos();
        for (const auto& prop : rule->AttrList()) {
            FUZZ_CHECK(prop->PosStart > previousProp && prop->PosStart <= rule->PosEnd);
            previousProp = prop->PosStart;
            if (prop->PosEnd != -1) {
                FUZZ_CHECK(prop->PosEnd >= prop->PosStart && prop->PosEnd <= rule->PosEnd);
                previousProp = prop->PosEnd;
            }
            if (prop->ValueStartPos() != 0) {
                FUZZ_CHECK(prop->ValueStartPos() >= prop->PosEnd);
                FUZZ_CHECK(prop->ValueEndPos() >= prop->ValueStartPos());
                FUZZ_CHECK(prop->ValueEndPos() <= rule->PosEnd);
                previousProp = prop->ValueEndPos();
            }
        }
        FUZZ_CHECK(list.FindRuleByPos(rule->PosStart) == rule);

        const std::string normalized = TZoCssRuleList::NormalizeSelector(rule->Name);
        FUZZ_CHECK(TZoCssRuleList::NormalizeSelector(normalized) == normalized);
        const TZoCssRule* found = list.FindCssRule(rule->Media(), rule->Name);
        FUZZ_CHECK(found != nullptr && found->PosStart <= rule->PosStart);
        for (const auto& prop : rule->AttrList()) {
            int start = 0;
            int end = 0;
            if (list.FindCssPropPositions(start, end, rule->Media(), rule->Name, prop->AttrName(),
                                          prop->AttrValue()))
                FUZZ_CHECK(inText(start) && inText(end) && end >= start);
        }
    }
    // A second parse with the same list gives the same model.
    const int count = list.Count();
    FUZZ_CHECK(list.ParseCSSText(text));
    FUZZ_CHECK(list.Count() == count);
    return 0;
}

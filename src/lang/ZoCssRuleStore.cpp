/*
 * Hands out declaration slots and text bytes from blocks that grow in size, at the current block's
 * first free place. When a block is full the cursor moves to the next, which is made only if no
 * block of an earlier parse is there to refill. Reset empties the used slots and rewinds both
 * cursors.
 */
#include "lang/ZoCssRuleStore.h"

#include "lang/ZoCssRule.h"

#include <algorithm>
#include <cstring>

TZoCssRuleStore::TZoCssRuleStore() = default;

TZoCssRuleStore::~TZoCssRuleStore() = default;

void TZoCssRuleStore::Reset()
{
    // Blocks past FPropBlock hold no declarations, so the walk ends there.
    for (std::size_t b = 0; b <= FPropBlock && b < FPropBlocks.size(); ++b)
        for (std::size_t i = 0; i < FPropBlocks[b].Size; ++i)
            FPropBlocks[b].Slots[i].reset();
    FPropBlock = 0;
    FPropSlot = 0;
    FProps.clear();
    FTextBlock = 0;
    FTextUsed = 0;
}

TZoCssProp* TZoCssRuleStore::NewProp(TZoTokenList* aParentList)
{
    if (!FPropBlocks.empty() && FPropSlot == FPropBlocks[FPropBlock].Size) {
        ++FPropBlock;
        FPropSlot = 0;
    }
    if (FPropBlock == FPropBlocks.size()) {
        // Sizes run 8, 16, 32 up to 256, so the ninth declaration opens a block of 16.
        const std::size_t size = FPropBlocks.empty()
                                     ? kFirstPropBlock
                                     : std::min(2 * FPropBlocks.back().Size, kMaxPropBlock);
        FPropBlocks.push_back({std::make_unique<std::optional<TZoCssProp>[]>(size), size});
    }
    TZoCssProp& prop = FPropBlocks[FPropBlock].Slots[FPropSlot++].emplace(aParentList);
    FProps.push_back(&prop);
    return &prop;
}

void TZoCssRuleStore::DropLastProp()
{
    if (FProps.empty())
        return;
    FProps.pop_back();
    // Slot 0 means earlier drops emptied this block, so the last declaration is at the end of the
    // block before.
    if (FPropSlot == 0) {
        --FPropBlock;
        FPropSlot = FPropBlocks[FPropBlock].Size;
    }
    FPropBlocks[FPropBlock].Slots[--FPropSlot].reset();
}

std::string_view TZoCssRuleStore::SaveText(std::string_view aText)
{
    if (aText.empty())
        return {};
    while (FTextBlock < FTextBlocks.size() &&
           FTextBlocks[FTextBlock].Size - FTextUsed < aText.size()) {
        ++FTextBlock; // the rest of a block too small for this text stays unused
        FTextUsed = 0;
    }
    if (FTextBlock == FTextBlocks.size()) {
        const std::size_t grown = FTextBlocks.empty()
                                      ? kFirstTextBlock
                                      : std::min(2 * FTextBlocks.back().Size, kMaxTextBlock);
        // A text of 100,000 bytes gets a block of just that size; the block after it is 65,536
        // again.
        const std::size_t size = std::max(grown, aText.size());
        FTextBlocks.push_back({std::make_unique_for_overwrite<char[]>(size), size});
    }
    char* at = FTextBlocks[FTextBlock].Bytes.get() + FTextUsed;
    std::memcpy(at, aText.data(), aText.size());
    FTextUsed += aText.size();
    return {at, aText.size()};
}

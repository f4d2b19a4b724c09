#pragma once
// Storage for what one parse of a style sheet makes besides the rules themselves: the
// declarations, in source order, and the texts the rules and declarations view (values,
// normalised selectors, media queries). A sheet of a few hundred kilobytes has thousands of
// declarations; making each one and each text a separate allocation took half the time of
// a parse, so they are carved out of large blocks instead.
//
// Every rule of the parse holds the store, so it lives as long as any rule or copy of one.
// Nothing in it moves once made. Blocks start small and grow, so the many small style
// blocks of an HTML page each cost little memory.

#include "lang/ZoCssRule.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class TZoTokenList;

class TZoCssRuleStore
{
public:
    TZoCssRuleStore();
    ~TZoCssRuleStore();
    TZoCssRuleStore(const TZoCssRuleStore&) = delete;
    TZoCssRuleStore& operator=(const TZoCssRuleStore&) = delete;

    // Forgets everything made so far but keeps the blocks for the next parse. Only for a
    // store no rule refers to any more.
    void Reset();

    TZoCssProp* NewProp(TZoTokenList* aParentList);
    // Undoes the last NewProp.
    void DropLastProp();
    // All declarations in the order they were made.
    const std::vector<TZoCssProp*>& Props() const { return FProps; }

    // A copy of aText that stays put for the life of the store.
    std::string_view SaveText(std::string_view aText);

private:
    static constexpr std::size_t kFirstPropBlock = 8;
    static constexpr std::size_t kMaxPropBlock = 256;
    static constexpr std::size_t kFirstTextBlock = 256;
    static constexpr std::size_t kMaxTextBlock = 64 * 1024;

    // Slots in which declarations are made in place; a slot is empty until then.
    struct TPropBlock
    {
        std::unique_ptr<std::optional<TZoCssProp>[]> Slots;
        std::size_t Size = 0;
    };
    struct TTextBlock
    {
        std::unique_ptr<char[]> Bytes;
        std::size_t Size = 0;
    };

    std::vector<TPropBlock> FPropBlocks;
    std::size_t FPropBlock = 0; // the block NewProp takes from
    std::size_t FPropSlot = 0;  // the next free slot in it
    std::vector<TZoCssProp*> FProps;

    std::vector<TTextBlock> FTextBlocks;
    std::size_t FTextBlock = 0;
    std::size_t FTextUsed = 0; // bytes taken from block FTextBlock
};

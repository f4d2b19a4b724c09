#pragma once
// The filters one party (the reader itself, or one plug-in) has set for every piece kind.

#include "lang/DIHtmlFilters.h"
#include "lang/DIHtmlPieceType.h"

#include <array>
#include <memory>

// A filter slot per piece kind (its start tags for the tag kinds) and one more per tag
// kind for its end tags.
inline constexpr int DIFilterSlotCount = DIHtmlPieceTypeCount + 3;

constexpr int DIFilterSlot(TDIHtmlPieceType aType, bool aEndTag)
{
    if (!aEndTag)
        return aType;
    return DIHtmlPieceTypeCount + (aType == ptCustomTag ? 0 : aType == ptHtmlTag ? 1 : 2);
}

class TDIPartyFilters
{
public:
    TDIPartyFilters() = default;
    TDIPartyFilters(const TDIPartyFilters&) = delete;
    TDIPartyFilters& operator=(const TDIPartyFilters&) = delete;

    // aType must not be a tag kind.
    TDIFilter Kind(TDIHtmlPieceType aType) const { return FKinds[aType]; }
    void SetKind(TDIHtmlPieceType aType, TDIFilter aValue) { FKinds[aType] = aValue; }
    // aType must be a tag kind.
    TDITagFilter& Tag(TDIHtmlPieceType aType) { return FTags[TagIndex(aType)]; }
    const TDITagFilter& Tag(TDIHtmlPieceType aType) const { return FTags[TagIndex(aType)]; }
    std::shared_ptr<const TDITagFilters>& TagSet(TDIHtmlPieceType aType)
    {
        return FTagSets[TagIndex(aType)];
    }
    const TDITagFilters* TagSet(TDIHtmlPieceType aType) const
    {
        return FTagSets[TagIndex(aType)].get();
    }

    TDIFilter Slot(int aSlot) const
    {
        if (aSlot < DIHtmlPieceTypeCount) {
            const auto type = static_cast<TDIHtmlPieceType>(aSlot);
            return IsDITagPieceType(type) ? Tag(type).StartTags() : FKinds[aSlot];
        }
        return FTags[aSlot - DIHtmlPieceTypeCount].EndTags();
    }

    // The filter for one tag, the per-id exception applied.
    TDIFilter ForTag(TDIHtmlPieceType aType, bool aEndTag, std::uint32_t aTagId) const
    {
        if (const TDITagFilters* set = TagSet(aType)) {
            const std::optional<TDIFilter> own = aEndTag ? set->End(aTagId) : set->Start(aTagId);
            if (own)
                return *own;
        }
        return aEndTag ? Tag(aType).EndTags() : Tag(aType).StartTags();
    }

    void SetAll(TDIFilter aValue)
    {
        FKinds.fill(aValue);
        for (TDITagFilter& tag : FTags)
            tag.SetStartEnd(aValue);
    }

private:
    static int TagIndex(TDIHtmlPieceType aType)
    {
        return aType == ptCustomTag ? 0 : aType == ptHtmlTag ? 1 : 2;
    }

    std::array<TDIFilter, DIHtmlPieceTypeCount> FKinds{};
    std::array<TDITagFilter, 3> FTags;
    std::array<std::shared_ptr<const TDITagFilters>, 3> FTagSets;
};

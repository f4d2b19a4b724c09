#pragma once
// Piece filters: who gets a piece of the HTML piece reader, the caller (the piece is
// reported) or the plug-ins attached to the reader (they are called for it).

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <unordered_map>

// For one piece kind, with every party's filter known, a piece is "shown" when any party
// has fiShow. A party then takes it with fiShow or fiShowLocal, with fiShowHidden when it
// is not shown, with fiShowShown when it is; fiShowLocal takes it without showing it.
enum TDIFilter : std::uint8_t { fiHide, fiShowHidden, fiShowShown, fiShowLocal, fiShow };

constexpr bool FilterTakes(TDIFilter aFilter, bool aShown)
{
    switch (aFilter) {
    case fiShow:
    case fiShowLocal:
        return true;
    case fiShowHidden:
        return !aShown;
    case fiShowShown:
        return aShown;
    case fiHide:
        break;
    }
    return false;
}

// The filters of one tag kind, one for start tags (empty-element tags included) and one
// for end tags.
class TDITagFilter
{
public:
    TDIFilter StartTags() const { return FStartTags; }
    TDIFilter EndTags() const { return FEndTags; }
    void SetStartTags(TDIFilter aValue) { SetStartEnd(aValue, FEndTags); }
    void SetEndTags(TDIFilter aValue) { SetStartEnd(FStartTags, aValue); }
    void SetStartEnd(TDIFilter aValue) { SetStartEnd(aValue, aValue); }
    // Calls OnChange once when either side changed.
    void SetStartEnd(TDIFilter aStartTags, TDIFilter aEndTags);
    void AssignDITagFilter(const TDITagFilter& aSource)
    {
        SetStartEnd(aSource.FStartTags, aSource.FEndTags);
    }

    std::function<void(const TDITagFilter&)> OnChange;

private:
    TDIFilter FStartTags = fiHide;
    TDIFilter FEndTags = fiHide;
};

// Per-tag-id exceptions to a tag kind's filter. A reader or plug-in that is given a set
// consults it for every tag of that kind; tag id 0 (unknown names) never has an entry.
class TDITagFilters
{
public:
    void SetStart(std::uint32_t aTagId, TDIFilter aValue);
    void SetEnd(std::uint32_t aTagId, TDIFilter aValue);
    void SetStartEnd(std::uint32_t aTagId, TDIFilter aValue) { SetStartEnd(aTagId, aValue, aValue); }
    void SetStartEnd(std::uint32_t aTagId, TDIFilter aStart, TDIFilter aEnd);
    void SetStartEnd(std::initializer_list<std::uint32_t> aTagIds, TDIFilter aValue);
    void DeleteStart(std::uint32_t aTagId);
    void DeleteEnd(std::uint32_t aTagId);
    void DeleteStartEnd(std::uint32_t aTagId);
    bool ExistsStart(std::uint32_t aTagId) const { return Start(aTagId).has_value(); }
    bool ExistsEnd(std::uint32_t aTagId) const { return End(aTagId).has_value(); }
    bool TestStart(std::uint32_t aTagId, TDIFilter aValue) const { return Start(aTagId) == aValue; }
    bool TestEnd(std::uint32_t aTagId, TDIFilter aValue) const { return End(aTagId) == aValue; }
    void Clear() { FTags.clear(); }

    std::optional<TDIFilter> Start(std::uint32_t aTagId) const;
    std::optional<TDIFilter> End(std::uint32_t aTagId) const;

private:
    struct TEntry
    {
        std::optional<TDIFilter> Start;
        std::optional<TDIFilter> End;
    };
    void Prune(std::uint32_t aTagId);

    std::unordered_map<std::uint32_t, TEntry> FTags;
};

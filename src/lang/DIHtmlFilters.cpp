/*
 * Keeps filter choices in two ways: a pair for a whole tag kind, which reports real changes
 * through its callback, and a map of exceptions by tag id, where a side left unset means no
 * exception for it.
 */
#include "lang/DIHtmlFilters.h"

void TDITagFilter::SetStartEnd(TDIFilter aStartTags, TDIFilter aEndTags)
{
    if (aStartTags == FStartTags && aEndTags == FEndTags)
        return;
    // Both sides are stored before the callback runs, so it sees the new pair.
    FStartTags = aStartTags;
    FEndTags = aEndTags;
    if (OnChange)
        OnChange(*this);
}

void TDITagFilters::SetStart(std::uint32_t aTagId, TDIFilter aValue)
{
    if (aTagId != 0)
        FTags[aTagId].Start = aValue;
}

void TDITagFilters::SetEnd(std::uint32_t aTagId, TDIFilter aValue)
{
    if (aTagId != 0)
        FTags[aTagId].End = aValue;
}

void TDITagFilters::SetStartEnd(std::uint32_t aTagId, TDIFilter aStart, TDIFilter aEnd)
{
    if (aTagId != 0)
        FTags[aTagId] = TEntry{aStart, aEnd};
}

void TDITagFilters::SetStartEnd(std::initializer_list<std::uint32_t> aTagIds, TDIFilter aValue)
{
    for (const std::uint32_t id : aTagIds)
        SetStartEnd(id, aValue, aValue);
}

void TDITagFilters::Prune(std::uint32_t aTagId)
{
    const auto it = FTags.find(aTagId);
    // Asks whether a side is set, not what it holds: a stored fiHide keeps the entry.
    if (it != FTags.end() && !it->second.Start && !it->second.End)
        FTags.erase(it);
}

void TDITagFilters::DeleteStart(std::uint32_t aTagId)
{
    if (const auto it = FTags.find(aTagId); it != FTags.end()) {
        it->second.Start.reset();
        // This may erase the entry, so the iterator must not be used afterwards.
        Prune(aTagId);
    }
}

void TDITagFilters::DeleteEnd(std::uint32_t aTagId)
{
    if (const auto it = FTags.find(aTagId); it != FTags.end()) {
        it->second.End.reset();
        Prune(aTagId);
    }
}

void TDITagFilters::DeleteStartEnd(std::uint32_t aTagId)
{
    FTags.erase(aTagId);
}

std::optional<TDIFilter> TDITagFilters::Start(std::uint32_t aTagId) const
{
    const auto it = FTags.find(aTagId);
    // Empty without an entry, and also when only the end side is set.
    return it == FTags.end() ? std::nullopt : it->second.Start;
}

std::optional<TDIFilter> TDITagFilters::End(std::uint32_t aTagId) const
{
    const auto it = FTags.find(aTagId);
    return it == FTags.end() ? std::nullopt : it->second.End;
}

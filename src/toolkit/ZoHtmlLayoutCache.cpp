/*
 * Keeps layouts in order of use: FEntries owns them and FIndex maps each key to its list position,
 * so both must change together.
 */
#include "toolkit/ZoHtmlLayoutCache.h"

#include <algorithm>

size_t qHash(const TZoHtmlLayoutKey& aKey, size_t aSeed) noexcept
{
    return qHashMulti(aSeed, aKey.Markup, aKey.FontKey, aKey.WrapWidth);
}

TZoHtmlLayoutCache::TZoHtmlLayoutCache(int aCapacity) : FCapacity(std::max(1, aCapacity)) {}

TZoHtmlLayoutCache::~TZoHtmlLayoutCache() = default;

TZoHtmlLayoutCache::TLayoutPtr TZoHtmlLayoutCache::Get(const TZoHtmlLayoutKey& aKey,
                                                       const std::function<TLayoutPtr()>& aMake)
{
    if (const auto found = FIndex.constFind(aKey); found != FIndex.cend()) {
        // splice moves the node without invalidating iterators, so the one in FIndex stays right.
        FEntries.splice(FEntries.begin(), FEntries, found.value());
        return FEntries.front().second;
    }
    TLayoutPtr made = aMake();
    if (FIndex.size() >= FCapacity) {
        // The index entry goes first, because its key is read from the list entry about to be
        // destroyed.
        FIndex.remove(FEntries.back().first);
        FEntries.pop_back();
    }
    FEntries.emplace_front(aKey, made);
    FIndex.insert(aKey, FEntries.begin());
    return made;
}

void TZoHtmlLayoutCache::Clear()
{
    FIndex.clear();
    FEntries.clear();
}

/*
 * Owns the child nodes of a folder and keeps them in order. Adding and extracting move ownership
 * in and out but leave a node's parent link alone, so that is up to the caller. The sorts by kind
 * all go through SortTree, which sorts one level with SortByKey and then goes down into the
 * children. SortsBefore compares two single nodes by the same rules.
 */
#include "app/FileSysObjList.h"

#include "app/FileSysObj.h"
#include "foundation/StrUtilsEx.h"

#include <QString>

#include <algorithm>
#include <stdexcept>
#include <utility>

void TFileSysObjList::Add(std::unique_ptr<TFileSysObj> aObj)
{
    FItems.push_back(std::move(aObj));
}

void TFileSysObjList::Insert(int aIndex, std::unique_ptr<TFileSysObj> aObj)
{
    // A negative index inserts at the front, one beyond the end appends.
    aIndex = std::clamp(aIndex, 0, Count());
    FItems.insert(FItems.begin() + aIndex, std::move(aObj));
}

std::unique_ptr<TFileSysObj> TFileSysObjList::Extract(const TFileSysObj* aObj)
{
    const int index = IndexOf(aObj);
    if (index < 0)
        return {};
    // The pointer is moved out first; erasing the slot while it still owned the node would destroy
    // the node.
    std::unique_ptr<TFileSysObj> taken = std::move(FItems[std::size_t(index)]);
    FItems.erase(FItems.begin() + index);
    return taken;
}

int TFileSysObjList::IndexOf(const TFileSysObj* aObj) const
{
    // Compares addresses, not names, so it finds this very node and also costs a walk through the
    // list.
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == aObj)
            return int(i);
    return -1;
}

namespace {

// Folders first, then by natural order of the name.
bool LessByFileName(const TFileSysObj& aA, const QString& aNameA, const TFileSysObj& aB,
                    const QString& aNameB)
{
    if (aA.IsFolder() != aB.IsFolder())
        return aA.IsFolder();
    return NaturalCompareText(aNameA, aNameB) < 0;
}

// Files first, the newest first; folders by name. The times were read once by the load,
// so they cannot change while the sort runs (a changing key breaks std::sort).
bool LessByModTime(const TFileSysObj& aA, const QString& aNameA, const TFileSysObj& aB,
                   const QString& aNameB)
{
    if (aA.IsFolder() != aB.IsFolder())
        return !aA.IsFolder();
    // Files with equal times, and folders among themselves, fall through to the name. With times
    // 200 and 100, the file with 200 comes first.
    if (!aA.IsFolder() && aA.ModTime() != aB.ModTime())
        return aA.ModTime() > aB.ModTime();
    return NaturalCompareText(aNameA, aNameB) < 0;
}

} // namespace

bool TFileSysObjList::SortsBefore(TFileSortKind aSortKind, const TFileSysObj& aA,
                                  const TFileSysObj& aB)
{
    switch (aSortKind) {
    case fskSortByFileName:
        return LessByFileName(aA, aA.GetName(), aB, aB.GetName());
    case fskSortByModTime:
        return LessByModTime(aA, aA.GetName(), aB, aB.GetName());
    case fskSortByFullName:
        // Leaves the switch for the full path comparison below, which is the folders-first rule of
        // LessByFileName applied to whole paths.
        break;
    }
    if (aA.IsFolder() != aB.IsFolder())
        return aA.IsFolder();
    return NaturalCompareText(aA.GetFullPath(), aB.GetFullPath()) < 0;
}

void TFileSysObjList::SortList(TFileSortKind aSortKind, bool aRecursive)
{
    switch (aSortKind) {
    case fskSortByFileName:
        SortByFileName(aRecursive);
        return;
    case fskSortByFullName:
        SortByFullName(aRecursive);
        return;
    case fskSortByModTime:
        SortByModificationTme(aRecursive);
        return;
    }
    // Every listed kind has returned by now, so this is reached only by a value outside the
    // enumeration.
    throw std::invalid_argument("Unsupported aSortKind!");
}

namespace {

using TKeyedLess = bool (*)(const TFileSysObj&, const QString&, const TFileSysObj&, const QString&);

// Sorts by a key made once per node (the names are stored as bytes), not once per
// comparison.
void SortByKey(std::vector<std::unique_ptr<TFileSysObj>>& aItems, TKeyedLess aLess, bool aFullPath)
{
    std::vector<std::pair<QString, std::unique_ptr<TFileSysObj>>> keyed;
    keyed.reserve(aItems.size());
    for (auto& item : aItems) {
        // The key must be made before the node is moved into the pair, since item is empty
        // afterwards.
        QString key = aFullPath ? item->GetFullPath() : item->GetName();
        keyed.emplace_back(std::move(key), std::move(item));
    }
    // The sort is not stable: nodes that compare equal may end up in either order.
    std::sort(keyed.begin(), keyed.end(), [aLess](const auto& aA, const auto& aB) {
        return aLess(*aA.second, aA.first, *aB.second, aB.first);
    });
    // Until this loop is done, aItems holds null pointers. Only the pointers change places, so the
    // nodes keep their addresses and pointers to them stay valid.
    for (std::size_t i = 0; i < keyed.size(); ++i)
        aItems[i] = std::move(keyed[i].second);
}

} // namespace

void TFileSysObjList::SortTree(TKeyedLess aLess, bool aFullPath, bool aRecursive)
{
    // Each level is sorted on its own; nodes never move from one folder to another.
    SortByKey(FItems, aLess, aFullPath);
    if (aRecursive)
        for (auto& item : FItems)
            if (item->HasChildren())
                item->Children().SortTree(aLess, aFullPath, true);
}

void TFileSysObjList::SortByFileName(bool aRecursive)
{
    SortTree(LessByFileName, /*aFullPath*/ false, aRecursive);
}

void TFileSysObjList::SortByFullName(bool aRecursive)
{
    // Uses the file name comparison with the full path as key. This makes a difference in a flat
    // list, where "a/z.css" sorts before "b/a.css" although its last part is greater.
    SortTree(LessByFileName, /*aFullPath*/ true, aRecursive);
}

void TFileSysObjList::SortByModificationTme(bool aRecursive)
{
    SortTree(LessByModTime, /*aFullPath*/ false, aRecursive);
}

void TFileSysObjList::SortList(
    const std::function<bool(const TFileSysObj&, const TFileSysObj&)>& aLess, bool aRecursive)
{
    // No keys are prepared here, so aLess runs on the nodes for every comparison. It must be a
    // strict ordering, false for two equal nodes, or std::sort has undefined behaviour.
    std::sort(FItems.begin(), FItems.end(),
              [&aLess](const auto& aA, const auto& aB) { return aLess(*aA, *aB); });
    if (aRecursive)
        for (auto& item : FItems)
            if (item->HasChildren())
                item->Children().SortList(aLess, true);
}

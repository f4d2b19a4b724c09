/*
 * Keeps the tree as flat arrays joined by ids: a node's record names its parent and, through a
 * list index, its child list. Adding takes a freed or new record and enters it in the parent's
 * list; deleting detaches the node from that list, then frees its subtree. A sibling position is
 * the node's stamp minus its list's base, with no search. Once a list has a hidden child, rows
 * come from a separate table, rebuilt by the first row query that finds it stale.
 */
#include "toolkit/ZoStringTreeNodeStore.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <string>

namespace {

// A dropped head is given back once it is both large and most of the array.
constexpr std::uint32_t CompactMinHead = 1024;

void CheckNode(bool aOk, const char* aWhat)
{
    if (!aOk)
        throw std::invalid_argument(std::string("String tree: ") + aWhat +
                                    " is not a node of the tree");
}

// Dropping from the front only moves aHead; the dead entries are erased here once they fill half
// the array, which spreads the cost. A head of 1024 in 2048 entries is erased, in 3000 it stays.
// Stamps relate to a base, not to aHead, so they need no update.
template <typename T> void DropHead(std::vector<T>& aItems, std::uint32_t& aHead)
{
    if (aHead >= CompactMinHead && aHead * 2 >= aItems.size()) {
        aItems.erase(aItems.begin(), aItems.begin() + aHead);
        aHead = 0;
    }
}

} // namespace

TZoNodeStore::TZoNodeStore()
{
    // Id 0 is "no node", id 1 the root; list 0 is "no children".
    FNodes.resize(2);
    FData.resize(2);
    FNodes[0].Flags = FlagFree;
    FLists.resize(1);
}

TZoNodeStore::~TZoNodeStore() = default;

// The new record is in no child list and its stamps are 0 until the caller enters it. FNodes and
// FData may move here, so callers take references only afterwards.
TZoNodeId TZoNodeStore::NewNode(TZoNodeId aParent, quintptr aData)
{
    TZoNodeId id;
    if (!FFreeIds.empty()) {
        id = FFreeIds.back();
        FFreeIds.pop_back();
    } else {
        if (FNodes.size() >= 0xFFFFFFFEu)
            throw std::length_error("String tree: too many nodes");
        id = TZoNodeId(FNodes.size());
        FNodes.emplace_back();
        FData.emplace_back();
    }
    ++FRevision;
    FNodes[id] = TNode{aParent, 0, 0, 0, 0};
    FData[id] = aData;
    ++FLiveCount;
    return id;
}

TZoNodeStore::TChildList& TZoNodeStore::EnsureList(TZoNodeId aNode)
{
    std::uint32_t& index = FNodes[aNode].List;
    if (index == 0) {
        if (!FFreeLists.empty()) {
            index = FFreeLists.back();
            FFreeLists.pop_back();
        } else {
            index = std::uint32_t(FLists.size());
            FLists.emplace_back();
        }
    }
    return FLists[index];
}

void TZoNodeStore::ReleaseList(TZoNodeId aNode)
{
    std::uint32_t& index = FNodes[aNode].List;
    if (index == 0)
        return;
    FLists[index] = TChildList();
    FFreeLists.push_back(index);
    index = 0;
}

TZoNodeId TZoNodeStore::AddChild(TZoNodeId aParent, quintptr aData, bool aHidden)
{
    CheckNode(IsNode(aParent), "the parent");
    const TZoNodeId id = NewNode(aParent, aData);
    TChildList& list = EnsureList(aParent);
    TNode& node = FNodes[id];
    node.IndexStamp = list.IndexBase + list.Count();
    list.All.push_back(id);
    if (aHidden) {
        // A hidden last child leaves a valid row table valid.
        node.Flags |= FlagHidden;
        if (list.HiddenCount++ == 0)
            list.Shown.reset();
    } else if (list.HiddenCount > 0 && list.Shown && !list.Shown->Stale) {
        // RowBase plus the live count is the next stamp: base 5, ten ids and Head 3 give 12, which
        // reads back as row 7.
        TShownTable& shown = *list.Shown;
        node.RowStamp = shown.RowBase + std::uint32_t(shown.Ids.size()) - shown.Head;
        shown.Ids.push_back(id);
    }
    return id;
}

TZoNodeId TZoNodeStore::InsertChild(TZoNodeId aParent, std::uint32_t aIndex, quintptr aData)
{
    CheckNode(IsNode(aParent), "the parent");
    if (aIndex >= ChildCount(aParent))
        return AddChild(aParent, aData);
    const TZoNodeId id = NewNode(aParent, aData);
    TChildList& list = EnsureList(aParent);
    list.All.insert(list.All.begin() + list.AllHead + aIndex, id);
    FNodes[id].IndexStamp = list.IndexBase + aIndex;
    // Later siblings move up one: inserting at 1 among stamps 0, 1, 2 with base 0 gives the new
    // node 1 and turns 1, 2 into 2, 3.
    for (auto it = list.All.begin() + list.AllHead + aIndex + 1; it != list.All.end(); ++it)
        ++FNodes[*it].IndexStamp;
    if (list.Shown)
        list.Shown->Stale = true;
    return id;
}

void TZoNodeStore::DetachFromParent(TZoNodeId aNode)
{
    const TNode& node = FNodes[aNode];
    const TZoNodeId parent = node.Parent;
    TChildList& list = FLists[FNodes[parent].List];
    const std::uint32_t index = node.IndexStamp - list.IndexBase;
    assert(list.All[list.AllHead + index] == aNode);
    const bool hidden = node.Flags & FlagHidden;
    if (index == 0) {
        // The common case of a log dropping its oldest line: no sibling moves.
        ++list.AllHead;
        // Raising the base by one lowers each remaining index: stamps 1 and 2 now read as 0 and 1.
        ++list.IndexBase;
        DropHead(list.All, list.AllHead);
    } else {
        list.All.erase(list.All.begin() + list.AllHead + index);
        for (auto it = list.All.begin() + list.AllHead + index; it != list.All.end(); ++it)
            --FNodes[*it].IndexStamp;
    }
    // A hidden node is not in the table, so the table stays right; with no hidden child left it is
    // dropped, as rows then equal indexes.
    if (hidden) {
        if (--list.HiddenCount == 0)
            list.Shown.reset();
    } else if (list.Shown && !list.Shown->Stale) {
        TShownTable& shown = *list.Shown;
        if (shown.Head < shown.Ids.size() && shown.Ids[shown.Head] == aNode) {
            ++shown.Head;
            ++shown.RowBase;
            DropHead(shown.Ids, shown.Head);
        } else {
            shown.Stale = true;
        }
    }
    // An empty list is given back so that List == 0 keeps meaning no children, which IsLeaf relies
    // on.
    if (list.Count() == 0)
        ReleaseList(parent);
}

// Uses its own stack, so a deep tree does not exhaust the call stack. The caller has already taken
// aNode out of its parent's list.
void TZoNodeStore::FreeSubtree(TZoNodeId aNode)
{
    std::vector<TZoNodeId> stack{aNode};
    while (!stack.empty()) {
        const TZoNodeId id = stack.back();
        stack.pop_back();
        TNode& node = FNodes[id];
        if (node.List) {
            const TChildList& list = FLists[node.List];
            stack.insert(stack.end(), list.All.begin() + list.AllHead, list.All.end());
            ReleaseList(id);
        }
        if (node.Flags & FlagLazy)
            --FLazyCount;
        node = TNode{ZoNoNode, 0, 0, FlagFree, 0};
        FData[id] = 0;
        --FLiveCount;
        (FHoldIds ? FHeldIds : FFreeIds).push_back(id);
    }
}

void TZoNodeStore::Delete(TZoNodeId aNode)
{
    CheckNode(IsNode(aNode) && aNode != ZoRootNode, "the node to delete");
    ++FRevision;
    // Detaching reads the node's parent and stamp, which FreeSubtree wipes, so it has to come
    // first.
    DetachFromParent(aNode);
    FreeSubtree(aNode);
}

void TZoNodeStore::DeleteChildren(TZoNodeId aNode)
{
    CheckNode(IsNode(aNode), "the parent");
    if (FNodes[aNode].List == 0)
        return;
    ++FRevision;
    // The ids are copied because the list is released before the children are freed; dropping it
    // whole spares a detach per child.
    const std::vector<TZoNodeId> children(FLists[FNodes[aNode].List].All.begin() +
                                              FLists[FNodes[aNode].List].AllHead,
                                          FLists[FNodes[aNode].List].All.end());
    ReleaseList(aNode);
    for (TZoNodeId child : children)
        FreeSubtree(child);
    // Not while ids are held: cutting the arrays would hand the held ids out again.
    if (aNode == ZoRootNode && FLiveCount == 0 && !FHoldIds) {
        // An emptied tree gives its records back instead of keeping the high-water mark.
        FNodes.resize(2);
        FNodes.shrink_to_fit();
        FData.resize(2);
        FData.shrink_to_fit();
        FLists.resize(1);
        FLists.shrink_to_fit();
        FFreeLists = {};
        FFreeIds = {};
    }
}

std::uint32_t TZoNodeStore::Index(TZoNodeId aNode) const
{
    CheckNode(IsNode(aNode) && aNode != ZoRootNode, "the node");
    const TNode& node = FNodes[aNode];
    return node.IndexStamp - FLists[FNodes[node.Parent].List].IndexBase;
}

// Counts the ancestors, less one: a top-level node is 0, the root is -1 and so is an id that is no
// node.
int TZoNodeStore::Level(TZoNodeId aNode) const
{
    int level = -1;
    for (TZoNodeId n = Parent(aNode); n != ZoNoNode; n = FNodes[n].Parent)
        ++level;
    return level;
}

TZoNodeId TZoNodeStore::Next(TZoNodeId aNode) const
{
    if (!IsNode(aNode))
        return ZoNoNode;
    if (const TChildList* list = ListOf(aNode); list && list->Count() > 0)
        return list->All[list->AllHead];
    // Without children, climbs until an ancestor has a later sibling. With A holding A1 and A2 and
    // followed by B, A2 leads up to A and then to B.
    for (TZoNodeId n = aNode; n != ZoRootNode;) {
        const TNode& node = FNodes[n];
        const TChildList& siblings = FLists[FNodes[node.Parent].List];
        const std::uint32_t next = node.IndexStamp - siblings.IndexBase + 1;
        if (next < siblings.Count())
            return siblings.All[siblings.AllHead + next];
        n = node.Parent;
    }
    return ZoNoNode;
}

void TZoNodeStore::SetData(TZoNodeId aNode, quintptr aData)
{
    CheckNode(IsNode(aNode), "the node");
    FData[aNode] = aData;
    ++FRevision;
}

void TZoNodeStore::SetHidden(TZoNodeId aNode, bool aHidden)
{
    CheckNode(IsNode(aNode) && aNode != ZoRootNode, "the node");
    TNode& node = FNodes[aNode];
    // An unchanged state must return here, or HiddenCount would drift from the flags.
    if (bool(node.Flags & FlagHidden) == aHidden)
        return;
    node.Flags ^= FlagHidden;
    TChildList& list = FLists[FNodes[node.Parent].List];
    if (list.Shown)
        list.Shown->Stale = true;
    if (aHidden)
        ++list.HiddenCount;
    else if (--list.HiddenCount == 0)
        list.Shown.reset();
}

bool TZoNodeStore::IsReachable(TZoNodeId aNode) const
{
    if (!IsNode(aNode))
        return false;
    for (TZoNodeId n = aNode; n != ZoRootNode; n = FNodes[n].Parent)
        if (FNodes[n].Flags & FlagHidden)
            return false;
    return true;
}

// Reached only while aList has hidden children. Though const, it writes the table and the row
// stamps, so row queries must not run on two threads. One rebuild covers all changes since the
// last.
const TZoNodeStore::TShownTable& TZoNodeStore::ValidateRows(const TChildList& aList) const
{
    if (!aList.Shown)
        aList.Shown = std::make_unique<TShownTable>();
    TShownTable& shown = *aList.Shown;
    if (!shown.Stale)
        return shown;
    shown.Ids.clear();
    shown.Head = 0;
    shown.RowBase = 0;
    shown.Ids.reserve(aList.Count() - aList.HiddenCount);
    for (std::uint32_t i = aList.AllHead; i < aList.All.size(); ++i) {
        const TZoNodeId id = aList.All[i];
        const TNode& node = FNodes[id];
        if (!(node.Flags & FlagHidden)) {
            node.RowStamp = std::uint32_t(shown.Ids.size());
            shown.Ids.push_back(id);
        }
    }
    shown.Stale = false;
    return shown;
}

TZoNodeId TZoNodeStore::ChildAtRowWithHidden(const TChildList& aList, std::uint32_t aRow) const
{
    const TShownTable& shown = ValidateRows(aList);
    return aRow < shown.Ids.size() - shown.Head ? shown.Ids[shown.Head + aRow] : ZoNoNode;
}

std::uint32_t TZoNodeStore::RowWithHidden(const TNode& aNode, const TChildList& aList) const
{
    const TShownTable& shown = ValidateRows(aList);
    if (!(aNode.Flags & FlagHidden))
        return aNode.RowStamp - shown.RowBase;
    // The row a hidden node would take: the visible siblings before it.
    const std::uint32_t index = aNode.IndexStamp - aList.IndexBase;
    // Ids are in sibling order, so a binary search by index works. With A, B, C, D and B, C
    // hidden, C has index 2; the first visible index not below 2 is D's, giving row 1.
    const auto first = shown.Ids.begin() + shown.Head;
    const auto it =
        std::lower_bound(first, shown.Ids.end(), index, [&](TZoNodeId aId, std::uint32_t aIndex) {
            return FNodes[aId].IndexStamp - aList.IndexBase < aIndex;
        });
    return std::uint32_t(it - first);
}

void TZoNodeStore::SetHasLazyChildren(TZoNodeId aNode, bool aHasChildren)
{
    CheckNode(IsNode(aNode), "the node");
    std::uint32_t& flags = FNodes[aNode].Flags;
    if (bool(flags & FlagLazy) == aHasChildren)
        return;
    flags ^= FlagLazy;
    aHasChildren ? ++FLazyCount : --FLazyCount;
}

// Writes only this node's flags and leaves FRevision alone. The id is not checked here: aNode must
// be a live node.
void TZoNodeStore::SetMarked(TZoNodeId aNode, bool aMarked)
{
    std::uint32_t& flags = FNodes[aNode].Flags;
    flags = aMarked ? flags | FlagMark : flags & ~FlagMark;
}

void TZoNodeStore::HoldFreedIds(bool aHold)
{
    FHoldIds = aHold;
    // Held ids become reusable only now; until then NewNode draws on ids freed earlier or extends
    // the arrays.
    if (!aHold) {
        FFreeIds.insert(FFreeIds.end(), FHeldIds.begin(), FHeldIds.end());
        FHeldIds = {};
    }
}

#include "toolkit/ZoStringTreeNodeStore.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

namespace {

constexpr std::uint32_t FlagFree = 1;
constexpr std::uint32_t FlagHidden = 2;
constexpr std::uint32_t FlagLazy = 4;
constexpr std::uint32_t FlagMark = 8;

// A dropped head is given back once it is both large and most of the array.
constexpr std::uint32_t CompactMinHead = 1024;

} // namespace

// Children of one node. Stamps are relative to the bases, and unsigned subtraction keeps
// them right after the counters wrap.
struct TZoNodeStore::TChildList
{
    std::vector<TZoNodeId> All; // live from AllHead on
    std::uint32_t AllHead = 0;
    std::uint32_t IndexBase = 0; // IndexStamp of All[AllHead]
    std::uint32_t HiddenCount = 0;
    // Visible children in order; kept only while some child is hidden.
    mutable std::vector<TZoNodeId> Shown;
    mutable std::uint32_t ShownHead = 0;
    mutable std::uint32_t RowBase = 0;
    mutable bool ShownStale = true;

    std::uint32_t Count() const { return std::uint32_t(All.size()) - AllHead; }
    std::uint32_t ShownCount() const { return std::uint32_t(Shown.size()) - ShownHead; }
};

TZoNodeStore::TZoNodeStore()
{
    FNodes.resize(2); // id 0 is "no node", id 1 the root
    FNodes[0].Flags = FlagFree;
}

TZoNodeStore::~TZoNodeStore() = default;

bool TZoNodeStore::IsNode(TZoNodeId aNode) const
{
    return aNode < FNodes.size() && !(FNodes[aNode].Flags & FlagFree);
}

static void CheckNode(bool aOk, const char* aWhat)
{
    if (!aOk)
        throw std::invalid_argument(std::string("String tree: ") + aWhat +
                                    " is not a node of the tree");
}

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
    }
    ++FRevision;
    TNode& n = FNodes[id];
    n.Parent = aParent;
    n.Flags = 0;
    n.Data = aData;
    ++FLiveCount;
    return id;
}

TZoNodeStore::TChildList& TZoNodeStore::EnsureList(TZoNodeId aNode)
{
    auto& list = FNodes[aNode].Children;
    if (!list)
        list = std::make_unique<TChildList>();
    return *list;
}

const TZoNodeStore::TChildList* TZoNodeStore::ListOf(TZoNodeId aNode) const
{
    return IsNode(aNode) ? FNodes[aNode].Children.get() : nullptr;
}

TZoNodeId TZoNodeStore::AddChild(TZoNodeId aParent, quintptr aData, bool aHidden)
{
    CheckNode(IsNode(aParent), "the parent");
    const TZoNodeId id = NewNode(aParent, aData);
    TChildList& list = EnsureList(aParent);
    FNodes[id].IndexStamp = list.IndexBase + list.Count();
    list.All.push_back(id);
    if (aHidden) {
        // A hidden last child leaves a valid row table valid.
        FNodes[id].Flags |= FlagHidden;
        if (list.HiddenCount++ == 0)
            list.ShownStale = true;
    } else if (list.HiddenCount > 0 && !list.ShownStale) {
        FNodes[id].RowStamp = list.RowBase + list.ShownCount();
        list.Shown.push_back(id);
    }
    return id;
}

TZoNodeId TZoNodeStore::InsertChild(TZoNodeId aParent, std::uint32_t aIndex, quintptr aData)
{
    CheckNode(IsNode(aParent), "the parent");
    TChildList& list = EnsureList(aParent);
    if (aIndex >= list.Count())
        return AddChild(aParent, aData);
    const TZoNodeId id = NewNode(aParent, aData);
    list.All.insert(list.All.begin() + list.AllHead + aIndex, id);
    FNodes[id].IndexStamp = list.IndexBase + aIndex;
    for (auto it = list.All.begin() + list.AllHead + aIndex + 1; it != list.All.end(); ++it)
        ++FNodes[*it].IndexStamp;
    list.ShownStale = true;
    return id;
}

void TZoNodeStore::DetachFromParent(TZoNodeId aNode)
{
    TNode& node = FNodes[aNode];
    TChildList& list = *FNodes[node.Parent].Children;
    const std::uint32_t index = node.IndexStamp - list.IndexBase;
    assert(list.All[list.AllHead + index] == aNode);
    const bool hidden = node.Flags & FlagHidden;
    if (index == 0) {
        // The common case of a log dropping its oldest line: no sibling moves.
        ++list.AllHead;
        ++list.IndexBase;
        if (list.AllHead >= CompactMinHead && list.AllHead * 2 >= list.All.size()) {
            list.All.erase(list.All.begin(), list.All.begin() + list.AllHead);
            list.AllHead = 0;
        }
    } else {
        list.All.erase(list.All.begin() + list.AllHead + index);
        for (auto it = list.All.begin() + list.AllHead + index; it != list.All.end(); ++it)
            --FNodes[*it].IndexStamp;
    }
    if (hidden) {
        if (--list.HiddenCount == 0) {
            list.Shown = {};
            list.ShownHead = 0;
            list.ShownStale = true;
        }
    } else if (list.HiddenCount > 0 && !list.ShownStale) {
        if (list.ShownCount() > 0 && list.Shown[list.ShownHead] == aNode) {
            ++list.ShownHead;
            ++list.RowBase;
            if (list.ShownHead >= CompactMinHead && list.ShownHead * 2 >= list.Shown.size()) {
                list.Shown.erase(list.Shown.begin(), list.Shown.begin() + list.ShownHead);
                list.ShownHead = 0;
            }
        } else {
            list.ShownStale = true;
        }
    }
    if (list.Count() == 0)
        FNodes[node.Parent].Children.reset();
}

void TZoNodeStore::FreeSubtree(TZoNodeId aNode)
{
    std::vector<TZoNodeId> stack{aNode};
    while (!stack.empty()) {
        const TZoNodeId id = stack.back();
        stack.pop_back();
        TNode& node = FNodes[id];
        if (node.Children)
            for (std::uint32_t i = node.Children->AllHead; i < node.Children->All.size(); ++i)
                stack.push_back(node.Children->All[i]);
        node.Children.reset();
        if (node.Flags & FlagLazy)
            --FLazyCount;
        node.Flags = FlagFree;
        node.Parent = ZoNoNode;
        node.Data = 0;
        --FLiveCount;
        (FHoldIds ? FHeldIds : FFreeIds).push_back(id);
    }
}

void TZoNodeStore::Delete(TZoNodeId aNode)
{
    CheckNode(IsNode(aNode) && aNode != ZoRootNode, "the node to delete");
    ++FRevision;
    DetachFromParent(aNode);
    FreeSubtree(aNode);
}

void TZoNodeStore::DeleteChildren(TZoNodeId aNode)
{
    CheckNode(IsNode(aNode), "the parent");
    auto list = std::move(FNodes[aNode].Children);
    if (!list)
        return;
    ++FRevision;
    for (std::uint32_t i = list->AllHead; i < list->All.size(); ++i)
        FreeSubtree(list->All[i]);
    if (aNode == ZoRootNode && FLiveCount == 0 && !FHoldIds) {
        // An emptied tree gives its records back instead of keeping the high-water mark.
        FNodes.resize(2);
        FNodes.shrink_to_fit();
        FFreeIds = {};
    }
}

TZoNodeId TZoNodeStore::Parent(TZoNodeId aNode) const
{
    return IsNode(aNode) ? FNodes[aNode].Parent : ZoNoNode;
}

std::uint32_t TZoNodeStore::ChildCount(TZoNodeId aNode) const
{
    const TChildList* list = ListOf(aNode);
    return list ? list->Count() : 0;
}

TZoNodeId TZoNodeStore::Child(TZoNodeId aParent, std::uint32_t aIndex) const
{
    const TChildList* list = ListOf(aParent);
    return list && aIndex < list->Count() ? list->All[list->AllHead + aIndex] : ZoNoNode;
}

std::uint32_t TZoNodeStore::Index(TZoNodeId aNode) const
{
    CheckNode(IsNode(aNode) && aNode != ZoRootNode, "the node");
    const TNode& node = FNodes[aNode];
    return node.IndexStamp - FNodes[node.Parent].Children->IndexBase;
}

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
    if (const TChildList* list = FNodes[aNode].Children.get(); list && list->Count() > 0)
        return list->All[list->AllHead];
    for (TZoNodeId n = aNode; n != ZoRootNode;) {
        const TNode& node = FNodes[n];
        const TChildList& siblings = *FNodes[node.Parent].Children;
        const std::uint32_t next = node.IndexStamp - siblings.IndexBase + 1;
        if (next < siblings.Count())
            return siblings.All[siblings.AllHead + next];
        n = node.Parent;
    }
    return ZoNoNode;
}

quintptr TZoNodeStore::Data(TZoNodeId aNode) const
{
    return IsNode(aNode) ? FNodes[aNode].Data : 0;
}

void TZoNodeStore::SetData(TZoNodeId aNode, quintptr aData)
{
    CheckNode(IsNode(aNode), "the node");
    FNodes[aNode].Data = aData;
    ++FRevision;
}

bool TZoNodeStore::IsHidden(TZoNodeId aNode) const
{
    return IsNode(aNode) && (FNodes[aNode].Flags & FlagHidden);
}

void TZoNodeStore::SetHidden(TZoNodeId aNode, bool aHidden)
{
    CheckNode(IsNode(aNode) && aNode != ZoRootNode, "the node");
    TNode& node = FNodes[aNode];
    if (bool(node.Flags & FlagHidden) == aHidden)
        return;
    node.Flags ^= FlagHidden;
    TChildList& list = *FNodes[node.Parent].Children;
    list.ShownStale = true;
    if (aHidden) {
        ++list.HiddenCount;
    } else if (--list.HiddenCount == 0) {
        list.Shown = {};
        list.ShownHead = 0;
    }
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

void TZoNodeStore::ValidateRows(const TChildList& aList) const
{
    if (aList.HiddenCount == 0 || !aList.ShownStale)
        return;
    aList.Shown.clear();
    aList.ShownHead = 0;
    aList.RowBase = 0;
    aList.Shown.reserve(aList.Count() - aList.HiddenCount);
    for (std::uint32_t i = aList.AllHead; i < aList.All.size(); ++i) {
        const TZoNodeId id = aList.All[i];
        TNode& node = const_cast<TNode&>(FNodes[id]);
        if (!(node.Flags & FlagHidden)) {
            node.RowStamp = std::uint32_t(aList.Shown.size());
            aList.Shown.push_back(id);
        }
    }
    aList.ShownStale = false;
}

std::uint32_t TZoNodeStore::RowCount(TZoNodeId aParent) const
{
    const TChildList* list = ListOf(aParent);
    return list ? list->Count() - list->HiddenCount : 0;
}

TZoNodeId TZoNodeStore::ChildAtRow(TZoNodeId aParent, std::uint32_t aRow) const
{
    const TChildList* list = ListOf(aParent);
    if (!list)
        return ZoNoNode;
    if (list->HiddenCount == 0)
        return aRow < list->Count() ? list->All[list->AllHead + aRow] : ZoNoNode;
    ValidateRows(*list);
    return aRow < list->ShownCount() ? list->Shown[list->ShownHead + aRow] : ZoNoNode;
}

std::uint32_t TZoNodeStore::Row(TZoNodeId aNode) const
{
    CheckNode(IsNode(aNode) && aNode != ZoRootNode, "the node");
    const TNode& node = FNodes[aNode];
    const TChildList& list = *FNodes[node.Parent].Children;
    if (list.HiddenCount == 0)
        return node.IndexStamp - list.IndexBase;
    ValidateRows(list);
    if (!(node.Flags & FlagHidden))
        return node.RowStamp - list.RowBase;
    // The row a hidden node would take: the visible siblings before it.
    const std::uint32_t index = node.IndexStamp - list.IndexBase;
    const auto first = list.Shown.begin() + list.ShownHead;
    const auto it =
        std::lower_bound(first, list.Shown.end(), index, [&](TZoNodeId aId, std::uint32_t aIndex) {
            return FNodes[aId].IndexStamp - list.IndexBase < aIndex;
        });
    return std::uint32_t(it - first);
}

bool TZoNodeStore::HasLazyChildren(TZoNodeId aNode) const
{
    return IsNode(aNode) && (FNodes[aNode].Flags & FlagLazy);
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

bool TZoNodeStore::IsMarked(TZoNodeId aNode) const
{
    return IsNode(aNode) && (FNodes[aNode].Flags & FlagMark);
}

void TZoNodeStore::SetMarked(TZoNodeId aNode, bool aMarked)
{
    std::uint32_t& flags = FNodes[aNode].Flags;
    flags = aMarked ? flags | FlagMark : flags & ~FlagMark;
}

void TZoNodeStore::HoldFreedIds(bool aHold)
{
    FHoldIds = aHold;
    if (!aHold) {
        FFreeIds.insert(FFreeIds.end(), FHeldIds.begin(), FHeldIds.end());
        FHeldIds = {};
    }
}

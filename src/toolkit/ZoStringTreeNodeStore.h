// The nodes of a string tree, kept compact so that a million of them cost tens of
// megabytes: 32-bit ids, one child array per parent, a few flags and one data slot per
// node; texts are not stored (the tree asks its owner for them).
//
// Ids are indices into one record array. Id 0 means "no node", id 1 is the invisible root
// whose children are the top-level nodes. A deleted node's id is reused by a later node
// unless reuse is held (HoldFreedIds), which the model does while an update is open so
// that its persistent indexes can tell deleted nodes from new ones.
//
// Hidden nodes keep their place among their siblings but have no row: rows count the
// visible children only. Positions are kept as stamps relative to a per-parent base, so
// dropping the first child (a log that forgets its oldest line) costs O(1), not a shift
// of every sibling. UI thread only; the const queries rebuild row tables lazily.
#pragma once

#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

using TZoNodeId = std::uint32_t;
inline constexpr TZoNodeId ZoNoNode = 0;
inline constexpr TZoNodeId ZoRootNode = 1;

class TZoNodeStore
{
public:
    TZoNodeStore();
    ~TZoNodeStore();
    TZoNodeStore(const TZoNodeStore&) = delete;
    TZoNodeStore& operator=(const TZoNodeStore&) = delete;

    // ---- Structure ------------------------------------------------------------------------
    // A new last child of aParent.
    TZoNodeId AddChild(TZoNodeId aParent, quintptr aData = 0, bool aHidden = false);
    // A new visible child placed at aIndex among all of aParent's children (clamped).
    TZoNodeId InsertChild(TZoNodeId aParent, std::uint32_t aIndex, quintptr aData = 0);
    // Deletes aNode with its whole subtree; the root itself cannot be deleted.
    void Delete(TZoNodeId aNode);
    // Deletes every child of aNode (of the root for ZoRootNode) and clears its lazy flag.
    void DeleteChildren(TZoNodeId aNode);
    void Clear() { DeleteChildren(ZoRootNode); }

    // ---- Queries --------------------------------------------------------------------------
    // Whether aNode names a live node (the root included).
    bool IsNode(TZoNodeId aNode) const;
    TZoNodeId Parent(TZoNodeId aNode) const;
    // All children, hidden ones included.
    std::uint32_t ChildCount(TZoNodeId aNode) const;
    // A live node without children, made or lazy.
    bool IsLeaf(TZoNodeId aNode) const;
    // The child at aIndex among all children; ZoNoNode when there is none.
    TZoNodeId Child(TZoNodeId aParent, std::uint32_t aIndex) const;
    // All children in order, hidden ones included: aCount ids, valid until the next change.
    const TZoNodeId* Children(TZoNodeId aParent, std::uint32_t& aCount) const;
    // aNode's position among all its siblings.
    std::uint32_t Index(TZoNodeId aNode) const;
    // Nodes in the tree, the root not counted.
    std::uint32_t NodeCount() const { return FLiveCount; }
    // Every live node has an id below this.
    TZoNodeId IdLimit() const { return TZoNodeId(FNodes.size()); }
    int Level(TZoNodeId aNode) const;

    // The node after aNode in tree order (parent before children, siblings in order),
    // hidden nodes included; ZoNoNode after the last. From the root, the first top-level node.
    TZoNodeId Next(TZoNodeId aNode) const;

    quintptr Data(TZoNodeId aNode) const;
    void SetData(TZoNodeId aNode, quintptr aData);

    // ---- Visibility and rows --------------------------------------------------------------
    // Whether aNode itself is hidden; a visible node under a hidden ancestor stays unseen.
    bool IsHidden(TZoNodeId aNode) const;
    void SetHidden(TZoNodeId aNode, bool aHidden);
    // Whether aNode and all its ancestors are visible.
    bool IsReachable(TZoNodeId aNode) const;
    // Visible children of aParent.
    std::uint32_t RowCount(TZoNodeId aParent) const;
    // The visible child in aRow; ZoNoNode when out of range.
    TZoNodeId ChildAtRow(TZoNodeId aParent, std::uint32_t aRow) const;
    // aNode's row among its visible siblings; for a hidden node, the row it would take.
    std::uint32_t Row(TZoNodeId aNode) const;

    // ---- Lazy children --------------------------------------------------------------------
    // The owner says aNode has children that are made only when first needed.
    bool HasLazyChildren(TZoNodeId aNode) const;
    void SetHasLazyChildren(TZoNodeId aNode, bool aHasChildren);
    // Nodes whose lazy children were not made yet.
    std::uint32_t LazyCount() const { return FLazyCount; }

    // ---- For one walker at a time ---------------------------------------------------------
    // A bit per node that the store keeps but never reads (the tree filter remembers which
    // nodes matched its last text; threads may set the bits of different nodes at once while
    // nothing else changes the store), and a count that moves on with every added, deleted or
    // re-pointed node so that such a walker knows when its bits may be stale.
    bool IsMarked(TZoNodeId aNode) const;
    void SetMarked(TZoNodeId aNode, bool aMarked);
    std::uint64_t Revision() const { return FRevision; }
    void Touch() { ++FRevision; }

    // ---- Id reuse -------------------------------------------------------------------------
    void HoldFreedIds(bool aHold);

private:
    // Visible children in order, kept only while some child is hidden.
    struct TShownTable
    {
        std::vector<TZoNodeId> Ids; // live from Head on
        std::uint32_t Head = 0;
        std::uint32_t RowBase = 0; // RowStamp of Ids[Head]
        bool Stale = true;
    };
    // Children of one node. Stamps are relative to the bases, and unsigned subtraction keeps
    // them right after the counters wrap.
    struct TChildList
    {
        std::vector<TZoNodeId> All; // live from AllHead on
        std::uint32_t AllHead = 0;
        std::uint32_t IndexBase = 0; // IndexStamp of All[AllHead]
        std::uint32_t HiddenCount = 0;
        mutable std::unique_ptr<TShownTable> Shown;

        std::uint32_t Count() const { return std::uint32_t(All.size()) - AllHead; }
    };
    // Twenty bytes a node; the data slot lives in a parallel array so that no padding is
    // paid for its alignment.
    struct TNode
    {
        TZoNodeId Parent = ZoNoNode;
        std::uint32_t IndexStamp = 0;       // position among all siblings + IndexBase
        mutable std::uint32_t RowStamp = 0; // row among visible siblings + RowBase
        std::uint32_t Flags = 0;
        std::uint32_t List = 0; // index of the children in FLists, 0 for none
    };
    static constexpr std::uint32_t FlagFree = 1;
    static constexpr std::uint32_t FlagHidden = 2;
    static constexpr std::uint32_t FlagLazy = 4;
    static constexpr std::uint32_t FlagMark = 8;

    TZoNodeId NewNode(TZoNodeId aParent, quintptr aData);
    void FreeSubtree(TZoNodeId aNode);
    void DetachFromParent(TZoNodeId aNode);
    const TChildList* ListOf(TZoNodeId aNode) const
    {
        return IsNode(aNode) && FNodes[aNode].List ? &FLists[FNodes[aNode].List] : nullptr;
    }
    TChildList& EnsureList(TZoNodeId aNode);
    void ReleaseList(TZoNodeId aNode);
    // Rebuilds the visible table of aList when a change left it stale.
    const TShownTable& ValidateRows(const TChildList& aList) const;
    TZoNodeId ChildAtRowWithHidden(const TChildList& aList, std::uint32_t aRow) const;
    std::uint32_t RowWithHidden(const TNode& aNode, const TChildList& aList) const;

    std::vector<TNode> FNodes;
    std::vector<quintptr> FData;
    std::vector<TChildList> FLists;
    std::vector<std::uint32_t> FFreeLists;
    std::vector<TZoNodeId> FFreeIds;
    std::vector<TZoNodeId> FHeldIds;
    std::uint32_t FLiveCount = 0;
    std::uint32_t FLazyCount = 0;
    std::uint64_t FRevision = 0;
    bool FHoldIds = false;
};

// ---- The queries a walk over a million nodes makes, inline ----------------------------------

inline bool TZoNodeStore::IsNode(TZoNodeId aNode) const
{
    return aNode < FNodes.size() && !(FNodes[aNode].Flags & FlagFree);
}

inline std::uint32_t TZoNodeStore::ChildCount(TZoNodeId aNode) const
{
    const TChildList* list = ListOf(aNode);
    return list ? list->Count() : 0;
}

inline bool TZoNodeStore::IsLeaf(TZoNodeId aNode) const
{
    return IsNode(aNode) && FNodes[aNode].List == 0 && !(FNodes[aNode].Flags & FlagLazy);
}

inline TZoNodeId TZoNodeStore::Child(TZoNodeId aParent, std::uint32_t aIndex) const
{
    const TChildList* list = ListOf(aParent);
    return list && aIndex < list->Count() ? list->All[list->AllHead + aIndex] : ZoNoNode;
}

inline const TZoNodeId* TZoNodeStore::Children(TZoNodeId aParent, std::uint32_t& aCount) const
{
    const TChildList* list = ListOf(aParent);
    aCount = list ? list->Count() : 0;
    return aCount ? list->All.data() + list->AllHead : nullptr;
}

inline TZoNodeId TZoNodeStore::Parent(TZoNodeId aNode) const
{
    return IsNode(aNode) ? FNodes[aNode].Parent : ZoNoNode;
}

inline std::uint32_t TZoNodeStore::RowCount(TZoNodeId aParent) const
{
    const TChildList* list = ListOf(aParent);
    return list ? list->Count() - list->HiddenCount : 0;
}

inline TZoNodeId TZoNodeStore::ChildAtRow(TZoNodeId aParent, std::uint32_t aRow) const
{
    const TChildList* list = ListOf(aParent);
    if (!list)
        return ZoNoNode;
    if (list->HiddenCount > 0)
        return ChildAtRowWithHidden(*list, aRow);
    return aRow < list->Count() ? list->All[list->AllHead + aRow] : ZoNoNode;
}

inline std::uint32_t TZoNodeStore::Row(TZoNodeId aNode) const
{
    if (!IsNode(aNode) || aNode == ZoRootNode)
        throw std::invalid_argument("String tree: the node is not a node of the tree");
    const TNode& node = FNodes[aNode];
    const TChildList& list = FLists[FNodes[node.Parent].List];
    return list.HiddenCount == 0 ? node.IndexStamp - list.IndexBase : RowWithHidden(node, list);
}

inline bool TZoNodeStore::HasLazyChildren(TZoNodeId aNode) const
{
    return IsNode(aNode) && (FNodes[aNode].Flags & FlagLazy);
}

inline quintptr TZoNodeStore::Data(TZoNodeId aNode) const
{
    return IsNode(aNode) ? FData[aNode] : 0;
}

inline bool TZoNodeStore::IsHidden(TZoNodeId aNode) const
{
    return IsNode(aNode) && (FNodes[aNode].Flags & FlagHidden);
}

inline bool TZoNodeStore::IsMarked(TZoNodeId aNode) const
{
    return IsNode(aNode) && (FNodes[aNode].Flags & FlagMark);
}

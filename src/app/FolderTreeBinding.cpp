/*
 * Keeps a string tree and the tree of file-system objects it owns in step. Install takes over a
 * root and makes the top-level nodes; deeper nodes come from the tree's OnInitChildren callback or
 * from EnsureNode. Object and node refer to each other by raw pointer and by id, so a node is
 * deleted before its object is freed or moved. Add, Remove and Move change the object list and the
 * nodes together, and they rely on each folder's children already being sorted by FSortKind.
 */
#include "app/FolderTreeBinding.h"

#include "toolkit/ZoStringTree.h"

#include <algorithm>

TFolderTreeBinding::TFolderTreeBinding(TzoStringTree& aTree) : FTree(aTree)
{
    FTree.Events().OnInitChildren = [this](TZoNodeId aNode) { InitChildren(aNode); };
}

void TFolderTreeBinding::Clear()
{
    // The nodes go first: their data slots hold raw pointers to the objects that resetting FRoot
    // frees.
    FTree.Clear();
    FRoot.reset();
    FFirstView = false;
}

void TFolderTreeBinding::Install(std::unique_ptr<TFileSysObj> aRoot, TFileSortKind aSortKind,
                                 bool aFirstView)
{
    FTree.BeginUpdate();
    FTree.Clear();
    FRoot = std::move(aRoot);
    FSortKind = aSortKind;
    FFirstView = aFirstView;
    if (FRoot) {
        FRoot->ViewNode = ZoRootNode;
        // ObjAt gives no object for the root node, so InitChildren could not fill it; the top
        // level is therefore made here at once.
        MakeNodes(ZoRootNode, *FRoot);
    }
    FTree.EndUpdate();
}

// The nodes are appended in one batch with their object pointers already set, and their ids are
// then read back into the objects. A folder without children gets nothing.
void TFolderTreeBinding::MakeNodes(TZoNodeId aParentNode, TFileSysObj& aFolder)
{
    const TFileSysObjList* children = aFolder.ChildList();
    if (!children || children->Count() == 0)
        return;
    std::vector<TZoStringTreeModel::TNewNode> nodes(std::size_t(children->Count()));
    for (int i = 0; i < children->Count(); ++i)
        nodes[std::size_t(i)].Data = quintptr((*children)[i]);
    FTree.Model().AppendChildren(aParentNode, nodes);
    // The new nodes are the last ones below the parent: with 3 nodes appended to a parent that had
    // none, first is 3 - 3 = 0, and child i of the folder is node first + i.
    const std::uint32_t first = FTree.ChildCount(aParentNode) - std::uint32_t(nodes.size());
    for (int i = 0; i < children->Count(); ++i) {
        TFileSysObj* obj = (*children)[i];
        obj->ViewNode = FTree.Nodes().Child(aParentNode, first + std::uint32_t(i));
        if (obj->HasChildren())
            FTree.SetHasChildren(obj->ViewNode, true);
    }
}

void TFolderTreeBinding::InitChildren(TZoNodeId aNode)
{
    if (TFileSysObj* obj = ObjAt(aNode))
        MakeNodes(aNode, *obj);
}

TFileSysObj* TFolderTreeBinding::ObjAt(TZoNodeId aNode) const
{
    // The root node stands for FRoot but yields nullptr here, so callers cannot rename or remove
    // the root through its node. The IsNode test catches ids whose node has been deleted.
    if (aNode == ZoNoNode || aNode == ZoRootNode || !FTree.Nodes().IsNode(aNode))
        return nullptr;
    return reinterpret_cast<TFileSysObj*>(FTree.GetNodeData(aNode));
}

TZoNodeId TFolderTreeBinding::FolderNode(const TFileSysObj& aFolder) const
{
    return &aFolder == FRoot.get() ? ZoRootNode : aFolder.ViewNode;
}

// False for a folder that has no node itself and for one whose children are still to be made. An
// empty folder is not lazy, so it counts as made and its first child gets a node at once.
bool TFolderTreeBinding::NodesMade(const TFileSysObj& aFolder) const
{
    const TZoNodeId node = FolderNode(aFolder);
    return node != ZoNoNode && !FTree.Nodes().HasLazyChildren(node);
}

TZoNodeId TFolderTreeBinding::EnsureNode(TFileSysObj* aObj)
{
    if (!aObj || !FRoot || aObj == FRoot.get())
        return ZoNoNode;
    if (aObj->ViewNode != ZoNoNode)
        return aObj->ViewNode;
    std::vector<TFileSysObj*> chain;
    for (TFileSysObj* obj = aObj->Parent(); obj && obj != FRoot.get(); obj = obj->Parent())
        chain.push_back(obj);
    // The chain was gathered from the bottom up and is walked from the top down, because a folder
    // gets its ViewNode only when the folder above it is filled. For root/a/b/c it holds b, a;
    // filling a gives b its node, and filling b gives c its node.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        FTree.Model().InitChildren((*it)->ViewNode);
    return aObj->ViewNode;
}

TFileSysObj* TFolderTreeBinding::FindByPath(const QString& aPath) const
{
    return FRoot ? FRoot->FindByPath(aPath) : nullptr;
}

// Binary search for the first child that does not sort before aObj, which works only on a list
// sorted by FSortKind. With files a, c and e in name order, a new d gets index 2.
int TFolderTreeBinding::SortedIndex(TFileSysObj& aFolder, const TFileSysObj& aObj) const
{
    const TFileSysObjList& children = aFolder.Children();
    const auto at = std::partition_point(children.begin(), children.end(), [&](const auto& aChild) {
        return TFileSysObjList::SortsBefore(FSortKind, *aChild, aObj);
    });
    return int(at - children.begin());
}

TFileSysObj* TFolderTreeBinding::Add(TFileSysObj* aFolder, std::unique_ptr<TFileSysObj> aObj)
{
    if (!aFolder || !aObj)
        return nullptr;
    TFileSysObj* obj = aObj.get();
    const int index = SortedIndex(*aFolder, *obj);
    const bool nodesMade = NodesMade(*aFolder);
    obj->SetParent(aFolder);
    obj->ViewNode = ZoNoNode;
    aFolder->Children().Insert(index, std::move(aObj));
    const TZoNodeId folderNode = FolderNode(*aFolder);
    if (nodesMade) {
        // The list index serves as the node index too, since the nodes of a filled folder mirror
        // its list. In an unfilled folder the object waits without a node until MakeNodes reaches
        // it.
        obj->ViewNode = FTree.InsertChild(folderNode, std::uint32_t(index), quintptr(obj));
        // A subtree that came with it (a folder moved in) is made lazily below it.
        if (obj->HasChildren())
            FTree.SetHasChildren(obj->ViewNode, true);
    }
    if (folderNode != ZoRootNode && folderNode != ZoNoNode)
        FTree.InvalidateNode(folderNode); // its child count is drawn beside it
    return obj;
}

void TFolderTreeBinding::Remove(TFileSysObj* aObj)
{
    if (!aObj || aObj == FRoot.get() || !aObj->Parent())
        return;
    TFileSysObj* folder = aObj->Parent();
    // The node is deleted while its object still exists; an object in a folder that was never
    // filled has no node to delete.
    if (aObj->ViewNode != ZoNoNode)
        FTree.DeleteNode(aObj->ViewNode);
    folder->Children().Extract(aObj); // frees it with its subtree
    const TZoNodeId folderNode = FolderNode(*folder);
    if (folderNode != ZoRootNode && folderNode != ZoNoNode) {
        if (!folder->HasChildren())
            FTree.SetHasChildren(folderNode, false);
        FTree.InvalidateNode(folderNode);
    }
}

void TFolderTreeBinding::Move(TFileSysObj* aObj, TFileSysObj* aNewFolder, const QString& aNewName)
{
    if (!aObj || !aNewFolder || aObj == FRoot.get() || !aObj->Parent())
        return;
    // What was expanded and selected inside the moved subtree comes back as it was.
    std::vector<TFileSysObj*> expanded;
    // The focused object is kept as a pointer, not as a node id, because the nodes of the subtree
    // are deleted below while its objects live on.
    TFileSysObj* selected = ObjAt(FTree.FocusedNode());
    bool selectedInside = false;
    for (TFileSysObj* obj = selected; obj; obj = obj->Parent())
        selectedInside |= obj == aObj;
    auto remember = [&](TFileSysObj& aOne) {
        if (aOne.ViewNode != ZoNoNode && FTree.IsExpanded(aOne.ViewNode))
            expanded.push_back(&aOne);
    };
    remember(*aObj);
    aObj->VisitChildren(remember, true);

    TFileSysObj* oldFolder = aObj->Parent();
    if (aObj->ViewNode != ZoNoNode)
        FTree.DeleteNode(aObj->ViewNode);
    std::unique_ptr<TFileSysObj> taken = oldFolder->Children().Extract(aObj);
    // Every node of the subtree went with the deleted node.
    taken->ViewNode = ZoNoNode;
    // EnsureNode returns any ViewNode that is set, so an old id left in the subtree would be taken
    // for a live node.
    taken->VisitChildren([](TFileSysObj& aOne) { aOne.ViewNode = ZoNoNode; }, true);
    const TZoNodeId oldNode = FolderNode(*oldFolder);
    if (oldNode != ZoRootNode && oldNode != ZoNoNode) {
        if (!oldFolder->HasChildren())
            FTree.SetHasChildren(oldNode, false);
        FTree.InvalidateNode(oldNode);
    }
    // The name has to be set before Add, which picks the sorted place by it.
    taken->SetName(aNewName);
    Add(aNewFolder, std::move(taken));
    // The remembered pointers still hold, as the subtree changed owner without being copied.
    // EnsureNode makes the nodes down to each object before it is expanded.
    for (TFileSysObj* obj : expanded)
        if (const TZoNodeId node = EnsureNode(obj); node != ZoNoNode)
            FTree.SetExpanded(node, true);
    if (selectedInside)
        if (const TZoNodeId node = EnsureNode(selected); node != ZoNoNode)
            FTree.ScrollIntoViewAndSelectNode(node, /*aCenter*/ false);
}

// The folder pane's tree of file-system objects shown in a string tree: one node per
// object, made lazily (a folder's nodes when it is first expanded, filtered or reached),
// each node's data slot holding its object and each object knowing its node. Objects are
// found by path (exact, walking down by name), never by walking the rows.
//
// Changes on disk are applied in place: an entry added at its sorted place, removed, or
// renamed or moved with its subtree, keeping what is expanded and selected. Invariant: the
// nodes of a folder whose nodes were made mirror its object's children one to one, in
// order. UI thread only.
#pragma once

#include "app/FolderMgr.h"
#include "toolkit/ZoStringTreeNodeStore.h"

#include <QString>

#include <memory>

class TzoStringTree;

class TFolderTreeBinding
{
public:
    // aTree must outlive the binding; its OnInitChildren becomes the binding's.
    explicit TFolderTreeBinding(TzoStringTree& aTree);
    TFolderTreeBinding(const TFolderTreeBinding&) = delete;
    TFolderTreeBinding& operator=(const TFolderTreeBinding&) = delete;

    // Replaces the tree's content by aRoot's children, sorted with aSortKind. A first view
    // (aFirstView) holds only the top level, shown while the whole tree loads: its folders
    // are not counted and open to nothing.
    void Install(std::unique_ptr<TFileSysObj> aRoot, TFileSortKind aSortKind,
                 bool aFirstView = false);
    bool IsFirstView() const { return FFirstView; }
    void Clear();
    // nullptr before the first Install.
    TFileSysObj* Root() const { return FRoot.get(); }
    TFileSortKind SortKind() const { return FSortKind; }

    TFileSysObj* ObjAt(TZoNodeId aNode) const;
    // The node of aObj, made (with its ancestors' nodes) when it was not yet; ZoNoNode for
    // the root or an object outside the tree.
    TZoNodeId EnsureNode(TFileSysObj* aObj);
    // nullptr when the path is not in the tree.
    TFileSysObj* FindByPath(const QString& aPath) const;

    // aObj (a new object) as a child of aFolder at its sorted place.
    TFileSysObj* Add(TFileSysObj* aFolder, std::unique_ptr<TFileSysObj> aObj);
    // Removes aObj and its subtree.
    void Remove(TFileSysObj* aObj);
    // aObj takes aNewName and moves below aNewFolder (its own folder for a rename) at its
    // sorted place; its subtree goes with it, expanded as it was.
    void Move(TFileSysObj* aObj, TFileSysObj* aNewFolder, const QString& aNewName);

private:
    void InitChildren(TZoNodeId aNode);
    void MakeNodes(TZoNodeId aParentNode, TFileSysObj& aFolder);
    int SortedIndex(TFileSysObj& aFolder, const TFileSysObj& aObj) const;
    bool NodesMade(const TFileSysObj& aFolder) const;
    TZoNodeId FolderNode(const TFileSysObj& aFolder) const;

    TzoStringTree& FTree;
    std::unique_ptr<TFileSysObj> FRoot;
    TFileSortKind FSortKind = fskSortByFileName;
    bool FFirstView = false;
};

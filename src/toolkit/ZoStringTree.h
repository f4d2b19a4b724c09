// The tree control behind every list and tree of the program: a QTreeView over the string
// tree model, used the virtual way. The owner adds nodes (or sets counts), keeps its data
// in each node's one slot and gives texts, colours, icons and lazy children through
// Events(); hidden nodes take no row. Rows are uniform in height.
//
// Added to the view: lookups by child index, by node data and by cell text; one call that
// selects a node and scrolls it into view; a change signal coalesced by ChangeDelay that
// programmatic changes can switch off; markup in cells on request; wheel scrolling by
// angle. UI thread only.
#pragma once

#include "toolkit/ZoStringTreeModel.h"

#include <QPointer>
#include <QTreeView>

class QAbstractItemDelegate;
class QTimer;

class TzoStringTree : public QTreeView
{
    Q_OBJECT

public:
    explicit TzoStringTree(QWidget* aParent = nullptr);
    ~TzoStringTree() override;

    TZoStringTreeModel& Model() const { return *FModel; }
    const TZoNodeStore& Nodes() const { return FModel->Nodes(); }
    TZoStringTreeEvents& Events() { return FModel->Events; }

    // ---- Nodes (forwarded to the model) ----------------------------------------------------
    TZoNodeId AddChild(TZoNodeId aParent, quintptr aData = 0)
    {
        return FModel->AddChild(aParent, aData);
    }
    TZoNodeId InsertChild(TZoNodeId aParent, std::uint32_t aIndex, quintptr aData = 0)
    {
        return FModel->InsertChild(aParent, aIndex, aData);
    }
    void SetChildCount(TZoNodeId aParent, std::uint32_t aCount)
    {
        FModel->SetChildCount(aParent, aCount);
    }
    std::uint32_t ChildCount(TZoNodeId aNode) const { return Nodes().ChildCount(aNode); }
    void SetRootNodeCount(std::uint32_t aCount) { FModel->SetChildCount(ZoRootNode, aCount); }
    std::uint32_t RootNodeCount() const { return Nodes().ChildCount(ZoRootNode); }
    std::uint32_t TotalCount() const { return Nodes().NodeCount(); }
    void DeleteNode(TZoNodeId aNode) { FModel->DeleteNode(aNode); }
    void DeleteChildren(TZoNodeId aNode) { FModel->DeleteChildren(aNode); }
    void Clear() { FModel->Clear(); }
    quintptr GetNodeData(TZoNodeId aNode) const { return Nodes().Data(aNode); }
    void SetNodeData(TZoNodeId aNode, quintptr aData) { FModel->SetNodeData(aNode, aData); }
    bool IsVisible(TZoNodeId aNode) const { return !Nodes().IsHidden(aNode); }
    void SetVisible(TZoNodeId aNode, bool aVisible) { FModel->SetHidden(aNode, !aVisible); }
    void SetHasChildren(TZoNodeId aNode, bool aHasChildren)
    {
        FModel->SetHasChildren(aNode, aHasChildren);
    }
    // The cells of aNode are drawn afresh (its texts changed).
    void InvalidateNode(TZoNodeId aNode) { FModel->NodeChanged(aNode); }
    // Counted; changes inside reach the view as one layout change at the outermost end.
    void BeginUpdate() { FModel->BeginUpdate(); }
    void EndUpdate() { FModel->EndUpdate(); }

    // The text of a cell as OnGetText gives it.
    QString Text(TZoNodeId aNode, int aColumn) const;
    QModelIndex IndexOf(TZoNodeId aNode, int aColumn = 0) const
    {
        return FModel->IndexOf(aNode, aColumn);
    }
    TZoNodeId NodeAt(const QModelIndex& aIndex) const { return FModel->NodeOf(aIndex); }

    // ---- Focus, selection, expansion --------------------------------------------------------
    TZoNodeId FocusedNode() const;
    void SetFocusedNode(TZoNodeId aNode);
    bool IsSelected(TZoNodeId aNode) const;
    void SetSelected(TZoNodeId aNode, bool aSelected);
    // Selected nodes in tree order.
    std::vector<TZoNodeId> SelectedNodes() const;
    TZoNodeId FirstSelectedNode() const;
    std::uint32_t SelectedCount() const;
    bool IsExpanded(TZoNodeId aNode) const;
    void SetExpanded(TZoNodeId aNode, bool aExpanded);

    // ---- The control's own operations -------------------------------------------------------
    // Cell texts drawn as small HTML (<b>, <i>, <font color=...>, entities); off at creation.
    bool EnableHtmlTags() const { return FEnableHtmlTags; }
    void SetEnableHtmlTags(bool aEnable);

    // The direct child of aParent at aIdx among all its children; ZoNoNode when aIdx is
    // negative or past the last.
    TZoNodeId GetNodeByIndex(TZoNodeId aParent, int aIdx) const;
    // Select the first (last) visible top-level node; false, nothing changed, when none.
    bool SelectTopmostNode();
    bool SelectBottommostNode();
    // Clears the selection, expands aNode's ancestors, scrolls it into view (centred with
    // aCenter, never horizontally), selects it alone and focuses it.
    void ScrollIntoViewAndSelectNode(TZoNodeId aNode, bool aCenter);
    // Brackets programmatic selection changes that must not reach the change signal.
    // Counted: each Disable needs its Enable. A change still waiting for its delay when
    // the signal is switched off is dropped with it.
    void DisableOnChangeEventHandler();
    void EnableOnChangeEventHandler();
    bool IsOnChangeEventHandlerEnabled() const { return FChangeDisabled == 0; }
    // Expands every direct child of aNode (of the root for ZoNoNode).
    void ExpandChildNodes(TZoNodeId aNode);
    // Makes every lazy child in the tree, recursively.
    void EnsureAllNodesAreInitialized();

    // The first node in tree order whose data slot holds aObj; ZoNoNode for a null aObj.
    virtual TZoNodeId GetTreeNodeByData(const void* aObj) const;
    virtual bool SelectNodeByData(const void* aObj, bool aCenter);
    // The first node in tree order whose text in aColumn equals aCellText (case-sensitive);
    // ZoNoNode for an empty text.
    virtual TZoNodeId GetTreeNodeByCellText(const QString& aCellText, int aColumn) const;
    virtual bool SelectByCellText(const QString& aCellText, int aColumn, bool aCenter);

    // Milliseconds a selection change waits, merged with the ones after it, before
    // `changed` is emitted; 0 emits at once.
    int ChangeDelay() const { return FChangeDelay; }
    void SetChangeDelay(int aMs) { FChangeDelay = std::max(0, aMs); }

signals:
    // The selection changed; aNode is the node last selected, ZoNoNode when only
    // deselections happened.
    void changed(TZoNodeId aNode);

protected:
    void wheelEvent(QWheelEvent* aEvent) override;

private:
    void OnSelectionChanged(const QItemSelection& aSelected, const QItemSelection& aDeselected);
    void EmitChange();
    void ExpandAncestors(TZoNodeId aNode);

    TZoStringTreeModel* FModel;
    QAbstractItemDelegate* FPlainDelegate;
    QPointer<QAbstractItemDelegate> FHtmlDelegate;
    QTimer* FChangeTimer;
    TZoNodeId FChangedNode = ZoNoNode;
    int FChangeDelay = 0;
    int FChangeDisabled = 0;
    bool FEnableHtmlTags = false;
    // Wheel turns not yet worth a whole line, per direction.
    double FWheelRestV = 0;
    double FWheelRestH = 0;
};

// A tree update for a scope, ended however the scope is left.
class TZoTreeUpdate
{
public:
    explicit TZoTreeUpdate(TzoStringTree& aTree) : FTree(aTree) { FTree.BeginUpdate(); }
    ~TZoTreeUpdate() { FTree.EndUpdate(); }
    TZoTreeUpdate(const TZoTreeUpdate&) = delete;
    TZoTreeUpdate& operator=(const TZoTreeUpdate&) = delete;

private:
    TzoStringTree& FTree;
};

// Switches a tree's change signal off for a scope.
class TZoChangeEventPause
{
public:
    explicit TZoChangeEventPause(TzoStringTree& aTree) : FTree(aTree)
    {
        FTree.DisableOnChangeEventHandler();
    }
    ~TZoChangeEventPause() { FTree.EnableOnChangeEventHandler(); }
    TZoChangeEventPause(const TZoChangeEventPause&) = delete;
    TZoChangeEventPause& operator=(const TZoChangeEventPause&) = delete;

private:
    TzoStringTree& FTree;
};

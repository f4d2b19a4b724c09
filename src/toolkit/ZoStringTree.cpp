/*
 * Ties a Qt tree view to the string tree model and translates between the node ids callers use and
 * the model indexes Qt uses. Lookups walk the node store, and selecting what they find goes
 * through ScrollIntoViewAndSelectNode, which opens the ancestors, scrolls and then selects. Qt's
 * selection signal arrives in OnSelectionChanged, which drops it while FChangeDisabled is above
 * zero; otherwise the node waits in FChangedNode until EmitChange reports it, at once or when the
 * timer runs out.
 */
#include "toolkit/ZoStringTree.h"

#include "toolkit/ZoHtmlItemDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace {

// The delegate that draws cells as markup; the view owns it.
QAbstractItemDelegate* NewHtmlCellDelegate(QAbstractItemView* aView)
{
    return new TZoHtmlItemDelegate(aView);
}

} // namespace

TzoStringTree::TzoStringTree(QWidget* aParent)
    : QTreeView(aParent), FModel(new TZoStringTreeModel(this)),
      FPlainDelegate(new QStyledItemDelegate(this)), FChangeTimer(new QTimer(this))
{
    // Setting the model gives the view a new selection model, so this has to come before the
    // selectionChanged connection below, which would otherwise be made to nothing.
    QTreeView::setModel(FModel);
    setItemDelegate(FPlainDelegate);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->hide();
    header()->setStretchLastSection(true);
    FChangeTimer->setSingleShot(true);
    connect(FChangeTimer, &QTimer::timeout, this, &TzoStringTree::EmitChange);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TzoStringTree::OnSelectionChanged);
}

TzoStringTree::~TzoStringTree() = default;

QString TzoStringTree::Text(TZoNodeId aNode, int aColumn) const
{
    const auto& events = FModel->Events;
    return events.OnGetText && Nodes().IsNode(aNode) && aNode != ZoRootNode
               ? events.OnGetText(aNode, aColumn)
               : QString();
}

// ---- Focus, selection, expansion ------------------------------------------------------------

TZoNodeId TzoStringTree::FocusedNode() const
{
    return FModel->NodeOf(currentIndex());
}

void TzoStringTree::SetFocusedNode(TZoNodeId aNode)
{
    // NoUpdate moves the focus and leaves the selection as it is. A node without an index gives an
    // invalid one, which leaves no node focused.
    selectionModel()->setCurrentIndex(FModel->IndexOf(aNode), QItemSelectionModel::NoUpdate);
}

bool TzoStringTree::IsSelected(TZoNodeId aNode) const
{
    const QModelIndex index = FModel->IndexOf(aNode);
    return index.isValid() && selectionModel()->isSelected(index);
}

void TzoStringTree::SetSelected(TZoNodeId aNode, bool aSelected)
{
    const QModelIndex index = FModel->IndexOf(aNode);
    if (index.isValid())
        selectionModel()->select(
            index, (aSelected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                       QItemSelectionModel::Rows);
}

std::vector<TZoNodeId> TzoStringTree::SelectedNodes() const
{
    // Qt lists the selected rows by selection range, not by place in the tree, hence the sort that
    // follows.
    std::vector<TZoNodeId> nodes;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        nodes.push_back(FModel->NodeOf(index));
    // Tree order: a parent before its children, siblings by row.
    auto path = [this](TZoNodeId aNode) {
        // The row numbers from the top level down to the node: the third row under the second
        // top-level row gives {1, 2}. Compared element by element, {1} sorts before {1, 2} and
        // that before {2}, which is tree order.
        std::vector<std::uint32_t> rows;
        for (TZoNodeId n = aNode; n != ZoRootNode && n != ZoNoNode; n = Nodes().Parent(n))
            rows.insert(rows.begin(), Nodes().Index(n));
        return rows;
    };
    std::vector<std::pair<std::vector<std::uint32_t>, TZoNodeId>> keyed;
    keyed.reserve(nodes.size());
    for (TZoNodeId n : nodes)
        keyed.emplace_back(path(n), n);
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i)
        nodes[i] = keyed[i].second;
    return nodes;
}

TZoNodeId TzoStringTree::FirstSelectedNode() const
{
    const auto nodes = SelectedNodes();
    return nodes.empty() ? ZoNoNode : nodes.front();
}

std::uint32_t TzoStringTree::SelectedCount() const
{
    return std::uint32_t(selectionModel()->selectedRows().size());
}

bool TzoStringTree::IsExpanded(TZoNodeId aNode) const
{
    const QModelIndex index = FModel->IndexOf(aNode);
    return index.isValid() && isExpanded(index);
}

void TzoStringTree::SetExpanded(TZoNodeId aNode, bool aExpanded)
{
    const QModelIndex index = FModel->IndexOf(aNode);
    if (index.isValid())
        setExpanded(index, aExpanded);
}

void TzoStringTree::ExpandAncestors(TZoNodeId aNode)
{
    // Collected from the parent upwards, then expanded in reverse, so each ancestor opens inside
    // one that is already open.
    std::vector<TZoNodeId> ancestors;
    for (TZoNodeId n = Nodes().Parent(aNode); n != ZoRootNode && n != ZoNoNode;
         n = Nodes().Parent(n))
        ancestors.push_back(n);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        SetExpanded(*it, true);
}

// ---- The control's own operations -----------------------------------------------------------

void TzoStringTree::SetEnableHtmlTags(bool aEnable)
{
    if (aEnable == FEnableHtmlTags)
        return;
    FEnableHtmlTags = aEnable;
    // Made on first use and kept afterwards. Both delegates are children of this widget, so
    // switching back and forth neither deletes nor recreates one.
    if (aEnable && !FHtmlDelegate)
        FHtmlDelegate = NewHtmlCellDelegate(this);
    setItemDelegate(aEnable ? FHtmlDelegate.data() : FPlainDelegate);
    viewport()->update();
}

TZoNodeId TzoStringTree::GetNodeByIndex(TZoNodeId aParent, int aIdx) const
{
    // A negative index is caught before the cast, which would turn -1 into a huge unsigned
    // position.
    return aIdx < 0 ? ZoNoNode : Nodes().Child(aParent, std::uint32_t(aIdx));
}

bool TzoStringTree::SelectTopmostNode()
{
    const TZoNodeId node = Nodes().ChildAtRow(ZoRootNode, 0);
    if (node == ZoNoNode)
        return false;
    ScrollIntoViewAndSelectNode(node, /*aCenter*/ false);
    return true;
}

bool TzoStringTree::SelectBottommostNode()
{
    // Counts visible rows, so a root whose children are all hidden is treated as empty.
    const std::uint32_t rows = Nodes().RowCount(ZoRootNode);
    if (rows == 0)
        return false;
    ScrollIntoViewAndSelectNode(Nodes().ChildAtRow(ZoRootNode, rows - 1), /*aCenter*/ false);
    return true;
}

void TzoStringTree::ScrollIntoViewAndSelectNode(TZoNodeId aNode, bool aCenter)
{
    // Done before the node is checked, so a call with an unreachable node leaves nothing selected.
    // When a change delay is set, this clearing and the selection below merge into one changed
    // signal.
    clearSelection();
    if (!Nodes().IsReachable(aNode) || aNode == ZoRootNode)
        return;
    ExpandAncestors(aNode);
    const QModelIndex index = FModel->IndexOf(aNode);
    // scrollTo may also shift the view sideways to show the cell, so the horizontal position is
    // saved here and put back afterwards.
    const int horizontal = horizontalScrollBar()->value();
    scrollTo(index,
             aCenter ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
    horizontalScrollBar()->setValue(horizontal);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
}

void TzoStringTree::DisableOnChangeEventHandler()
{
    ++FChangeDisabled;
    FChangeTimer->stop();
}

void TzoStringTree::EnableOnChangeEventHandler()
{
    // A surplus Enable stops at zero; a negative count would swallow the effect of the next
    // Disable. Changes made while disabled are not reported later.
    if (FChangeDisabled > 0)
        --FChangeDisabled;
}

void TzoStringTree::ExpandChildNodes(TZoNodeId aNode)
{
    const TZoNodeId parent = aNode == ZoNoNode ? ZoRootNode : aNode;
    // With a layout pending, expanding only records the node: one layout for all of them.
    scheduleDelayedItemsLayout();
    // Goes by rows, so hidden children are passed over.
    for (std::uint32_t row = 0, rows = Nodes().RowCount(parent); row < rows; ++row)
        SetExpanded(Nodes().ChildAtRow(parent, row), true);
}

void TzoStringTree::EnsureAllNodesAreInitialized()
{
    const TZoTreeUpdate update(*this);
    // InitChildren runs before Next is asked for the following node, so children it has just made
    // are visited in turn, and their own lazy children after them. The update around the walk
    // turns all the insertions into one layout change.
    for (TZoNodeId n = Nodes().Next(ZoRootNode); n != ZoNoNode; n = Nodes().Next(n))
        FModel->InitChildren(n);
}

TZoNodeId TzoStringTree::GetTreeNodeByData(const void* aObj) const
{
    // A node added without data holds 0 in its slot, so a null pointer would match the first such
    // node.
    if (!aObj)
        return ZoNoNode;
    for (TZoNodeId n = Nodes().Next(ZoRootNode); n != ZoNoNode; n = Nodes().Next(n))
        if (Nodes().Data(n) == quintptr(aObj))
            return n;
    return ZoNoNode;
}

bool TzoStringTree::SelectNodeByData(const void* aObj, bool aCenter)
{
    const TZoNodeId node = GetTreeNodeByData(aObj);
    if (node == ZoNoNode)
        return false;
    ScrollIntoViewAndSelectNode(node, aCenter);
    return true;
}

TZoNodeId TzoStringTree::GetTreeNodeByCellText(const QString& aCellText, int aColumn) const
{
    if (aCellText.isEmpty() || !FModel->Events.OnGetText)
        return ZoNoNode;
    // Asks the owner for a text per node until one matches, so the cost grows with the tree.
    // Children that are still lazy do not exist yet and are not found;
    // EnsureAllNodesAreInitialized makes them first.
    for (TZoNodeId n = Nodes().Next(ZoRootNode); n != ZoNoNode; n = Nodes().Next(n))
        if (FModel->Events.OnGetText(n, aColumn) == aCellText)
            return n;
    return ZoNoNode;
}

bool TzoStringTree::SelectByCellText(const QString& aCellText, int aColumn, bool aCenter)
{
    const TZoNodeId node = GetTreeNodeByCellText(aCellText, aColumn);
    if (node == ZoNoNode)
        return false;
    ScrollIntoViewAndSelectNode(node, aCenter);
    return true;
}

// ---- Change signal and wheel ----------------------------------------------------------------

void TzoStringTree::OnSelectionChanged(const QItemSelection& aSelected, const QItemSelection&)
{
    if (FChangeDisabled > 0)
        return;
    // The last newly selected range stands for the whole change. Starting a running timer restarts
    // it: with a delay of 200 ms, changes at 0 and 150 ms give one signal at about 350 ms,
    // carrying the later node.
    FChangedNode = aSelected.isEmpty() ? ZoNoNode : FModel->NodeOf(aSelected.last().topLeft());
    if (FChangeDelay == 0)
        EmitChange();
    else
        FChangeTimer->start(FChangeDelay);
}

void TzoStringTree::EmitChange()
{
    FChangeTimer->stop();
    // The node may have gone while the change waited.
    const TZoNodeId node = Nodes().IsNode(FChangedNode) ? FChangedNode : ZoNoNode;
    // Cleared before the signal goes out, because a slot that changes the selection stores a new
    // node here, and clearing afterwards would wipe it.
    FChangedNode = ZoNoNode;
    emit changed(node);
}

void TzoStringTree::wheelEvent(QWheelEvent* aEvent)
{
    // A touchpad sends many small deltas: lines follow the angle turned, and what is not yet
    // a whole line is kept for the next event instead of being rounded up to one.
    const QPoint angle = aEvent->angleDelta();
    const bool horizontal =
        (aEvent->modifiers() & Qt::ShiftModifier) || (angle.y() == 0 && angle.x() != 0);
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    double& rest = horizontal ? FWheelRestH : FWheelRestV;
    // A turn in the other direction drops the leftover, so reversing responds at once instead of
    // first paying off the old fraction.
    if ((rest < 0) != (delta < 0))
        rest = 0;
    // One wheel notch is 120 units. With 3 lines per notch, a delta of 15 adds 0.375: two such
    // events scroll nothing, the third reaches 1.125, scrolls one line and leaves 0.125.
    rest += delta / 120.0 * QApplication::wheelScrollLines();
    // Truncation goes towards zero, so both directions behave alike; rounding down would make
    // -0.375 a full line.
    const int lines = int(std::trunc(rest));
    rest -= lines;
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    // A positive angle means scrolling up or left, towards smaller bar values, hence the minus.
    bar->setValue(bar->value() - lines * bar->singleStep());
    aEvent->accept();
}

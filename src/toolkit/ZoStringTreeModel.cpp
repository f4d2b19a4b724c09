/*
 * Presents a node store to Qt as an item model: an index carries its node's id, rows number the
 * visible children, and cell contents are asked of the owner's Events when a view wants them.
 * Structural changes pass through AnnounceChange, which decides how views hear of them. Outside an
 * update each change is bracketed by its own row signals; between BeginUpdate and EndUpdate the
 * store changes silently inside one layout change, and EndUpdate then moves the persistent indexes
 * to their nodes' new rows.
 */
#include "toolkit/ZoStringTreeModel.h"

#include <QFont>

#include <algorithm>

TZoStringTreeModel::TZoStringTreeModel(QObject* aParent) : QAbstractItemModel(aParent) {}

TZoStringTreeModel::~TZoStringTreeModel() = default;

// True tells the caller to emit the row signals itself; false means an update is open and the
// layout change covers it. To be called before the store is touched, since views record their
// persistent indexes on layoutAboutToBeChanged. That signal waits for the first change, so an
// update that changes nothing emits nothing.
bool TZoStringTreeModel::AnnounceChange()
{
    FStyleNode = ZoNoNode;
    if (FUpdateCount == 0)
        return true;
    if (!FLayoutAnnounced) {
        FLayoutAnnounced = true;
        emit layoutAboutToBeChanged();
    }
    return false;
}

void TZoStringTreeModel::BeginUpdate()
{
    // Only the outermost call starts holding back freed ids; nested ones just count.
    if (FUpdateCount++ == 0)
        FStore.HoldFreedIds(true);
}

void TZoStringTreeModel::EndUpdate()
{
    Q_ASSERT(FUpdateCount > 0);
    if (--FUpdateCount > 0)
        return;
    if (FLayoutAnnounced) {
        // Node ids outlive row moves, so every persistent index is found again by its node;
        // ids freed in the update were not reused, so a deleted node cannot be mistaken.
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        // A node that was on row 5 and lost two visible siblings above it is found on row 3, and
        // its index moves there. One that can no longer be reached gets an invalid index, which
        // makes views forget it.
        for (const QModelIndex& index : from) {
            const auto node = TZoNodeId(index.internalId());
            to.append(FStore.IsReachable(node) ? IndexOf(node, index.column()) : QModelIndex());
        }
        changePersistentIndexList(from, to);
        // Reset before layoutChanged, so that a slot which opens a new update gets a fresh
        // announcement. Freed ids are released after the remapping above, which relies on their
        // not being reused.
        FLayoutAnnounced = false;
        FStore.HoldFreedIds(false);
        emit layoutChanged();
    } else {
        FStore.HoldFreedIds(false);
    }
}

TZoNodeId TZoStringTreeModel::AddChild(TZoNodeId aParent, quintptr aData)
{
    // AnnounceChange stands first in the condition so that it runs even for an unreachable parent;
    // the other methods keep the same order.
    if (AnnounceChange() && FStore.IsReachable(aParent)) {
        const int row = int(FStore.RowCount(aParent));
        beginInsertRows(IndexOf(aParent), row, row);
        const TZoNodeId id = FStore.AddChild(aParent, aData);
        endInsertRows();
        return id;
    }
    return FStore.AddChild(aParent, aData);
}

TZoNodeId TZoStringTreeModel::InsertChild(TZoNodeId aParent, std::uint32_t aIndex, quintptr aData)
{
    if (AnnounceChange() && FStore.IsReachable(aParent)) {
        // aIndex counts all children but a row counts visible ones. With children A, B (hidden)
        // and C, inserting at 2 lands before C, whose row is 1, so row 1 is announced. An index
        // past the end finds no child and appends.
        const TZoNodeId before = FStore.Child(aParent, aIndex);
        const int row = int(before != ZoNoNode ? FStore.Row(before) : FStore.RowCount(aParent));
        beginInsertRows(IndexOf(aParent), row, row);
        const TZoNodeId id = FStore.InsertChild(aParent, aIndex, aData);
        endInsertRows();
        return id;
    }
    return FStore.InsertChild(aParent, aIndex, aData);
}

void TZoStringTreeModel::AppendChildren(TZoNodeId aParent, const std::vector<TNewNode>& aNodes)
{
    if (aNodes.empty())
        return;
    const bool announce = AnnounceChange() && FStore.IsReachable(aParent);
    const auto shown = std::count_if(aNodes.begin(), aNodes.end(),
                                     [](const TNewNode& aNode) { return !aNode.Hidden; });
    const int firstRow = int(FStore.RowCount(aParent));
    // Hidden nodes take no row: three new nodes, one of them hidden, after 4 existing rows
    // announce rows 4 to 5. When all are hidden the range would be empty, which beginInsertRows
    // does not accept, so no row signal is sent.
    if (announce && shown > 0)
        beginInsertRows(IndexOf(aParent), firstRow, firstRow + int(shown) - 1);
    for (const TNewNode& node : aNodes)
        FStore.AddChild(aParent, node.Data, node.Hidden);
    if (announce && shown > 0)
        endInsertRows();
}

void TZoStringTreeModel::DeleteFirstChildren(TZoNodeId aParent, std::uint32_t aCount)
{
    aCount = std::min(aCount, FStore.ChildCount(aParent));
    if (aCount == 0)
        return;
    const bool announce = AnnounceChange() && FStore.IsReachable(aParent);
    // The visible ones among the first aCount children are the first rows.
    const TZoNodeId firstKept = FStore.Child(aParent, aCount);
    // With five children, the second hidden, and aCount 3, the first kept child is on row 2, so
    // rows 0 to 1 are removed. Worked out before the deletions, while the rows still stand.
    const int rows = int(firstKept != ZoNoNode ? FStore.Row(firstKept) : FStore.RowCount(aParent));
    if (announce && rows > 0)
        beginRemoveRows(IndexOf(aParent), 0, rows - 1);
    // The child at 0 each time, because every deletion moves the next one to the front.
    for (std::uint32_t i = 0; i < aCount; ++i)
        FStore.Delete(FStore.Child(aParent, 0));
    if (announce && rows > 0)
        endRemoveRows();
}

void TZoStringTreeModel::SetChildCount(TZoNodeId aParent, std::uint32_t aCount)
{
    const std::uint32_t count = FStore.ChildCount(aParent);
    if (aCount == count)
        return;
    const bool announce = AnnounceChange() && FStore.IsReachable(aParent);
    if (aCount > count) {
        // Nodes added here are visible, so each takes one row: growing from 2 to 5 children, all
        // visible, announces rows 2 to 4.
        const int firstRow = int(FStore.RowCount(aParent));
        if (announce)
            beginInsertRows(IndexOf(aParent), firstRow, firstRow + int(aCount - count) - 1);
        for (std::uint32_t i = count; i < aCount; ++i)
            FStore.AddChild(aParent);
        if (announce)
            endInsertRows();
        return;
    }
    // Trailing nodes go one by one from the end, so no sibling moves.
    for (std::uint32_t i = count; i > aCount; --i)
        DeleteNode(FStore.Child(aParent, i - 1));
}

void TZoStringTreeModel::DeleteNode(TZoNodeId aNode)
{
    if (AnnounceChange() && FStore.IsReachable(aNode) && aNode != ZoRootNode) {
        // Row and parent are read while the node still exists; the store cannot give them after
        // the deletion.
        const int row = int(FStore.Row(aNode));
        beginRemoveRows(IndexOf(FStore.Parent(aNode)), row, row);
        FStore.Delete(aNode);
        endRemoveRows();
        return;
    }
    FStore.Delete(aNode);
}

void TZoStringTreeModel::DeleteChildren(TZoNodeId aNode)
{
    // Children that are all hidden give no rows; they are still deleted below, without row
    // signals.
    const int rows = int(FStore.RowCount(aNode));
    if (AnnounceChange() && rows > 0 && FStore.IsReachable(aNode)) {
        beginRemoveRows(IndexOf(aNode), 0, rows - 1);
        FStore.DeleteChildren(aNode);
        endRemoveRows();
        return;
    }
    FStore.DeleteChildren(aNode);
}

void TZoStringTreeModel::Clear()
{
    // A model reset would make views drop every index, with selection and expansion, in the middle
    // of a layout change already announced. Deleting the children keeps to that change.
    if (FUpdateCount > 0) {
        DeleteChildren(ZoRootNode);
        return;
    }
    beginResetModel();
    FStore.Clear();
    // Dropped by hand, as this path does not go through AnnounceChange.
    FStyleNode = ZoNoNode;
    endResetModel();
}

void TZoStringTreeModel::SetHidden(TZoNodeId aNode, bool aHidden)
{
    if (FStore.IsHidden(aNode) == aHidden)
        return;
    const TZoNodeId parent = FStore.Parent(aNode);
    // Reachability is asked of the parent, since what changes is one of its rows. Showing B among
    // A, B and C inserts row 1, hiding it removes row 1.
    if (AnnounceChange() && FStore.IsReachable(parent)) {
        // A hidden node's row is the one it takes when shown.
        const int row = int(FStore.Row(aNode));
        if (aHidden)
            beginRemoveRows(IndexOf(parent), row, row);
        else
            beginInsertRows(IndexOf(parent), row, row);
        FStore.SetHidden(aNode, aHidden);
        if (aHidden)
            endRemoveRows();
        else
            endInsertRows();
        return;
    }
    FStore.SetHidden(aNode, aHidden);
}

void TZoStringTreeModel::SetHasChildren(TZoNodeId aNode, bool aHasChildren)
{
    FStore.SetHasLazyChildren(aNode, aHasChildren);
    if (FUpdateCount == 0 && aNode != ZoRootNode && FStore.IsReachable(aNode)) {
        // The view draws the expand button from hasChildren.
        const QModelIndex index = IndexOf(aNode);
        emit dataChanged(index, index);
    }
}

void TZoStringTreeModel::InitChildren(TZoNodeId aNode)
{
    if (!FStore.HasLazyChildren(aNode))
        return;
    // The mark goes before the callback runs, so a view that asks again while the owner adds
    // children does not start a second round. An owner that adds none is not asked again.
    FStore.SetHasLazyChildren(aNode, false);
    if (Events.OnInitChildren)
        Events.OnInitChildren(aNode);
}

void TZoStringTreeModel::NodeChanged(TZoNodeId aNode)
{
    // Without this a repaint could get the cached style back instead of asking OnPaintText.
    FStyleNode = ZoNoNode;
    FStore.Touch();
    if (FUpdateCount > 0 || aNode == ZoRootNode || !FStore.IsReachable(aNode))
        return;
    emit dataChanged(IndexOf(aNode, 0), IndexOf(aNode, FColumnCount - 1));
}

void TZoStringTreeModel::SetColumnTitles(const QStringList& aTitles)
{
    FColumnTitles = aTitles;
    // Titles can widen the model but not narrow it: three titles on five columns leave the last
    // two untitled.
    SetColumns(std::max(FColumnCount, int(aTitles.size())));
    emit headerDataChanged(Qt::Horizontal, 0, FColumnCount - 1);
}

void TZoStringTreeModel::SetColumns(int aCount)
{
    // At least one column remains, so ranges ending at FColumnCount - 1 are never empty. Going
    // from 2 to 5 inserts columns 2 to 4, going back removes the same ones.
    aCount = std::max(1, aCount);
    if (aCount == FColumnCount)
        return;
    if (aCount > FColumnCount) {
        beginInsertColumns({}, FColumnCount, aCount - 1);
        FColumnCount = aCount;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, aCount, FColumnCount - 1);
        FColumnCount = aCount;
        endRemoveColumns();
    }
}

QModelIndex TZoStringTreeModel::IndexOf(TZoNodeId aNode, int aColumn) const
{
    // Qt stands for the root with an invalid index, so the result for ZoRootNode can be passed
    // directly as the parent in the begin calls above.
    if (aNode == ZoRootNode || !FStore.IsReachable(aNode))
        return {};
    return createIndex(int(FStore.Row(aNode)), aColumn, quintptr(aNode));
}

TZoNodeId TZoStringTreeModel::NodeOf(const QModelIndex& aIndex) const
{
    // An invalid index gives ZoNoNode here, not the root, so no current cell means no node. An
    // index of another model, such as a proxy's, is refused because its internal id is not one of
    // our node ids.
    return aIndex.isValid() && aIndex.model() == this ? TZoNodeId(aIndex.internalId()) : ZoNoNode;
}

QModelIndex TZoStringTreeModel::index(int aRow, int aColumn, const QModelIndex& aParent) const
{
    // Children hang under column 0, so a parent index in another column has none; rowCount and
    // hasChildren keep to the same rule.
    if (aRow < 0 || aColumn < 0 || aColumn >= FColumnCount || aParent.column() > 0)
        return {};
    const TZoNodeId parent = aParent.isValid() ? TZoNodeId(aParent.internalId()) : ZoRootNode;
    const TZoNodeId child = FStore.ChildAtRow(parent, std::uint32_t(aRow));
    return child != ZoNoNode ? createIndex(aRow, aColumn, quintptr(child)) : QModelIndex();
}

QModelIndex TZoStringTreeModel::parent(const QModelIndex& aChild) const
{
    if (!aChild.isValid())
        return {};
    const TZoNodeId parent = FStore.Parent(TZoNodeId(aChild.internalId()));
    if (parent == ZoRootNode || parent == ZoNoNode)
        return {};
    // Column 0 whatever column the child is in, so that all cells of a row report the same parent.
    return createIndex(int(FStore.Row(parent)), 0, quintptr(parent));
}

int TZoStringTreeModel::rowCount(const QModelIndex& aParent) const
{
    if (aParent.column() > 0)
        return 0;
    return int(FStore.RowCount(aParent.isValid() ? TZoNodeId(aParent.internalId()) : ZoRootNode));
}

int TZoStringTreeModel::columnCount(const QModelIndex&) const
{
    return FColumnCount;
}

bool TZoStringTreeModel::hasChildren(const QModelIndex& aParent) const
{
    if (aParent.column() > 0)
        return false;
    const TZoNodeId node = aParent.isValid() ? TZoNodeId(aParent.internalId()) : ZoRootNode;
    // A lazy node counts as having children before they exist, so the view offers to expand it.
    // Expanding leads through canFetchMore and fetchMore to InitChildren, where the owner adds
    // them.
    return FStore.RowCount(node) > 0 || FStore.HasLazyChildren(node);
}

bool TZoStringTreeModel::canFetchMore(const QModelIndex& aParent) const
{
    return FStore.HasLazyChildren(aParent.isValid() ? TZoNodeId(aParent.internalId()) : ZoRootNode);
}

void TZoStringTreeModel::fetchMore(const QModelIndex& aParent)
{
    InitChildren(aParent.isValid() ? TZoNodeId(aParent.internalId()) : ZoRootNode);
}

// Returns a reference to the one cached style, which a call for another cell overwrites, so use it
// before asking again. OnPaintText must be set; data checks that first.
const TZoCellStyle& TZoStringTreeModel::StyleOf(TZoNodeId aNode, int aColumn) const
{
    // The delegate asks for font, colour and background of one cell in a row: one call.
    if (aNode != FStyleNode || aColumn != FStyleColumn) {
        // Starts from a blank style, so what the callback leaves unset is not inherited from the
        // cell asked before.
        FStyle = {};
        Events.OnPaintText(aNode, aColumn, FStyle);
        FStyleNode = aNode;
        FStyleColumn = aColumn;
    }
    return FStyle;
}

QVariant TZoStringTreeModel::data(const QModelIndex& aIndex, int aRole) const
{
    const auto node = TZoNodeId(aIndex.internalId());
    // A view that paints while an owner's update is open may still hold a deleted node's
    // index; the owner's callbacks never see such an id.
    if (!aIndex.isValid() || !FStore.IsNode(node))
        return {};
    const int column = aIndex.column();
    switch (aRole) {
    case Qt::DisplayRole:
        return Events.OnGetText ? QVariant(Events.OnGetText(node, column)) : QVariant();
    case Qt::ToolTipRole:
        return Events.OnGetHint ? QVariant(Events.OnGetHint(node, column)) : QVariant();
    case Qt::DecorationRole:
        // A null icon is returned as an empty value, the same as having no image callback.
        if (Events.OnGetImage)
            if (QIcon icon = Events.OnGetImage(node, column); !icon.isNull())
                return icon;
        return {};
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole: {
        if (!Events.OnPaintText)
            return {};
        const TZoCellStyle& style = StyleOf(node, column);
        if (aRole == Qt::ForegroundRole)
            return style.Color.isValid() ? QVariant(style.Color) : QVariant();
        if (aRole == Qt::BackgroundRole)
            return style.Background.isValid() ? QVariant(style.Background) : QVariant();
        if (!style.Bold && !style.Italic)
            return {};
        // Only the set attributes resolve onto the view's font.
        QFont font;
        // Set only when wanted: calling setBold(false) would also mark the weight as chosen and
        // override a bold view font.
        if (style.Bold)
            font.setBold(true);
        if (style.Italic)
            font.setItalic(true);
        return font;
    }
    default:
        return {};
    }
}

QVariant TZoStringTreeModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aOrientation != Qt::Horizontal || aRole != Qt::DisplayRole)
        return {};
    // There may be fewer titles than columns, so sections past the last title get an empty value.
    return aSection >= 0 && aSection < FColumnTitles.size() ? QVariant(FColumnTitles[aSection])
                                                            : QVariant();
}

Qt::ItemFlags TZoStringTreeModel::flags(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid())
        return Qt::NoItemFlags;
    // Said of leaves as they are now: the view then skips its expanded-set lookup for each
    // of them when laying out, a hash lookup a row. A node given
    // children later is asked again.
    if (FStore.IsLeaf(TZoNodeId(aIndex.internalId())))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// The item model of the string tree: the node store seen through QAbstractItemModel.
// Texts, colours, icons and hints come from the owner's callbacks each time a cell is
// drawn; nothing but the node's one data slot is stored. Hidden nodes have no row. Lazy
// children are made through OnInitChildren the first time the view asks for them.
//
// Every change goes through the model so that the views hear of it. Outside an update each
// change is announced row by row; between BeginUpdate and EndUpdate nothing is announced
// and EndUpdate reports one layout change, which is what building or filtering a large
// tree should do. UI thread only.
#pragma once

#include "toolkit/ZoStringTreeNodeStore.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QIcon>
#include <QStringList>

#include <functional>

// How one cell's text is drawn; the owner fills in what differs from the view's look.
struct TZoCellStyle
{
    QColor Color;      // invalid: the palette's text colour
    QColor Background; // invalid: the row's ordinary background
    bool Bold = false;
    bool Italic = false;
};

struct TZoStringTreeEvents
{
    // The text of a cell; without it every cell is empty.
    std::function<QString(TZoNodeId aNode, int aColumn)> OnGetText;
    // The owner's promise that OnGetText only reads what nothing changes while the UI
    // thread waits: the tree filter then asks for the texts of a large tree from several
    // threads at once.
    bool OnGetTextIsThreadSafe = false;
    std::function<void(TZoNodeId aNode, int aColumn, TZoCellStyle& aStyle)> OnPaintText;
    std::function<QIcon(TZoNodeId aNode, int aColumn)> OnGetImage;
    std::function<QString(TZoNodeId aNode, int aColumn)> OnGetHint;
    // Called once for a node marked with lazy children, when they are first needed; it
    // adds them (or none) through the model.
    std::function<void(TZoNodeId aNode)> OnInitChildren;
};

class TZoStringTreeModel final : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit TZoStringTreeModel(QObject* aParent);
    ~TZoStringTreeModel() override;

    TZoStringTreeEvents Events;

    // Read access to the nodes; change them through the model.
    const TZoNodeStore& Nodes() const { return FStore; }

    // ---- Changes ----------------------------------------------------------------------------
    TZoNodeId AddChild(TZoNodeId aParent, quintptr aData = 0);
    TZoNodeId InsertChild(TZoNodeId aParent, std::uint32_t aIndex, quintptr aData = 0);
    // Appends one child per entry, announced as one block of rows.
    struct TNewNode
    {
        quintptr Data = 0;
        bool Hidden = false;
    };
    void AppendChildren(TZoNodeId aParent, const std::vector<TNewNode>& aNodes);
    // Deletes the first aCount children of aParent, announced as one block of rows; no
    // sibling moves in the store.
    void DeleteFirstChildren(TZoNodeId aParent, std::uint32_t aCount);
    // Appends children or deletes the last ones until aParent has aCount.
    void SetChildCount(TZoNodeId aParent, std::uint32_t aCount);
    void DeleteNode(TZoNodeId aNode);
    void DeleteChildren(TZoNodeId aNode);
    void Clear();
    void SetNodeData(TZoNodeId aNode, quintptr aData) { FStore.SetData(aNode, aData); }
    void SetHidden(TZoNodeId aNode, bool aHidden);
    // The walker's bit of TZoNodeStore::IsMarked; the view never sees it.
    void SetMarked(TZoNodeId aNode, bool aMarked) { FStore.SetMarked(aNode, aMarked); }
    void SetHasChildren(TZoNodeId aNode, bool aHasChildren);
    // Makes aNode's lazy children now, when it has any that were not made yet.
    void InitChildren(TZoNodeId aNode);
    // The cells of aNode are drawn afresh.
    void NodeChanged(TZoNodeId aNode);

    // Counted: only the outermost EndUpdate reports, and only when something changed.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }

    void SetColumnTitles(const QStringList& aTitles);
    // At least one column; the titles give the count when they are more.
    void SetColumns(int aCount);

    // ---- Mapping ----------------------------------------------------------------------------
    // Invalid for the root, for nodes under a hidden node and for hidden nodes.
    QModelIndex IndexOf(TZoNodeId aNode, int aColumn = 0) const;
    // ZoNoNode for an invalid index.
    TZoNodeId NodeOf(const QModelIndex& aIndex) const;

    // ---- QAbstractItemModel -----------------------------------------------------------------
    QModelIndex index(int aRow, int aColumn, const QModelIndex& aParent = {}) const override;
    QModelIndex parent(const QModelIndex& aChild) const override;
    int rowCount(const QModelIndex& aParent = {}) const override;
    int columnCount(const QModelIndex& aParent = {}) const override;
    bool hasChildren(const QModelIndex& aParent = {}) const override;
    bool canFetchMore(const QModelIndex& aParent) const override;
    void fetchMore(const QModelIndex& aParent) override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation,
                        int aRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;

private:
    // Inside an update, announces the coming layout change before the first change.
    bool AnnounceChange();
    const TZoCellStyle& StyleOf(TZoNodeId aNode, int aColumn) const;

    TZoNodeStore FStore;
    QStringList FColumnTitles;
    int FColumnCount = 1;
    int FUpdateCount = 0;
    bool FLayoutAnnounced = false;
    mutable TZoNodeId FStyleNode = ZoNoNode;
    mutable int FStyleColumn = -1;
    mutable TZoCellStyle FStyle;
};

/*
 * Builds the outline pane beside the editor and keeps its tree and the caret in step. Rebuild
 * fetches the model, fills the tree with pointers to its tokens and queues SyncToCaret; a pick in
 * the tree goes the other way, through a queued SyncEditorToOutline. FSyncingFromOutline and
 * pauses of the tree's change events keep one direction from setting off the other. The tree's
 * nodes and FNodes hold bare pointers into FModel, so all three must be replaced together.
 */
#include "editors/EditorOutline.h"

#include "editors/FreeOnWorker.h"
#include "foundation/ProcQueue.h"
#include "foundation/ZoErrorBoundary.h"
#include "lang/ZoParserCommon.h"
#include "toolkit/ZoStringTree.h"
#include "toolkit/ZoToggleHeader.h"
#include "toolkit/ZoUiUtils.h"
#include "toolkit/ZoVerticalLabel.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int PaneWidth = 201;
constexpr int SplitterWidth = 6;
constexpr int TreeChangeDelayMs = 50;

const TZoToken* TokenOf(const TzoStringTree& aTree, quint32 aNode)
{
    // Node 0 means no node. The stored pointer stays good only as long as FModel holds the model
    // the tree was filled from.
    return aNode ? reinterpret_cast<const TZoToken*>(aTree.GetNodeData(aNode)) : nullptr;
}

// Enter in the tree hands the caret back to the editor.
class TEnterKeyFilter final : public QObject
{
public:
    TEnterKeyFilter(std::function<void()> aOnEnter, QObject* aParent)
        : QObject(aParent), FOnEnter(std::move(aOnEnter))
    {}

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        if (aEvent->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(aEvent)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Returning true ends the event here, so the tree itself does not act on Enter as
                // well.
                FOnEnter();
                return true;
            }
        }
        return QObject::eventFilter(aWatched, aEvent);
    }

private:
    std::function<void()> FOnEnter;
};

} // namespace

// Members are initialised in the order the header declares them, and FSplit, FPane and FPaneInner
// each serve as parent to a later one, so that order must stay.
TEditorOutline::TEditorOutline(QWidget* aFrame, QWidget* aEditorSide, THandlers aHandlers)
    : QObject(aFrame), FHandlers(std::move(aHandlers)),
      FSplit(new QSplitter(Qt::Horizontal, aFrame)), FPane(new QWidget(FSplit)),
      FHeader(new TZoToggleHeader(FPane)), FPaneInner(new QWidget(FPane)),
      FTree(new TzoStringTree(FPaneInner)), FUnfoldedWidth(PaneWidth)
{
    FSplit->setObjectName(QStringLiteral("SplitNav"));
    FPane->setObjectName(QStringLiteral("pnlNav"));
    FHeader->setObjectName(QStringLiteral("hdrNav"));
    FPaneInner->setObjectName(QStringLiteral("pnlNavInner"));
    FTree->setObjectName(QStringLiteral("treeNav"));

    FSplit->setChildrenCollapsible(false);
    FSplit->setHandleWidth(SplitterWidth);
    auto* paneLayout = new QVBoxLayout(FPane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    paneLayout->addWidget(FHeader);
    paneLayout->addWidget(FPaneInner, 1);
    auto* innerLayout = new QVBoxLayout(FPaneInner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->addWidget(FTree);
    FSplit->addWidget(FPane);
    FSplit->addWidget(aEditorSide);
    // Index 1 is the editor's side: it takes the extra width when the frame grows.
    FSplit->setStretchFactor(1, 1);
    FSplit->setSizes({PaneWidth, 800});
    connect(FSplit, &QSplitter::splitterMoved, this, [this] {
        // The narrow strip of a folded pane must not be remembered as the width to unfold to.
        if (IsShown())
            FUnfoldedWidth = FSplit->sizes().value(0, PaneWidth);
    });

    FHeader->SetCaption(QStringLiteral(" Navigation"));
    FHeader->SetHideControlWhenFolded(FPaneInner);
    FHeader->SetOnFolded([this](int, int) { FoldingChanged(/*aFolded*/ true); });
    FHeader->SetOnUnfolded([this](int, int) { FoldingChanged(/*aFolded*/ false); });

    FTree->setHeaderHidden(true);
    FTree->setRootIsDecorated(false);
    FTree->setIndentation(14);
    FTree->setFont(QFont(GetMonospaceFontName(), 10));
    FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTree->SetChangeDelay(TreeChangeDelayMs);
    FTree->Events().OnGetText = [this](quint32 aNode, int) {
        const TZoToken* token = TokenOf(*FTree, aNode);
        if (!token)
            return QString();
        // FFlat is looked up on each call, so a view set after construction takes effect without
        // new handlers.
        return FFlat.Text ? FFlat.Text(*token) : QString::fromStdString(token->GetDisplayName());
    };
    FTree->Events().OnGetHint = FTree->Events().OnGetText;
    connect(FTree, &TzoStringTree::changed, this, [this](quint32) {
        ProcQueue::Enqueue(
            [this] {
                // While the flag is set QueueSyncToCaret returns at once, so the caret move that
                // Pick makes does not select in the tree again.
                FSyncingFromOutline = true;
                RunGuarded(QStringLiteral("outline pick"), [this] { SyncEditorToOutline(); });
                FSyncingFromOutline = false;
            },
            this);
    });
    connect(FTree, &QAbstractItemView::doubleClicked, this, [this] { FHandlers.FocusEditor(); });
    FTree->installEventFilter(new TEnterKeyFilter([this] { FHandlers.FocusEditor(); }, this));

    // Every editor starts with its outline folded away, at once rather than on a later turn:
    // a frame shown in between would have its text jump sideways under the user.
    FPane->resize(PaneWidth, FPane->height());
    FHeader->FoldParent();
}

TEditorOutline::~TEditorOutline() = default;

bool TEditorOutline::IsShown() const
{
    // isHidden tells the pane's own state; isVisible would also be false while the frame around it
    // is not shown yet, and Rebuild would then leave the tree empty.
    return !FPane->isHidden() && !FHeader->IsFolded();
}

void TEditorOutline::ShowSplitterHandle(bool aShow)
{
    // The splitter shows and hides its handles itself as it lays out; a handle of no width
    // that takes no drag stays out of sight.
    FSplit->setHandleWidth(aShow ? SplitterWidth : 0);
    // Handle 1 is the one between the pane and the editor; a QSplitter's handle 0 is never
    // visible.
    if (QSplitterHandle* handle = FSplit->handle(1))
        handle->setEnabled(aShow);
}

bool TEditorOutline::IsSplitterHandleShown() const
{
    return FSplit->handleWidth() > 0;
}

void TEditorOutline::HidePane()
{
    // From here on IsShown is false, so Rebuild and the caret sync do nothing, and Goto and Toggle
    // return on the hidden pane.
    FPane->hide();
    ShowSplitterHandle(false);
}

void TEditorOutline::FoldingChanged(bool aFolded)
{
    ShowSplitterHandle(!aFolded);
    // The splitter keeps the share it gave the pane until told otherwise: folded, the pane's
    // fixed strip would sit in a column of its old width beside the text.
    const int total = std::max(FSplit->width(), FUnfoldedWidth + 1);
    // The total is at least one more than the unfolded width, which leaves the editor a share even
    // before the splitter has its real size: a splitter 100 wide and a pane of 201 give a total of
    // 202, shared as 201 and 1.
    const int paneWidth = aFolded ? FPane->minimumWidth() : FUnfoldedWidth;
    FSplit->setSizes({paneWidth, total - paneWidth});
    FPane->setStyleSheet(
        aFolded ? QString() : QStringLiteral("#pnlNav { border-right: 1px solid palette(mid); }"));
    // The tree was not kept up while folded.
    if (!aFolded)
        Rebuild();
}

void TEditorOutline::AddChildren(quint32 aParent, const TZoTokenList& aTokens)
{
    // Goes depth first, entering each token in FNodes so that NodeOf can find its row from the
    // caret's token.
    for (const TZoToken* token : aTokens) {
        const quint32 node = FTree->AddChild(aParent, reinterpret_cast<quintptr>(token));
        FNodes.insert(token, node);
        if (token->Children && token->Children->Count() > 0)
            AddChildren(node, *token->Children);
    }
}

void TEditorOutline::Rebuild()
{
    if (!IsShown())
        return;
    std::shared_ptr<const TZoTokenList> model = FHandlers.Model ? FHandlers.Model() : nullptr;
    // The same rows stay at the top when the new tree has as many.
    const QModelIndex top = FTree->indexAt(QPoint(0, 0));
    // Only root rows are compared between the old tree and the new, so a top row deeper down
    // counts as its root: a child of the fifth root gives 4.
    int topRow = -1;
    if (top.isValid()) {
        QModelIndex root = top;
        while (root.parent().isValid())
            root = root.parent();
        topRow = root.row();
    }
    {
        // Both guards last to the end of this block, so that clearing and refilling the tree is
        // not taken for a pick by the user.
        TZoTreeUpdate update(*FTree);
        TZoChangeEventPause pause(*FTree);
        // The nodes and FNodes go before the old model is released, as they point to its tokens.
        FTree->Clear();
        FNodes.clear();
        // The outline may hold the last reference to the model it showed: a large page's
        // model takes milliseconds to free, which is not the UI thread's work.
        ReleaseInBackground(std::exchange(FModel, std::move(model)));
        // Node 1 is the parent of the top rows. Tokens that Roots leaves out get no node, so a
        // caret in one of them selects nothing.
        if (FModel && FFlat.Roots) {
            for (const TZoToken* token : FFlat.Roots(*FModel))
                FNodes.insert(token, FTree->AddChild(1, reinterpret_cast<quintptr>(token)));
        } else if (FModel) {
            AddChildren(1, *FModel);
        }
    }
    FTree->expandAll();
    const int roots = int(FTree->RootNodeCount());
    if (FFlat.CaptionFor)
        FHeader->SetCaption(FFlat.CaptionFor(roots));
    else
        FHeader->SetCaption(FLanguage.Caption.isEmpty() ? QStringLiteral(" Navigation (%1)").arg(roots)
                                                        : FLanguage.Caption);
    // With topRow 4, five roots are enough to scroll back to the fifth; with four the tree is left
    // where it is.
    if (topRow >= 0 && topRow < roots)
        FTree->scrollTo(FTree->IndexOf(FTree->GetNodeByIndex(1, topRow)),
                        QAbstractItemView::PositionAtTop);
    // The new nodes know nothing of the old selection, so it is worked out again from the caret.
    QueueSyncToCaret();
}

void TEditorOutline::QueueSyncToCaret()
{
    if (!FLanguage.TokenAtCaret || FSyncingFromOutline || !IsShown())
        return;
    ProcQueue::EnqueueOnce(
        FSyncQueued, [this] { SyncToCaret(); }, *this);
}

void TEditorOutline::SyncToCaret()
{
    // The same conditions are tested again because the pane may have been folded between queueing
    // and running.
    if (!FLanguage.TokenAtCaret || !FModel || !IsShown())
        return;
    // A null token and a token without a row both give node 0, which clears the selection.
    const quint32 node = NodeOf(FLanguage.TokenAtCaret());
    TZoChangeEventPause pause(*FTree);
    if (!node) {
        FTree->clearSelection();
        return;
    }
    // A node that is selected already is left alone, so the tree does not scroll needlessly as the
    // caret moves inside one token.
    if (!FTree->IsSelected(node))
        FTree->ScrollIntoViewAndSelectNode(node, /*aCenter*/ false);
}

void TEditorOutline::SyncEditorToOutline()
{
    // The focused node counts here, not the selection; without one the caret stays where it is.
    const TZoToken* token = TokenOf(*FTree, FTree->FocusedNode());
    if (token && FLanguage.Pick)
        FLanguage.Pick(*token);
}

void TEditorOutline::Goto()
{
    if (FPane->isHidden())
        return;
    // Unfolding also rebuilds the tree, through FoldingChanged, since it was not kept up while
    // folded.
    if (!IsShown())
        Toggle();
    if (FTree->isEnabled())
        FTree->setFocus();
    if (const quint32 selected = FTree->FirstSelectedNode())
        FTree->scrollTo(FTree->IndexOf(selected));
    else
        FTree->SelectTopmostNode();
}

void TEditorOutline::Toggle()
{
    if (FPane->isHidden())
        return;
    FHeader->ToggleParent();
}

#include "toolkit/ZoTreeFilter.h"

#include "foundation/ProcQueue.h"
#include "toolkit/ZoStringTree.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>

TVirtualTreeFilterImplementer::TVirtualTreeFilterImplementer(TzoStringTree* aTreeView,
                                                             QLineEdit* aSearchBox,
                                                             std::vector<int> aFilteringColumns,
                                                             QObject* aOwner)
    : QObject(aOwner), FTreeView(aTreeView), FSearchBox(aSearchBox),
      FFilteringColumns(std::move(aFilteringColumns))
{
    if (!aSearchBox)
        return;
    FClearAction =
        aSearchBox->addAction(aSearchBox->style()->standardIcon(QStyle::SP_LineEditClearButton),
                              QLineEdit::TrailingPosition);
    FClearAction->setVisible(!aSearchBox->text().isEmpty());
    connect(FClearAction, &QAction::triggered, aSearchBox, &QLineEdit::clear);
    connect(aSearchBox, &QLineEdit::textChanged, this,
            &TVirtualTreeFilterImplementer::OnTextChanged);
}

TVirtualTreeFilterImplementer::~TVirtualTreeFilterImplementer()
{
    // The clear button belongs to the box, which may outlive the filter.
    if (FSearchBox && FClearAction)
        FSearchBox->removeAction(FClearAction);
    delete FClearAction;
}

void TVirtualTreeFilterImplementer::OnTextChanged()
{
    // Not inside the box's own signal: the pass runs on a later turn, and is dropped when
    // the tree has gone by then.
    ProcQueue::Enqueue(
        [self = QPointer<TVirtualTreeFilterImplementer>(this)] {
            if (self)
                self->RunQueuedPass();
        },
        FTreeView.data());
}

void TVirtualTreeFilterImplementer::RunQueuedPass()
{
    if (!FSearchBox)
        return;
    FClearAction->setVisible(!FSearchBox->text().isEmpty());
    const QString text = FSearchBox->text().trimmed();
    if (FHasFiltered && text == FLastText)
        return;
    Filter(text);
}

void TVirtualTreeFilterImplementer::ForcePerformFilter()
{
    if (FSearchBox)
        Filter(FSearchBox->text().trimmed());
}

void TVirtualTreeFilterImplementer::Filter(const QString& aText)
{
    if (!FTreeView)
        return;
    TzoStringTree& tree = *FTreeView;
    TZoStringTreeModel& model = tree.Model();
    const TZoNodeStore& nodes = tree.Nodes();
    ++FPassCount;

    tree.BeginUpdate();
    if (nodes.LazyCount() > 0)
        tree.EnsureAllNodesAreInitialized();
    // A longer text can only match nodes that matched the shorter one, so while the tree
    // is unchanged each keystroke asks for the texts of the last matches only.
    const bool narrowing = FHasFiltered && !FLastText.isEmpty() && nodes.Revision() == FRevision &&
                           aText.contains(FLastText, Qt::CaseInsensitive);
    const TZoFilterMatcher matcher(aText);
    const auto& getText = model.Events.OnGetText;
    auto decide = [&](TZoNodeId aNode, bool aAnyVisibleChild) {
        if (nodes.Data(aNode) == 0)
            return !nodes.IsHidden(aNode);
        bool own = true;
        if (!aText.isEmpty()) {
            own = false;
            if (getText && (!narrowing || nodes.IsMarked(aNode)))
                for (int column : FFilteringColumns)
                    if (matcher.Matches(getText(aNode, column))) {
                        own = true;
                        break;
                    }
        }
        model.SetMarked(aNode, own);
        const bool visible = own || aAnyVisibleChild;
        model.SetHidden(aNode, !visible);
        return visible;
    };

    // Children are decided before their parent, which stays visible for any visible child.
    struct TFrame
    {
        TZoNodeId Node;
        std::uint32_t Next;
        std::uint32_t Count;
        bool AnyVisible;
    };
    std::vector<TFrame> stack{{ZoRootNode, 0, nodes.ChildCount(ZoRootNode), false}};
    while (!stack.empty()) {
        TFrame& top = stack.back();
        if (top.Next < top.Count) {
            const TZoNodeId child = nodes.Child(top.Node, top.Next++);
            if (const std::uint32_t count = nodes.ChildCount(child); count > 0)
                stack.push_back({child, 0, count, false});
            else if (decide(child, false))
                top.AnyVisible = true;
            continue;
        }
        const TFrame done = top;
        stack.pop_back();
        if (done.Node != ZoRootNode && decide(done.Node, done.AnyVisible))
            stack.back().AnyVisible = true;
    }
    FRevision = nodes.Revision();
    FLastText = aText;
    FHasFiltered = true;
    tree.EndUpdate();

    // Selected nodes that were hidden left the selection with the update.
    if (tree.FirstSelectedNode() == ZoNoNode)
        tree.SelectTopmostNode();
}

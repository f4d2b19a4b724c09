#include "toolkit/ZoTreeFilter.h"

#include "foundation/ProcQueue.h"
#include "toolkit/ZoStringTree.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>
#include <QThread>

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>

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
    // The clear button belongs to the box; it goes with the filter when the box outlives it.
    delete FClearAction.data();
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
    if (FClearAction)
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

void TVirtualTreeFilterImplementer::MarkMatches(const TZoFilterMatcher& aMatcher, bool aNarrowing)
{
    TZoStringTreeModel& model = FTreeView->Model();
    const TZoNodeStore& nodes = model.Nodes();
    const auto& getText = model.Events.OnGetText;
    // Only the order of visibility decisions matters, so the nodes are taken by id.
    auto markRange = [&](TZoNodeId aFirst, TZoNodeId aEnd) {
        for (TZoNodeId id = aFirst; id < aEnd; ++id) {
            if (!nodes.IsNode(id) || nodes.Data(id) == 0 || (aNarrowing && !nodes.IsMarked(id)))
                continue;
            bool own = false;
            if (getText)
                for (int column : FFilteringColumns)
                    if (aMatcher.Matches(getText(id, column))) {
                        own = true;
                        break;
                    }
            if (own != nodes.IsMarked(id))
                model.SetMarked(id, own);
        }
    };
    const TZoNodeId first = ZoRootNode + 1;
    const TZoNodeId limit = nodes.IdLimit();
    constexpr TZoNodeId ParallelFrom = 50'000;
    constexpr TZoNodeId Chunk = 16'384;
    const int threads = std::min(4, QThread::idealThreadCount() - 1);
    if (!model.Events.OnGetTextIsThreadSafe || limit < ParallelFrom || threads < 1) {
        markRange(first, limit);
        return;
    }
    // Texts of a large tree are read by several threads while this one takes its share.
    std::atomic<TZoNodeId> next{first};
    std::mutex errorLock;
    std::exception_ptr error;
    auto work = [&] {
        try {
            for (TZoNodeId from; (from = next.fetch_add(Chunk)) < limit;)
                markRange(from, std::min(limit, from + Chunk));
        } catch (...) {
            const std::lock_guard lock(errorLock);
            if (!error)
                error = std::current_exception();
            next = limit;
        }
    };
    FPool.setMaxThreadCount(threads);
    for (int i = 0; i < threads; ++i)
        FPool.start(work);
    work();
    FPool.waitForDone();
    if (error)
        std::rethrow_exception(error);
}

void TVirtualTreeFilterImplementer::Filter(const QString& aText)
{
    if (!FTreeView)
        return;
    TzoStringTree& tree = *FTreeView;
    TZoStringTreeModel& model = tree.Model();
    const TZoNodeStore& nodes = tree.Nodes();
    ++FPassCount;

    std::optional<TZoTreeUpdate> update(std::in_place, tree);
    if (nodes.LazyCount() > 0)
        tree.EnsureAllNodesAreInitialized();
    // A longer text can only match nodes that matched the shorter one, so while the tree
    // is unchanged each keystroke asks for the texts of the last matches only.
    const bool narrowing = FHasFiltered && !FLastText.isEmpty() && nodes.Revision() == FRevision &&
                           aText.contains(FLastText, Qt::CaseInsensitive);
    if (!aText.isEmpty())
        MarkMatches(TZoFilterMatcher(aText), narrowing);
    auto decide = [&](TZoNodeId aNode, bool aAnyVisibleChild) {
        const bool hidden = nodes.IsHidden(aNode);
        if (nodes.Data(aNode) == 0)
            return !hidden;
        const bool visible = aText.isEmpty() || nodes.IsMarked(aNode) || aAnyVisibleChild;
        if (visible == hidden)
            model.SetHidden(aNode, !visible);
        return visible;
    };

    // Children are decided before their parent, which stays visible for any visible child.
    // Nothing adds or removes nodes during the walk, so the child arrays stay put.
    struct TFrame
    {
        TZoNodeId Node;
        const TZoNodeId* Children;
        std::uint32_t Count;
        std::uint32_t Next;
        bool AnyVisible;
    };
    std::vector<TFrame> stack;
    stack.push_back({ZoRootNode, nullptr, 0, 0, false});
    stack.back().Children = nodes.Children(ZoRootNode, stack.back().Count);
    while (!stack.empty()) {
        TFrame& top = stack.back();
        if (top.Next < top.Count) {
            const TZoNodeId child = top.Children[top.Next++];
            std::uint32_t count;
            if (const TZoNodeId* children = nodes.Children(child, count))
                stack.push_back({child, children, count, 0, false});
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
    update.reset();

    // Selected nodes that were hidden left the selection with the update.
    if (tree.FirstSelectedNode() == ZoNoNode)
        tree.SelectTopmostNode();
}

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
    auto mark = [&](TZoNodeId aNode, std::vector<TZoNodeId>& aMatched) {
        bool own = false;
        if (getText)
            for (int column : FFilteringColumns)
                if (aMatcher.Matches(getText(aNode, column))) {
                    own = true;
                    break;
                }
        if (own != nodes.IsMarked(aNode))
            model.SetMarked(aNode, own);
        if (own)
            aMatched.push_back(aNode);
    };
    // Only the order of visibility decisions matters, so the nodes are taken by id: every
    // node with data, or only the last matches while narrowing.
    const std::vector<TZoNodeId> lastMatches =
        aNarrowing ? std::move(FMatched) : std::vector<TZoNodeId>();
    FMatched.clear();
    const std::size_t count = aNarrowing ? lastMatches.size() : nodes.IdLimit();
    auto markSlice = [&](std::size_t aFirst, std::size_t aEnd, std::vector<TZoNodeId>& aMatched) {
        if (aNarrowing) {
            for (std::size_t i = aFirst; i < aEnd; ++i)
                mark(lastMatches[i], aMatched);
            return;
        }
        for (auto id = TZoNodeId(std::max<std::size_t>(aFirst, ZoRootNode + 1)); id < aEnd; ++id)
            if (nodes.IsNode(id) && nodes.Data(id) != 0)
                mark(id, aMatched);
    };
    constexpr std::size_t ParallelFrom = 50'000;
    constexpr std::size_t Slice = 16'384;
    const int threads = std::min(4, QThread::idealThreadCount() - 1);
    if (!model.Events.OnGetTextIsThreadSafe || count < ParallelFrom || threads < 1) {
        markSlice(0, count, FMatched);
        return;
    }
    // Texts of a large tree are read by several threads while this one takes its share.
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::exception_ptr error;
    auto work = [&] {
        std::vector<TZoNodeId> matched;
        try {
            for (std::size_t from; (from = next.fetch_add(Slice)) < count;)
                markSlice(from, std::min(count, from + Slice), matched);
        } catch (...) {
            const std::lock_guard guard(lock);
            if (!error)
                error = std::current_exception();
            next = count;
        }
        const std::lock_guard guard(lock);
        FMatched.insert(FMatched.end(), matched.begin(), matched.end());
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
    // A pass cut short leaves marks no text describes: the next one starts afresh.
    FHasFiltered = false;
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

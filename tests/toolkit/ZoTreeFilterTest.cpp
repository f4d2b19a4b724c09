/*
 * Checks a tree filter driven by a line edit, and the text matcher it relies on. Changing the
 * box's text queues a pass instead of running it, so most tests type through a fixture helper that
 * drains the queue, and then look at visibility, selection, pass counts or how often texts were
 * asked for. Others cover a callback that throws and a box or tree that is destroyed while a pass
 * is waiting.
 */
#include "toolkit/ZoTreeFilter.h"
#include "foundation/ProcQueue.h"
#include "toolkit/ZoStringTree.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

// A text change only queues its pass, so an assertion made without this could still see the tree
// as it was. The count is tested again after each round, because one round of events may not
// finish the work.
void DrainQueue()
{
    // A barrier: everything queued so far has run.
    while (ProcQueue::PendingCount() > 0)
        QApplication::processEvents();
}

TEST(ZoTreeFilterMatcher, AgreesWithQStringIgnoringCase)
{
    const struct
    {
        const char16_t* Filter;
        const char16_t* Cell;
        bool Match;
    } cases[] = {
        {u"HTML", u"index.html", true},
        {u"dex.H", u"INDEX.HTML", true},
        {u"", u"anything", true},
        {u"x", u"", false},
        {u"abc", u"ab", false},
        {u"aab", u"aaab", true}, // a partial match must not skip the real one
        {u"b c", u"a b c", true},
        {u"é", u"CAFÉ", true},          // the filter outside ASCII
        {u"ab", u"😀xAB", true},         // the cell outside ASCII before the match
        {u"st", u"\u017Ftrange", true}, // the long s folds onto s
        {u"k", u"\u212A", true},        // so does the Kelvin sign onto k
        {u"conf", u"Confi\u0301g", true},
        {u"[a", u"x[A", true},
    };
    // The second check runs QString's own search on each row, which tells a wrong row from a wrong
    // matcher. For "aab" in "aaab" the attempt at index 0 fails on its third character, and a
    // restart at index 1 finds the match.
    for (const auto& c : cases) {
        const QString filter = QString::fromUtf16(c.Filter);
        const QString cell = QString::fromUtf16(c.Cell);
        EXPECT_EQ(TZoFilterMatcher(filter).Matches(cell), c.Match)
            << filter.toStdString() << " in " << cell.toStdString();
        EXPECT_EQ(c.Match, cell.contains(filter, Qt::CaseInsensitive)) << "the table itself";
    }
}

// A tree of named nodes, a box and a filter on column 0, as the file chooser has them.
class FilterFixture : public ::testing::Test
{
protected:
    FilterFixture()
    {
        // Several threads may call this at once when OnGetTextIsThreadSafe is set, so it only
        // reads the map, and the counter is atomic. A node without a name yields an empty text.
        Tree->Events().OnGetText = [this](TZoNodeId aNode, int) {
            ++TextCalls;
            const auto it = Names.find(aNode);
            return it != Names.end() ? it->second : QString();
        };
        Tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    TZoNodeId Add(TZoNodeId aParent, const QString& aName)
    {
        // Only nodes with data take part in filtering.
        const TZoNodeId id = Tree->AddChild(aParent, 1);
        Names[id] = aName;
        return id;
    }
    // Reachability takes the ancestors into account, so a node under a hidden parent is not shown.
    // Tests that care about a node's own flag ask IsHidden instead.
    bool Shown(TZoNodeId aNode) const { return Tree->Nodes().IsReachable(aNode); }
    void Type(const QString& aText)
    {
        Box.setText(aText);
        DrainQueue();
    }

    // Declared before Filter, whose constructor takes the raw pointer. The unique_ptr lets a test
    // destroy the tree while the filter lives on.
    std::unique_ptr<TzoStringTree> Tree = std::make_unique<TzoStringTree>();
    QLineEdit Box;
    TVirtualTreeFilterImplementer Filter{Tree.get(), &Box, {0}};
    std::map<TZoNodeId, QString> Names;
    std::atomic<int> TextCalls = 0;
};

TEST_F(FilterFixture, ADeepMatchKeepsItsAncestorsAndHidesTheirOtherChildren)
{
    const TZoNodeId src = Add(ZoRootNode, "src");
    const TZoNodeId app = Add(src, "app");
    const TZoNodeId page = Add(app, "Page.HTML");
    const TZoNodeId style = Add(app, "style.css");
    const TZoNodeId lib = Add(src, "lib");
    const TZoNodeId docs = Add(ZoRootNode, "docs");

    Type("html");
    EXPECT_TRUE(Shown(src) && Shown(app) && Shown(page));
    EXPECT_FALSE(Shown(style));
    EXPECT_FALSE(Shown(lib));
    EXPECT_FALSE(Shown(docs));
    EXPECT_EQ(Tree->Model().rowCount(), 1);

    // A match on a parent alone does not bring back its children.
    Type("ap");
    EXPECT_TRUE(Shown(app));
    EXPECT_FALSE(Tree->Nodes().IsHidden(src));
    EXPECT_TRUE(Tree->Nodes().IsHidden(page));

    Type("");
    for (TZoNodeId n : {src, app, page, style, lib, docs})
        EXPECT_TRUE(Shown(n));
}

TEST_F(FilterFixture, ClearButtonFollowsTheUntrimmedText)
{
    const TZoNodeId a = Add(ZoRootNode, "alpha");
    const TZoNodeId b = Add(ZoRootNode, "beta");
    QAction* clear = Box.actions().value(0);
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->isVisible());

    Type("alp");
    EXPECT_TRUE(clear->isVisible());
    EXPECT_FALSE(Shown(b));
    Type("   ");
    EXPECT_TRUE(clear->isVisible()) << "blanks are text for the button";
    EXPECT_TRUE(Shown(a) && Shown(b)) << "but filter like no text";
    Type("be");
    clear->trigger();
    DrainQueue();
    EXPECT_TRUE(Box.text().isEmpty());
    EXPECT_FALSE(clear->isVisible());
    EXPECT_TRUE(Shown(a) && Shown(b));
}

TEST_F(FilterFixture, SelectionStaysOnAVisibleNodeOrMovesToTheTop)
{
    const TZoNodeId one = Add(ZoRootNode, "one");
    const TZoNodeId two = Add(ZoRootNode, "two");
    const TZoNodeId three = Add(ZoRootNode, "three");
    Tree->SetSelected(three, true);

    Type("t");
    EXPECT_EQ(Tree->SelectedNodes(), std::vector<TZoNodeId>{three}) << "still visible: kept";
    Type("tw");
    EXPECT_EQ(Tree->SelectedNodes(), std::vector<TZoNodeId>{two})
        << "hidden: the topmost visible node";
    EXPECT_EQ(Tree->FocusedNode(), two);
    Type("nothing");
    EXPECT_TRUE(Tree->SelectedNodes().empty());
    Type("");
    // The previous pass left nothing selected, and an empty selection also moves to the topmost
    // visible node.
    EXPECT_EQ(Tree->SelectedNodes(), std::vector<TZoNodeId>{one});
}

TEST_F(FilterFixture, ATypingBurstCostsOnePassWithTheLastText)
{
    const TZoNodeId config = Add(ZoRootNode, "config.json");
    const TZoNodeId core = Add(ZoRootNode, "core.js");
    // No events run between these calls, so the one pass that follows sees "confi" and none of the
    // shorter texts.
    for (const char* text : {"c", "co", "con", "conf", "confi"})
        Box.setText(QString::fromLatin1(text));
    DrainQueue();
    EXPECT_EQ(Filter.PassCount(), 1);
    EXPECT_TRUE(Shown(config));
    EXPECT_FALSE(Shown(core));

    // Trailing blanks change nothing to filter with.
    Type("confi  ");
    EXPECT_EQ(Filter.PassCount(), 1);
    // Forced: runs even with the same text.
    Filter.ForcePerformFilter();
    EXPECT_EQ(Filter.PassCount(), 2);
}

TEST_F(FilterFixture, NarrowingAsksOnlyLastMatchesButSeesNewAndChangedNodes)
{
    std::vector<TZoNodeId> many;
    for (int i = 0; i < 100; ++i)
        many.push_back(Add(ZoRootNode, QStringLiteral("file%1").arg(i)));
    const TZoNodeId ab = Add(ZoRootNode, "ab");
    Type("a");
    // None of the file names contains an "a", so the pass for "a" matched ab alone. Asking every
    // node again would count 101 calls here.
    TextCalls = 0;
    Type("ab");
    EXPECT_EQ(TextCalls, 1) << "only the node that matched \"a\" is asked again";
    EXPECT_TRUE(Shown(ab));

    // A node added since the last pass is asked even though the text only grew.
    const TZoNodeId abc = Add(ZoRootNode, "abc");
    Type("abc");
    EXPECT_TRUE(Shown(abc));
    EXPECT_FALSE(Shown(ab));

    // So is one whose text changed (the owner says so).
    Type("ab");
    // "file7" did not match "ab" in the last pass, so narrowing to "abo" would skip this node if
    // InvalidateNode did not report the change.
    Names[many[7]] = "about";
    Tree->InvalidateNode(many[7]);
    Type("abo");
    EXPECT_TRUE(Shown(many[7]));
    EXPECT_FALSE(Shown(abc));
}

TEST_F(FilterFixture, NodesWithoutDataKeepVisibilityButTheirChildrenAreFiltered)
{
    const TZoNodeId group = Tree->AddChild(ZoRootNode, 0);
    Names[group] = "group";
    const TZoNodeId inside = Add(group, "inside");
    const TZoNodeId hiddenGroup = Tree->AddChild(ZoRootNode, 0);
    Tree->SetVisible(hiddenGroup, false);
    const TZoNodeId match = Add(hiddenGroup, "match");

    Type("zzz");
    EXPECT_TRUE(Shown(group));
    EXPECT_TRUE(Tree->Nodes().IsHidden(inside));
    Type("match");
    EXPECT_TRUE(Tree->Nodes().IsHidden(hiddenGroup)) << "its own visibility is the owner's";
    EXPECT_FALSE(Tree->Nodes().IsHidden(match));
}

TEST_F(FilterFixture, LazyChildrenAreMadeAndFiltered)
{
    const TZoNodeId folder = Add(ZoRootNode, "folder");
    Tree->SetHasChildren(folder, true);
    // No child exists until this runs, so the children have to be made before they can match. The
    // exact count of one below also shows that it ran once.
    Tree->Events().OnInitChildren = [this](TZoNodeId aNode) { Add(aNode, "deep.txt"); };
    Type("deep");
    ASSERT_EQ(Tree->ChildCount(folder), 1u);
    EXPECT_TRUE(Shown(Tree->GetNodeByIndex(folder, 0)));
    EXPECT_TRUE(Shown(folder));
}

TEST_F(FilterFixture, ALargeTreeReadByThreadsFiltersAsOneThreadDoes)
{
    // Enough nodes for the texts to be read in parallel when the owner allows it; every
    // node's visibility is checked against the rule itself.
    std::vector<TZoNodeId> all;
    std::vector<TZoNodeId> parents{ZoRootNode};
    for (int i = 0; i < 60'000; ++i) {
        // Every fifth node becomes a possible parent, and the multiplier spreads the children over
        // them in a repeatable way. The largest product, 59999 * 7919, is about 475 million and
        // fits an int.
        const TZoNodeId parent = parents[std::size_t(i * 7919) % parents.size()];
        const QString name = QStringLiteral("n%1%2").arg(i).arg(QLatin1Char("abcXYZ"[i % 6]));
        all.push_back(Add(parent, name));
        if (i % 5 == 0)
            parents.push_back(all.back());
    }
    // Works out the expected result without the filter: first each node's own match, then a sweep
    // that hands visibility up to the parent. Entries are 0 or 1, so a node is wrong when its
    // hidden flag equals its entry. Mismatches are summed, which gives one failure per text
    // instead of thousands.
    auto expectRule = [&](const QString& aText) {
        // Children have higher ids than their parents here, so a backward sweep decides
        // children first.
        std::vector<char> visible(Tree->Nodes().IdLimit());
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            visible[*it] = visible[*it] || Names[*it].contains(aText, Qt::CaseInsensitive);
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (visible[*it] && Tree->Nodes().Parent(*it) != ZoRootNode)
                visible[Tree->Nodes().Parent(*it)] = true;
        int wrong = 0;
        for (TZoNodeId n : all)
            wrong += Tree->Nodes().IsHidden(n) == visible[n];
        EXPECT_EQ(wrong, 0) << aText.toStdString();
    };
    for (bool threads : {false, true}) {
        Tree->Events().OnGetTextIsThreadSafe = threads;
        // The first three texts narrow step by step, and "9Z" starts afresh. "12x" empties the
        // tree: a number ending in 12 is even, while X is given only where i % 6 is 3, which makes
        // i odd.
        for (const char* text : {"1", "12", "12x", "9Z", "", "a"}) {
            Type(QString::fromLatin1(text));
            expectRule(QString::fromLatin1(text));
        }
        Type("");
    }
}

TEST_F(FilterFixture, ACallbackThatThrowsLeavesTheTreeUsable)
{
    const TZoNodeId ab = Add(ZoRootNode, "ab");
    const TZoNodeId ac = Add(ZoRootNode, "ac");
    Type("a");
    bool fail = true;
    auto getText = Tree->Events().OnGetText;
    Tree->Events().OnGetText = [&](TZoNodeId aNode, int aColumn) {
        if (fail && aNode == ac)
            throw std::runtime_error("owner failed");
        return getText(aNode, aColumn);
    };
    // This queues a pass too, but the forced call runs directly, so the exception reaches
    // EXPECT_THROW and not the event loop.
    Box.setText("ac");
    EXPECT_THROW(Filter.ForcePerformFilter(), std::runtime_error);
    EXPECT_FALSE(Tree->Model().IsUpdating());
    fail = false;
    // Not narrowed from the broken pass's marks.
    Filter.ForcePerformFilter();
    EXPECT_TRUE(Shown(ac));
    EXPECT_FALSE(Shown(ab));
    // The pass queued by setText may still be waiting. It has to run after fail was cleared, and
    // while the locals that the callback holds by reference still exist.
    DrainQueue();
}

TEST(ZoTreeFilter, TheBoxMayDieFirst)
{
    TzoStringTree tree;
    auto box = std::make_unique<QLineEdit>();
    TVirtualTreeFilterImplementer filter(&tree, box.get(), {0});
    box->setText("x");
    box.reset(); // takes its clear button with it
    DrainQueue();
    filter.ForcePerformFilter();
    EXPECT_EQ(filter.PassCount(), 0);
}

TEST_F(FilterFixture, APassQueuedForADeadTreeIsDropped)
{
    Add(ZoRootNode, "a");
    Box.setText("a");
    // The filter outlives its tree from here on, so the queued pass and the forced one both have
    // to notice that and do nothing.
    Tree.reset();
    DrainQueue();
    EXPECT_EQ(Filter.PassCount(), 0);
    Filter.ForcePerformFilter();
    EXPECT_EQ(Filter.PassCount(), 0);
}

} // namespace

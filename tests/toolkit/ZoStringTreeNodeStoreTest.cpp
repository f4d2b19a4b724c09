/*
 * Checks TZoNodeStore by making the same edits on a deliberately simple tree and comparing the
 * answers. The random test applies each edit to both, and ExpectSame then walks the reference and
 * asks the store for counts, positions, parents and rows. The remaining tests are short scripts
 * with known outcomes: dropping from the front, walking in tree order, holding freed ids and
 * refusing bad ids. Position among all children (Child, Index) and position among the visible ones
 * (ChildAtRow, Row) are checked separately, since hiding a node changes only the second.
 */
#include "toolkit/ZoStringTreeNodeStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

// The obvious store: child vectors and a hidden set, rows counted on every question.
struct TReference
{
    // Holds a key for the root and for each live node, childless ones included, so that ExpectSame
    // also checks that leaves report no children and no rows.
    std::map<TZoNodeId, std::vector<TZoNodeId>> Children;
    // Has one entry per live node and none for the root. Its size is therefore the expected
    // NodeCount, and the presence of a key tells whether an id is still alive.
    std::map<TZoNodeId, bool> Hidden;

    std::vector<TZoNodeId> Visible(TZoNodeId aParent) const
    {
        std::vector<TZoNodeId> rows;
        if (auto it = Children.find(aParent); it != Children.end())
            for (TZoNodeId c : it->second)
                if (!Hidden.at(c))
                    rows.push_back(c);
        return rows;
    }
    // Removes the node and all below it from both maps, but not from its parent's child vector;
    // the caller does that. The recursion erases other keys while the loop still reads this node's
    // vector, which std::map allows because references to the remaining entries stay valid.
    void Erase(TZoNodeId aNode)
    {
        for (TZoNodeId c : Children[aNode])
            Erase(c);
        Children.erase(aNode);
        Hidden.erase(aNode);
    }
};

// A failed ASSERT returns from this function only, so a caller that loops has to look at
// HasFatalFailure itself.
void ExpectSame(const TZoNodeStore& aStore, const TReference& aRef, int aStep)
{
    ASSERT_EQ(aStore.NodeCount(), aRef.Hidden.size()) << "step " << aStep;
    for (const auto& [parent, children] : aRef.Children) {
        ASSERT_EQ(aStore.ChildCount(parent), children.size()) << "step " << aStep;
        for (std::uint32_t i = 0; i < children.size(); ++i) {
            ASSERT_EQ(aStore.Child(parent, i), children[i]) << "step " << aStep;
            ASSERT_EQ(aStore.Index(children[i]), i) << "step " << aStep;
            ASSERT_EQ(aStore.Parent(children[i]), parent) << "step " << aStep;
        }
        const auto rows = aRef.Visible(parent);
        ASSERT_EQ(aStore.RowCount(parent), rows.size()) << "step " << aStep;
        for (std::uint32_t r = 0; r < rows.size(); ++r) {
            ASSERT_EQ(aStore.ChildAtRow(parent, r), rows[r]) << "step " << aStep;
            ASSERT_EQ(aStore.Row(rows[r]), r) << "step " << aStep;
        }
        // One past the last row must give ZoNoNode; for a parent without visible children that is
        // row 0.
        ASSERT_EQ(aStore.ChildAtRow(parent, std::uint32_t(rows.size())), ZoNoNode);
        // A hidden node's row is the one it takes when shown: the visible nodes before it.
        for (std::uint32_t i = 0, visibleBefore = 0; i < children.size(); ++i) {
            // With children hidden, visible, hidden, the two hidden ones report rows 0 and 1:
            // nothing visible precedes the first, one node precedes the last.
            if (aRef.Hidden.at(children[i]))
                ASSERT_EQ(aStore.Row(children[i]), visibleBefore) << "step " << aStep;
            else
                ++visibleBefore;
        }
    }
}

TEST(ZoStringTreeNodeStore, RandomEditsMatchAPlainTree)
{
    // Every kind of edit mixed, with the row tables queried between them, so that stale
    // tables, stamps left behind by a dropped first child and wrong hidden counts show.
    std::mt19937 random(1234);
    TZoNodeStore store;
    TReference ref;
    // No edit below creates the root's entry, so it is made here; without it a still empty root
    // would be left out of the comparison.
    ref.Children[ZoRootNode] = {};
    std::vector<TZoNodeId> nodes;
    for (int step = 0; step < 4000; ++step) {
        auto pickParent = [&] {
            // The || binds tighter than the ?:, so an empty list yields the root before the modulo
            // could divide by zero. Otherwise about a third of the picks go to the root, which
            // keeps the top level well filled for case 6.
            return nodes.empty() || random() % 3 == 0 ? ZoRootNode : nodes[random() % nodes.size()];
        };
        // Out of eight draws three append, one inserts, two hide or show and two delete, so the
        // tree tends to grow while it is being pruned.
        switch (random() % 8) {
        case 0:
        case 1:
        case 2: {
            const TZoNodeId parent = pickParent();
            const TZoNodeId id = store.AddChild(parent, quintptr(step));
            ref.Children[parent].push_back(id);
            // The bare subscript creates the empty child list that marks the node as a parent
            // ExpectSame has to visit.
            ref.Children[id];
            ref.Hidden[id] = false;
            nodes.push_back(id);
            break;
        }
        case 3: {
            const TZoNodeId parent = pickParent();
            auto& children = ref.Children[parent];
            // The + 1 lets the position equal the child count, so inserting at the very end is
            // covered too.
            const auto at = std::uint32_t(random() % (children.size() + 1));
            const TZoNodeId id = store.InsertChild(parent, at, 0);
            children.insert(children.begin() + at, id);
            ref.Children[id];
            ref.Hidden[id] = false;
            nodes.push_back(id);
            break;
        }
        case 4:
        case 5:
            if (!nodes.empty()) {
                const TZoNodeId id = nodes[random() % nodes.size()];
                const bool hide = random() % 2;
                // The node may already be in the requested state, so repeated hiding and showing
                // must leave the hidden counts unchanged.
                store.SetHidden(id, hide);
                ref.Hidden[id] = hide;
            }
            break;
        case 6: {
            // Dropping the first child: the log list's path.
            auto& top = ref.Children[ZoRootNode];
            if (!top.empty()) {
                const TZoNodeId id = top.front();
                store.Delete(id);
                top.erase(top.begin());
                ref.Erase(id);
            }
            break;
        }
        case 7:
            if (!nodes.empty()) {
                const TZoNodeId id = nodes[random() % nodes.size()];
                if (!store.IsNode(id))
                    break;
                // The parent has to be asked for before Delete, as the id is no longer a node
                // afterwards.
                auto& siblings = ref.Children[store.Parent(id)];
                siblings.erase(std::find(siblings.begin(), siblings.end(), id));
                store.Delete(id);
                ref.Erase(id);
            }
            break;
        }
        // A delete takes a whole subtree with it, so descendants must leave the list as well as
        // the picked node. This happens on each step, before the store can hand a freed id out
        // again and the list would hold it twice.
        nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                                   [&](TZoNodeId n) { return !ref.Hidden.count(n); }),
                    nodes.end());
        // Comparing on every seventh step lets several edits pile up between queries.
        if (step % 7 == 0)
            ExpectSame(store, ref, step);
        if (HasFatalFailure())
            return;
    }
    // The last comparison in the loop is at step 3997, so this one covers steps 3998 and 3999; -1
    // marks it in the failure text.
    ExpectSame(store, ref, -1);
}

TEST(ZoStringTreeNodeStore, DroppingTheOldestOfManyKeepsRowsAndFrontCompaction)
{
    // Far more drops than the compaction threshold, with some nodes hidden, as a log with a
    // line limit and a level filter does.
    TZoNodeStore store;
    std::vector<TZoNodeId> live;
    for (int i = 0; i < 20000; ++i) {
        const TZoNodeId id = store.AddChild(ZoRootNode, quintptr(i));
        store.SetHidden(id, i % 5 == 0);
        live.push_back(id);
        // The list reaches 3001 for a moment and then loses its oldest node, which makes 17000
        // drops in all.
        if (live.size() > 3000) {
            store.Delete(live.front());
            live.erase(live.begin());
        }
    }
    ASSERT_EQ(store.ChildCount(ZoRootNode), 3000u);
    std::uint32_t row = 0;
    for (std::uint32_t i = 0; i < live.size(); ++i) {
        ASSERT_EQ(store.Child(ZoRootNode, i), live[i]);
        ASSERT_EQ(store.Index(live[i]), i);
        // The survivors are numbers 17000 to 19999. Every fifth is hidden, starting with 17000, so
        // 17001 has row 0 and the count ends at 2400.
        if (!store.IsHidden(live[i])) {
            ASSERT_EQ(store.ChildAtRow(ZoRootNode, row), live[i]);
            ASSERT_EQ(store.Row(live[i]), row);
            ++row;
        }
    }
    EXPECT_EQ(store.RowCount(ZoRootNode), row);
    EXPECT_EQ(store.Data(live.back()), quintptr(19999));
}

TEST(ZoStringTreeNodeStore, NextWalksTreeOrderIncludingHiddenNodes)
{
    TZoNodeStore store;
    const TZoNodeId a = store.AddChild(ZoRootNode);
    const TZoNodeId a1 = store.AddChild(a);
    const TZoNodeId a11 = store.AddChild(a1);
    const TZoNodeId a2 = store.AddChild(a);
    const TZoNodeId b = store.AddChild(ZoRootNode);
    store.SetHidden(a1, true);

    std::vector<TZoNodeId> walk;
    for (TZoNodeId n = store.Next(ZoRootNode); n != ZoNoNode; n = store.Next(n))
        walk.push_back(n);
    EXPECT_EQ(walk, (std::vector<TZoNodeId>{a, a1, a11, a2, b}));
    EXPECT_EQ(store.Level(a11), 2);
    // a11 is not hidden itself; its hidden parent a1 is what puts it out of reach.
    EXPECT_FALSE(store.IsReachable(a11));
    EXPECT_TRUE(store.IsReachable(a2));

    store.Delete(a);
    // Deleting a also removes a1, a11 and a2, which leaves b alone out of five nodes.
    EXPECT_EQ(store.NodeCount(), 1u);
    EXPECT_FALSE(store.IsNode(a11));
    EXPECT_EQ(store.Next(ZoRootNode), b);
    EXPECT_EQ(store.Next(b), ZoNoNode);
}

TEST(ZoStringTreeNodeStore, HeldIdsAreNotReusedUntilReleased)
{
    TZoNodeStore store;
    const TZoNodeId a = store.AddChild(ZoRootNode);
    store.HoldFreedIds(true);
    store.Delete(a);
    const TZoNodeId b = store.AddChild(ZoRootNode);
    EXPECT_NE(b, a);
    store.HoldFreedIds(false);
    store.Delete(b);
    const TZoNodeId c = store.AddChild(ZoRootNode);
    // Either freed id will do: the test requires reuse after the release, but no particular order
    // of it.
    EXPECT_TRUE(c == a || c == b);
}

TEST(ZoStringTreeNodeStore, BadNodesAreRejectedWithoutDamage)
{
    TZoNodeStore store;
    const TZoNodeId a = store.AddChild(ZoRootNode);
    EXPECT_THROW(store.AddChild(TZoNodeId(999)), std::invalid_argument);
    EXPECT_THROW(store.Delete(ZoRootNode), std::invalid_argument);
    EXPECT_THROW(store.Delete(ZoNoNode), std::invalid_argument);
    store.Delete(a);
    EXPECT_THROW(store.Delete(a), std::invalid_argument);
    // The root is not counted, so a store without added nodes reports 0.
    EXPECT_EQ(store.NodeCount(), 0u);
    EXPECT_EQ(store.ChildCount(ZoRootNode), 0u);
    EXPECT_EQ(store.Child(ZoRootNode, 0), ZoNoNode);
}

} // namespace

/*
 * Exercises TzoStringTree from the outside: its Qt model, lookups, selection, lazily made
 * children, bulk updates, change signal, markup drawing and wheel scrolling. The fixture plays the
 * owner of the tree, keeping the texts in a map and handing them out through OnGetText when the
 * tree asks. Tests build nodes with Add, act through the tree's own calls and then compare node
 * ids with model rows, which differ as soon as something is hidden. Those that depend on layout or
 * queued work show the widget first and, where needed, let the event loop run.
 */
#include "toolkit/ZoStringTree.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <map>

namespace {

// A tree whose texts live in a map beside it, as owners keep theirs.
class TreeFixture : public ::testing::Test
{
protected:
    TreeFixture()
    {
        Tree.resize(300, 200);
        // Column 1 gets the same text with "/1" added, so a lookup in the wrong column cannot
        // match by accident. Nodes made with InsertChild have no entry in the map; the subscript
        // then creates an empty text for them.
        Tree.Events().OnGetText = [this](TZoNodeId aNode, int aColumn) {
            ++TextCalls;
            return aColumn == 0 ? Texts[aNode] : Texts[aNode] + QStringLiteral("/1");
        };
    }
    // The text can be stored only once AddChild has returned the id, so a text asked for during
    // the insertion itself would come back empty.
    TZoNodeId Add(TZoNodeId aParent, const QString& aText, quintptr aData = 0)
    {
        const TZoNodeId id = Tree.AddChild(aParent, aData);
        Texts[id] = aText;
        return id;
    }

    TzoStringTree Tree;
    std::map<TZoNodeId, QString> Texts;
    // Counts the calls of OnGetText, so that a test can prove a lookup asked for no text at all.
    int TextCalls = 0;
};

TEST_F(TreeFixture, ModelStaysConsistentThroughEveryKindOfChange)
{
    // Qt's own model checker watches every signal and answer while the tree is built, hidden,
    // shown, updated in bulk and pruned.
    static QStringList failures;
    // The list is static because a message handler is a plain function pointer and its lambda can
    // capture nothing. It outlives the test, hence the clearing before use.
    failures.clear();
    // The handler collects every Qt message, not just the checker's, so any warning raised
    // meanwhile fails the test as well.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& aMsg) { failures << aMsg; });
    // In Warning mode a broken rule is logged and reaches the handler above, instead of ending the
    // program.
    QAbstractItemModelTester tester(&Tree.Model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    const TZoNodeId a = Add(ZoRootNode, "a");
    const TZoNodeId a1 = Add(a, "a1");
    const TZoNodeId a2 = Add(a, "a2");
    Add(a1, "a11");
    const TZoNodeId b = Add(ZoRootNode, "b");
    Tree.SetVisible(a1, false);
    EXPECT_EQ(Tree.Model().rowCount(Tree.IndexOf(a)), 1);
    // With a1 hidden, a2 moves up from row 1 to row 0.
    EXPECT_EQ(Tree.Model().index(0, 0, Tree.IndexOf(a)), Tree.IndexOf(a2));
    Tree.SetVisible(a1, true);
    Tree.InsertChild(a, 1, 0);
    Tree.SetExpanded(a, true);
    // Additions, a hide and a delete are mixed inside one update, and the model is questioned
    // again only after EndUpdate.
    Tree.BeginUpdate();
    for (int i = 0; i < 50; ++i)
        Add(b, QString::number(i));
    Tree.SetVisible(a2, false);
    Tree.DeleteNode(a1);
    Tree.EndUpdate();
    EXPECT_EQ(Tree.Model().rowCount(Tree.IndexOf(b)), 50);
    // Before the update a held a1, the inserted node and a2. a1 was deleted and a2 hidden, so only
    // the inserted node has a row.
    EXPECT_EQ(Tree.Model().rowCount(Tree.IndexOf(a)), 1);
    // Shrinks b from 50 children to 10, so this checks removal through a count.
    Tree.SetChildCount(b, 10);
    EXPECT_EQ(Tree.ChildCount(b), 10u);
    Tree.DeleteChildren(a);
    Tree.Clear();
    EXPECT_EQ(Tree.TotalCount(), 0u);
    // The former handler goes back before the result is reported, so later messages no longer land
    // in the list.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST_F(TreeFixture, HiddenNodesHaveNoRowAndNoIndex)
{
    const TZoNodeId a = Add(ZoRootNode, "a");
    const TZoNodeId b = Add(ZoRootNode, "b");
    const TZoNodeId c = Add(ZoRootNode, "c");
    const TZoNodeId b1 = Add(b, "b1");
    Tree.SetVisible(b, false);
    EXPECT_EQ(Tree.Model().rowCount(), 2);
    // c is the third node but the second visible one, so its row is 1.
    EXPECT_EQ(Tree.IndexOf(c).row(), 1);
    EXPECT_FALSE(Tree.IndexOf(b).isValid());
    EXPECT_FALSE(Tree.IndexOf(b1).isValid()) << "a visible node under a hidden parent is unseen";
    // Lookups and GetNodeByIndex count hidden nodes too.
    EXPECT_EQ(Tree.GetNodeByIndex(ZoRootNode, 1), b);
    EXPECT_EQ(Tree.GetTreeNodeByCellText("b1", 0), b1);
    EXPECT_EQ(Tree.GetNodeByIndex(ZoRootNode, 0), a);
}

TEST_F(TreeFixture, LookupsFindTheFirstNodeInTreeOrder)
{
    int objA = 0, objB = 0, objMissing = 0;
    const TZoNodeId a = Add(ZoRootNode, "x", quintptr(&objA));
    const TZoNodeId a1 = Add(a, "same", quintptr(&objB));
    // Repeats both the text and the data of a1 at a later place, so each lookup has two candidates
    // and must choose by tree order.
    Add(ZoRootNode, "same", quintptr(&objB));

    EXPECT_EQ(Tree.GetNodeByIndex(ZoRootNode, -1), ZoNoNode);
    EXPECT_EQ(Tree.GetNodeByIndex(ZoRootNode, 2), ZoNoNode);
    EXPECT_EQ(Tree.GetNodeByIndex(a, 0), a1);
    // A child comes before the next sibling of its parent.
    EXPECT_EQ(Tree.GetTreeNodeByCellText("same", 0), a1);
    EXPECT_EQ(Tree.GetTreeNodeByCellText("same/1", 1), a1);
    EXPECT_EQ(Tree.GetTreeNodeByCellText("SAME", 0), ZoNoNode) << "case-sensitive";
    EXPECT_EQ(Tree.GetTreeNodeByData(&objB), a1);
    EXPECT_EQ(Tree.GetTreeNodeByData(&objMissing), ZoNoNode);

    // The lookups above have already asked for texts, so the count starts again here.
    TextCalls = 0;
    EXPECT_EQ(Tree.GetTreeNodeByCellText(QString(), 0), ZoNoNode);
    EXPECT_EQ(Tree.GetTreeNodeByData(nullptr), ZoNoNode);
    EXPECT_EQ(TextCalls, 0) << "an empty text asks for no cell";
}

TEST_F(TreeFixture, SelectingANodeLeavesItAloneSelectedFocusedAndShown)
{
    // This mode allows several selected nodes, so ending up with one is the work of the select
    // call and not of the mode.
    Tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    const TZoNodeId a = Add(ZoRootNode, "a");
    const TZoNodeId b = Add(ZoRootNode, "b");
    TZoNodeId deep = b;
    // Builds a chain of five below b, d0 to d4, and leaves deep at d4. All of it starts inside
    // collapsed parents.
    for (int i = 0; i < 5; ++i)
        deep = Add(deep, "d" + QString::number(i));
    // Far more rows than a view 200 pixels high can show, so selecting the last one needs
    // scrolling.
    for (int i = 0; i < 200; ++i)
        Add(ZoRootNode, "filler");
    Tree.show();
    Tree.SetSelected(a, true);

    EXPECT_TRUE(Tree.SelectByCellText("d4", 0, /*aCenter*/ true));
    EXPECT_EQ(Tree.SelectedNodes(), std::vector<TZoNodeId>{deep});
    EXPECT_EQ(Tree.FocusedNode(), deep);
    EXPECT_TRUE(Tree.IsExpanded(b)) << "ancestors are expanded to show it";
    EXPECT_TRUE(Tree.viewport()->rect().contains(Tree.visualRect(Tree.IndexOf(deep)).center()));

    EXPECT_TRUE(Tree.SelectBottommostNode());
    EXPECT_EQ(Tree.SelectedCount(), 1u);
    // a, b and 200 fillers make 202 top-level nodes, so the last has index 201.
    EXPECT_EQ(Tree.FocusedNode(), Tree.GetNodeByIndex(ZoRootNode, 201));
    EXPECT_TRUE(
        Tree.viewport()->rect().intersects(Tree.visualRect(Tree.IndexOf(Tree.FocusedNode()))));
    EXPECT_FALSE(Tree.SelectByCellText("nothing", 0, false));
    EXPECT_EQ(Tree.SelectedCount(), 1u) << "a failed lookup changes nothing";
}

TEST_F(TreeFixture, TopmostAndBottommostOnAnEmptyTreeChangeNothing)
{
    EXPECT_FALSE(Tree.SelectTopmostNode());
    EXPECT_FALSE(Tree.SelectBottommostNode());
    // Only hidden nodes: still nothing visible to select.
    const TZoNodeId a = Add(ZoRootNode, "a");
    // The node has the focus when it is hidden, so a leftover focus must not be taken for
    // something to select.
    Tree.SetFocusedNode(a);
    Tree.SetVisible(a, false);
    EXPECT_FALSE(Tree.SelectTopmostNode());
    EXPECT_EQ(Tree.SelectedCount(), 0u);
}

TEST_F(TreeFixture, LazyChildrenAreMadeOnceWhenFirstExpanded)
{
    const TZoNodeId folder = Add(ZoRootNode, "folder");
    Tree.SetHasChildren(folder, true);
    int initCalls = 0;
    Tree.Events().OnInitChildren = [&](TZoNodeId aNode) {
        ++initCalls;
        Add(aNode, "child 1");
        Add(aNode, "child 2");
    };
    // The node claims children while it has none yet; that claim is what lets a view offer to
    // expand it.
    EXPECT_TRUE(Tree.Model().hasChildren(Tree.IndexOf(folder)));
    EXPECT_EQ(Tree.ChildCount(folder), 0u);
    Tree.show();
    Tree.SetExpanded(folder, true);
    // Runs the event loop so that anything the expansion has queued is done before the calls are
    // counted.
    QApplication::processEvents();
    EXPECT_EQ(initCalls, 1);
    EXPECT_EQ(Tree.ChildCount(folder), 2u);
    // Collapsing and expanding again must find the two existing children and not ask for them a
    // second time.
    Tree.SetExpanded(folder, false);
    Tree.SetExpanded(folder, true);
    QApplication::processEvents();
    EXPECT_EQ(initCalls, 1);
    EXPECT_EQ(Tree.GetTreeNodeByCellText("child 2", 0), Tree.GetNodeByIndex(folder, 1));
}

TEST_F(TreeFixture, EnsureAllNodesAreInitializedReachesNestedLazyChildren)
{
    const TZoNodeId top = Add(ZoRootNode, "top");
    Tree.SetHasChildren(top, true);
    Tree.Events().OnInitChildren = [&](TZoNodeId aNode) {
        const TZoNodeId child = Add(aNode, "c" + Texts[aNode]);
        // top is at level 0. Its descendants ctop and cctop, at levels 1 and 2, promise children
        // in turn, while ccctop at level 3 does not, which ends the chain at four nodes.
        if (Tree.Nodes().Level(child) < 3)
            Tree.SetHasChildren(child, true);
    };
    Tree.EnsureAllNodesAreInitialized();
    EXPECT_EQ(Tree.TotalCount(), 4u);
    EXPECT_NE(Tree.GetTreeNodeByCellText("ccctop", 0), ZoNoNode);
}

TEST_F(TreeFixture, BulkUpdateKeepsSelectionAndExpansionOfSurvivingNodes)
{
    Tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    const TZoNodeId a = Add(ZoRootNode, "a");
    const TZoNodeId b = Add(ZoRootNode, "b");
    const TZoNodeId b1 = Add(b, "b1");
    const TZoNodeId c = Add(ZoRootNode, "c");
    Tree.show();
    Tree.SetExpanded(b, true);
    Tree.SetSelected(a, true);
    Tree.SetSelected(b1, true);
    Tree.SetFocusedNode(b1);

    Tree.BeginUpdate();
    Tree.DeleteNode(a);
    // Three nodes go in at the front, which shifts the row of b, so a selection or expansion
    // remembered by row would land on the wrong node.
    for (int i = 0; i < 3; ++i)
        Tree.InsertChild(ZoRootNode, 0, 0);
    Add(b, "b2");
    Tree.SetVisible(c, false);
    Tree.EndUpdate();

    // a was selected too, but it was deleted during the update and must drop out of the selection.
    EXPECT_EQ(Tree.SelectedNodes(), std::vector<TZoNodeId>{b1});
    EXPECT_EQ(Tree.FocusedNode(), b1);
    EXPECT_TRUE(Tree.IsExpanded(b));
    // The three new nodes take rows 0 to 2 and b comes next. With a gone and c hidden, that makes
    // four rows.
    EXPECT_EQ(Tree.IndexOf(b).row(), 3);
    EXPECT_EQ(Tree.Model().rowCount(), 4);
}

TEST_F(TreeFixture, ChangeSignalGuardIsCounted)
{
    Tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    const TZoNodeId a = Add(ZoRootNode, "a");
    const TZoNodeId b = Add(ZoRootNode, "b");
    QSignalSpy spy(&Tree, &TzoStringTree::changed);

    Tree.DisableOnChangeEventHandler();
    Tree.DisableOnChangeEventHandler();
    Tree.EnableOnChangeEventHandler();
    // Selects a while the guard is still on, so the selection changes but no signal may follow.
    Tree.SetSelected(a, true);
    EXPECT_EQ(spy.count(), 0) << "one Enable after two Disables keeps it off";
    Tree.EnableOnChangeEventHandler();
    Tree.SetSelected(b, true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<TZoNodeId>(), b);
    {
        // The pause lasts until the end of its block, so the deselection inside it adds no signal
        // and the guard is open again afterwards.
        TZoChangeEventPause pause(Tree);
        Tree.SetSelected(a, false);
    }
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(Tree.IsOnChangeEventHandlerEnabled());
}

TEST_F(TreeFixture, ChangeDelayMergesABurstIntoOneSignal)
{
    std::vector<TZoNodeId> nodes;
    for (int i = 0; i < 5; ++i)
        nodes.push_back(Add(ZoRootNode, QString::number(i)));
    Tree.SetChangeDelay(20);
    QSignalSpy spy(&Tree, &TzoStringTree::changed);
    for (TZoNodeId n : nodes)
        Tree.ScrollIntoViewAndSelectNode(n, false);
    // The event loop has not run since the selections, so a delayed signal cannot have arrived
    // yet.
    EXPECT_EQ(spy.count(), 0);
    // Waiting runs the event loop and returns on the first signal; 5000 milliseconds is just the
    // upper limit.
    ASSERT_TRUE(spy.wait(5000));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<TZoNodeId>(), nodes.back());

    // Switched off while a change waits: the waiting change goes too.
    Tree.ScrollIntoViewAndSelectNode(nodes[0], false);
    Tree.DisableOnChangeEventHandler();
    Tree.EnableOnChangeEventHandler();
    Tree.SetChangeDelay(0);
    Tree.ScrollIntoViewAndSelectNode(nodes[1], false);
    // Undelayed, clearing the selection and selecting are two changes.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(1).at(0).value<TZoNodeId>(), ZoNoNode);
    EXPECT_EQ(spy.at(2).at(0).value<TZoNodeId>(), nodes[1]);
}

TEST_F(TreeFixture, HtmlTagsAreDrawnAsMarkupOnlyWhenEnabled)
{
    const TZoNodeId node = Add(ZoRootNode, "<b>word</b> and more text");
    const QModelIndex index = Tree.IndexOf(node);
    QStyleOptionViewItem option;
    option.initFrom(&Tree);
    // Fetches the delegate anew on each call, so the width comes from whichever one serves the
    // index after the setting has changed.
    auto width = [&] { return Tree.itemDelegateForIndex(index)->sizeHint(option, index).width(); };

    const int plain = width();
    Tree.SetEnableHtmlTags(true);
    EXPECT_TRUE(Tree.EnableHtmlTags());
    const int html = width();
    // The seven characters of the two tags are not drawn; a bold "word" is only a little
    // wider than a plain one.
    const int tagsWidth = option.fontMetrics.horizontalAdvance(QStringLiteral("<b></b>"));
    // Only half the width of the tags is demanded as the saving, which leaves the other half for
    // the wider bold letters.
    EXPECT_LT(html, plain - tagsWidth / 2);
    Tree.SetEnableHtmlTags(false);
    EXPECT_EQ(width(), plain);
}

TEST_F(TreeFixture, WheelScrollsByAngleKeepingFractions)
{
    for (int i = 0; i < 500; ++i)
        Add(ZoRootNode, QString(400, QLatin1Char('w')));
    // Stops the header from fitting its last section to the view, so that the width set next
    // stands and the horizontal bar gets a range.
    Tree.header()->setStretchLastSection(false);
    Tree.setColumnWidth(0, 3000);
    Tree.show();
    QApplication::processEvents();
    // Fixes the lines per notch, as the system's own setting would change every expected number
    // below.
    QApplication::setWheelScrollLines(3);
    QScrollBar* v = Tree.verticalScrollBar();
    QScrollBar* h = Tree.horizontalScrollBar();
    ASSERT_GT(v->maximum(), 50);
    ASSERT_GT(h->maximum(), 0);
    auto wheel = [&](QPoint aAngle, Qt::KeyboardModifiers aModifiers) {
        // The pixel delta is left empty, so the tree has only the angle to go by.
        QWheelEvent event(QPointF(10, 10), Tree.mapToGlobal(QPointF(10, 10)), QPoint(), aAngle,
                          Qt::NoButton, aModifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Tree.viewport(), &event);
    };
    const struct
    {
        // Qt gives the angle in eighths of a degree, 120 for a usual notch, and a negative value
        // scrolls down. An event of -24 is therefore 24 / 120 * 3 = 0.6 of a line.
        int Angle;
        int Lines; // lines scrolled down after this event
    } steps[] = {
        {-120, 3}, // one notch: the system's wheel lines
        {-24, 3},  // a fifth of a notch: 0.6 of a line, kept
        {-24, 4},  // 1.2 lines: one now, 0.2 kept
        {-24, 4},  // 0.8
        {-24, 5},  // 1.4
        {120, 2},  // turning back drops what was kept and goes up 3
    };
    const int start = v->value();
    for (const auto& s : steps) {
        wheel(QPoint(0, s.Angle), Qt::NoModifier);
        // Lines are counted from the starting position, not from the previous event, and turned
        // into bar units with singleStep.
        EXPECT_EQ(v->value() - start, s.Lines * v->singleStep()) << "angle " << s.Angle;
    }
    // Shift turns the vertical wheel into horizontal scrolling by the same lines.
    const int vBefore = v->value();
    wheel(QPoint(0, -120), Qt::ShiftModifier);
    // The bar may have less range than three steps, in which case its maximum is the expected
    // stop.
    EXPECT_EQ(h->value(), std::min(h->maximum(), 3 * h->singleStep()));
    EXPECT_EQ(v->value(), vBefore);
}

} // namespace

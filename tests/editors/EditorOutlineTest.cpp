// The outline pane on its own: folded at start with its splitter handle, the caption and tree
// of each rebuild, the top row kept, picks that reach the language without the tree jumping
// back, the keys that return to the editor, and Go to Navigation.
#include "editors/EditorOutline.h"
#include "lang/ZoParserCommon.h"
#include "support/EventLoopTestHelpers.h"
#include "toolkit/ZoStringTree.h"
#include "toolkit/ZoToggleHeader.h"
#include "toolkit/ZoVerticalLabel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

// Roots "r0".."r<n-1>", each with aChildren children "r<i>.c<j>".
std::shared_ptr<TZoTokenList> Model(int aRoots, int aChildren)
{
    // Only roots get positions: root i spans i * 10 + 1 to i * 10 + 3, so r1 runs from 11 to 13
    // and no two roots touch. Every call makes new token objects, so two models never share a
    // pointer.
    auto list = std::make_shared<TZoTokenList>(true);
    for (int i = 0; i < aRoots; ++i) {
        auto token = std::make_unique<TZoToken>(list.get());
        token->Name = "r" + std::to_string(i);
        token->PosStart = i * 10 + 1;
        token->PosEnd = i * 10 + 3;
        if (aChildren > 0) {
            token->EnsureChildrenListCreated(true);
            for (int j = 0; j < aChildren; ++j) {
                auto child = std::make_unique<TZoToken>(token->Children.get());
                child->Name = token->Name + ".c" + std::to_string(j);
                token->Children->Add(std::move(child));
            }
        }
        list->Add(std::move(token));
    }
    return list;
}

// The outline reads Installed through a callback, so a test assigns a model there and then makes
// the outline fetch it; the assignment alone tells it nothing. The callbacks capture this, so the
// fixture must stay at one address for as long as the outline may call back.
struct TOutlineFixture
{
    QWidget Frame;
    // Owned by Frame as its Qt parent, so nothing here deletes it.
    QWidget* EditorSide = new QWidget(&Frame);
    std::shared_ptr<const TZoTokenList> Installed;
    std::vector<std::string> Picks;
    std::vector<bool> PickedWhileSyncing;
    int FocusEditorCalls = 0;
    TEditorOutline* Outline;

    TOutlineFixture()
    {
        Outline = new TEditorOutline(
            &Frame, EditorSide, {[this] { return Installed; }, [this] { ++FocusEditorCalls; }});
        // Outline is read when a pick arrives, not when the lambda is made, so the flag stored
        // beside each name is the state during that very pick.
        Outline->SetLanguage({QString(), {}, [this](const TZoToken& aToken) {
                                  Picks.push_back(aToken.Name);
                                  PickedWhileSyncing.push_back(Outline->IsSyncingFromOutline());
                                  return true;
                              }});
        auto* layout = new QVBoxLayout(&Frame);
        layout->addWidget(Outline->Splitter());
        // A shown frame of a definite size gives the tree a real viewport; the top-row test needs
        // far fewer rows to fit than its model has.
        Frame.resize(600, 400);
        Frame.show();
        SettleEvents();
    }
    TzoStringTree& Tree() { return *Outline->Tree(); }
    // Toggle flips the state, so it is called only while folded; a second Unfold changes nothing.
    void Unfold()
    {
        if (Outline->Header()->IsFolded())
            Outline->Toggle();
    }
};

} // namespace

TEST(EditorOutline, StartsFoldedAndItsSplitterHandleShowsOnlyWhenUnfolded)
{
    TOutlineFixture f;
    EXPECT_TRUE(f.Outline->Header()->IsFolded());
    EXPECT_FALSE(f.Outline->IsShown());
    EXPECT_FALSE(f.Outline->IsSplitterHandleShown());
    for (const char* name : {"pnlNav", "hdrNav", "treeNav", "SplitNav"})
        EXPECT_TRUE(f.Frame.findChild<QObject*>(U(name))) << name;

    // Folded, a result does not fill the tree; unfolding does.
    f.Installed = Model(3, 0);
    f.Outline->Rebuild();
    EXPECT_EQ(f.Tree().TotalCount(), 0u);
    // There is no second Rebuild call: the outline has to fetch the model by itself when it opens.
    f.Outline->Toggle();
    EXPECT_TRUE(f.Outline->IsShown());
    EXPECT_TRUE(f.Outline->IsSplitterHandleShown());
    EXPECT_EQ(f.Tree().RootNodeCount(), 3u);
    f.Outline->Toggle();
    EXPECT_FALSE(f.Outline->IsSplitterHandleShown());
}

TEST(EditorOutline, EachRebuildShowsTheRootsCountAndTheNestedTokens)
{
    TOutlineFixture f;
    f.Unfold();
    f.Installed = Model(0, 0);
    f.Outline->Rebuild();
    EXPECT_EQ(f.Outline->Header()->Caption(), U(" Navigation (0)"));
    EXPECT_EQ(f.Tree().TotalCount(), 0u);

    // Two roots with three children each make eight nodes, yet the caption says 2, as it counts
    // roots only.
    f.Installed = Model(2, 3);
    f.Outline->Rebuild();
    EXPECT_EQ(f.Outline->Header()->Caption(), U(" Navigation (2)"));
    ASSERT_EQ(f.Tree().RootNodeCount(), 2u);
    // Passing 1 as the parent addresses the roots, so index 1 under it is r1. The node returned
    // then serves as the parent for its own children.
    const quint32 second = f.Tree().GetNodeByIndex(1, 1);
    EXPECT_EQ(f.Tree().Text(second, 0), U("r1"));
    ASSERT_EQ(f.Tree().ChildCount(second), 3u);
    EXPECT_EQ(f.Tree().Text(f.Tree().GetNodeByIndex(second, 2), 0), U("r1.c2"));
    EXPECT_TRUE(f.Tree().IsExpanded(second));
    EXPECT_EQ(f.Outline->NodeOf(f.Installed->Items(1)), second);

    // No result: an empty tree, and nothing of the old tokens is held.
    std::weak_ptr<const TZoTokenList> old = f.Installed;
    // A weak_ptr does not keep the list alive, so once this reference goes, only one held by the
    // outline could stop it from expiring.
    f.Installed = nullptr;
    f.Outline->Rebuild();
    EXPECT_EQ(f.Tree().TotalCount(), 0u);
    // Let go of on a worker, not on the UI thread.
    EXPECT_TRUE(WaitUntil([&] { return old.expired(); }));
}

TEST(EditorOutline, ARebuildKeepsTheTopRowWhenTheNewTreeHasIt)
{
    TOutlineFixture f;
    f.Unfold();
    f.Installed = Model(200, 0);
    f.Outline->Rebuild();
    f.Tree().scrollTo(f.Tree().IndexOf(f.Tree().GetNodeByIndex(1, 120)),
                      QAbstractItemView::PositionAtTop);
    const int top = f.Tree().indexAt(QPoint(0, 0)).row();
    // Had the tree not scrolled, the top row could be 0 before and after, and the last check would
    // prove nothing.
    ASSERT_GT(top, 50);
    // These tokens are all new objects, so the row cannot be found again by comparing pointers
    // with the old model.
    f.Installed = Model(300, 0);
    f.Outline->Rebuild();
    EXPECT_EQ(f.Tree().indexAt(QPoint(0, 0)).row(), top);
}

TEST(EditorOutline, APickReachesTheLanguageWhileMarkedAsSyncing)
{
    TOutlineFixture f;
    f.Unfold();
    f.Installed = Model(5, 0);
    f.Outline->Rebuild();
    f.Tree().ScrollIntoViewAndSelectNode(f.Tree().GetNodeByIndex(1, 3), false);
    // The pick may come on a later turn of the event loop. Comparing the whole vector afterwards
    // catches a second pick as well as a wrong one.
    ASSERT_TRUE(WaitUntil([&] { return !f.Picks.empty(); }));
    EXPECT_EQ(f.Picks, std::vector<std::string>{"r3"});
    EXPECT_EQ(f.PickedWhileSyncing, std::vector<bool>{true});
    EXPECT_FALSE(f.Outline->IsSyncingFromOutline());
    EXPECT_TRUE(f.Tree().IsSelected(f.Tree().GetNodeByIndex(1, 3)));
}

TEST(EditorOutline, EnterAndDoubleClickReturnToTheEditorAndGotoShowsThePane)
{
    TOutlineFixture f;
    f.Installed = Model(4, 0);
    ASSERT_TRUE(f.Outline->Header()->IsFolded());
    f.Outline->Goto();
    EXPECT_TRUE(f.Outline->IsShown());
    EXPECT_EQ(f.Tree().RootNodeCount(), 4u);
    // Nothing was selected: the top node is.
    EXPECT_TRUE(f.Tree().IsSelected(f.Tree().GetNodeByIndex(1, 0)));

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers before it returns, so the event can live on the stack and the count can
    // be read at once.
    QApplication::sendEvent(f.Outline->Tree(), &enter);
    EXPECT_EQ(f.FocusEditorCalls, 1);
    emit f.Outline->Tree()->doubleClicked(f.Tree().IndexOf(f.Tree().GetNodeByIndex(1, 1)));
    EXPECT_EQ(f.FocusEditorCalls, 2);

    // A pane hidden for good stays hidden.
    f.Outline->HidePane();
    // Both calls have shown the pane in the tests above; after HidePane neither may. isHidden
    // reads the pane's own flag, so a hidden parent could not make the check pass.
    f.Outline->Toggle();
    f.Outline->Goto();
    EXPECT_TRUE(f.Outline->Pane()->isHidden());
    EXPECT_FALSE(f.Outline->IsShown());
    EXPECT_FALSE(f.Outline->IsSplitterHandleShown());
}

// The completion list on its own, with a fake editor: which item it preselects as the user
// types, where it goes on the screen, and the clicks that close it.
#include "editors/CodeCompListForm.h"
#include "interfaces/ICodeCompClient.h"
#include "support/EventLoopTestHelpers.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the editor the list serves. It keeps the content of each accepted item, so a test
// can tell whether one was taken, and its lifetime can be ended while the list is showing.
class TFakeClient final : public QObject, public ICodeCompClient
{
public:
    void AcceptCodeCompleteItem(const TCodeCompItem& aCCItem,
                                const TCodeCompContext& /*aCCContext*/) override
    {
        Accepted.push_back(aCCItem.Content);
    }
    int GetCurrentLinePixelHeight() const override { return LineHeight; }
    // Answers that there is no context at the cursor; the tests hand their contexts to
    // ShowListWindow and HandleNewCodeCompleteContext themselves.
    bool GetCodeCompleteContextAtCursor(TCodeCompContext& /*aToken*/) const override
    {
        return false;
    }

    static constexpr int LineHeight = 17;
    std::vector<std::string> Accepted;
};

TCodeCompContext Context(const std::string& aMatch)
{
    TCodeCompContext context;
    context.TargetTokenType = cttHtmlStartTagName;
    context.TargetToken = aMatch;
    context.MatchStr = aMatch;
    context.TargetStart = 2;
    // TargetEnd is the last character, not one past it: "div" gives 2 to 4. A blank match gives 2
    // to 2, the same as a single letter, and the cast to int before subtracting keeps an empty
    // size from wrapping round as unsigned.
    context.TargetEnd = context.TargetStart + std::max(0, static_cast<int>(aMatch.size()) - 1);
    context.AllowBlankToken = true;
    return context;
}

TCodeCompItemList Items(const std::vector<std::string>& aNames)
{
    TCodeCompItemList items;
    for (const std::string& name : aNames)
        items.emplace_back(name, name);
    return items;
}

class CodeCompListFormTest : public ::testing::Test
{
protected:
    // Also runs after tests that have already hidden the list, so HideListWindow has to accept a
    // list that is not showing.
    void TearDown() override { FList->HideListWindow(); }

    // A null position means the default place near the screen's top left. QPoint(0, 0) counts as
    // null too, so a case cannot ask for that exact point.
    void Show(const std::vector<std::string>& aNames, const std::string& aMatch,
              QPoint aScreenPos = {})
    {
        if (aScreenPos.isNull())
            aScreenPos = Screen().topLeft() + QPoint(20, 20);
        TCodeCompItemList items = Items(aNames);
        FList->ShowListWindow(Context(aMatch), items, aScreenPos, &FClient);
    }

    static QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Declared before FList, so it is destroyed after it and the list never holds on to a dead
    // fixture client.
    TFakeClient FClient;
    std::unique_ptr<TfrmCodeCompList> FList = std::make_unique<TfrmCodeCompList>();
};

} // namespace

// Each row reaches the typed text by two routes, an update of a list opened blank and a list
// opened with the text already there, and both must select the same name. The rows "di" and "DI"
// expect the same result, so matching ignores case.
TEST_F(CodeCompListFormTest, PreselectsANameThatBeginsWithTheTypedText)
{
    // Opened at a blank target the list holds its items in name order; as the user types,
    // names that merely contain the text stay listed but must not be what Enter inserts.
    struct TRow
    {
        std::vector<std::string> Names;
        const char* Typed;
        std::vector<std::string> Shown;
        const char* Preselected;
    };
    const TRow rows[] = {
        {{"audio", "bdi", "dialog", "div", "p"}, "di", {"audio", "bdi", "dialog", "div"}, "dialog"},
        {{"audio", "bdi", "dialog", "div", "p"}, "DI", {"audio", "bdi", "dialog", "div"}, "dialog"},
        // An exact match goes first and is taken.
        {{"audio", "bdi", "dialog", "div", "p"}, "div", {"div"}, "div"},
        {{"background-color", "caret-color", "color", "column-count"},
         "col",
         {"background-color", "caret-color", "color", "column-count"},
         "color"},
        // No name begins with the text: the first that contains it.
        {{"audio", "radio", "video"}, "io", {"audio", "radio"}, "audio"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Typed);
        Show(row.Names, "");
        ASSERT_TRUE(FList->IsDisplaying());
        FList->HandleNewCodeCompleteContext(Context(row.Typed));
        ASSERT_TRUE(FList->IsDisplaying());
        EXPECT_EQ(FList->VisibleNames(), row.Shown);
        EXPECT_EQ(FList->SelectedName(), row.Preselected);
        // Shown at once with the text already typed: the same choice.
        FList->HideListWindow();
        Show(row.Names, row.Typed);
        EXPECT_EQ(FList->SelectedName(), row.Preselected);
        FList->HideListWindow();
    }
}

// Qt's right() and bottom() name the last pixel inside a rectangle, hence the + 1 in the expected
// positions. On a screen spanning 0 to 1919 a list 200 wide is moved to 1919 + 1 - 200 = 1720 and
// ends on pixel 1919.
TEST_F(CodeCompListFormTest, StaysInsideTheScreensAvailableArea)
{
    const QRect screen = Screen();
    const int line = TFakeClient::LineHeight;
    struct TRow
    {
        const char* Where;
        QPoint Caret; // the bottom-left of the caret line
        QPoint ExpectedTopLeft;
    };
    const QSize size = FList->size();
    // The cases that flip the list need room for its whole height above the caret line.
    ASSERT_LT(size.height() * 2, screen.height()) << "the screen is too small for the cases";
    // When flipped, the list's last pixel row lies line + 1 above the given point. For a point at
    // y 1069, a line of 17 and a height of 200 the top is 1069 - 18 - 200 + 1 = 852, so the list
    // covers 852 to 1051. In the last row the list ends exactly on the screen's bottom pixel and
    // must not flip.
    const TRow rows[] = {
        {"under the caret", screen.topLeft() + QPoint(40, 40), screen.topLeft() + QPoint(40, 40)},
        {"moved left at the right edge", QPoint(screen.right() - 10, screen.top() + 40),
         QPoint(screen.right() + 1 - size.width(), screen.top() + 40)},
        {"above the caret line at the bottom", QPoint(screen.left() + 40, screen.bottom() - 10),
         QPoint(screen.left() + 40, screen.bottom() - 10 - (line + 1) - size.height() + 1)},
        {"both at the bottom-right corner", QPoint(screen.right() - 5, screen.bottom() - 5),
         QPoint(screen.right() + 1 - size.width(),
                screen.bottom() - 5 - (line + 1) - size.height() + 1)},
        {"room enough just above the bottom",
         QPoint(screen.left() + 40, screen.bottom() + 1 - size.height()),
         QPoint(screen.left() + 40, screen.bottom() + 1 - size.height())},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Where);
        Show({"color", "column-count"}, "", row.Caret);
        ASSERT_TRUE(FList->IsDisplaying());
        EXPECT_EQ(FList->geometry().topLeft(), row.ExpectedTopLeft);
        EXPECT_EQ(FList->size(), size);
        EXPECT_TRUE(screen.contains(FList->geometry())) << "off the screen";
        FList->HideListWindow();
    }
}

TEST_F(CodeCompListFormTest, APressOutsideHidesItAndOneInsideDoesNot)
{
    QWidget other;
    other.resize(200, 100);
    other.show();
    struct TRow
    {
        const char* Where;
        bool Inside;
        QEvent::Type Type;
        Qt::MouseButton Button;
        bool Hides;
    };
    const TRow rows[] = {
        {"left in another window", false, QEvent::MouseButtonPress, Qt::LeftButton, true},
        {"right in another window", false, QEvent::MouseButtonPress, Qt::RightButton, true},
        {"on another window's frame", false, QEvent::NonClientAreaMouseButtonPress, Qt::LeftButton,
         true},
        {"on a row of the list", true, QEvent::MouseButtonPress, Qt::LeftButton, false},
        {"right on the list", true, QEvent::MouseButtonPress, Qt::RightButton, false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Where);
        Show({"color", "column-count", "columns"}, "");
        ASSERT_TRUE(FList->IsDisplaying());
        auto* tree = FList->findChild<QTreeView*>();
        ASSERT_NE(tree, nullptr);
        // Qt delivers the mouse events of a scroll area to its viewport, so a press on a row goes
        // there and not to the tree itself.
        QWidget* target = row.Inside ? tree->viewport() : &other;
        const QPointF at(5, 5);
        QMouseEvent press(row.Type, at, target->mapToGlobal(at), row.Button, row.Button,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        EXPECT_EQ(FList->IsDisplaying(), !row.Hides);
        // Accepted is not cleared between rows, so an item taken in one row would fail the later
        // ones as well.
        EXPECT_TRUE(FClient.Accepted.empty()) << "a press alone accepted an item";
        FList->HideListWindow();
    }
}

TEST_F(CodeCompListFormTest, OnlyItsOwnEditorGoingAwayHidesIt)
{
    // Held by pointer so that it can be destroyed in mid-test, after the list has moved on to
    // FClient.
    auto earlier = std::make_unique<TFakeClient>();
    TCodeCompItemList items = Items({"color", "column-count"});
    FList->ShowListWindow(Context(""), items, Screen().topLeft() + QPoint(20, 20), earlier.get());
    FList->HideListWindow();
    Show({"color", "column-count"}, "");
    ASSERT_TRUE(FList->IsDisplaying());
    // An editor the list showed for before is closed while another one's list shows.
    earlier.reset();
    EXPECT_TRUE(FList->IsDisplaying());
    // Its own editor going away takes it along.
    {
        // Leaves scope with the list still open, so the check after the block sees what its
        // destruction does.
        TFakeClient own;
        items = Items({"color"});
        FList->ShowListWindow(Context(""), items, Screen().topLeft() + QPoint(20, 20), &own);
        ASSERT_TRUE(FList->IsDisplaying());
    }
    EXPECT_FALSE(FList->IsDisplaying());
}

TEST_F(CodeCompListFormTest, AnUpdateHidesItWhenNothingMatchesOrTheTargetMoved)
{
    struct TRow
    {
        const char* Case;
        const char* Match;
        // Added to both ends of the target, so only its position changes: "col" at 2 to 4 becomes
        // 7 to 9.
        int TargetStartShift;
        bool Shows;
    };
    const TRow rows[] = {
        {"refiltered", "col", 0, true},
        {"nothing matches", "zz", 0, false},
        {"another token", "col", 5, false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Case);
        Show({"color", "column-count", "width"}, "");
        ASSERT_TRUE(FList->IsDisplaying());
        TCodeCompContext update = Context(row.Match);
        update.TargetStart += row.TargetStartShift;
        update.TargetEnd += row.TargetStartShift;
        FList->HandleNewCodeCompleteContext(update);
        EXPECT_EQ(FList->IsDisplaying(), row.Shows);
        FList->HideListWindow();
    }
    // Hidden, an update shows nothing.
    FList->HandleNewCodeCompleteContext(Context("col"));
    EXPECT_FALSE(FList->IsDisplaying());
}

/*
 * Tests a message pane that slides into its owner widget: naming, stacking, the ways it closes,
 * handlers that throw, mouse feedback, and placement without a layout. The fixture gives the owner
 * a box layout with one content widget, and its Show opens a pane and waits for its full height. A
 * closed pane is freed only later by a deferred delete, so tests that close one hold it in a
 * QPointer and wait for that to clear.
 */
#include "toolkit/MsgPaneFrame.h"

#include "toolkit/ZoAnimationUtils.h"
#include "toolkit/ZoChromePanel.h"
#include "toolkit/ZoHtmlLabel.h"

#include "support/EventLoopTestHelpers.h"
#include "support/MouseTestHelpers.h"
#include "support/ScopedQtMessageFilter.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Delivers the event straight to the widget, without moving the real cursor.
void Hover(QWidget* aWidget, bool aIn)
{
    if (aIn) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), aWidget->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(aWidget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(aWidget, &leave);
    }
}

// A pane closed from the test body is freed by the deferred delete the event loop would
// run next.
bool Freed(const QPointer<TfraMsgPane>& aPane)
{
    return WaitUntil([&] {
        // Qt holds back a deferred delete posted by code that runs outside an event loop, so each
        // pass sends these events explicitly; the null receiver means those of every object.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return aPane.isNull();
    });
}

class MsgPaneFrameTest : public ::testing::Test
{
protected:
    MsgPaneFrameTest()
    {
        // The scale is static and outlives the fixture, so the destructor has to put it back to
        // 1.0 for the tests that follow.
        TZoAnimationUtils::SetTimeScale(0.01);
        auto* layout = new QVBoxLayout(&FOwner);
        layout->addWidget(FContent);
        FOwner.resize(600, 400);
        FOwner.show();
    }
    ~MsgPaneFrameTest() override { TZoAnimationUtils::SetTimeScale(1.0); }

    // Slid open, so that its labels can be clicked.
    TfraMsgPane* Show(TMsgPaneHandler aOnClose = {}, TMsgPaneHandler aOnClick = {},
                      int aCloseAfterMs = 0)
    {
        TfraMsgPane* pane = ShowMsgPane(
            QStringLiteral("File has been changed outside of Vantle, click here to reload it."),
            &FOwner, /*aAnimate*/ true, std::move(aOnClose), std::move(aOnClick), aCloseAfterMs, 0);
        // This has to be EXPECT: a fatal ASSERT returns without a value and does not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(WaitUntil([&] { return pane->height() == TfraMsgPane::PaneHeight; }));
        return pane;
    }

    // Declared first, so that it is built before the owner widget and destroyed after it.
    TScopedQtMessageFilter FQuiet{OffscreenWindowNotes()};
    QWidget FOwner;
    // Must follow FOwner, which has to exist when it is passed as the parent and which deletes
    // this widget in its own destructor.
    QWidget* FContent = new QWidget(&FOwner);
};

TEST_F(MsgPaneFrameTest, PanesGetTheirOwnNamesAndStackAtTheTop)
{
    // Without an owner there is nothing to slide into, and the result is null.
    EXPECT_EQ(ShowMsgPane(QStringLiteral("x"), nullptr, true, {}, {}, 0, 0), nullptr);
    QPointer<TfraMsgPane> first = Show();
    QPointer<TfraMsgPane> second = Show();
    EXPECT_TRUE(first->objectName().startsWith(QStringLiteral("fraMsgPane")));
    EXPECT_NE(first->objectName(), second->objectName());
    QLayout* layout = FOwner.layout();
    EXPECT_EQ(layout->itemAt(0)->widget(), second);
    EXPECT_EQ(layout->itemAt(1)->widget(), first);
    EXPECT_EQ(layout->itemAt(2)->widget(), FContent);
    // The pane takes room from the content instead of covering it.
    EXPECT_LT(second->geometry().bottom(), FContent->geometry().top());
}

// "X" calls the owner's handler once and frees the pane; the owner's QPointer clears. A
// timer close frees it without calling the handler, and an owner's own close likewise.
TEST_F(MsgPaneFrameTest, ClosePaths)
{
    int closed = 0;
    QPointer<TfraMsgPane> byX = Show([&] { ++closed; });
    Click(byX->CloseLabel());
    // The pane is still alive here because its delete is deferred, so a second click can reach it
    // and must not run the handler again.
    Click(byX->CloseLabel());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(byX->isHidden());
    EXPECT_TRUE(Freed(byX));

    // Created directly, because Show waits for the full height and the timer could close the pane
    // during that wait.
    QPointer<TfraMsgPane> byTimer = ShowMsgPane(
        QStringLiteral("m"), &FOwner, /*aAnimate*/ true, [&] { ++closed; }, {}, 5000, 0);
    EXPECT_TRUE(Freed(byTimer));

    QPointer<TfraMsgPane> byOwner = Show([&] { ++closed; });
    byOwner->CloseMsgPane();
    EXPECT_TRUE(Freed(byOwner));
    EXPECT_EQ(closed, 1) << "only the user's \"X\" calls the close handler";
    // Only the content is left, so the freed panes have gone from the layout as well.
    EXPECT_EQ(FOwner.layout()->count(), 1);
}

TEST_F(MsgPaneFrameTest, ThrowingHandlerIsReportedAndThePaneStillCloses)
{
    TBoundaryCatcher catcher;
    QPointer<TfraMsgPane> pane = Show([] { throw std::runtime_error("close handler"); },
                                      [] { throw std::runtime_error("click handler"); });
    // Each click makes one handler throw, which gives the count of 2. The message click leaves the
    // pane open, so the "X" can still be clicked.
    Click(pane->MsgLabel());
    Click(pane->CloseLabel());
    EXPECT_EQ(catcher.Count(), 2);
    EXPECT_TRUE(Freed(pane));
}

// The hand cursor is the label's own: a global one stayed a hand after the pane closed.
TEST_F(MsgPaneFrameTest, MessageClickAndItsHandCursorBelongToTheLabel)
{
    int clicks = 0;
    QPointer<TfraMsgPane> clickable = Show({}, [&] { ++clicks; });
    QPointer<TfraMsgPane> plain = Show();

    EXPECT_EQ(clickable->MsgLabel()->cursor().shape(), Qt::PointingHandCursor);
    // Qt sets this attribute when a widget is given its own cursor; without it the label uses its
    // parent's.
    EXPECT_FALSE(plain->MsgLabel()->testAttribute(Qt::WA_SetCursor))
        << "the default cursor behaviour";
    Click(plain->MsgLabel());
    Click(clickable->MsgLabel());
    EXPECT_EQ(clicks, 1);

    Hover(clickable->MsgLabel(), true);
    EXPECT_EQ(clickable->MsgPanel()->Color1(), QColor(255, 251, 234));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Closed while still hovered, with no leave event sent: this is where an application-wide
    // cursor would be left behind.
    clickable->CloseMsgPane();
    EXPECT_TRUE(Freed(clickable));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(plain->MsgPanel()->Color1(), QColor(254, 244, 205));
}

TEST_F(MsgPaneFrameTest, CloseMarkTurnsRedAndBoldUnderTheMouse)
{
    TfraMsgPane* pane = Show();
    QLabel* mark = pane->CloseLabel();
    Hover(mark, true);
    EXPECT_EQ(mark->palette().color(QPalette::WindowText), QColor(206, 70, 49));
    EXPECT_TRUE(mark->font().bold());
    Hover(mark, false);
    EXPECT_EQ(mark->palette().color(QPalette::WindowText), QColor(114, 114, 114));
    EXPECT_FALSE(mark->font().bold());
}

TEST(MsgPaneFrame, OwnerWithoutABoxLayoutGetsThePaneAcrossItsWidth)
{
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    TfraMsgPane* pane = ShowMsgPane(QStringLiteral("m"), &owner, /*aAnimate*/ false, {}, {}, 0, 10);
    EXPECT_EQ(pane->geometry(), QRect(0, 10, 300, TfraMsgPane::PaneHeight));
    // The pane also has to follow later changes of its owner's width, with no layout to do it.
    owner.resize(500, 200);
    EXPECT_EQ(pane->width(), 500);
}

} // namespace

#include "toolkit/NotificationStack.h"
#include "toolkit/NotificationWindowHelper.h"
#include "toolkit/ZoAnimationUtils.h"
#include "toolkit/ZoNotificationWindow.h"

#include "support/EventLoopTestHelpers.h"
#include "support/ScopedQtMessageFilter.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The offscreen platform activates every window it shows; on X11 a notification is shown
// without taking the focus, so the tests hand it back to the window that had it.
void GiveFocusBack(QWidget& aMain)
{
    aMain.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return aMain.isActiveWindow(); }));
}

// Every notification test runs the real durations a hundred times faster: a 5000 ms
// timeout is 50 ms, the hover test repeats every millisecond.
class NotificationStackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TZoAnimationUtils::SetTimeScale(0.01);
        // The cursor starts far from the bottom right where notifications stack.
        QCursor::setPos(FStack->WorkArea().topLeft());
        FMain.setGeometry(10, 10, 200, 100);
        FMain.show();
        GiveFocusBack(FMain);
    }
    void TearDown() override
    {
        FStack.reset();
        TZoAnimationUtils::SetTimeScale(1.0);
    }

    QPointer<TZoNotificationWindow> Show(const QString& aMsg, int aTimeout = 0)
    {
        auto* w = new TZoNotificationWindow(aMsg, aTimeout, ntInfo);
        FStack->Add(w);
        GiveFocusBack(FMain);
        return w;
    }

    // Where a window of the stack comes to rest: the newest at the bottom right, older above.
    QPoint Slot(const QWidget* aWindow, int aHeightsBelow) const
    {
        const QRect area = FStack->WorkArea();
        return QPoint(area.right() + 1 - aWindow->width(),
                      area.bottom() + 1 - aWindow->height() * (aHeightsBelow + 1));
    }

    static bool Gone(const QPointer<TZoNotificationWindow>& aWindow)
    {
        return WaitUntil([&] { return aWindow.isNull(); });
    }

    TScopedQtMessageFilter FQuiet{OffscreenWindowNotes()};
    QWidget FMain;
    std::unique_ptr<TNotificationStack> FStack = std::make_unique<TNotificationStack>();
};

TEST_F(NotificationStackTest, SecondSlidesInBelowAndTheFirstMovesUpByItsHeight)
{
    auto first = Show(QStringLiteral("first"));
    ASSERT_TRUE(WaitUntil([&] { return first->pos() == Slot(first, 0); }));
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(WaitUntil([&] { return first->windowOpacity() == 1.0; }));

    auto second = Show(QStringLiteral("second"));
    EXPECT_TRUE(WaitUntil([&] {
        return second->pos() == Slot(second, 0) && first->pos() == Slot(first, 1);
    })) << "first at "
        << first->y() << ", second at " << second->y();
    EXPECT_EQ(FStack->Windows(), (QList<TNotificationWindow*>{first, second}));
}

TEST_F(NotificationStackTest, EscAndAClickCloseAWindowAndTheOthersFillTheGap)
{
    auto oldest = Show(QStringLiteral("oldest"));
    auto middle = Show(QStringLiteral("middle"));
    auto newest = Show(QStringLiteral("newest"));
    ASSERT_TRUE(WaitUntil([&] { return oldest->pos() == Slot(oldest, 2); }));

    // The user activated the middle one: when it closes, the one before it takes the focus.
    middle->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return middle->isActiveWindow(); }));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(middle, &esc);
    EXPECT_TRUE(middle->IsClosing());
    EXPECT_TRUE(WaitUntil([&] { return oldest->isActiveWindow(); }));
    EXPECT_TRUE(WaitUntil([&] { return oldest->pos() == Slot(oldest, 1); }))
        << "the oldest moves down";
    EXPECT_TRUE(Gone(middle)) << "released once it has slid out";

    const QPoint inLabel = newest->MsgLabel()->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, inLabel, newest->MsgLabel()->mapToGlobal(inLabel),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inLabel,
                        newest->MsgLabel()->mapToGlobal(inLabel), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(newest->MsgLabel(), &press);
    QApplication::sendEvent(newest->MsgLabel(), &release);
    EXPECT_TRUE(WaitUntil([&] { return oldest->pos() == Slot(oldest, 0); }));
    EXPECT_TRUE(Gone(newest));
    EXPECT_EQ(FStack->Windows(), QList<TNotificationWindow*>{oldest});
}

TEST_F(NotificationStackTest, CloseRequestSlidesOutInsteadOfClosingAtOnce)
{
    auto w = Show(QStringLiteral("message"));
    ASSERT_TRUE(WaitUntil([&] { return w->pos() == Slot(w, 0); }));
    EXPECT_FALSE(w->close()) << "the window refuses to close outright";
    EXPECT_TRUE(w->IsClosing());
    EXPECT_TRUE(WaitUntil([&] { return w.isNull() || w->x() > FStack->WorkArea().right(); }));
    EXPECT_TRUE(Gone(w));
}

// A window under the mouse, or with no timeout, stays while a companion with the same
// timeout, started later, closes: the companion's closing is the barrier that shows the
// timeout has passed. The companion is not stacked, so that nothing moves under the mouse.
TEST_F(NotificationStackTest, HoveredOrUntimedWindowStaysUntilTheTimeoutPassesWithoutHover)
{
    auto untimed = Show(QStringLiteral("untimed"), 0);
    auto hovered = Show(QStringLiteral("hovered"), 5000);
    ASSERT_TRUE(WaitUntil([&] { return hovered->pos() == Slot(hovered, 0); }));
    QCursor::setPos(hovered->frameGeometry().center());
    EXPECT_FALSE(hovered->CanAutoClose());
    hovered->SetCloseTimeout(5000);

    for (int i = 0; i < 3; ++i) {
        QPointer<TZoNotificationWindow> companion =
            new TZoNotificationWindow(QStringLiteral("c"), 5000, ntInfo);
        companion->move(FStack->WorkArea().topLeft() + QPoint(0, 200));
        ASSERT_TRUE(Gone(companion));
    }
    EXPECT_FALSE(hovered.isNull());
    EXPECT_FALSE(hovered->IsClosing());

    QCursor::setPos(FStack->WorkArea().topLeft());
    EXPECT_TRUE(Gone(hovered)) << "closes once the mouse has left it";
    EXPECT_FALSE(untimed.isNull());
    EXPECT_FALSE(untimed->IsClosing()) << "a timeout of 0 keeps the window";
}

TEST_F(NotificationStackTest, MessageIsPlainTextInTheColourOfItsType)
{
    const QString name = QStringLiteral("a<b>c.html & <i>more</i>");
    TZoNotificationWindow w(name, 0, ntWarning);
    EXPECT_EQ(w.MsgLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(w.MsgLabel()->text(), name);
    const struct
    {
        int Type;
        QColor Colour;
    } cases[] = {{0, QColor(33, 150, 243)},
                 {1, QColor(124, 179, 66)},
                 {2, QColor(229, 57, 53)},
                 {3, QColor(255, 160, 0)},
                 {42, QColor(255, 160, 0)}};
    for (const auto& c : cases) {
        TZoNotificationWindow typed(QStringLiteral("x"), 0, c.Type);
        EXPECT_EQ(typed.MsgLabel()->palette().color(QPalette::Window), c.Colour) << c.Type;
    }
}

TEST(NotificationWindowHelper, ShowsStackedWindowsOnlyAndTheyCloseByThemselves)
{
    TScopedQtMessageFilter quiet(OffscreenWindowNotes());
    TZoAnimationUtils::SetTimeScale(0.01);
    EXPECT_EQ(ShowNotificationMsg(QStringLiteral("never"), ntInfo, 5000, /*aStacked*/ false),
              nullptr);
    EXPECT_TRUE(TNotificationWindowHelper::Inst().Stack().Windows().isEmpty());

    QWidget main;
    main.show();
    QPointer<TZoNotificationWindow> w = ShowNotificationMsg(QStringLiteral("shown"), ntError);
    ASSERT_FALSE(w.isNull());
    GiveFocusBack(main);
    EXPECT_EQ(TNotificationWindowHelper::Inst().Stack().Windows(), QList<TNotificationWindow*>{w});
    EXPECT_TRUE(WaitUntil([&] { return w.isNull(); }));
    EXPECT_TRUE(TNotificationWindowHelper::Inst().Stack().Windows().isEmpty());
    TZoAnimationUtils::SetTimeScale(1.0);
}

} // namespace

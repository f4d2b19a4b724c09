/*
 * A frameless window that slides and fades on request, closes itself after a timeout and frees
 * itself once it has slid out. The stack drives AnimatePosition and AnimateOpacity while the
 * window is open. Timeout, Escape and a close request from the window system all lead to Close,
 * which sets FClosing, starts the way out and leaves the stack. FClosing guards against a second
 * close, a restarted timer and a second Remove from the destructor.
 */
#include "toolkit/NotificationWindow.h"

#include "toolkit/NotificationStack.h"
#include "toolkit/ZoAnimationUtils.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>

namespace {

// The hover test repeats this often while the mouse is over the window.
constexpr int HoverRecheckMs = 100;

} // namespace

TNotificationWindow::TNotificationWindow(QWidget* aParent)
    : QWidget(aParent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FAutoCloseTimer(new QTimer(this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Starts invisible; the first AnimateOpacity call fades it in from here.
    setWindowOpacity(0);
    resize(350, 66);
    FAutoCloseTimer->setSingleShot(true);
    connect(FAutoCloseTimer, &QTimer::timeout, this, &TNotificationWindow::AutoCloseTimerFired);
}

TNotificationWindow::~TNotificationWindow()
{
    // Freed by its parent while still stacked: the others close the gap.
    if (FStack && !FClosing)
        FStack->Remove(this);
}

void TNotificationWindow::SetCloseTimeout(int aMs)
{
    FCloseTimeout = aMs;
    ScheduleAutoClose();
}

// An active window, or one under the mouse, is taken to be in use and stays open.
bool TNotificationWindow::CanAutoClose() const
{
    return !isActiveWindow() && !frameGeometry().contains(QCursor::pos());
}

void TNotificationWindow::ScheduleAutoClose()
{
    FAutoCloseTimer->stop();
    if (FCloseTimeout <= 0 || FClosing)
        return;
    // Records which wait is being started: the full timeout when the window is free to close, or a
    // short recheck when it is in use. AutoCloseTimerFired closes only at the end of a full one.
    FWaitEndsInClose = CanAutoClose();
    FAutoCloseTimer->start(
        TZoAnimationUtils::Scaled(FWaitEndsInClose ? FCloseTimeout : HoverRecheckMs));
}

void TNotificationWindow::AutoCloseTimerFired()
{
    // With a timeout of 5000 and the mouse over the window when it fires, rechecks follow every
    // 100 ms (before scaling). The first one after the mouse has left starts a new full 5000 wait
    // rather than closing at once.
    if (FWaitEndsInClose && CanAutoClose())
        Close();
    else
        ScheduleAutoClose();
}

QRect TNotificationWindow::WorkArea() const
{
    if (FStack)
        return FStack->WorkArea();
    if (const QScreen* s = screen())
        return s->availableGeometry();
    return {};
}

void TNotificationWindow::Close()
{
    if (FClosing)
        return;
    FClosing = true;
    FAutoCloseTimer->stop();
    StopAnimations();
    emit Closing();

    const TNotificationDurations durations = FStack ? FStack->Durations : TNotificationDurations();
    // Keeps its height on screen and moves just past the right edge. Freeing the window hangs on
    // this animation finishing, so another AnimatePosition call during the slide would delete it
    // along with that connection, and the window would not be released.
    AnimatePosition(QPoint(WorkArea().right() + 1, y()), durations.OutPositionAnimationDuration,
                    QEasingCurve::OutCubic);
    // Released once it is out of sight; a window that is not shown has nothing to slide.
    if (FPositionAnimation)
        connect(FPositionAnimation, &QAbstractAnimation::finished, this, &QObject::deleteLater);
    AnimateOpacity(0, durations.OutAlphaAnimationDuration, QEasingCurve::InSine);
    // Comes after FClosing is set and the slide out has begun, so the repositioning done by Remove
    // moves only the other windows.
    if (FStack)
        FStack->Remove(this);
}

void TNotificationWindow::AnimatePosition(const QPoint& aTarget, int aDuration,
                                          QEasingCurve::Type aEasing)
{
    if (FPositionAnimation)
        FPositionAnimation->stop();
    delete FPositionAnimation;
    // No start value is set, so Qt starts from the current position; a move interrupted halfway
    // carries on from there without a jump.
    FPositionAnimation = new QPropertyAnimation(this, "pos", this);
    FPositionAnimation->setEndValue(aTarget);
    FPositionAnimation->setDuration(TZoAnimationUtils::Scaled(aDuration));
    FPositionAnimation->setEasingCurve(aEasing);
    FPositionAnimation->start();
}

void TNotificationWindow::AnimateOpacity(qreal aTarget, int aDuration, QEasingCurve::Type aEasing)
{
    if (FOpacityAnimation)
        FOpacityAnimation->stop();
    delete FOpacityAnimation;
    // Also starts from the current value, so a window closed while still fading in fades out from
    // the opacity it has reached.
    FOpacityAnimation = new QPropertyAnimation(this, "windowOpacity", this);
    FOpacityAnimation->setEndValue(aTarget);
    FOpacityAnimation->setDuration(TZoAnimationUtils::Scaled(aDuration));
    FOpacityAnimation->setEasingCurve(aEasing);
    FOpacityAnimation->start();
}

void TNotificationWindow::StopAnimations()
{
    delete FPositionAnimation;
    delete FOpacityAnimation;
}

void TNotificationWindow::closeEvent(QCloseEvent* aEvent)
{
    // The window is never closed outright: it slides out and releases itself.
    aEvent->ignore();
    Close();
}

void TNotificationWindow::keyPressEvent(QKeyEvent* aEvent)
{
    // Only a bare Escape closes; with Shift or another modifier the key goes to the base class.
    if (aEvent->key() == Qt::Key_Escape && aEvent->modifiers() == Qt::NoModifier) {
        Close();
        return;
    }
    QWidget::keyPressEvent(aEvent);
}

// A window that tells the user something without a modal box: it slides into its place in
// a TNotificationStack, closes by itself after CloseTimeout (never while the mouse is over it
// or while it is active) and slides out to the right. Frameless, stay-on-top, a tool window
// shown without taking the focus. UI thread only.
#pragma once

#include "toolkit/NotificationStack.h"

#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

class QPropertyAnimation;
class QTimer;

class TNotificationWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TNotificationWindow(QWidget* aParent = nullptr);
    ~TNotificationWindow() override;

    TNotificationStack* Stack() const { return FStack; }
    void SetStack(TNotificationStack* aStack) { FStack = aStack; }

    // Milliseconds before the window closes by itself; 0 or less keeps it until the user
    // closes it. Setting it starts the wait again.
    int CloseTimeout() const { return FCloseTimeout; }
    void SetCloseTimeout(int aMs);

    bool IsClosing() const { return FClosing; }
    // Whether the window may close by itself now: not while it is active, nor while the
    // mouse cursor is over it.
    virtual bool CanAutoClose() const;

    // Slides the window out to the right, fading, and releases it when it is out; its stack
    // closes the gap it leaves. Esc, a close request and the timeout all end here.
    void Close();

    // Moves and fades the window; a new call of either replaces the running one of its kind.
    void AnimatePosition(const QPoint& aTarget, int aDuration, QEasingCurve::Type aEasing);
    void AnimateOpacity(qreal aTarget, int aDuration, QEasingCurve::Type aEasing);
    void StopAnimations();

signals:
    // The window started to close (before it slides out).
    void Closing();

protected:
    void closeEvent(QCloseEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;

private:
    void ScheduleAutoClose();
    void AutoCloseTimerFired();
    QRect WorkArea() const;

    QPointer<TNotificationStack> FStack;
    int FCloseTimeout = 0;
    bool FClosing = false;
    // Whether the running wait ends in closing (else it only checks the hover again).
    bool FWaitEndsInClose = false;
    QTimer* FAutoCloseTimer;
    QPointer<QPropertyAnimation> FPositionAnimation;
    QPointer<QPropertyAnimation> FOpacityAnimation;
};

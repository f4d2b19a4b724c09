/*
 * Keeps a column of notification windows in the bottom right corner of the work area. Add parks a
 * new window below the screen, shows it and calls UpdatePositions, which animates each window that
 * is not closing to its slot; Remove does the same after taking one out. FWindows holds weak
 * pointers in order of arrival, and positions are computed afresh from it on each pass. Windows
 * call back into Remove when they close or are destroyed, so the list can change while a window is
 * being deleted.
 */
#include "toolkit/NotificationStack.h"

#include "toolkit/NotificationWindow.h"
#include "toolkit/ZoUiUtils.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

TNotificationStack::TNotificationStack(QObject* aParent) : QObject(aParent) {}

TNotificationStack::~TNotificationStack()
{
    // The list is emptied before any delete because a window's destructor calls Remove. With the
    // list empty, Remove finds nothing and returns, instead of changing the list under this loop
    // and sliding windows about to be freed.
    const auto windows = FWindows;
    FWindows.clear();
    // The program's own stack outlives the application object; its windows went with the
    // main window that owns them, and no widget may be freed after the application.
    if (!QCoreApplication::instance())
        return;
    for (const QPointer<TNotificationWindow>& w : windows)
        delete w.data();
}

QRect TNotificationStack::WorkArea() const
{
    const QWidget* main = GetMessageBoxMainForm();
    const QScreen* s = main ? main->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

void TNotificationStack::Add(TNotificationWindow* aWindow)
{
    if (!aWindow)
        return;
    aWindow->SetStack(this);
    FWindows.append(aWindow);
    const QWidget* main = GetMessageBoxMainForm();
    const QScreen* s = main ? main->screen() : QGuiApplication::primaryScreen();
    const QRect area = WorkArea();
    // Measured from the whole screen rather than the work area, so the window also starts below a
    // taskbar at the bottom.
    const int belowScreen = s ? s->geometry().bottom() + 1 : area.bottom() + 1;
    aWindow->move(area.right() + 1 - aWindow->width(), belowScreen);
    aWindow->setAttribute(Qt::WA_ShowWithoutActivating);
    aWindow->show();
    UpdatePositions();
}

void TNotificationStack::Remove(TNotificationWindow* aWindow)
{
    const qsizetype index = FWindows.indexOf(aWindow);
    if (index < 0)
        return;
    const bool wasActive = aWindow->isActiveWindow();
    FWindows.removeAt(index);
    FWindows.removeIf([](const QPointer<TNotificationWindow>& w) { return w.isNull(); });
    if (wasActive && !FWindows.isEmpty()) {
        // With A, B, C, removing B (index 1) activates A, and removing A (index 0) gives -1,
        // raised to 0, which is B. The inner min covers a list shortened further by the null
        // entries dropped above.
        TNotificationWindow* next =
            FWindows.at(std::max<qsizetype>(0, std::min(index, FWindows.size()) - 1));
        next->activateWindow();
    }
    UpdatePositions();
}

QList<TNotificationWindow*> TNotificationStack::Windows() const
{
    QList<TNotificationWindow*> result;
    for (const QPointer<TNotificationWindow>& w : FWindows)
        if (w && !w->IsClosing())
            result << w.data();
    return result;
}

void TNotificationStack::UpdatePositions()
{
    QList<TNotificationWindow*> newestFirst = Windows();
    std::reverse(newestFirst.begin(), newestFirst.end());
    if (newestFirst.isEmpty())
        return;
    const QRect area = WorkArea();
    // QRect's bottom() and right() are the last pixels inside, hence the + 1. In a 1920 by 1040
    // area at the origin, windows of 350 by 66 get x = 1570, the newest y = 974 and the next y =
    // 908.
    int y = area.bottom() + 1;
    int counter = 0;
    for (TNotificationWindow* w : newestFirst) {
        y -= w->height();
        const int duration = counter == 0 ? Durations.InPositionAnimationDuration / 2
                                          : Durations.InPositionAnimationDuration;
        w->AnimatePosition(QPoint(area.right() + 1 - w->width(), y), duration,
                           QEasingCurve::OutBack);
        w->AnimateOpacity(1.0, Durations.InAlphaAnimationDuration, QEasingCurve::InSine);
        ++counter;
    }
}

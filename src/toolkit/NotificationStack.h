// The notification windows on screen, oldest first: the newest sits at the bottom right of
// the main window's screen work area and older ones stack upwards above it. The stack frees
// the windows still in it when it is destroyed. UI thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class TNotificationWindow;

// Milliseconds, before the toolkit's time scale. The window that comes first in a pass, the
// newest, moves in half of InPositionAnimationDuration.
struct TNotificationDurations
{
    int InPositionAnimationDuration = 1000;
    int InAlphaAnimationDuration = 800;
    int OutPositionAnimationDuration = 500;
    int OutAlphaAnimationDuration = 300;
};

class TNotificationStack : public QObject
{
    Q_OBJECT

public:
    explicit TNotificationStack(QObject* aParent = nullptr);
    ~TNotificationStack() override;

    TNotificationDurations Durations;

    // Shows aWindow below the screen's bottom edge without activating it and slides every
    // window to its place.
    void Add(TNotificationWindow* aWindow);
    // Called by a closing window: it leaves the list and the others close the gap. When it
    // was the active window, the one before it (or the first) takes the focus.
    void Remove(TNotificationWindow* aWindow);
    // Slides every window that is not closing to its place, the newest at the bottom.
    void UpdatePositions();

    // The windows on screen that are not closing, oldest first.
    QList<TNotificationWindow*> Windows() const;
    // Where the windows stack: the available area of the main window's screen.
    QRect WorkArea() const;

private:
    QList<QPointer<TNotificationWindow>> FWindows;
};

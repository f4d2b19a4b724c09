// Turns SIGTERM, SIGINT and SIGHUP into an orderly close of the program on the UI thread:
// the handler only writes a byte to a socket pair, and the UI thread reads it. A signal that
// comes while a modal dialog or a pop-up menu runs its own event loop first dismisses it (a
// message box as by Escape) and waits for that loop to end: closing windows from inside it
// would delete widgets whose code is still on the stack.
#pragma once

#include <QObject>

#include <deque>
#include <functional>

class QSocketNotifier;
class QTimer;

class TUnixSignalWatcher final : public QObject
{
    Q_OBJECT

public:
    // aOnSignal runs on the UI thread for each signal received, outside any nested event
    // loop. The program's own loop is the one that runs next after the watcher is made. One
    // watcher at a time.
    TUnixSignalWatcher(std::function<void(int aSignal)> aOnSignal, QObject* aParent = nullptr);
    ~TUnixSignalWatcher() override;

    // Once a signal's callback has left aHasEnded() true (the program gave in and is closing),
    // a dialog that opens later, from start-up work still queued, is dismissed as a signal
    // dismisses one: nobody is left to answer it, and its loop would keep the program alive.
    void SetHasEnded(std::function<bool()> aHasEnded);

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void ReadSignal();
    void DeliverPending();
    // True while a dialog, a pop-up or a nested loop is still in the way.
    bool DismissNestedLoops() const;

    std::function<void(int)> FOnSignal;
    QSocketNotifier* FNotifier = nullptr;
    QTimer* FRetry;
    const int FOwnLoopLevel;
    std::deque<int> FPending;
    std::function<bool()> FHasEnded;
    bool FEnded = false;
};

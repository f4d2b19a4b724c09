// Wraps a notification handler so that it runs at once and then at most once per interval;
// a call that comes too early is deferred, and of a burst of such calls the last one
// trails, with its sender, one interval after the call passed on.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;

using TNotifyEvent = std::function<void(QObject* aSender)>;

class TEventThrottling final : public QObject
{
public:
    // The throttler is a child of aOwner and lives until aOwner goes; a pending trailing
    // call goes with it. Use the returned handler on aOwner's thread only.
    static TNotifyEvent Wrap(TNotifyEvent aSourceEvent, int aInterval, QObject* aOwner);

    TEventThrottling(TNotifyEvent aSourceEvent, int aInterval, QObject* aOwner);

    void Call(QObject* aSender);

private:
    void TimerFired();
    void PassOn(QObject* aSender);

    TNotifyEvent FSourceEvent;
    int FInterval;
    QTimer* FTimer;
    QPointer<QObject> FDeferredSender;
    // Monotonic: a change of the wall clock must neither flood nor starve the handler.
    QElapsedTimer FLastPassed;
};

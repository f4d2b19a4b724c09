/*
 * Lets a handler run at once when the interval has passed, and otherwise keeps the newest sender
 * and arms a one-shot timer that passes it on later.
 */
#include "foundation/ZoEventThrottling.h"

#include "foundation/ZoErrorBoundary.h"

#include <QTimer>

TNotifyEvent TEventThrottling::Wrap(TNotifyEvent aSourceEvent, int aInterval, QObject* aOwner)
{
    auto* throttler = new TEventThrottling(std::move(aSourceEvent), aInterval, aOwner);
    return [throttler = QPointer<TEventThrottling>(throttler)](QObject* aSender) {
        if (throttler)
            throttler->Call(aSender);
    };
}

TEventThrottling::TEventThrottling(TNotifyEvent aSourceEvent, int aInterval, QObject* aOwner)
    : QObject(aOwner), FSourceEvent(std::move(aSourceEvent)), FInterval(aInterval),
      FTimer(new QTimer(this))
{
    FTimer->setSingleShot(true);
    FTimer->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire up to 5 % early
    connect(FTimer, &QTimer::timeout, this, [this] { TimerFired(); });
}

void TEventThrottling::Call(QObject* aSender)
{
    if (!FLastPassed.isValid() || FLastPassed.elapsed() >= FInterval) {
        FTimer->stop();
        PassOn(aSender);
        return;
    }
    FDeferredSender = aSender;
    // A restart does not move the deadline: with an interval of 100, calls at 30 and 60 wait 70
    // and 40, both ending at 100.
    FTimer->start(static_cast<int>(FInterval - FLastPassed.elapsed()));
}

void TEventThrottling::TimerFired()
{
    PassOn(FDeferredSender);
}

void TEventThrottling::PassOn(QObject* aSender)
{
    // Started before the handler runs, so a call made from inside the handler is deferred instead
    // of recursing.
    FLastPassed.start();
    if (FSourceEvent)
        RunGuarded(QStringLiteral("throttled handler"), [&] { FSourceEvent(aSender); });
}

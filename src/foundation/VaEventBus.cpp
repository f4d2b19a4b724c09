/*
 * Keeps subscriptions in lists by event class under FLock and serves a posted event to its list in
 * the order of subscribing. PostEvent copies the list, then runs a handler at once or queues it to
 * the application's thread; both ways end in Deliver. The list, the copy and a queued call share
 * one TSubscription, so clearing its Active flag in Unregister also stops deliveries already under
 * way.
 */
#include "foundation/VaEventBus.h"

#include "foundation/ZoErrorBoundary.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstdlib>

#include <cxxabi.h>

namespace {

QString EventName(const TBaseVaEvent& aEvent)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(aEvent).name(), nullptr, nullptr, &status);
    const QString result = QString::fromUtf8(status == 0 && name ? name : typeid(aEvent).name());
    std::free(name);
    return result;
}

// False while no application object exists, so a Main subscription then gets nothing.
bool IsMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

TVaEventBus& TVaEventBus::Default()
{
    static TVaEventBus bus;
    return bus;
}

TVaEventBus::TVaEventBus() : FContext(std::make_unique<QObject>())
{
}

TVaEventBus::~TVaEventBus() = default;

void TVaEventBus::AddSubscription(QObject* aSubscriber, std::type_index aType, TVaThreadMode aMode,
                                  std::function<void(const TBaseVaEvent&)> aHandler)
{
    if (!aSubscriber || !aHandler)
        return;
    // Asked before the new entry goes in, which would make the answer true, and outside the guard
    // below, because IsRegistered takes the same non-recursive mutex.
    const bool firstOfSubscriber = !IsRegistered(aSubscriber);
    auto sub = std::make_shared<TSubscription>();
    sub->Subscriber = aSubscriber;
    // The plain address is kept for comparison only: QPointer is already null when destroyed()
    // arrives, so Unregister could not find the entries by it.
    sub->Key = aSubscriber;
    sub->Mode = aMode;
    sub->Handler = std::move(aHandler);
    {
        std::lock_guard guard(FLock);
        FSubscriptions[aType].push_back(std::move(sub));
    }
    if (firstOfSubscriber) {
        // destroyed() comes from ~QObject, after the subscriber's own members are gone;
        // the base form and frame unregister earlier, this only catches plain objects.
        QObject::connect(
            aSubscriber, &QObject::destroyed, FContext.get(),
            [this, aSubscriber] { Unregister(aSubscriber); }, Qt::DirectConnection);
    }
}

void TVaEventBus::Unregister(QObject* aSubscriber)
{
    if (!aSubscriber)
        return;
    std::lock_guard guard(FLock);
    for (auto& [type, subs] : FSubscriptions) {
        std::erase_if(subs, [aSubscriber](const TSubscriptionPtr& s) {
            if (s->Key != aSubscriber)
                return false;
            s->Active = false;
            return true;
        });
    }
}

bool TVaEventBus::IsRegistered(const QObject* aSubscriber) const
{
    std::lock_guard guard(FLock);
    for (const auto& [type, subs] : FSubscriptions)
        if (std::any_of(subs.begin(), subs.end(), [aSubscriber](const TSubscriptionPtr& s) {
                return s->Key == aSubscriber;
            }))
            return true;
    return false;
}

int TVaEventBus::SubscriptionCount(std::type_index aType) const
{
    std::lock_guard guard(FLock);
    const auto it = FSubscriptions.find(aType);
    return it == FSubscriptions.end() ? 0 : static_cast<int>(it->second.size());
}

void TVaEventBus::PostEvent(std::shared_ptr<const TBaseVaEvent> aEvent)
{
    if (!aEvent)
        return;
    std::vector<TSubscriptionPtr> targets;
    {
        std::lock_guard guard(FLock);
        // The lookup uses the event's dynamic type and matches it exactly; a subscription to a
        // base event class does not receive derived events.
        const auto it = FSubscriptions.find(typeid(*aEvent));
        if (it == FSubscriptions.end())
            return;
        // Handlers run on this copy with the lock released, so they may subscribe, unregister or
        // post themselves. A subscription added meanwhile misses this event.
        targets = it->second;
    }
    const bool onMainThread = IsMainThread();
    for (const TSubscriptionPtr& sub : targets) {
        if (sub->Mode == TVaThreadMode::Posting || onMainThread) {
            Deliver(sub, *aEvent, onMainThread);
            continue;
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            continue;  // no UI thread to hand it to
        // The queued call holds its own references to subscription and event, which keeps both
        // alive until it has run.
        QMetaObject::invokeMethod(
            app, [sub, event = aEvent] { Deliver(sub, *event, true); }, Qt::QueuedConnection);
    }
}

void TVaEventBus::Deliver(const TSubscriptionPtr& aSub, const TBaseVaEvent& aEvent, bool aOnMainThread)
{
    // An earlier handler of the same event may have closed this subscriber.
    if (!aSub->Active)
        return;
    // QPointer may only be asked on the subscriber's (the UI) thread.
    if (aOnMainThread && !aSub->Subscriber)
        return;
    RunGuarded(QStringLiteral("handler of %1").arg(EventName(aEvent)), [&] { aSub->Handler(aEvent); });
}

// The program's event bus: publish and subscribe by event class. Delivery is synchronous
// on the posting thread, except for subscriptions in TVaThreadMode::Main, which are queued
// to the UI thread when the event is posted elsewhere. A subscriber unregistered or
// destroyed before a queued delivery reaches it is skipped, and no exception thrown by a
// handler goes further than the bus.
#pragma once

#include "foundation/VaAppEvents.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <vector>

class TVaEventBus
{
public:
    // The process-wide bus the base form and frame use.
    static TVaEventBus& Default();

    TVaEventBus();
    ~TVaEventBus();
    TVaEventBus(const TVaEventBus&) = delete;
    TVaEventBus& operator=(const TVaEventBus&) = delete;

    // Adds a handler of aSubscriber for TEvent. Call on the UI thread. The subscription
    // ends with Unregister(aSubscriber) or when aSubscriber is destroyed.
    template <typename TEvent>
    void Subscribe(QObject* aSubscriber, std::function<void(const TEvent&)> aHandler,
                   TVaThreadMode aMode = TEvent::DefaultThreadMode)
    {
        static_assert(std::is_base_of_v<TBaseVaEvent, TEvent>);
        AddSubscription(aSubscriber, typeid(TEvent), aMode,
                        [handler = std::move(aHandler)](const TBaseVaEvent& aEvent) {
                            handler(static_cast<const TEvent&>(aEvent));
                        });
    }

    // Ends every subscription of aSubscriber; harmless when it has none. UI thread.
    void Unregister(QObject* aSubscriber);
    bool IsRegistered(const QObject* aSubscriber) const;

    template <typename TEvent>
    int SubscriptionCount() const
    {
        return SubscriptionCount(typeid(TEvent));
    }

    // Delivers the event to every subscription of its class. The bus owns it from here on
    // and frees it after the last delivery, queued ones included.
    template <typename TEvent>
    void Post(TEvent aEvent)
    {
        static_assert(std::is_base_of_v<TBaseVaEvent, TEvent>);
        PostEvent(std::make_shared<const TEvent>(std::move(aEvent)));
    }
    void PostEvent(std::shared_ptr<const TBaseVaEvent> aEvent);

private:
    struct TSubscription
    {
        QPointer<QObject> Subscriber;
        const QObject* Key = nullptr;
        TVaThreadMode Mode = TVaThreadMode::Posting;
        std::function<void(const TBaseVaEvent&)> Handler;
        std::atomic<bool> Active{true};
    };
    using TSubscriptionPtr = std::shared_ptr<TSubscription>;

    void AddSubscription(QObject* aSubscriber, std::type_index aType, TVaThreadMode aMode,
                         std::function<void(const TBaseVaEvent&)> aHandler);
    int SubscriptionCount(std::type_index aType) const;
    static void Deliver(const TSubscriptionPtr& aSub, const TBaseVaEvent& aEvent, bool aOnMainThread);

    mutable std::mutex FLock;
    std::map<std::type_index, std::vector<TSubscriptionPtr>> FSubscriptions;
    // Owns the connections to subscribers' destroyed() signals, so they end with the bus.
    std::unique_ptr<QObject> FContext;
};

/*
 * Drives a typed event bus: a handler is subscribed for one event class with a QObject as its
 * owner, events are posted by value, and each test reads the outcome from locals its handlers
 * capture. For several event classes the handlers have finished by the time Post returns. The
 * load-resource event, posted from another thread, reaches its handlers only once the main
 * thread's event loop runs, so those tests join the poster and then wait with WaitUntil. The
 * remaining tests cover owners that leave mid-delivery, throwing handlers and 64-bit ids.
 */
#include "foundation/VaEventBus.h"

#include "support/EventLoopTestHelpers.h"

#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// Counted events alive right now. Back at 0 means that each construction was matched by one
// destruction; a leak leaves it above 0 and a double free takes it below.
int GLiveTestEvents = 0;

class TTestCountedEvent final : public TBaseVaEvent
{
public:
    explicit TTestCountedEvent(QObject* aSender) : TBaseVaEvent(aSender) { ++GLiveTestEvents; }
    // Copies have to be counted too, because the destructor lowers the count for each of them.
    // Declaring this constructor also suppresses the implicit move constructor, so a move lands
    // here and is counted as well.
    TTestCountedEvent(const TTestCountedEvent& aOther) : TBaseVaEvent(aOther) { ++GLiveTestEvents; }
    ~TTestCountedEvent() override { --GLiveTestEvents; }
};

TEST(VaEventBus, EverySubscriberOfTheClassGetsTheEventAndOnlyThose)
{
    TVaEventBus bus;
    QObject a, b, c;
    QStringList log;
    bus.Subscribe<TEventCodeEditorActivated>(&a, [&](const TEventCodeEditorActivated& e) {
        log << QStringLiteral("a:") + e.FilePath();
    });
    bus.Subscribe<TEventCodeEditorActivated>(&b, [&](const TEventCodeEditorActivated& e) {
        log << QStringLiteral("b:") + e.FilePath();
        EXPECT_EQ(e.Sender(), &c);
    });
    bus.Subscribe<TEventCodeEditorBeforeClose>(&c, [&](const TEventCodeEditorBeforeClose&) { log << QStringLiteral("c"); });

    bus.Post(TEventCodeEditorActivated(&c, QStringLiteral("/s/i.html")));
    // The comparison is ordered: a subscribed before b and must be served first. A "c" entry would
    // mean that an event had reached a handler of another class.
    EXPECT_EQ(log, (QStringList{QStringLiteral("a:/s/i.html"), QStringLiteral("b:/s/i.html")}));
}

TEST(VaEventBus, EventIsFreedOnceAfterTheLastDelivery)
{
    TVaEventBus bus;
    QObject a, b;
    int deliveries = 0;
    bus.Subscribe<TTestCountedEvent>(&a, [&](const TTestCountedEvent&) { ++deliveries; });
    bus.Subscribe<TTestCountedEvent>(&b, [&](const TTestCountedEvent&) { ++deliveries; });
    // The temporary dies at the end of this statement, so the count read below covers it along
    // with whatever copies the bus made.
    bus.Post(TTestCountedEvent(nullptr));
    EXPECT_EQ(deliveries, 2);
    EXPECT_EQ(GLiveTestEvents, 0);
}

TEST(VaEventBus, DestroyedOrUnregisteredSubscribersAreNotReached)
{
    TVaEventBus bus;
    QObject stays;
    auto goes = std::make_unique<QObject>();
    int staysCalls = 0;
    int goesCalls = 0;
    bus.Subscribe<TEventFileOpened>(&stays, [&](const TEventFileOpened&) { ++staysCalls; });
    bus.Subscribe<TEventFileOpened>(goes.get(), [&](const TEventFileOpened&) { ++goesCalls; });
    // The owner is destroyed without a call to Unregister. The count is read before the next Post,
    // so the subscription must already be gone by then, not merely be skipped at delivery.
    goes.reset();
    EXPECT_EQ(bus.SubscriptionCount<TEventFileOpened>(), 1);
    bus.Post(TEventFileOpened(nullptr, QStringLiteral("/x")));
    EXPECT_EQ(staysCalls, 1);
    EXPECT_EQ(goesCalls, 0);

    bus.Unregister(&stays);
    bus.Unregister(&stays);  // harmless twice
    EXPECT_FALSE(bus.IsRegistered(&stays));
    bus.Post(TEventFileOpened(nullptr, QStringLiteral("/x")));
    EXPECT_EQ(staysCalls, 1);
}

TEST(VaEventBus, HandlerThatClosesALaterSubscriberStopsItsDelivery)
{
    TVaEventBus bus;
    QObject first;
    auto second = std::make_unique<QObject>();
    bool secondCalled = false;
    bus.Subscribe<TEventCodeEditorBeforeClose>(&first, [&](const TEventCodeEditorBeforeClose&) {
        // Runs while Post is still delivering this very event. Unregister comes before reset
        // because second.get() is null afterwards. The test depends on first being subscribed
        // first: in the opposite order second would have been called already.
        bus.Unregister(second.get());
        second.reset();
    });
    bus.Subscribe<TEventCodeEditorBeforeClose>(second.get(), [&](const TEventCodeEditorBeforeClose&) { secondCalled = true; });
    bus.Post(TEventCodeEditorBeforeClose(nullptr, QStringLiteral("/a")));
    EXPECT_FALSE(secondCalled);
}

TEST(VaEventBus, ThrowingHandlerIsReportedAndOthersStillRun)
{
    TBoundaryCatcher catcher;
    TVaEventBus bus;
    QObject a, b;
    bool bRan = false;
    bus.Subscribe<TEventCodeEditorSavedToFile>(&a, [](const TEventCodeEditorSavedToFile&) {
        throw std::runtime_error("handler failed");
    });
    bus.Subscribe<TEventCodeEditorSavedToFile>(&b, [&](const TEventCodeEditorSavedToFile&) { bRan = true; });
    // Post must swallow the exception: b is subscribed after the throwing handler and still has to
    // run, while the catcher records one error that names the event class.
    EXPECT_NO_THROW(bus.Post(TEventCodeEditorSavedToFile(nullptr, QStringLiteral("/a"))));
    EXPECT_TRUE(bRan);
    // An ASSERT rather than an EXPECT, so that the test ends here instead of indexing an empty
    // error list below.
    ASSERT_EQ(catcher.Count(), 1);
    EXPECT_TRUE(catcher.Errors()[0].Where.contains(QStringLiteral("TEventCodeEditorSavedToFile")));
}

TEST(VaEventBus, PostingThreadModeRunsOnThePostersThread)
{
    TVaEventBus bus;
    QObject sub;
    std::thread::id handlerThread;
    bus.Subscribe<TEventBrowerConsoleMsg>(&sub, [&](const TEventBrowerConsoleMsg& e) {
        handlerThread = std::this_thread::get_id();
        EXPECT_EQ(e.LineNum(), 7);
    });
    std::thread::id posterThread;
    std::thread poster([&] {
        posterThread = std::this_thread::get_id();
        bus.Post(TEventBrowerConsoleMsg(nullptr, QStringLiteral("m"), QStringLiteral("u"), 7));
    });
    poster.join();
    // Both ids are read after join, so there is no race on them. A handler that never ran would
    // leave handlerThread default-constructed, which differs from the id of a running thread, so a
    // missed delivery fails here too.
    EXPECT_EQ(handlerThread, posterThread);
}

TEST(VaEventBus, BeforeLoadResourceFromAnotherThreadReachesTheUiThreadLater)
{
    TVaEventBus bus;
    QObject sub;
    QStringList urls;
    bool onUiThread = false;
    bus.Subscribe<TEventBrowserBeforeLoadResource>(&sub, [&](const TEventBrowserBeforeLoadResource& e) {
        urls << e.Url();
        onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    // Joining first proves that Post has returned. The main thread has not run its event loop
    // since, so urls must still be empty; the delivery happens inside the WaitUntil below. Since
    // the handler runs on this thread, urls needs no lock.
    std::thread([&] { bus.Post(TEventBrowserBeforeLoadResource(nullptr, QStringLiteral("file:///a.css"))); }).join();
    EXPECT_TRUE(urls.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return !urls.isEmpty(); }));
    EXPECT_EQ(urls, QStringList{QStringLiteral("file:///a.css")});
    EXPECT_TRUE(onUiThread);
}

TEST(VaEventBus, QueuedDeliverySkipsSubscribersDestroyedMeanwhile)
{
    TVaEventBus bus;
    auto sub = std::make_unique<QObject>();
    auto unregistered = std::make_unique<QObject>();
    int calls = 0;
    bus.Subscribe<TEventBrowserBeforeLoadResource>(sub.get(), [&](const TEventBrowserBeforeLoadResource&) { ++calls; });
    bus.Subscribe<TEventBrowserBeforeLoadResource>(unregistered.get(), [&](const TEventBrowserBeforeLoadResource&) { ++calls; });
    // Subscribed last, so its delivery is queued after the other two: when it arrives,
    // theirs have had their turn.
    QObject witness;
    bool witnessed = false;
    bus.Subscribe<TEventBrowserBeforeLoadResource>(
        &witness, [&](const TEventBrowserBeforeLoadResource&) { witnessed = true; });
    std::thread([&] { bus.Post(TEventBrowserBeforeLoadResource(nullptr, QStringLiteral("u"))); }).join();
    // Queued, not yet delivered: one subscriber dies, the other leaves the bus.
    sub.reset();
    bus.Unregister(unregistered.get());
    // Waiting for calls to stay 0 would prove nothing by itself. Once the witness has been served,
    // the two earlier deliveries have been dropped, not just delayed.
    ASSERT_TRUE(WaitUntil([&] { return witnessed; }));
    EXPECT_EQ(calls, 0);
}

TEST(VaEventBus, IdsInEventsAre64Bit)
{
    // Has bits set above the low 32, whose own value is 1. An id squeezed through a 32-bit integer
    // would come back as 1 and fail each comparison.
    const qint64 big = 0x7fff'ffff'0000'0001LL;
    EXPECT_EQ(TEventHtmlCodeEditorJumpedToNewNode(nullptr, big).NodeId(), big);
    EXPECT_EQ(TEventHtmlEditorContentParsed(nullptr, QString(), big).IDForProcessBodyInnerHtml(), big);
    EXPECT_EQ(TEventUserWantToLocateHtmlInCodeEditor(nullptr, QString(), big, 1, 2).HtmlNodeId(), big);
    EXPECT_EQ(TEventUserWantToInspectHtmlNode(nullptr, QString(), big, QString()).HtmlNodeId(), big);
    TCSSInfoItem row;
    row.HtmlNodeId = big;
    EXPECT_EQ(TEventNeedLocateCSS(nullptr, row).CssInfo().HtmlNodeId, big);
}

TEST(VaEventBus, SenderGoneBeforeQueuedDeliveryReadsAsNull)
{
    TVaEventBus bus;
    QObject sub;
    auto sender = std::make_unique<QObject>();
    bool delivered = false;
    // A non-null marker that is never dereferenced. With nullptr as the start value, a handler
    // that failed to store the sender would go unnoticed.
    QObject* seenSender = reinterpret_cast<QObject*>(1);
    bus.Subscribe<TEventBrowserBeforeLoadResource>(&sub, [&](const TEventBrowserBeforeLoadResource& e) {
        delivered = true;
        seenSender = e.Sender();
    });
    // Taken on this thread so that the poster does not touch the unique_ptr. The sender is still
    // alive during Post, because reset comes after join; it dies while the event is queued.
    QObject* senderPtr = sender.get();
    std::thread([&] { bus.Post(TEventBrowserBeforeLoadResource(senderPtr, QStringLiteral("u"))); }).join();
    sender.reset();
    ASSERT_TRUE(WaitUntil([&] { return delivered; }));
    EXPECT_EQ(seenSender, nullptr);
}

} // namespace

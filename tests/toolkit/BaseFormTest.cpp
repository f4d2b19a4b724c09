/*
 * Checks that forms and frames join the default event bus only through a subscription and leave it
 * when destroyed, and that a form reports its screen's available area. The bus is shared, so
 * handlers must disappear with their objects and subscriptions are compared with an earlier count.
 */
#include "toolkit/BaseForm.h"
#include "toolkit/BaseFrame.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TfrmWithHandler final : public TfrmBase
{
public:
    TfrmWithHandler() { Subscribe(&TfrmWithHandler::OnFileOpened); }
    QStringList Opened;

private:
    void OnFileOpened(const TEventFileOpened& aEvent) { Opened << aEvent.FilePath(); }
};

class TfraWithHandler final : public TfraBase
{
public:
    // The counter belongs to the test, so it can still be read after the frame is gone.
    TfraWithHandler(QWidget* aParent, int* aCalls) : TfraBase(aParent), FCalls(aCalls)
    {
        Subscribe(&TfraWithHandler::OnActivated);
    }

private:
    void OnActivated(const TEventCodeEditorActivated&) { ++*FCalls; }
    int* FCalls;
};

TEST(BaseForm, WindowWithoutHandlersNeverJoinsTheBus)
{
    TfrmBase form;
    TfraBase frame(&form);
    EXPECT_FALSE(TVaEventBus::Default().IsRegistered(&form));
    EXPECT_FALSE(TVaEventBus::Default().IsRegistered(&frame));
}

TEST(BaseForm, DestroyedFormIsNoLongerReached)
{
    auto stays = std::make_unique<TfrmWithHandler>();
    auto goes = std::make_unique<TfrmWithHandler>();
    EXPECT_TRUE(TVaEventBus::Default().IsRegistered(goes.get()));
    // Taken while both forms live; comparing with it keeps the check independent of other
    // subscribers.
    const int before = TVaEventBus::Default().SubscriptionCount<TEventFileOpened>();
    goes.reset();
    EXPECT_EQ(TVaEventBus::Default().SubscriptionCount<TEventFileOpened>(), before - 1);

    // Post delivers before it returns, as the next line reads the result without running the event
    // loop.
    TVaEventBus::Default().Post(TEventFileOpened(nullptr, QStringLiteral("/s/a.html")));
    EXPECT_EQ(stays->Opened, QStringList{QStringLiteral("/s/a.html")});
}

TEST(BaseForm, FrameLeavesTheBusWithItsParentForm)
{
    int calls = 0;
    {
        TfrmBase form;
        new TfraWithHandler(&form, &calls);  // owned by the form
        TVaEventBus::Default().Post(TEventCodeEditorActivated(nullptr, QStringLiteral("/a")));
        EXPECT_EQ(calls, 1);
    }
    // The form's destruction deleted its child frame, so this second event must leave the count at
    // 1.
    TVaEventBus::Default().Post(TEventCodeEditorActivated(nullptr, QStringLiteral("/a")));
    EXPECT_EQ(calls, 1);
}

TEST(BaseForm, MonitorRectIsTheScreensAvailableArea)
{
    TfrmBase form;
    form.resize(200, 100);
    form.show();
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(form.GetCurrentMonitorRect(), form.screen()->availableGeometry());
    EXPECT_FALSE(form.GetCurrentMonitorRect().isEmpty());
}

} // namespace

/*
 * Creates notification windows and hands each to one stack that lives as long as the shared
 * helper. The free function forwards to that instance, so its callers all fill the same stack.
 */
#include "toolkit/NotificationWindowHelper.h"

#include "toolkit/NotificationStack.h"
#include "toolkit/ZoNotificationWindow.h"
#include "toolkit/ZoUiUtils.h"

TNotificationWindowHelper& TNotificationWindowHelper::Inst()
{
    static TNotificationWindowHelper inst;
    return inst;
}

TNotificationWindowHelper::TNotificationWindowHelper()
    : FStack(std::make_unique<TNotificationStack>())
{}

// Defined here, where TNotificationStack is complete: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
TNotificationWindowHelper::~TNotificationWindowHelper() = default;

TZoNotificationWindow* TNotificationWindowHelper::ShowNotification(const QString& aMsg, int aType,
                                                                   int aCloseTimeout, bool aStacked)
{
    if (!aStacked)
        return nullptr;
    auto* window = new TZoNotificationWindow(aMsg, aCloseTimeout, aType, GetMessageBoxMainForm());
    FStack->Add(window);
    return window;
}

TZoNotificationWindow* ShowNotificationMsg(const QString& aMsg, int aType, int aCloseTimeout,
                                           bool aStacked)
{
    return TNotificationWindowHelper::Inst().ShowNotification(aMsg, aType, aCloseTimeout, aStacked);
}

// The program's one notification stack and the call every part uses to show a message.
#pragma once

#include <QPointer>
#include <QString>

#include <memory>

class TNotificationStack;
class TZoNotificationWindow;

class TNotificationWindowHelper
{
public:
    // Made on first use; the windows it shows belong to the main window when there is one.
    static TNotificationWindowHelper& Inst();
    ~TNotificationWindowHelper();

    TNotificationStack& Stack() const { return *FStack; }
    // Shows aMsg (plain text) in a window of aType's colour that closes after aCloseTimeout
    // ms. A window that is not stacked is never shown, so nothing happens without aStacked;
    // the result is the window shown, if any.
    TZoNotificationWindow* ShowNotification(const QString& aMsg, int aType, int aCloseTimeout,
                                            bool aStacked);

private:
    TNotificationWindowHelper();
    std::unique_ptr<TNotificationStack> FStack;
};

// Notification types: the colour of the window.
enum : int
{
    ntInfo = 0,
    ntSuccess = 1,
    ntError = 2,
    ntWarning = 3
};

// TNotificationWindowHelper::Inst().ShowNotification with the same arguments.
TZoNotificationWindow* ShowNotificationMsg(const QString& aMsg, int aType, int aCloseTimeout = 5000,
                                           bool aStacked = true);

// The program's notification: one message, white on the colour of its type, filling the
// window; a click on it closes the window. The message is always plain text, never markup.
#pragma once

#include "toolkit/NotificationWindow.h"

class QLabel;

class TZoNotificationWindow : public TNotificationWindow
{
    Q_OBJECT

public:
    // aType: 0 blue, 1 green, 2 red (errors), any other amber (warnings).
    TZoNotificationWindow(const QString& aMsg, int aCloseTimeout, int aType,
                          QWidget* aParent = nullptr);

    static QColor TypeColor(int aType);
    QLabel* MsgLabel() const { return FMsgLabel; }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    QLabel* FMsgLabel;
};

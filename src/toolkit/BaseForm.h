// The base of the program's windows: joins the event bus for the handlers its class
// subscribes and leaves it when destroyed, so a closed window is never called again.
#pragma once

#include "foundation/VaEventBus.h"

#include <QRect>
#include <QWidget>

class TfrmBase : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmBase(QWidget* aParent = nullptr, Qt::WindowFlags aFlags = Qt::Window);
    ~TfrmBase() override;

    // The available area (panels excluded) of the screen the window is on; the primary
    // screen's when it is on none.
    QRect GetCurrentMonitorRect() const;
    // Shows the window without taking the focus from the active one.
    void ShowNoActive();

protected:
    TVaEventBus& EventBus() const { return *FEventBus; }

    // Subscribes aHandler of this window to TEvent; a window that subscribes nothing is
    // never registered on the bus.
    template <typename TEvent, typename TSelf>
    void Subscribe(void (TSelf::*aHandler)(const TEvent&), TVaThreadMode aMode = TEvent::DefaultThreadMode)
    {
        auto* self = static_cast<TSelf*>(this);
        FEventBus->Subscribe<TEvent>(this, [self, aHandler](const TEvent& aEvent) { (self->*aHandler)(aEvent); },
                                     aMode);
    }

private:
    TVaEventBus* FEventBus;
};

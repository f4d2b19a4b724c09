// The base of the program's panes: joins the event bus for the handlers its class
// subscribes and leaves it when destroyed.
#pragma once

#include "foundation/VaEventBus.h"

#include <QWidget>

class TfraBase : public QWidget
{
    Q_OBJECT

public:
    explicit TfraBase(QWidget* aParent = nullptr);
    ~TfraBase() override;

protected:
    TVaEventBus& EventBus() const { return *FEventBus; }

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

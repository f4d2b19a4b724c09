/*
 * Takes the default event bus, sets a 15 pixel font and unregisters on destruction.
 */
#include "toolkit/BaseFrame.h"

TfraBase::TfraBase(QWidget* aParent) : QWidget(aParent), FEventBus(&TVaEventBus::Default())
{
    QFont f = font();
    f.setPixelSize(15);
    setFont(f);
}

TfraBase::~TfraBase()
{
    FEventBus->Unregister(this);
}

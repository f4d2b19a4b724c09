#include "toolkit/BaseForm.h"

#include <QGuiApplication>
#include <QScreen>

TfrmBase::TfrmBase(QWidget* aParent, Qt::WindowFlags aFlags)
    : QWidget(aParent, aFlags), FEventBus(&TVaEventBus::Default())
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont f = font();
    f.setPixelSize(17);
    setFont(f);
}

TfrmBase::~TfrmBase()
{
    // The derived parts are gone already: a window that posts while it is being destroyed
    // must unregister itself before it does.
    FEventBus->Unregister(this);
}

QRect TfrmBase::GetCurrentMonitorRect() const
{
    if (const QScreen* s = screen())
        return s->availableGeometry();
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        return QRect(QPoint(0, 0), primary->size());
    return {};
}

void TfrmBase::ShowNoActive()
{
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
}

/*
 * Shows a message in one coloured label that fills the window, and closes the window on a left
 * click. The constructor styles the label by type, watches its events and finally passes the
 * timeout to the base class.
 */
#include "toolkit/ZoNotificationWindow.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

TZoNotificationWindow::TZoNotificationWindow(const QString& aMsg, int aCloseTimeout, int aType,
                                             QWidget* aParent)
    : TNotificationWindow(aParent), FMsgLabel(new QLabel(this))
{
    // Uses the title of the parent's top-level window, as aParent may be a widget deep inside it.
    setWindowTitle(aParent ? aParent->window()->windowTitle() : QStringLiteral("Notification"));
    resize(521, 116);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FMsgLabel);

    FMsgLabel->setObjectName(QStringLiteral("MsgLabel"));
    // A file name such as a<b>c.html shows as it is.
    FMsgLabel->setTextFormat(Qt::PlainText);
    FMsgLabel->setText(aMsg);
    FMsgLabel->setAlignment(Qt::AlignCenter);
    FMsgLabel->setWordWrap(true);
    // Without this the label would not paint its background, and the type's colour would not show.
    FMsgLabel->setAutoFillBackground(true);
    QPalette pal = FMsgLabel->palette();
    pal.setColor(QPalette::Window, TypeColor(aType));
    pal.setColor(QPalette::WindowText, Qt::white);
    FMsgLabel->setPalette(pal);
    QFont f = FMsgLabel->font();
    f.setPixelSize(22);
    FMsgLabel->setFont(f);
    // The label covers the window, so clicks arrive there first.
    FMsgLabel->installEventFilter(this);

    SetCloseTimeout(aCloseTimeout);
}

QColor TZoNotificationWindow::TypeColor(int aType)
{
    switch (aType) {
    case 0:
        return QColor(33, 150, 243);
    case 1:
        return QColor(124, 179, 66);
    case 2:
        return QColor(229, 57, 53);
    default:
        return QColor(255, 160, 0);
    }
}

bool TZoNotificationWindow::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // The event type is tested before the cast, which is valid only for mouse events.
    if (aWatched == FMsgLabel && aEvent->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(aEvent)->button() == Qt::LeftButton) {
        Close();
        return true;
    }
    return TNotificationWindow::eventFilter(aWatched, aEvent);
}

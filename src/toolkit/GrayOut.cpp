/*
 * Lays a translucent black child over each visible, unminimised top-level window for as long as
 * the TGrayOut that made them lives. The windows are read once, in the constructor, so the scope
 * has to open before the message box is shown or the box is dimmed too. GDimming is shared by all
 * scopes; only the scope that set it removes overlays and clears it.
 */
#include "toolkit/GrayOut.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace {

bool GDimming = false;

// A child that covers its window and follows its size; it takes no input.
class TGrayOverlay final : public QWidget
{
public:
    explicit TGrayOverlay(QWidget* aWindow) : QWidget(aWindow)
    {
        setObjectName(QStringLiteral("grayOutOverlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(aWindow->rect());
        aWindow->installEventFilter(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, TGrayOut::OverlayAlpha));
    }

    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        if (aWatched == parent() && aEvent->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // The resize is only observed; returning true would keep it from the window itself.
        return false;
    }
};

} // namespace

TGrayOut::TGrayOut()
{
    if (GDimming)
        return;
    GDimming = true;
    FOwnsDimming = true;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (!window->isVisible() || window->isMinimized())
            continue;
        auto* overlay = new TGrayOverlay(window);
        overlay->raise();
        overlay->show();
        FOverlays << overlay;
    }
}

TGrayOut::~TGrayOut()
{
    if (!FOwnsDimming)
        return;
    for (const QPointer<QWidget>& overlay : FOverlays) {
        // An overlay is a child of its window and dies with it, so the pointer may be null by now.
        if (overlay) {
            overlay->hide();  // gone from the screen now, freed on the next turn
            overlay->deleteLater();
        }
    }
    GDimming = false;
}

bool TGrayOut::IsActive()
{
    return GDimming;
}

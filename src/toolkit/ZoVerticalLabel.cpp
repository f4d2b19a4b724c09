/*
 * Paints a one-line caption turned a quarter counterclockwise and reports left clicks. SetCaption,
 * SetColor and the enter and leave handlers store state and ask for a repaint; paintEvent reads
 * that state when Qt next delivers a paint.
 */
#include "toolkit/ZoVerticalLabel.h"

#include <QMouseEvent>
#include <QPainter>

TZoVerticalLabel::TZoVerticalLabel(QWidget* aParent) : QWidget(aParent)
{
    // Qt then skips erasing the background, so paintEvent has to fill the whole rectangle before
    // it can return early.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TZoVerticalLabel::SetCaption(const QString& aCaption)
{
    FCaption = aCaption;
    updateGeometry();
    update();
}

void TZoVerticalLabel::SetColor(const QColor& aColor)
{
    FColor = aColor;
    update();
}

QSize TZoVerticalLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(fm.height() + 4, fm.horizontalAdvance(FCaption) + 20);
}

void TZoVerticalLabel::enterEvent(QEnterEvent* aEvent)
{
    FIsHot = true;
    update();
    QWidget::enterEvent(aEvent);
}

void TZoVerticalLabel::leaveEvent(QEvent* aEvent)
{
    FIsHot = false;
    update();
    QWidget::leaveEvent(aEvent);
}

void TZoVerticalLabel::mouseReleaseEvent(QMouseEvent* aEvent)
{
    // A press that is dragged off the label and released outside gives no click.
    if (aEvent->button() == Qt::LeftButton && rect().contains(aEvent->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(aEvent);
}

void TZoVerticalLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), FIsHot ? FHotColor : FColor);
    if (FCaption.isEmpty())
        return;
    // Reads upwards and ends 10 pixels below the top.
    const QFontMetrics fm(font());
    // Moves the origin to the start of the baseline. With width 24, font height 16, ascent 12 and
    // a 50-pixel caption it is (16, 60), and the text climbs from y 60 to 10.
    painter.translate((width() - fm.height()) / 2 + fm.ascent(),
                      10 + fm.horizontalAdvance(FCaption));
    painter.rotate(-90);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(0, 0, FCaption);
}

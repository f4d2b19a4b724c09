/*
 * Paints a vertical gradient and then the chosen edge lines over it. The setters store their
 * values and schedule a repaint with update(), so changes made in a row can share one paint.
 */
#include "toolkit/ZoChromePanel.h"

#include <QLinearGradient>
#include <QPainter>

TzoChromePanel::TzoChromePanel(QWidget* aParent) : QFrame(aParent)
{
    setFrameShape(QFrame::NoFrame);
    // Tells Qt not to erase the background first, so paintEvent has to cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TzoChromePanel::SetColors(const QColor& aColor1, const QColor& aColor2)
{
    FColor1 = aColor1;
    FColor2 = aColor2;
    update();
}

void TzoChromePanel::SetFrameColor(const QColor& aColor)
{
    FFrameColor = aColor;
    update();
}

void TzoChromePanel::SetFrameSides(Qt::Edges aSides)
{
    FFrameSides = aSides;
    update();
}

void TzoChromePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, FColor1);
    gradient.setColorAt(1, FColor2);
    painter.fillRect(r, gradient);
    // Drawn after the fill, which would cover the lines. QRect corners are inclusive: in a panel
    // 40 high the bottom line is at y = 39.
    painter.setPen(FFrameColor);
    if (FFrameSides & Qt::TopEdge)
        painter.drawLine(r.topLeft(), r.topRight());
    if (FFrameSides & Qt::BottomEdge)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (FFrameSides & Qt::LeftEdge)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (FFrameSides & Qt::RightEdge)
        painter.drawLine(r.topRight(), r.bottomRight());
}

/*
 * Extends QLabel with a hover background and a click signal for the area outside links. Enter and
 * leave events drive SetHot, whose state paintEvent reads, while linkHovered keeps FHoveredLink
 * current for the press handler.
 */
#include "toolkit/ZoHtmlLabel.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Light blue and a medium blue, as the label has always shown them.
const QColor KDefaultHotColor(0xF2, 0xF2, 0xFF);
const QColor KLinkColor(0x11, 0x55, 0xCC);

} // namespace

TZoHtmlLabel::TZoHtmlLabel(QWidget* aParent) : QLabel(aParent), FHotColor(KDefaultHotColor)
{
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    QPalette p = palette();
    p.setColor(QPalette::Link, KLinkColor);
    setPalette(p);
    // QLabel emits linkHovered with an empty string when the mouse leaves a link, which resets
    // FHoveredLink.
    connect(this, &QLabel::linkHovered, this,
            [this](const QString& aLink) { FHoveredLink = aLink; });
}

void TZoHtmlLabel::SetHot(bool aHot)
{
    if (FHot == aHot)
        return;
    FHot = aHot;
    update();
}

void TZoHtmlLabel::enterEvent(QEnterEvent* aEvent)
{
    QLabel::enterEvent(aEvent);
    SetHot(true);
    emit mouseEnter(this);
}

void TZoHtmlLabel::leaveEvent(QEvent* aEvent)
{
    QLabel::leaveEvent(aEvent);
    SetHot(false);
    emit mouseLeave(this);
}

void TZoHtmlLabel::mousePressEvent(QMouseEvent* aEvent)
{
    QLabel::mousePressEvent(aEvent);
    // A press on a link leaves FPressed false, so its release cannot count as a click on the
    // label.
    FPressed = aEvent->button() == Qt::LeftButton && FHoveredLink.isEmpty();
}

void TZoHtmlLabel::mouseReleaseEvent(QMouseEvent* aEvent)
{
    QLabel::mouseReleaseEvent(aEvent);
    // Releasing outside the label cancels the click.
    const bool click = FPressed && aEvent->button() == Qt::LeftButton &&
                       rect().contains(aEvent->position().toPoint());
    FPressed = false;
    if (click)
        emit clicked(this);
}

void TZoHtmlLabel::paintEvent(QPaintEvent* aEvent)
{
    if (FHot && FHotColor.isValid()) {
        // The inner scope ends this painter before QLabel::paintEvent opens its own on the same
        // widget.
        QPainter painter(this);
        painter.fillRect(rect(), FHotColor);
    }
    QLabel::paintEvent(aEvent);
}

/*
 * Turns widget positions into HSL colours in ColorAt, which both painting and picking use. The
 * field is drawn from the cached image FField, made for the lightness in FLightness; a change of
 * lightness or size drops the image and the next paint rebuilds it. SetSelectedColor and Pick both
 * change the selection, but only Pick, driven by the mouse, emits a signal.
 */
#include "toolkit/ZoHSLColorPicker.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

TZoHSLColorPicker::TZoHSLColorPicker(QWidget* aParent) : QWidget(aParent)
{
    // Without tracking, move events come only while a button is held, and ColorHovered would not
    // be emitted.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    resize(sizeHint());
}

QRect TZoHSLColorPicker::FieldRect() const
{
    // At the default width of 294 the field is 272 wide and the bar starts at 278. The width stays
    // at least 1 in a widget too narrow for both.
    return QRect(0, 0, std::max(1, width() - BarWidth - Gap), height());
}

QRect TZoHSLColorPicker::BarRect() const
{
    return QRect(width() - BarWidth, 0, BarWidth, height());
}

QColor TZoHSLColorPicker::Rounded(const QColor& aColor) const
{
    if (!FWebSafe || !aColor.isValid())
        return aColor;
    // Rounds a channel to the nearest multiple of 51 (0x33): 100 / 51 is 1.96, giving 102, while
    // 25 gives 0.
    const auto step = [](int aValue) { return static_cast<int>(std::lround(aValue / 51.0)) * 51; };
    return QColor(step(aColor.red()), step(aColor.green()), step(aColor.blue()));
}

void TZoHSLColorPicker::SetWebSafe(bool aValue)
{
    FWebSafe = aValue;
    update();
}

void TZoHSLColorPicker::SetSelectedColor(const QColor& aColor)
{
    FSelected = Rounded(aColor);
    const int lightness = FSelected.lightness();
    if (lightness != FLightness) {
        FLightness = lightness;
        FField = QImage();
    }
    update();
}

QColor TZoHSLColorPicker::ColorAt(const QPoint& aPos) const
{
    const QRect field = FieldRect();
    if (field.contains(aPos)) {
        // In a field 272 wide, x = 135 gives 135 * 359 / 271 = 178. Saturation runs from 255 in
        // the top row to 0 in the bottom one. The max keeps a one-pixel side from dividing by
        // zero.
        const int hue = std::clamp(aPos.x() * 359 / std::max(1, field.width() - 1), 0, 359);
        const int saturation =
            255 - std::clamp(aPos.y() * 255 / std::max(1, field.height() - 1), 0, 255);
        return Rounded(QColor::fromHsl(hue, saturation, FLightness));
    }
    const QRect bar = BarRect();
    if (bar.contains(aPos)) {
        const int lightness =
            255 - std::clamp(aPos.y() * 255 / std::max(1, bar.height() - 1), 0, 255);
        // A grey has hue -1, taken as 0 here; its saturation of 0 keeps that hue from showing.
        return Rounded(
            QColor::fromHsl(std::max(0, FSelected.hslHue()), FSelected.hslSaturation(), lightness));
    }
    return QColor();
}

void TZoHSLColorPicker::Pick(const QPoint& aPos)
{
    const QColor color = ColorAt(aPos);
    // A drag over the gap or outside the widget keeps the last colour and emits nothing.
    if (!color.isValid())
        return;
    if (BarRect().contains(aPos)) {
        // A pick in the field skips this, so the field's lightness and image stay as they are
        // during such a drag.
        FLightness = color.lightness();
        FField = QImage();
    }
    FSelected = color;
    update();
    emit SelectedColorChanged(FSelected);
}

void TZoHSLColorPicker::resizeEvent(QResizeEvent* aEvent)
{
    FField = QImage();
    QWidget::resizeEvent(aEvent);
}

void TZoHSLColorPicker::paintEvent(QPaintEvent*)
{
    const QRect field = FieldRect();
    // A dropped image has size 0 by 0, so resetting FField is enough to force a rebuild here.
    if (FField.size() != field.size()) {
        FField = QImage(field.size(), QImage::Format_RGB32);
        for (int y = 0; y < field.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(FField.scanLine(y));
            for (int x = 0; x < field.width(); ++x)
                line[x] = ColorAt(QPoint(x, y)).rgb();
        }
    }
    QPainter painter(this);
    painter.drawImage(field.topLeft(), FField);
    const QRect bar = BarRect();
    // Drawn afresh in each paint, because its colours depend on the selected hue and saturation.
    for (int y = 0; y < bar.height(); ++y)
        painter.fillRect(QRect(bar.left(), y, bar.width(), 1), ColorAt(QPoint(bar.left(), y)));
    // The selected colour's place in the field.
    const int x = std::max(0, FSelected.hslHue()) * (field.width() - 1) / 359;
    // Reverses the mapping in ColorAt: in a field 220 high, saturation 128 gives 127 * 219 / 255 =
    // 109.
    const int y = (255 - FSelected.hslSaturation()) * (field.height() - 1) / 255;
    painter.setPen(FSelected.lightness() > 128 ? Qt::black : Qt::white);
    painter.drawEllipse(QPoint(x, y), 4, 4);
}

void TZoHSLColorPicker::mousePressEvent(QMouseEvent* aEvent)
{
    if (aEvent->button() == Qt::LeftButton)
        Pick(aEvent->position().toPoint());
}

void TZoHSLColorPicker::mouseMoveEvent(QMouseEvent* aEvent)
{
    const QPoint pos = aEvent->position().toPoint();
    if (aEvent->buttons() & Qt::LeftButton) {
        Pick(pos);
        return;
    }
    const QColor color = ColorAt(pos);
    if (color.isValid())
        emit ColorHovered(color);
}

void TZoHSLColorPicker::leaveEvent(QEvent* aEvent)
{
    emit PointerLeft();
    QWidget::leaveEvent(aEvent);
}

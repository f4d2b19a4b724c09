// A colour picker of hue and saturation in one field (hue across, saturation down) with a
// luminance bar beside it, for the in-place colour editor. A click or drag picks a colour
// (SelectedColorChanged); moving over the field reports the colour under the pointer
// (ColorHovered) and leaving it says so (PointerLeft). With WebSafe, every colour it gives
// is rounded to the web-safe steps of 0x33.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

class TZoHSLColorPicker final : public QWidget
{
    Q_OBJECT

public:
    explicit TZoHSLColorPicker(QWidget* aParent = nullptr);

    QColor SelectedColor() const { return FSelected; }
    // Sets the colour without any signal.
    void SetSelectedColor(const QColor& aColor);
    bool WebSafe() const { return FWebSafe; }
    void SetWebSafe(bool aValue);

    // The colour at aPos of the widget (the field or the bar); invalid elsewhere.
    QColor ColorAt(const QPoint& aPos) const;

    QSize sizeHint() const override { return QSize(294, 220); }

    static constexpr int BarWidth = 16;
    static constexpr int Gap = 6;

signals:
    void SelectedColorChanged(const QColor& aColor);
    void ColorHovered(const QColor& aColor);
    void PointerLeft();

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;
    void mousePressEvent(QMouseEvent* aEvent) override;
    void mouseMoveEvent(QMouseEvent* aEvent) override;
    void leaveEvent(QEvent* aEvent) override;

private:
    QRect FieldRect() const;
    QRect BarRect() const;
    QColor Rounded(const QColor& aColor) const;
    void Pick(const QPoint& aPos);

    QImage FField;
    QColor FSelected = Qt::white;
    int FLightness = 128; // of the field's colours, 0..255
    bool FWebSafe = false;
};

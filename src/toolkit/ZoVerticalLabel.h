// A label whose caption reads upwards, as the folded side pane's header shows it; it takes
// HotColor as its background while the mouse is over it.
#pragma once

#include <QColor>
#include <QWidget>

class TZoVerticalLabel : public QWidget
{
    Q_OBJECT

public:
    explicit TZoVerticalLabel(QWidget* aParent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& aCaption);
    QColor Color() const { return FColor; }
    void SetColor(const QColor& aColor);
    QColor HotColor() const { return FHotColor; }
    void SetHotColor(const QColor& aColor) { FHotColor = aColor; }
    bool IsHot() const { return FIsHot; }

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* aEvent) override;
    void leaveEvent(QEvent* aEvent) override;
    void mouseReleaseEvent(QMouseEvent* aEvent) override;
    void paintEvent(QPaintEvent* aEvent) override;

private:
    QString FCaption;
    QColor FColor = Qt::white;
    QColor FHotColor = QColor(253, 244, 183);
    bool FIsHot = false;
};

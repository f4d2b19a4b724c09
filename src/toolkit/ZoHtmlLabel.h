#pragma once
// A label that shows a small piece of HTML (bold, colours, strike-through, non-breaking
// spaces, links) and highlights itself while the mouse is over it.
//
// Its text is markup: owners put every piece of data through EscapeHtml (ZoUiUtils.h)
// first. A link click only emits linkActivated: the label opens nothing by itself. The
// text wraps, and in a layout the label's height follows its width (heightForWidth); it
// never resizes itself while painting.

#include <QColor>
#include <QLabel>

class TZoHtmlLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TZoHtmlLabel(QWidget* aParent = nullptr);

    // The mouse is over the label. Setting a new value repaints it.
    bool Hot() const { return FHot; }
    void SetHot(bool aHot);
    // The background while hot, light blue at creation; an invalid colour turns the hot
    // background off. Setting it only stores it.
    QColor HotColor() const { return FHotColor; }
    void SetHotColor(const QColor& aColor) { FHotColor = aColor; }

signals:
    // After the label became hot.
    void mouseEnter(TZoHtmlLabel* aSender);
    // After the label stopped being hot.
    void mouseLeave(TZoHtmlLabel* aSender);
    // A left click anywhere but on a link.
    void clicked(TZoHtmlLabel* aSender);

protected:
    void enterEvent(QEnterEvent* aEvent) override;
    void leaveEvent(QEvent* aEvent) override;
    void mousePressEvent(QMouseEvent* aEvent) override;
    void mouseReleaseEvent(QMouseEvent* aEvent) override;
    void paintEvent(QPaintEvent* aEvent) override;

private:
    bool FHot = false;
    bool FPressed = false;
    QColor FHotColor;
    QString FHoveredLink; // a click on a link is the link's, not the label's
};

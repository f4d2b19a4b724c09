// The program's styled panel: a vertical gradient from Color1 to Color2 on its own
// background, with frame lines on the chosen sides (by default only at the bottom).
#pragma once

#include <QColor>
#include <QFrame>

class TzoChromePanel : public QFrame
{
    Q_OBJECT

public:
    explicit TzoChromePanel(QWidget* aParent = nullptr);

    QColor Color1() const { return FColor1; }
    QColor Color2() const { return FColor2; }
    // Both gradient colours at once, repainting once.
    void SetColors(const QColor& aColor1, const QColor& aColor2);
    QColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(const QColor& aColor);
    Qt::Edges FrameSides() const { return FFrameSides; }
    void SetFrameSides(Qt::Edges aSides);

protected:
    void paintEvent(QPaintEvent* aEvent) override;

private:
    QColor FColor1 = Qt::white;
    QColor FColor2 = QColor(242, 242, 242);
    QColor FFrameColor = QColor(192, 192, 192);
    Qt::Edges FFrameSides = Qt::BottomEdge;
};

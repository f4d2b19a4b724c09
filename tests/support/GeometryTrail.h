#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QRect>
#include <QWidget>

// Every geometry a widget takes, in order. A short animation may reach its target and move
// on (hide, reset) between two polls of a busy test machine, so tests ask whether the target
// was reached rather than whether the widget sits there now.
class TGeometryTrail : public QObject
{
public:
    explicit TGeometryTrail(QWidget& aWidget) : FWidget(aWidget) { aWidget.installEventFilter(this); }
    ~TGeometryTrail() override { FWidget.removeEventFilter(this); }

    bool Reached(const QRect& aRect) const { return FTrail.contains(aRect); }
    void Clear() { FTrail.clear(); }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        if (aWatched == &FWidget &&
            (aEvent->type() == QEvent::Move || aEvent->type() == QEvent::Resize))
            FTrail.append(FWidget.geometry());
        return false;
    }

private:
    QWidget& FWidget;
    QList<QRect> FTrail;
};

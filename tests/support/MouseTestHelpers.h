// Mouse input sent straight to a widget, without a window system in between.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// A left click (press and release) in the middle of aWidget.
inline void Click(QWidget* aWidget)
{
    const QPointF at = aWidget->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, aWidget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, aWidget->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(aWidget, &press);
    QApplication::sendEvent(aWidget, &release);
}

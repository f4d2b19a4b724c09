// Drops data on a widget the way a file manager's drop arrives: through the top-level
// window, which hands it to the widget under the mouse that takes drops (or its nearest
// ancestor that does), so event filters and the widget's own drop handling both take part.
#pragma once

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <QWindow>

// Enters, moves over and drops at aOver's centre; returns the action reported back to the
// source (Qt::IgnoreAction when nothing took the drop).
inline Qt::DropAction DropOntoWidget(QWidget* aOver, const QMimeData& aData,
                                     Qt::DropActions aPossible = Qt::CopyAction | Qt::MoveAction,
                                     Qt::KeyboardModifiers aShift = Qt::NoModifier)
{
    QWidget* top = aOver->window();
    QWindow* handle = top->windowHandle();
    if (!handle)
        return Qt::IgnoreAction;
    const QPoint at = aOver->mapTo(top, aOver->rect().center());
    QDragEnterEvent enter(at, aPossible, &aData, Qt::LeftButton, aShift);
    QCoreApplication::sendEvent(handle, &enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDragMoveEvent move(at, aPossible, &aData, Qt::LeftButton, aShift);
    QCoreApplication::sendEvent(handle, &move);
    QDropEvent drop(QPointF(at), aPossible, &aData, Qt::LeftButton, aShift);
    QCoreApplication::sendEvent(handle, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPoint>
#include <QWidget>

// What a widget answered a drop from another program's drag: whether it took
// the drag's entering, the action the drop proposed, whether it took the
// drop and with which action.
struct DropAnswer {
    bool entered;
    Qt::DropAction proposed;
    bool accepted;
    Qt::DropAction action;
};

// Drags `mime` from another program into `widget` at `at` and drops it
// there, offering `offered` with the left button and `modifiers` held: the
// entering, then, where the widget took it, a move to `at`, as Qt sends them,
// then the drop. The drop is sent even where the entering was refused, so
// that the drop's own refusal is seen.
inline DropAnswer dropFromElsewhere(QWidget* widget, QPoint at, const QMimeData& mime,
                                    Qt::DropActions offered = Qt::CopyAction, Qt::KeyboardModifiers modifiers = {})
{
    QDragEnterEvent enter(at, offered, &mime, Qt::LeftButton, modifiers);
    QApplication::sendEvent(widget, &enter);
    if (enter.isAccepted()) {
        QDragMoveEvent move(at, offered, &mime, Qt::LeftButton, modifiers);
        QApplication::sendEvent(widget, &move);
    }
    QDropEvent drop(QPointF(at), offered, &mime, Qt::LeftButton, modifiers);
    const Qt::DropAction proposed = drop.proposedAction();
    QApplication::sendEvent(widget, &drop);
    return {enter.isAccepted(), proposed, drop.isAccepted(), drop.dropAction()};
}

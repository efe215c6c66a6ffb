#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

// Mouse events sent straight to a widget as a hand that keeps the left
// button down between them makes them: QTest's clicks always release.

inline void sendLeftButton(QWidget* widget, QEvent::Type type, QPoint at)
{
    const bool held =
        type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A double click whose second press stays down.
inline void doubleClickAndHold(QWidget* widget, QPoint at)
{
    sendLeftButton(widget, QEvent::MouseButtonPress, at);
    sendLeftButton(widget, QEvent::MouseButtonRelease, at);
    sendLeftButton(widget, QEvent::MouseButtonDblClick, at);
}

// A triple click whose third press stays down.
inline void tripleClickAndHold(QWidget* widget, QPoint at)
{
    doubleClickAndHold(widget, at);
    sendLeftButton(widget, QEvent::MouseButtonRelease, at);
    sendLeftButton(widget, QEvent::MouseButtonPress, at);
}

inline void moveHeldTo(QWidget* widget, QPoint at)
{
    sendLeftButton(widget, QEvent::MouseMove, at);
}

inline void releaseAt(QWidget* widget, QPoint at)
{
    sendLeftButton(widget, QEvent::MouseButtonRelease, at);
}

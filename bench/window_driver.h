#pragma once

// Drives a widget as a user does, through generic widget events only (keys,
// the wheel, painting), so that it measures what a user's input costs, and
// times short interactions by the median of many.

#include "rounds.h"

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWheelEvent>
#include <QWidget>

#include <chrono>
#include <functional>
#include <vector>

namespace bench {

// Runs what the events just handled set off (posted updates, layout), so
// that it belongs to their time.
inline void settle()
{
    QCoreApplication::processEvents();
}

// One frame, whole: the widget and the child that draws its middle (the
// viewport of a scroll area) painted now, then whatever the painting posted.
// The child is repainted itself: a parent's repaint leaves an opaque child
// alone unless the child asked for an update.
inline void paintFrame(QWidget& widget)
{
    widget.repaint();
    if (QWidget* inner = widget.childAt(widget.rect().center()))
        inner->repaint();
    settle();
}

// A key pressed and released on `target`, as the window delivers it to the
// focused widget.
inline void pressKey(QWidget& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&target, &release);
}

// One notch of the wheel away from the user (the view moves down the text),
// delivered to the widget under the centre of `area`, as a real wheel is.
inline void wheelDown(QWidget& area)
{
    const QPoint centre = area.rect().center();
    QWidget* under = area.childAt(centre);
    QWidget& target = under ? *under : area;
    const QPointF at = target.mapFrom(&area, centre);
    QWheelEvent wheel(at, target.mapToGlobal(at), QPoint(), QPoint(0, -QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &wheel);
}

// The median time of `act`, each time after an untimed `prepare`: up to
// `samples` times, but no more once `cap` seconds have gone by and at least
// three are in, so that a slow text area still finishes.
inline double medianSeconds(const std::function<void()>& prepare, const std::function<void()>& act, int samples,
                            double cap)
{
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    std::vector<double> seconds;
    for (int i = 0; i < samples; ++i) {
        if (i >= 3 && std::chrono::duration<double>(Clock::now() - begin).count() > cap)
            break;
        if (prepare)
            prepare();
        const auto start = Clock::now();
        act();
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    return median(seconds);
}

} // namespace bench

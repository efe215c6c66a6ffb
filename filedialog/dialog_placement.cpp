#include "dialog_placement.h"

#include <QApplication>
#include <QDialog>
#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace {

QScreen* monitorFor(QWidget* owner)
{
    QWidget* window = QApplication::activeWindow();
    if (!window && owner)
        window = owner->window();
    QScreen* screen = window ? window->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

// The dialog's frame is known only once the window system has decorated it;
// the owning window's frame is the best estimate before it is shown.
QMargins frameEstimate(QWidget* owner)
{
    if (!owner || !owner->window()->isVisible())
        return {};
    const QWidget* window = owner->window();
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

} // namespace

QPoint openDialogPosition(const QRect& monitor, const QSize& dialogOuterSize)
{
    return {monitor.left() + (monitor.width() - dialogOuterSize.width()) / 2,
            monitor.top() + (monitor.height() - dialogOuterSize.height()) / 3};
}

void placeOpenDialog(QDialog& dialog, QWidget* owner)
{
    dialog.adjustSize();
    const QSize outer = dialog.size().grownBy(frameEstimate(owner));
    dialog.move(openDialogPosition(monitorFor(owner)->geometry(), outer));
}

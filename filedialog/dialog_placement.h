#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QDialog;
class QWidget;

// Where the dialog's outer top-left corner goes on `monitor`: centred
// horizontally, its top a third of the spare height below the monitor's top.
// A dialog larger than the monitor gets a negative spare and starts above or
// left of the monitor, as the integer arithmetic gives.
QPoint openDialogPosition(const QRect& monitor, const QSize& dialogOuterSize);

// Moves `dialog`, not yet shown, to that place on the monitor of the active
// window, or of `owner`'s window when no window of the program is active.
void placeOpenDialog(QDialog& dialog, QWidget* owner);

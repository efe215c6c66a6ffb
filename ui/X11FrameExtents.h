#pragma once

#include <QMargins>

class QWidget;

// The frame an X11 window manager puts around a window, known before the
// window is mapped where the manager offers it (_NET_REQUEST_FRAME_EXTENTS).
// Both do nothing where the platform is not X11.

// Creates the native window of `window`, a window not yet shown, and asks
// the window manager for its frame; the answer comes while the window gets
// ready to show. Asking takes no wait.
void requestX11FrameExtents(QWidget& window);

// The frame the window manager has said it puts around `window`: null until
// it has answered, where none does, and off X11.
QMargins x11FrameExtents(const QWidget& window);

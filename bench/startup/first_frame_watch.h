#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <xcb/xcb.h>

// Times a program's start-up from outside, as the X server sees it: from
// just before the program is started to the map of its window and to the
// last drawing into that window before a quiet interval, its settled first
// frame. Needs an X server with the DAMAGE extension and a window manager
// that maps windows as they ask; the window is told by its _NET_WM_PID.
namespace bench {

struct FirstFrame {
    double mappedSeconds = 0;
    double settledSeconds = 0;
    // The window's client size when mapped and when settled.
    int mappedWidth = 0;
    int mappedHeight = 0;
    int settledWidth = 0;
    int settledHeight = 0;
    // Drawings into the window, and those among them that cover it whole.
    int damages = 0;
    int fullRepaints = 0;
};

class FirstFrameWatch {
public:
    FirstFrameWatch();
    ~FirstFrameWatch();
    FirstFrameWatch(const FirstFrameWatch&) = delete;
    FirstFrameWatch& operator=(const FirstFrameWatch&) = delete;

    // Starts `command`, waits until its window has had no drawing for
    // `quiet`, ends it and waits for it. Throws when it shows no window.
    FirstFrame run(const std::vector<std::string>& command, std::chrono::milliseconds quiet);

private:
    void drain();

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = 0;
    int damageEvent_ = 0;
};

} // namespace bench

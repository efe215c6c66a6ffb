#include "first_frame_watch.h"

#include <xcb/damage.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>

extern char** environ;

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

template <class Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply)
{
    return {reply, &std::free};
}

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

} // namespace

FirstFrameWatch::FirstFrameWatch()
{
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_))
        throw std::runtime_error("no X display");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (damage == nullptr || !damage->present)
        throw std::runtime_error("the X server has no DAMAGE extension");
    damageEvent_ = damage->first_event;
    owned(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
    const char name[] = "_NET_WM_PID";
    auto atom =
        owned(xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr));
    pidAtom_ = atom->atom;
    // Every window the program creates on the root is reported.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
}

FirstFrameWatch::~FirstFrameWatch()
{
    xcb_disconnect(connection_);
}

void FirstFrameWatch::drain()
{
    owned(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
        std::free(event);
}

FirstFrame FirstFrameWatch::run(const std::vector<std::string>& command, std::chrono::milliseconds quiet)
{
    drain();
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + command[0]);

    FirstFrame frame;
    std::set<xcb_window_t> created;
    xcb_window_t window = 0;
    Clock::time_point lastDamage{};
    const Clock::time_point giveUp = start + std::chrono::seconds(20);
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    for (;;) {
        xcb_generic_event_t* raw = xcb_poll_for_event(connection_);
        if (raw == nullptr) {
            const Clock::time_point now = Clock::now();
            const Clock::time_point until = frame.damages > 0 ? lastDamage + quiet : giveUp;
            if (now >= until)
                break;
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
            poll(&fd, 1, static_cast<int>(wait));
            if (xcb_connection_has_error(connection_))
                throw std::runtime_error("the X connection broke");
            continue;
        }
        const auto event = owned(raw);
        const Clock::time_point now = Clock::now();
        const int type = event->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* create = reinterpret_cast<const xcb_create_notify_event_t*>(raw);
            if (create->parent != root_ || create->override_redirect)
                continue;
            // Its map, resizes and every drawing into it.
            created.insert(create->window);
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(connection_, create->window, XCB_CW_EVENT_MASK, &mask);
            xcb_damage_create(connection_, xcb_generate_id(connection_), create->window,
                              XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            xcb_flush(connection_);
        } else if (type == XCB_MAP_NOTIFY && window == 0) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(raw);
            if (map->event != map->window || created.count(map->window) == 0)
                continue;
            auto property = owned(xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 0, map->window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1),
                nullptr));
            if (property == nullptr || xcb_get_property_value_length(property.get()) != 4
                || *static_cast<const uint32_t*>(xcb_get_property_value(property.get())) != static_cast<uint32_t>(pid))
                continue;
            window = map->window;
            frame.mappedSeconds = secondsBetween(start, now);
            auto geometry = owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
            frame.mappedWidth = frame.settledWidth = geometry->width;
            frame.mappedHeight = frame.settledHeight = geometry->height;
        } else if (type == XCB_CONFIGURE_NOTIFY && window != 0) {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(raw);
            if (configure->window != window)
                continue;
            frame.settledWidth = configure->width;
            frame.settledHeight = configure->height;
        } else if (type == damageEvent_ + XCB_DAMAGE_NOTIFY && window != 0) {
            const auto* damage = reinterpret_cast<const xcb_damage_notify_event_t*>(raw);
            if (damage->drawable != window)
                continue;
            ++frame.damages;
            if (damage->area.x == 0 && damage->area.y == 0 && damage->area.width >= frame.settledWidth
                && damage->area.height >= frame.settledHeight)
                ++frame.fullRepaints;
            frame.settledSeconds = secondsBetween(start, now);
            lastDamage = now;
        }
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (window == 0)
        throw std::runtime_error(command[0] + " showed no window");
    return frame;
}

} // namespace bench

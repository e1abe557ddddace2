/*
 * Keeps one xcb connection and the last reported window id. Open subscribes to property changes on
 * the root window and records the window active at that time; from then on Dispatch drains the
 * event queue and CheckActive calls the listener when the id differs. AppOf turns a window id into
 * names and a process, and serves the listener, Current and ListWindows alike. Replies are waited
 * for, so each property read is a round trip to the display.
 */
#include "appswitch/X11ActiveWindow.h"

#include "platform/DebugLog.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Longest WM_CLASS read, in 32-bit units (two names of up to kAppNameMaxBytes each).
constexpr uint32_t kClassLongs = 2 * (kAppNameMaxBytes + 1) / 4 + 1;
// At 32 bits an entry, lists of atoms or windows are read up to 4096 entries; what lies beyond is
// ignored.
constexpr uint32_t kListLongs = 4096;

// xcb allocates replies with malloc and leaves them to the caller, hence std::free as the deleter.
// An Own result may hold null, when the request failed.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> Own(T* reply) {
    return Reply<T>(reply, &std::free);
}

} // namespace

// Owns the connection, so an early return from Open also disconnects. The atoms are looked up
// once, in Open, and belong to this connection.
struct X11ActiveWindow::Connection {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t netActiveWindow = XCB_ATOM_NONE;
    xcb_atom_t netSupported = XCB_ATOM_NONE;
    xcb_atom_t netClientList = XCB_ATOM_NONE;
    xcb_atom_t netWmPid = XCB_ATOM_NONE;

    ~Connection() {
        if (connection != nullptr) {
            xcb_disconnect(connection);
        }
    }

    xcb_atom_t Atom(const char* name) {
        // The 0 is only_if_exists: the server creates an unknown name. The atom is thus valid even
        // when no window manager has used it yet, and later events can be compared with it.
        const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
        const auto reply = Own(xcb_intern_atom_reply(connection, cookie, nullptr));
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // A property's value; null when the window or the property is missing.
    Reply<xcb_get_property_reply_t> Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                             uint32_t longs) {
        const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, longs);
        auto reply = Own(xcb_get_property_reply(connection, cookie, nullptr));
        // The server answers a missing property with a normal reply of type None, not with an
        // error; both cases become null here.
        if (reply && reply->type == XCB_ATOM_NONE) {
            reply.reset();
        }
        return reply;
    }

    // Reads a property made of 32-bit items; empty when it is missing or has another format. A
    // property of the wrong type also comes out empty, since the server then sends no value bytes.
    std::vector<uint32_t> Words(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint32_t longs) {
        const auto reply = Property(window, property, type, longs);
        if (!reply || reply->format != 32) {
            return {};
        }
        const auto* words = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        // The length is in bytes, so 8 bytes make two words.
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        return std::vector<uint32_t>(words, words + std::max(count, 0));
    }
};

X11ActiveWindow::X11ActiveWindow() = default;

X11ActiveWindow::~X11ActiveWindow() = default;

bool X11ActiveWindow::Open(const char* display) {
    Close();
    auto x = std::make_unique<Connection>();
    int screenNumber = 0;
    x->connection = xcb_connect(display, &screenNumber);
    // xcb_connect returns an object even when it fails, never null. The error has to be asked for,
    // and the failed object still needs the disconnect that ~Connection does.
    if (xcb_connection_has_error(x->connection) != 0) {
        DebugLog(2, "X11: no display to connect to");
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x->connection));
    // The display string may name a screen (":0.1" is screen 1), and each screen has its own root
    // window. The iterator has to be stepped there one by one.
    for (int n = 0; n < screenNumber && screens.rem > 0; ++n) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        return false;
    }
    x->root = screens.data->root;
    x->netActiveWindow = x->Atom("_NET_ACTIVE_WINDOW");
    x->netSupported = x->Atom("_NET_SUPPORTED");
    x->netClientList = x->Atom("_NET_CLIENT_LIST");
    x->netWmPid = x->Atom("_NET_WM_PID");
    // Events are asked for before the first read of the active window. The other way round, a
    // change between the two would be missed; this way it is either in the value read or still
    // arrives as an event.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x->connection, x->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x->connection);
    x_ = std::move(x);
    // Needs x_, so it comes after the move. The listener is not called for this first window;
    // Current gives it.
    active_ = ReadActiveWindow();
    return true;
}

void X11ActiveWindow::Close() {
    // The listener stays set, so reports resume after another Open.
    x_.reset();
    active_ = 0;
}

bool X11ActiveWindow::IsOpen() const {
    return x_ && xcb_connection_has_error(x_->connection) == 0;
}

int X11ActiveWindow::Fd() const {
    return IsOpen() ? xcb_get_file_descriptor(x_->connection) : -1;
}

void X11ActiveWindow::SetListener(std::function<void(const ActiveApp&)> listener) {
    listener_ = std::move(listener);
}

// Needs x_ to be set. Gives 0 when the property is missing or cannot be read, the same value as
// for no active window.
uint32_t X11ActiveWindow::ReadActiveWindow() {
    const std::vector<uint32_t> words = x_->Words(x_->root, x_->netActiveWindow, XCB_ATOM_WINDOW, 1);
    return words.empty() ? 0 : words.front();
}

ActiveApp X11ActiveWindow::AppOf(uint32_t window) {
    ActiveApp app;
    // An empty app is the answer for window 0, which is how the listener learns that nothing is in
    // front. A window that vanished in the meantime fails the reads below and comes out empty as
    // well.
    if (!IsOpen() || window == 0) {
        return app;
    }
    // WM_CLASS: "instance\0class\0".
    if (const auto reply = x_->Property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, kClassLongs);
        reply && reply->format == 8) {
        const char* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
        const std::string value(bytes, static_cast<std::size_t>(std::max(xcb_get_property_value_length(reply.get()), 0)));
        // For "navigator\0Firefox\0", split is 9 and end is 17, so the class is the 7 characters
        // from 10 on. Without any NUL the whole value is the instance and the class stays empty.
        const std::size_t split = value.find('\0');
        app.wmInstance = CleanAppName(value.substr(0, split));
        if (split != std::string::npos) {
            const std::size_t end = value.find('\0', split + 1);
            app.wmClass = CleanAppName(value.substr(split + 1, end == std::string::npos ? end : end - split - 1));
        }
    }
    const std::vector<uint32_t> pid = x_->Words(window, x_->netWmPid, XCB_ATOM_CARDINAL, 1);
    // The property is an unsigned 32-bit value set by the application; the bound is the largest
    // int, so the cast below cannot turn it negative.
    if (!pid.empty() && pid.front() > 0 && pid.front() <= 0x7FFFFFFF) {
        app.pid = static_cast<int>(pid.front());
        app.executable = ExecutableOfPid(app.pid);
    }
    return app;
}

void X11ActiveWindow::CheckActive() {
    const uint32_t window = ReadActiveWindow();
    if (window == active_) {
        return; // the window manager wrote the same window again
    }
    // Stored before the listener runs, so the window counts as reported by the time the listener
    // is called.
    active_ = window;
    if (listener_) {
        listener_(AppOf(window));
    }
}

void X11ActiveWindow::Dispatch() {
    // The round trips of CheckActive may read further events into xcb's queue, where the file
    // descriptor no longer shows them: drain until a pass finds no change.
    for (bool activeChanged = true; activeChanged && IsOpen();) {
        activeChanged = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(x_->connection)) {
            // The top bit of response_type marks events sent by another client; masking it leaves
            // the event's kind.
            if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
                const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                // Once true it stays true for the pass, so a later unrelated event does not hide
                // the change. The event itself is freed below, whatever its kind.
                activeChanged =
                    activeChanged || (notify->window == x_->root && notify->atom == x_->netActiveWindow);
            }
            std::free(event);
        }
        // Several changes in one batch: only where it ended counts.
        if (activeChanged) {
            CheckActive();
        }
    }
}

bool X11ActiveWindow::WindowManagerReportsActive() {
    if (!IsOpen()) {
        return false;
    }
    // Read afresh on each call, so a window manager started or replaced later is seen.
    const std::vector<uint32_t> atoms = x_->Words(x_->root, x_->netSupported, XCB_ATOM_ATOM, kListLongs);
    return std::find(atoms.begin(), atoms.end(), x_->netActiveWindow) != atoms.end();
}

ActiveApp X11ActiveWindow::Current() {
    return IsOpen() ? AppOf(ReadActiveWindow()) : ActiveApp{};
}

std::vector<ActiveApp> X11ActiveWindow::ListWindows() {
    std::vector<ActiveApp> apps;
    if (!IsOpen()) {
        return apps;
    }
    for (uint32_t window : x_->Words(x_->root, x_->netClientList, XCB_ATOM_WINDOW, kListLongs)) {
        ActiveApp app = AppOf(window);
        // Windows are compared by rule name, so several windows of one application give one entry,
        // the first in the client list's order. Windows without a usable name or process are
        // dropped below.
        const bool seen = std::any_of(apps.begin(), apps.end(), [&app](const ActiveApp& a) {
            return SameAppName(a.RuleName(), app.RuleName());
        });
        if (!app.Empty() && !seen) {
            apps.push_back(std::move(app));
        }
    }
    return apps;
}

#pragma once
// The active window on X11: the window manager keeps the root window's _NET_ACTIVE_WINDOW
// property (EWMH); we listen for its change events (no polling) and read the new window's
// WM_CLASS and _NET_WM_PID. The owner waits on Fd() in its own event loop and calls Dispatch()
// when it is readable. Single-threaded.

#include "appswitch/ActiveApp.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class X11ActiveWindow {
public:
    X11ActiveWindow();
    ~X11ActiveWindow();
    X11ActiveWindow(const X11ActiveWindow&) = delete;
    X11ActiveWindow& operator=(const X11ActiveWindow&) = delete;

    // Connects to `display` (null: $DISPLAY) and starts listening. False when no display answers.
    bool Open(const char* display = nullptr);
    void Close();
    // False before Open, after Close and once the display connection broke.
    bool IsOpen() const;
    // The connection's file descriptor to wait on; -1 when not open.
    int Fd() const;

    // Called with the application of the new active window (empty when none is active).
    void SetListener(std::function<void(const ActiveApp&)> listener);
    // Handles every event that arrived, without blocking; reports a change of the active window.
    void Dispatch();

    // The window manager announces _NET_ACTIVE_WINDOW among its _NET_SUPPORTED hints.
    bool WindowManagerReportsActive();
    // The application in front now (a round trip to the display).
    ActiveApp Current();
    // The applications of every managed window (_NET_CLIENT_LIST), each once.
    std::vector<ActiveApp> ListWindows();

private:
    struct Connection;
    uint32_t ReadActiveWindow();
    ActiveApp AppOf(uint32_t window);
    void CheckActive();

    std::unique_ptr<Connection> x_;
    std::function<void(const ActiveApp&)> listener_;
    uint32_t active_ = 0;
};

#pragma once
// Follows the application in front and makes its profile current: an application must stay in
// front for kSettleTime before it counts (a window that flashes past switches nothing), our own
// window never counts (choosing a profile in it must not switch away), and a profile chosen by
// hand holds until another application comes to the front. Nothing runs while nothing changes:
// the one timer is armed only by a change of the active window.
// Single-threaded: reports, the timer and the calls below all come on one thread.

#include "appswitch/ActiveApp.h"
#include "appswitch/AppRules.h"

#include <chrono>
#include <functional>

// A one-shot timer that calls AppSwitcher::OnSettled when it fires (a QTimer in the window, a
// fake one in tests). Arming it again restarts it.
class SettleTimer {
public:
    virtual ~SettleTimer() = default;
    virtual void Arm(std::chrono::milliseconds delay) = 0;
    virtual void Cancel() = 0;
};

struct AppSwitcherHooks {
    std::function<AppRuleSet()> rules;       // read when an application settles in front
    std::function<int()> currentProfile;
    std::function<bool(int)> profileExists;
    // Makes the profile current and writes it to the mouse (one write of everything).
    std::function<void(int profile, const ActiveApp& app)> switchTo;
};

class AppSwitcher {
public:
    static constexpr std::chrono::milliseconds kSettleTime{300};

    // ownPid: this program's process; its windows are ignored.
    AppSwitcher(SettleTimer& timer, AppSwitcherHooks hooks, int ownPid);

    // The active window changed (a detector's report; the same application again is fine).
    void OnActiveApp(const ActiveApp& app);
    // The settle timer fired.
    void OnSettled();
    // The rules were turned on or changed by the user: apply them to the application in front now.
    void ApplyNow();

    // The application that last settled in front (never our own); empty before the first.
    const ActiveApp& Front() const { return front_; }

private:
    bool IsOwn(const ActiveApp& app) const;
    void Apply();

    SettleTimer& timer_;
    AppSwitcherHooks hooks_;
    int ownPid_;
    ActiveApp front_;
    ActiveApp pending_;
    bool hasPending_ = false;
};

/*
 * Works in two steps: OnActiveApp parks a candidate in pending_ and arms the timer, and OnSettled
 * promotes it to front_ and applies the rules to it. Since front_ changes only there, a short
 * detour to another window and back leaves it as it was and switches nothing.
 */
#include "appswitch/AppSwitcher.h"

#include "platform/DebugLog.h"

AppSwitcher::AppSwitcher(SettleTimer& timer, AppSwitcherHooks hooks, int ownPid)
    : timer_(timer), hooks_(std::move(hooks)), ownPid_(ownPid) {}

bool AppSwitcher::IsOwn(const ActiveApp& app) const {
    return ownPid_ > 0 && app.pid == ownPid_;
}

void AppSwitcher::OnActiveApp(const ActiveApp& app) {
    // Our own window, nothing in front (the desktop), or back to the application already in
    // front: whatever was pending is off, and nothing switches.
    if (IsOwn(app) || app.Empty() || app.SameAs(front_)) {
        hasPending_ = false;
        timer_.Cancel();
        return;
    }
    pending_ = app;
    hasPending_ = true;
    timer_.Arm(kSettleTime);
}

// The flag, not the timer, decides: a timer event that still arrives after a cancel finds nothing
// pending and is ignored.
void AppSwitcher::OnSettled() {
    if (!hasPending_) {
        return;
    }
    hasPending_ = false;
    front_ = pending_;
    Apply();
}

void AppSwitcher::ApplyNow() {
    if (!front_.Empty()) {
        Apply();
    }
}

void AppSwitcher::Apply() {
    if (!hooks_.rules || !hooks_.switchTo) {
        return;
    }
    const AppRuleSet rules = hooks_.rules();
    if (!rules.enabled) {
        return;
    }
    const int profile = MatchProfile(rules, front_);
    // A profile that is already current is not applied again, which spares a needless write to the
    // mouse.
    if (profile <= 0 || (hooks_.currentProfile && profile == hooks_.currentProfile())) {
        return;
    }
    if (hooks_.profileExists && !hooks_.profileExists(profile)) {
        DebugLog(2, "application rule for %s names profile %d, which does not exist",
                 front_.RuleName().c_str(), profile);
        return;
    }
    hooks_.switchTo(profile, front_);
}

#pragma once
// Shows the battery monitor's notices (given on the worker thread) through the desktop notifier
// on the UI thread.

#include "battery/BatteryMonitor.h"

namespace ui {

class DesktopNotifier;

class BatteryNotices : public BatteryNoticeSink {
public:
    explicit BatteryNotices(DesktopNotifier& notifier) : notifier_(notifier) {}
    void ShowBatteryNotice(BatteryNotice notice, int level) override;

private:
    DesktopNotifier& notifier_;
};

} // namespace ui

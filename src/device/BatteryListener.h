#pragma once
// Who hears of every fresh battery reading from the mouse (an information reply of a present
// mouse), as opposed to the view, which is also shown the last known bytes again.

class BatteryListener {
public:
    virtual ~BatteryListener() = default;
    // level: battery byte A (percent); status: battery byte B (non-zero while charging).
    virtual void OnBatteryReading(int level, int status) = 0;
};

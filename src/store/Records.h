#pragma once
// In-memory rows of the per-model database; field names are the column names.
// Text is UTF-8. A default-constructed record has all numbers 0 and all texts empty.

#include <string>

struct ProfileRecord {
    int profile = 0;
    std::string name;
    std::string app;
    int type = 0;
    int status = 0;
};

struct KeyMacroRecord {
    int key_id = 0;
    int profile = 0;
    int fn_layer = 0;
    int key_code = 0;
    int layout_value = 0;
    std::string layout_desc;
    int macro_type = 0;
    int macro_value = 0;
    int macro_value2 = 0;
    int macro_value3 = 0;
    std::string macro_desc;
};

struct MacroRecord {
    int macro_id = 0;
    std::string name;
    int play_type = 0;
    int play_times = 0;
    int delay_type = 0;
    int delay_time = 0;
};

struct MacroEventRecord {
    int record_id = 0;
    int macro_id = 0;
    int type = 0;
    int record_index = 0;
    int value = 0;
    int delay_time = 0; // the event's stamp, pairing a press with its release
    std::string desc;
};

struct LightRecord {
    int light_id = 0;
    int profile = 0;
    std::string name;
    int mode = 0;
    int brightness = 0;
    int speed = 0;
    int direction = 0;
    int colorful = 0;
    int colorindex = 0;
    int color_value[7] = {0, 0, 0, 0, 0, 0, 0}; // color_value1 .. color_value7
    int config_func = 0;
    int reserved = 0;
    int status = 0;
};

// One reading of the mouse's battery (t_battery_sample). time: seconds since 1970 (UTC).
// notice: the notice given with this reading (BatteryNotice), 0 for none.
struct BatterySampleRecord {
    long long time = 0;
    int level = 0;
    bool charging = false;
    int notice = 0;
};

// An application rule (t_app_rule): the application's name as a window or process reports it
// (X11 class or instance, Wayland app id, or executable name) and the profile it selects.
struct AppRuleRecord {
    std::string app;
    int profile = 0;
};

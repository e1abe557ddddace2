/*
 * Checks the values read from a profile file against one mouse and rewrites in place what that
 * mouse does not take. ProfileFileLimitsOf first gathers the mouse's buttons, effects, sensor and
 * rate class. LimitProfileFile then passes keys, lights, DPI and mouse settings, in that order,
 * through one shared Limiter, which collects the lines returned at the end. Values still held as
 * text go through NumberOf, and a value that cannot be brought into range is replaced by the one
 * stored for the given profile.
 */
#include "profiles/ProfileFileLimits.h"

#include "catalogue/CatalogueTypes.h"
#include "catalogue/LightingModes.h"
#include "i18n/LanguageText.h"
#include "keys/KeyFunctions.h"
#include "profiles/DpiScale.h"
#include "profiles/PerformanceTables.h"
#include "store/ConfigKeys.h"
#include "store/ConfigStore.h"
#include "worker/DeviceMainDef.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

namespace {

// The DPI flag and the DPI count share these limits; the upper end for the DPI index follows from
// the count instead.
constexpr int kStagesMin = 1;
constexpr int kStagesMax = 6;
constexpr int kResponseMin = 4;
constexpr int kResponseMax = 20;
constexpr int kLiftOffMin = 1;
constexpr int kLiftOffMax = 2;
constexpr int kLightLevelMin = 0;
constexpr int kLightLevelMax = 4;
constexpr int kColourMax = 0xFFFFFF;
constexpr int kSensorFlagMax = 0xFF;
// The sleep times the window's list and mousectl offer, as stored codes.
constexpr int kSleepCodes[] = {6, 30, 60, 90, 180};

// A whole decimal number of int range, or nothing.
std::optional<int> NumberOf(const std::string& text) {
    // Needed because strtoll on empty text yields 0 with end on the terminator, which the test
    // below would accept as a number.
    if (text.empty()) {
        return std::nullopt;
    }
    // strtoll sets errno on overflow but does not reset it on success, so an older error would
    // make good text fail.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // "12ms" fails because end stops at the m; 3000000000 fits a long long but not an int and
    // fails on the range.
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Applies the rules to single text values and gathers the messages. It holds the store by
// reference, so the store must outlive it.
class Limiter {
public:
    Limiter(ConfigStore& store, int profile) : store_(store), profile_(profile) {}

    std::vector<std::string> lines;

    // A number brought into [low, high]; text that is no number keeps the stored value.
    void Range(const char* name, std::string& text, int low, int high) {
        // Text already in range stays exactly as the file wrote it. With limits 4 and 20, "25"
        // becomes "20", "2" becomes "4" and "abc" goes to Keep.
        const std::optional<int> value = NumberOf(text);
        if (!value) {
            Keep(name, text);
            return;
        }
        // std::clamp requires low to be no greater than high, so callers must pass an ordered
        // pair.
        const int limited = std::clamp(*value, low, high);
        if (limited != *value) {
            // Built before the text is overwritten, since the line quotes the file's own value.
            lines.push_back(std::string(name) + "=" + text + " is outside " + std::to_string(low) +
                            ".." + std::to_string(high) + ", set to " + std::to_string(limited));
            text = std::to_string(limited);
        }
    }

    // One of the offered choices, or the stored value stays.
    template <typename Offered>
    void Choice(const char* name, std::string& text, const Offered& offered) {
        const std::optional<int> value = NumberOf(text);
        // An unlisted number is not moved to a neighbour: with the sleep codes, 45 becomes neither
        // 30 nor 60 but gives way to the stored value.
        if (!value || std::find(std::begin(offered), std::end(offered), *value) == std::end(offered)) {
            Keep(name, text);
        }
    }

    // The stored value of the key stays: the file's text is replaced by it.
    void Keep(const char* name, std::string& text, const std::string& storedKey = {}) {
        std::string stored;
        // The name shown in the message doubles as the store key unless a separate key is passed.
        store_.GetConfigValue(profile_, storedKey.empty() ? name : storedKey, stored);
        // Parsed again just for the wording: a number is quoted in the message, other text is
        // reported without repeating it.
        const std::optional<int> value = NumberOf(text);
        lines.push_back(std::string(name) + (value ? "=" + text : " (not a number)") +
                        " is not a value this mouse takes, kept " + stored);
        text = stored;
    }

    void Note(std::string line) { lines.push_back(std::move(line)); }

private:
    ConfigStore& store_;
    int profile_;
};

// A button as the user knows it: its name, else the file's attribute.
std::string ButtonLabel(const ProfileFileLimits& limits, int keyCode) {
    // A button whose name is present but empty is labelled by its key code, as if it had no name.
    const auto named = limits.buttonNames.find(keyCode);
    return named != limits.buttonNames.end() && !named->second.empty()
               ? named->second
               : "key_code=" + std::to_string(keyCode);
}

// Builds a second list instead of erasing in place, so the remaining rows keep their order. A
// skipped row always leaves a line saying why.
void LimitKeys(std::vector<KeyMacroRecord>& keys, const ProfileFileLimits& limits,
               Limiter& limiter) {
    const std::vector<int>& buttons = limits.buttons;
    std::vector<KeyMacroRecord> kept;
    for (KeyMacroRecord& key : keys) {
        if (std::find(buttons.begin(), buttons.end(), key.key_code) == buttons.end()) {
            limiter.Note("key_code=" + std::to_string(key.key_code) +
                         " is not a button of this mouse, skipped");
            continue;
        }
        // Both ends of the range are themselves valid functions, so None and Disabled pass.
        if (key.macro_type < ToInt(KeyFunctionType::None) ||
            key.macro_type > ToInt(KeyFunctionType::Disabled)) {
            limiter.Note(ButtonLabel(limits, key.key_code) + ": macro_type=" +
                         std::to_string(key.macro_type) + " is no function, skipped");
            continue;
        }
        // For this function macro_value is the interval and macro_value2 the count. If either
        // changes, one line reports both, old and new.
        if (key.macro_type == ToInt(KeyFunctionType::Fire)) {
            const int interval = ClampFireInterval(key.macro_value);
            const int count = ClampFireCount(key.macro_value2);
            if (interval != key.macro_value || count != key.macro_value2) {
                limiter.Note(ButtonLabel(limits, key.key_code) + ": fire interval " +
                             std::to_string(key.macro_value) + " and count " +
                             std::to_string(key.macro_value2) + " set to " +
                             std::to_string(interval) + " and " + std::to_string(count));
            }
            key.macro_value = interval;
            key.macro_value2 = count;
        }
        kept.push_back(key);
    }
    keys = std::move(kept);
}

void LimitLights(ProfileFileData& data, const std::vector<int>& modes, ConfigStore& store,
                 int profile, Limiter& limiter) {
    // The stored active light stands in for an effect the model lacks, so the file's other light
    // settings can still be used.
    if (std::find(modes.begin(), modes.end(), data.lightMode) == modes.end()) {
        const int stored = store.GetActiveLight(profile);
        limiter.Note("lightmode=" + std::to_string(data.lightMode) +
                     " is not an effect of this mouse, kept " + std::to_string(stored));
        data.lightMode = stored;
    }
    for (LightRecord& light : data.lights) {
        const std::string item = "light_mode=" + std::to_string(light.mode) + ": ";
        // The pairs carry pointers into the record, so writing through value changes the light
        // itself although each pair is a copy. A speed of 7 becomes 4, a brightness of -1 becomes
        // 0.
        for (auto [name, value] : {std::pair{"brightness", &light.brightness},
                                   std::pair{"speed", &light.speed}}) {
            const int limited = std::clamp(*value, kLightLevelMin, kLightLevelMax);
            if (limited != *value) {
                limiter.Note(item + name + "=" + std::to_string(*value) + " is outside " +
                             std::to_string(kLightLevelMin) + ".." +
                             std::to_string(kLightLevelMax) + ", set to " +
                             std::to_string(limited));
                *value = limited;
            }
        }
        // The file's attributes count from 1, so index 0 is reported as color_value1.
        for (int i = 0; i < 7; ++i) {
            int& colour = light.color_value[i];
            // Zero is accepted here, unlike for the DPI colours, where it makes the stored colour
            // stay.
            if (colour < 0 || colour > kColourMax) {
                limiter.Note(item + "color_value" + std::to_string(i + 1) + "=" +
                             std::to_string(colour) + " is no colour, set to 0");
                colour = 0;
            }
        }
    }
}

void LimitDpi(ProfileFileData& data, int sensor, Limiter& limiter) {
    // flag, index, count
    limiter.Range(ConfigKey::kDpiFlag, data.dpiAttributes[0], kStagesMin, kStagesMax);
    // The count has to be settled before the index, whose upper limit it gives. A count of "9"
    // becomes "6", and the index may then run from 0 to 5.
    limiter.Range(ConfigKey::kDpiCount, data.dpiAttributes[2], kStagesMin, kStagesMax);
    // The count may have been replaced by stored text; if that is no number either, the largest
    // stage count is used.
    const int count = NumberOf(data.dpiAttributes[2]).value_or(kStagesMax);
    limiter.Range(ConfigKey::kDpiIndex, data.dpiAttributes[1], 0, count - 1);
    for (std::size_t i = 0; i < data.dpiStages.size(); ++i) {
        // A stage the file does not mention stays unset and is not filled from the store.
        if (!data.dpiStages[i]) {
            continue;
        }
        const int stage = static_cast<int>(i);
        // Bound by reference, so the changes below land in the profile data.
        auto& [value, colour] = *data.dpiStages[i];
        const std::string valueKey = ConfigKey::DpiValueKey(stage);
        if (const std::optional<int> dpi = NumberOf(value)) {
            // The text is rewritten only when snapping moves the number, so a value already on a
            // step keeps its spelling.
            const int snapped = SnapDpi(sensor, *dpi);
            if (snapped != *dpi) {
                // Stages are numbered from 1 in the message, while the store keys are built from
                // the index that starts at 0.
                limiter.Note("DPI" + std::to_string(stage + 1) + " value=" + value +
                             " is not a step of this sensor (" + std::to_string(MinDpi(sensor)) +
                             ".." + std::to_string(MaxDpi(sensor)) + "), set to " +
                             std::to_string(snapped));
                value = std::to_string(snapped);
            }
        } else {
            limiter.Keep(valueKey.c_str(), value);
        }
        const std::optional<int> rgb = NumberOf(colour);
        // A colour out of range is not clamped, since the nearest number would be an unrelated
        // colour; the stored one is kept.
        if (!rgb || *rgb <= 0 || *rgb > kColourMax) {
            limiter.Keep(ConfigKey::DpiColourKey(stage).c_str(), colour);
        }
    }
}

} // namespace

ProfileFileLimits ProfileFileLimitsOf(const DeviceDefinition& definition,
                                      const DeviceMainDef& state) {
    ProfileFileLimits limits;
    limits.sensor = state.sensorId;
    limits.reportRateClass = state.reportRateClass;
    // The default key rows serve as the list of buttons, so a key code without a default row
    // counts as absent and LimitKeys drops it.
    for (const KeyMacroRecord& key : definition.defaultKeys) {
        limits.buttons.push_back(key.key_code);
    }
    for (const KeyCallout& callout : definition.callouts) {
        // The text is looked up now, so limits gathered before a change of language keep the
        // earlier names. If two callouts share a key value, the later one wins.
        limits.buttonNames[callout.keyValue] = LanguageText(callout.nameText);
    }
    // The enable flags and the mode table run in parallel: flag i decides whether the mode code of
    // entry i is offered.
    for (int i = 0; i < kLightingEntries; ++i) {
        if (definition.lightEnabled[i]) {
            limits.lightModes.push_back(kLightingModes[static_cast<std::size_t>(i)].mode);
        }
    }
    return limits;
}

std::vector<std::string> LimitProfileFile(ProfileFileData& data, const ProfileFileLimits& limits,
                                          ConfigStore& store, int profile) {
    Limiter limiter(store, profile);
    LimitKeys(data.keys, limits, limiter);
    // A file without a lights section must not have its unset light data checked and reported; the
    // DPI section is handled the same way.
    if (data.hasLights) {
        LimitLights(data, limits.lightModes, store, profile, limiter);
    }
    if (data.hasDpi) {
        LimitDpi(data, limits.sensor, limiter);
    }
    // Reduced to plain codes because Choice compares ints.
    std::vector<int> rates;
    for (const ReportRateItem& item : ReportRatesForClass(limits.reportRateClass)) {
        rates.push_back(item.code);
    }
    // Index i ties each value to its name in kProfileFileMouseKeys, so both must keep the same
    // order. Keys without a branch below pass through unchanged.
    for (std::size_t i = 0; i < data.mouseValues.size(); ++i) {
        if (!data.mouseValues[i]) {
            continue;
        }
        std::string& text = *data.mouseValues[i];
        // Held as a std::string so that the comparisons below compare characters, not addresses.
        const std::string key = kProfileFileMouseKeys[i];
        if (key == ConfigKey::kButtonRespondTime) {
            limiter.Range(kProfileFileMouseKeys[i], text, kResponseMin, kResponseMax);
        } else if (key == ConfigKey::kReportRate) {
            limiter.Choice(kProfileFileMouseKeys[i], text, rates);
        } else if (key == ConfigKey::kLiftoffHeight) {
            limiter.Range(kProfileFileMouseKeys[i], text, kLiftOffMin, kLiftOffMax);
        } else if (key == ConfigKey::kSleepLight) {
            limiter.Choice(kProfileFileMouseKeys[i], text, kSleepCodes);
        } else if (key == ConfigKey::kMoveWakeup || key == ConfigKey::kMoveCloseLight) {
            limiter.Range(kProfileFileMouseKeys[i], text, 0, 1);
        } else if (key == ConfigKey::kSensorFlag) {
            // One byte of the sensor frame; the factory value sets bits the page does not show.
            limiter.Range(kProfileFileMouseKeys[i], text, 0, kSensorFlagMax);
        }
    }
    return limiter.lines;
}

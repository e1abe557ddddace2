/*
 * Keeps the mouse's settings and the stored profile in step, using a record per command of the
 * frame both sides last agreed on. A stored frame that differs from its record is an unsent change
 * and is written to the mouse; otherwise the mouse is read and differing values go into the store.
 * The table kSyncedSettings ties together, for a setting, the read command, the frame builder, the
 * writer and the function that takes a reply. Buttons are handled apart, after the table. The
 * functions work on the current profile in the shared state, so it must be set beforehand.
 */
#include "device/SettingsSync.h"

#include "device/ButtonCommands.h"
#include "device/DpiCodec.h"
#include "device/HidDeviceManager.h"
#include "device/LightingCommands.h"
#include "device/PerformanceCommands.h"
#include "store/ConfigKeys.h"
#include "store/ConfigStore.h"
#include "worker/DeviceMainDef.h"

#include <cstdio>

namespace {

// A reply's payload starts at P and that of a frame to be written at W, so the functions below
// compare reply[P + i] with stored[W + i] where both layouts agree.
constexpr std::size_t P = Frame::kReplyPayload;
constexpr std::size_t W = Frame::kPayload;

// Where the DPI stages read (0x13) keeps each stage's value, as delivered.
constexpr std::size_t kStageOffsets[kDpiStageCount] = {7, 9, 13, 17, 21, 25};
// Where the DPI stages write keeps each stage's X value.
constexpr std::size_t kStageWriteOffset = W + 1;
// Stage n has its value at W + 1 + 4n in the write frame, so stage 2 is at W + 9. The read reply
// is laid out differently and needs the table above.
constexpr std::size_t kStageWriteStride = 4;
constexpr int kLowestStoredDpi = 50;

// sensor_flag bits carried by the two option bytes of 0x06 / 0x16; the others stay as stored.
constexpr int kSensorFlagFirst = 8;
constexpr int kSensorFlagSecond = 4;

int Stored(DeviceContext& context, const std::string& key) {
    return context.store.GetConfigInt(context.state.currentProfile, key);
}

void Store(DeviceContext& context, const std::string& key, int value) {
    context.store.SetConfigInt(context.state.currentProfile, key, value);
}

// --- read-backs: each takes only the values whose bytes differ from the stored frame ---

void TakeReportRate(DeviceContext& context, const HidReport& stored, const HidReport& reply) {
    // The reply has one rate byte, and it is stored under both the plain and the wireless key.
    if (reply[P] != stored[W]) {
        Store(context, ConfigKey::kReportRate, reply[P]);
        Store(context, ConfigKey::kReportRateWireless, reply[P]);
    }
}

void TakeDpiStages(DeviceContext& context, const HidReport& stored, const HidReport& reply) {
    // The low four bits are the count and the high four the index: 0x25 means 5 stages with index
    // 2.
    const int count = reply[P] & 0x0F;
    const int index = reply[P] >> 4;
    if (reply[P] != stored[W]) {
        Store(context, ConfigKey::kDpiFlag, count);
        Store(context, ConfigKey::kDpiCount, count);
        Store(context, ConfigKey::kDpiIndex, index);
    }
    // The device's count and stage go into the state even when the store already agrees, as they
    // describe the mouse and not the profile.
    context.state.deviceDpiCount = count;
    context.state.deviceDpiStage = index;
    for (int n = 0; n < kDpiStageCount; ++n) {
        const int units = Frame::Le16(reply, kStageOffsets[n]);
        if (units == Frame::Le16(stored, kStageWriteOffset + kStageWriteStride * n)) {
            continue;
        }
        // Decoding depends on the sensor, so state.sensorId must already be that of this mouse. A
        // result below kLowestStoredDpi is dropped and the stored value stays.
        const int dpi = DecodeDpi(context.state.sensorId, units);
        if (dpi >= kLowestStoredDpi) {
            Store(context, ConfigKey::DpiValueKey(n), dpi);
        }
    }
}

void TakeDpiColours(DeviceContext& context, const HidReport& stored, const HidReport& reply) {
    for (std::size_t n = 0; n < kDpiStageCount; ++n) {
        const std::size_t at = P + 3 * n;
        if (reply[at] == stored[W + 3 * n] && reply[at + 1] == stored[W + 3 * n + 1] &&
            reply[at + 2] == stored[W + 3 * n + 2]) {
            continue;
        }
        // The first byte becomes the lowest: 11 22 33 (hex) is stored as 0x332211. If one byte
        // differs, all three are taken together.
        Store(context, ConfigKey::DpiColourKey(static_cast<int>(n)),
              reply[at] | (reply[at + 1] << 8) | (reply[at + 2] << 16));
    }
}

void TakeAdvanced(DeviceContext& context, const HidReport& stored, const HidReport& reply) {
    if (reply[P] != stored[W]) {
        Store(context, ConfigKey::kLiftoffHeight, reply[P]);
    }
    if (reply[P + 1] != stored[W + 1] || reply[P + 2] != stored[W + 2]) {
        // Both bits are cleared and rebuilt even if one byte differs, and the other bits survive.
        // A stored 13 (8 + 4 + 1) with reply bytes 1 and 0 becomes 1 + 8 = 9.
        int flag =
            Stored(context, ConfigKey::kSensorFlag) & ~(kSensorFlagFirst | kSensorFlagSecond);
        flag |= (reply[P + 1] == 1 ? kSensorFlagFirst : 0) |
                (reply[P + 2] == 1 ? kSensorFlagSecond : 0);
        Store(context, ConfigKey::kSensorFlag, flag);
    }
}

void TakePower(DeviceContext& context, const HidReport& stored, const HidReport& reply) {
    // The order of the keys is the order of the bytes in the frame: key i belongs to payload byte
    // i.
    const char* const keys[] = {ConfigKey::kSleepLight, ConfigKey::kMoveWakeup,
                                ConfigKey::kMoveCloseLight, ConfigKey::kButtonRespondTime};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        if (reply[P + i] != stored[W + i]) {
            Store(context, keys[i], reply[P + i]);
        }
    }
}

// The lighting read carries the mode and its brightness and speed, not its colours.
void TakeLighting(DeviceContext& context, const std::optional<HidReport>& stored,
                  const HidReport& reply) {
    const int profile = context.state.currentProfile;
    const int mode = reply[P];
    const uint8_t levels = reply[P + 1];
    context.state.currentLightMode = mode;
    uint8_t storedLevels = 0;
    // Levels can be compared directly if the stored frame is for the mode the mouse reports.
    // Otherwise that mode becomes the active one, and its own row is turned into a frame to get
    // comparable levels; without such a row there is nothing to update.
    if (stored && (*stored)[W] == mode) {
        storedLevels = (*stored)[W + 1];
    } else {
        context.store.SetActiveLight(profile, mode);
        LightRecord row;
        if (!context.store.GetLight(profile, mode, row)) {
            return;
        }
        storedLevels = BuildLightingFrame(mode, row)[W + 1];
    }
    LightRecord row;
    // The row is loaded in full before two fields change, so UpdateLight gets the row's other
    // values, such as its colours, as they were stored. Levels 0x42 mean brightness 4 and speed 2.
    if (levels != storedLevels && context.store.GetLight(profile, mode, row)) {
        row.brightness = levels >> 4;
        row.speed = levels & 0x0F;
        context.store.UpdateLight(mode, row);
    }
}

// --- the settings one by one ---

struct SyncedSetting {
    uint8_t read;
    // Builds the frame the store stands for now. An empty result means there is nothing to
    // compare: it is not an unsent change and no agreement is recorded for it.
    std::optional<HidReport> (*stored)(DeviceContext&);
    bool (*write)(DeviceContext&);
    // Puts the reply's differing values into the store. Sync calls it inside the exclusive
    // section, with a frame built there.
    void (*take)(DeviceContext&, const std::optional<HidReport>&, const HidReport&);
};

// Wraps a builder that always has a frame, so that it fits the table beside StoredLightingFrame,
// which may have none.
template <HidReport (*Build)(DeviceContext&)>
std::optional<HidReport> Always(DeviceContext& context) {
    return Build(context);
}

template <void (*Take)(DeviceContext&, const HidReport&, const HidReport&)>
void WhenStored(DeviceContext& context, const std::optional<HidReport>& stored,
                const HidReport& reply) {
    if (stored) {
        Take(context, *stored, reply);
    }
}

// In the order of the settings read.
const SyncedSetting kSyncedSettings[] = {
    {Command::kReadReportRate, Always<StoredReportRateFrame>, WriteReportRate,
     WhenStored<TakeReportRate>},
    {Command::kReadDpiStages, Always<StoredDpiStagesFrame>, WriteDpiStages,
     WhenStored<TakeDpiStages>},
    {Command::kReadDpiColours, Always<StoredDpiColoursFrame>, WriteDpiColours,
     WhenStored<TakeDpiColours>},
    {Command::kReadLighting, StoredLightingFrame, WriteLightingMode, TakeLighting},
    {Command::kReadAdvanced, Always<StoredAdvancedFrame>, WriteAdvanced, WhenStored<TakeAdvanced>},
    {Command::kReadPower, Always<StoredPowerFrame>, WritePower, WhenStored<TakePower>},
};

void Sync(DeviceContext& context, const SyncedSetting& setting) {
    // This test comes before the read because a reply would otherwise overwrite the user's change
    // with the mouse's older value. After a write, the setting is not read in the same pass.
    if (HasUnsentChange(context, setting.stored(context))) {
        setting.write(context);
        return;
    }
    HidReport reply = Frame::Request(setting.read);
    if (!context.hid.Exchange(reply, kShortFrame)) {
        return; // a failed read leaves the stored values
    }
    // Compared and taken in one step, so that a change another program stores meanwhile is
    // seen as unsent rather than taken for agreed.
    context.store.RunExclusive([&] {
        // The frame is built anew because the store may have changed during the exchange. If that
        // made an unsent change, the reply is discarded and the change waits for a later pass.
        const std::optional<HidReport> stored = setting.stored(context);
        if (HasUnsentChange(context, stored)) {
            return;
        }
        setting.take(context, stored, reply);
        // The record is made from the store after the take, not from the reply. A value the take
        // declined, such as a DPI below the minimum, therefore does not show up as an unsent
        // change next time.
        if (const std::optional<HidReport> agreed = setting.stored(context)) {
            RememberAgreed(context, *agreed);
        }
    });
}

// The button table cannot be read back: without a record the store is taken to be what the
// mouse holds (as before any record existed), so that a later change is known as unsent.
void SendButtonsWhenUnsent(DeviceContext& context) {
    const HidReport stored = StoredButtonFrame(context);
    int profile = 0;
    std::string agreed;
    // The missing record has to be tested here, since HasUnsentChange answers false for that case
    // as well as for agreement.
    if (!context.store.GetDeviceFrame(stored[Frame::kCommand], profile, agreed)) {
        RememberAgreed(context, stored);
    } else if (HasUnsentChange(context, stored)) {
        WriteButtonTable(context);
    }
}

} // namespace

// Turns the bytes from kLength up to, but not including, kChecksum into two hex digits apiece, so
// 0A FF becomes "0AFF". Records are compared as text, so a change to this form would make existing
// records look like unsent changes.
std::string AgreedForm(const HidReport& frame) {
    std::string text;
    char hex[3];
    for (std::size_t i = Frame::kLength; i < Frame::kChecksum; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", frame[i]);
        text += hex;
    }
    return text;
}

// The lookup is by command alone, so the profile is saved with the frame to tell later whose
// values were agreed.
void RememberAgreed(DeviceContext& context, const HidReport& frame) {
    context.store.SetDeviceFrame(frame[Frame::kCommand], context.state.currentProfile,
                                 AgreedForm(frame));
}

bool HasUnsentChange(DeviceContext& context, const std::optional<HidReport>& stored) {
    if (!stored) {
        return false;
    }
    int profile = 0;
    std::string agreed;
    // Without a record nobody can tell which side changed, so the answer is false and Sync goes on
    // to read the mouse.
    if (!context.store.GetDeviceFrame((*stored)[Frame::kCommand], profile, agreed)) {
        return false;
    }
    // A switch of profile counts as a change even when the bytes are equal: a record made under
    // profile 1 is unsent under profile 2.
    return profile != context.state.currentProfile || agreed != AgreedForm(*stored);
}

void SyncSettings(DeviceContext& context) {
    for (const SyncedSetting& setting : kSyncedSettings) {
        Sync(context, setting);
    }
    SendButtonsWhenUnsent(context);
}

// Fills in missing records from the store without calling a writer or reading the mouse. Existing
// records are left alone, because replacing them would hide changes still waiting to be sent.
void AgreeWithStoreWhereUnknown(DeviceContext& context) {
    const auto agreeIfUnknown = [&](const std::optional<HidReport>& stored) {
        int profile = 0;
        std::string agreed;
        if (stored && !context.store.GetDeviceFrame((*stored)[Frame::kCommand], profile, agreed)) {
            RememberAgreed(context, *stored);
        }
    };
    for (const SyncedSetting& setting : kSyncedSettings) {
        agreeIfUnknown(setting.stored(context));
    }
    agreeIfUnknown(StoredButtonFrame(context));
}

// The sending half of SyncSettings, without the reads. A table setting that has no record is
// skipped, while the button table gets its first record here.
void SendUnsentChanges(DeviceContext& context) {
    for (const SyncedSetting& setting : kSyncedSettings) {
        if (HasUnsentChange(context, setting.stored(context))) {
            setting.write(context);
        }
    }
    SendButtonsWhenUnsent(context);
}

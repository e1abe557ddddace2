/*
 * Builds the lighting frames byte by byte and sends the lighting row of the current profile. The
 * table kLayouts decides which bytes a mode fills, BuildLightingFrame writes them from a
 * LightRecord, and WriteLightingMode picks the row from the store, sends the frame and remembers
 * it once the exchange succeeds. StoredLightingFrame builds the same frame for an active row
 * without sending it.
 */
#include "device/LightingCommands.h"

#include "device/DeviceView.h"
#include "device/FailureReaction.h"
#include "device/HidDeviceManager.h"
#include "device/SettingsSync.h"
#include "store/ConfigStore.h"
#include "worker/DeviceMainDef.h"

#include <vector>

namespace {

constexpr std::size_t kModeByte = Frame::kPayload;
constexpr std::size_t kLevelsByte = Frame::kPayload + 1;   // (brightness << 4) | speed
constexpr std::size_t kColourCountByte = Frame::kPayload + 2;
constexpr std::size_t kColoursStart = Frame::kPayload + 3; // colours of mode 2
// Mode 3 carries no count, so its colour starts where mode 2 has the count byte.
constexpr std::size_t kSingleColour = Frame::kPayload + 2; // colour of mode 3
constexpr int kColourCount = 7;

// Length byte and colours carried, per lighting mode.
struct LightingLayout {
    int mode;
    uint8_t lengthByte;
    int colours; // 0 none, 1 colour 1 only, 7 all with their count
};
// Mode 2 has mode, levels, count and 7 * 3 colour bytes, 24 or 0x18 in all; mode 3 has mode,
// levels and one colour, 5.
constexpr LightingLayout kLayouts[] = {
    {0, 2, 0}, {1, 3, 0}, {2, 0x18, kColourCount}, {3, 5, 1}, {4, 2, 0}, {5, 2, 0},
};

constexpr uint8_t kFactoryResetLength = 0x01;
constexpr uint8_t kFactoryResetMark = 0xFF;
constexpr uint8_t kLightingDefaultLength = 0x04;
constexpr uint8_t kLightingDefaultMark = 0x42;
constexpr int kActiveLightStatus = 1;

const char* const kLightingFailed = "0x05: 设置灯光模式失败";

// Lowest byte first: 0x332211 is written as 11 22 33.
void PutColour(HidReport& frame, std::size_t at, int colour) {
    frame[at] = static_cast<uint8_t>(colour & 0xFF);
    frame[at + 1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
    frame[at + 2] = static_cast<uint8_t>((colour >> 16) & 0xFF);
}

} // namespace

HidReport BuildLightingFrame(int mode, const LightRecord& row) {
    HidReport frame = Frame::Request(Command::kLightingMode, 0);
    // A mode outside the table matches no layout, and the request goes back with length 0 and none
    // of these bytes filled.
    for (const LightingLayout& layout : kLayouts) {
        if (layout.mode != mode) {
            continue;
        }
        frame[Frame::kLength] = layout.lengthByte;
        frame[kModeByte] = Frame::Low(mode);
        // Brightness 4 and speed 2 give 0x42. Each is cut to four bits, so a value above 15 loses
        // its upper part.
        frame[kLevelsByte] = static_cast<uint8_t>(((row.brightness & 0x0F) << 4) | (row.speed & 0x0F));
        if (layout.colours == kColourCount) {
            frame[kColourCountByte] = kColourCount;
            for (int k = 0; k < kColourCount; ++k) {
                PutColour(frame, kColoursStart + 3 * k, row.color_value[k]);
            }
        } else if (layout.colours == 1) {
            PutColour(frame, kSingleColour, row.color_value[0]);
        }
    }
    return frame;
}

HidReport BuildLightingDefaultFrame() {
    HidReport frame = Frame::Request(Command::kLightingDefault, kLightingDefaultLength);
    frame[Frame::kPayload] = kLightingDefaultMark;
    return frame;
}

HidReport BuildFactoryResetFrame() {
    HidReport frame = Frame::Request(Command::kFactoryReset, kFactoryResetLength);
    frame[Frame::kPayload] = kFactoryResetMark;
    return frame;
}

bool FindActiveLight(ConfigStore& store, int profile, LightRecord& row) {
    std::vector<LightRecord> rows;
    store.ListLights(profile, rows);
    // The first active row wins; without one, the caller's row stays untouched.
    for (const LightRecord& candidate : rows) {
        if (candidate.status == kActiveLightStatus) {
            row = candidate;
            return true;
        }
    }
    return false;
}

std::optional<HidReport> StoredLightingFrame(DeviceContext& context) {
    LightRecord row;
    if (!FindActiveLight(context.store, context.state.currentProfile, row)) {
        return std::nullopt;
    }
    return BuildLightingFrame(row.mode, row);
}

bool WriteLightingMode(DeviceContext& context) {
    const int profile = context.state.currentProfile;
    // The store's active row of the profile decides, whatever a page last showed: a profile
    // switch or an import may have changed it before any page was refreshed.
    LightRecord row;
    if (!FindActiveLight(context.store, profile, row)) {
        const int mode = context.state.currentLightMode;
        if (!context.store.GetLight(profile, mode, row)) {
            return true;
        }
        // Marked before the exchange, so the store keeps this choice even if the send fails.
        context.store.SetActiveLight(profile, mode);
    }
    context.state.currentLightMode = row.mode;
    const HidReport built = BuildLightingFrame(row.mode, row);
    // Exchange works on a copy, so that RememberAgreed gets the frame exactly as built.
    HidReport frame = built;
    if (context.hid.Exchange(frame, kLongFrame)) {
        RememberAgreed(context, built);
        return true;
    }
    ReportCommandFailure(context, kLightingFailed);
    return false;
}

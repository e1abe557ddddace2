/*
 * Turns a macro's stored events into the bytes of one upload and sends them packet by packet.
 * BuildMacroData folds delays into the key and button records and cuts the list to kMaxEvents,
 * BuildMacroPackets slices the bytes into frames, and UploadMacro reads the events, reports a cut
 * and exchanges the frames in order. The slicing relies on that cut, since packet index and count
 * share one byte.
 */
#include "device/MacroUpload.h"

#include "device/DeviceView.h"
#include "device/FailureReaction.h"
#include "device/HidDeviceManager.h"
#include "keys/KeyCodes.h"
#include "platform/DebugLog.h"
#include "store/ConfigStore.h"

#include <algorithm>

namespace {

// Virtual keys sent in the modifier form: the Shift/Ctrl/Alt pairs and the browser keys after
// them (160..167), the left Windows key and the Applications key.
bool SentAsModifier(int virtualKey) {
    return (virtualKey >= 160 && virtualKey <= 167) || virtualKey == 91 || virtualKey == 93;
}

// Holds because the four event types are consecutive, 2 to 5, with kDelay (1) outside; a new type
// has to respect this range.
bool IsEvent(int type) { return type >= MacroEventType::kKeyPress && type <= MacroEventType::kButtonRelease; }

constexpr int kNoDelay = 1;
constexpr int kMaxDelay = 0xFFFF;

const char* const kMacroFailed = "0x08: 设置按键宏数据失败!";

} // namespace

// For example delay 20, press of an ordinary key, delay 30, release gives two records: the press
// carries 30 + 20 = 50 (30 32 00 and the key), the release has no delay after it and carries 1 (B0
// 01 00 and the key).
MacroData BuildMacroData(int slot, const std::vector<MacroEventRecord>& events) {
    struct Record {
        uint8_t code;
        uint8_t key;
        long delay;
        bool hasDelay;
    };
    std::vector<Record> records;
    long leading = 0;
    for (const MacroEventRecord& event : events) {
        if (event.type == MacroEventType::kDelay) {
            // A delay belongs to the record before it. One ahead of the first record has none, so
            // it is summed apart and added to record 0 below.
            if (records.empty()) {
                leading += event.value;
            } else {
                records.back().delay += event.value;
                records.back().hasDelay = true;
            }
            continue;
        }
        if (!IsEvent(event.type)) {
            continue;
        }
        const bool press = event.type == MacroEventType::kKeyPress || event.type == MacroEventType::kButtonPress;
        Record record{0, 0, 0, false};
        if (event.type == MacroEventType::kButtonPress || event.type == MacroEventType::kButtonRelease) {
            record.code = press ? MacroWire::kButtonDown : MacroWire::kButtonUp;
            record.key = static_cast<uint8_t>(event.value & 0xFF);
        } else if (SentAsModifier(event.value)) {
            record.code = press ? MacroWire::kModifierDown : MacroWire::kModifierUp;
            record.key = static_cast<uint8_t>(ModifierBitForm(event.value) & 0xFF);
        } else {
            record.code = press ? MacroWire::kKeyDown : MacroWire::kKeyUp;
            record.key = static_cast<uint8_t>(VirtualKeyToHidUsage(event.value) & 0xFF);
        }
        records.push_back(record);
    }

    MacroData data;
    // Counted before the cut, so that UploadMacro can compare the two numbers.
    data.totalEvents = static_cast<int>(records.size());
    data.events = std::min(data.totalEvents, MacroWire::kMaxEvents);
    data.bytes.push_back(static_cast<uint8_t>(slot & 0xFF));
    for (int i = 0; i < data.events; ++i) {
        const Record& record = records[i];
        long delay = record.hasDelay ? record.delay : kNoDelay;
        if (i == 0) {
            delay += leading;
        }
        // A record waits at least 1 ms: the mouse takes no delay of 0 (a 0 ms delay item, or
        // negative ones from a damaged file, would otherwise give one).
        delay = std::clamp<long>(delay, kNoDelay, kMaxDelay);
        data.bytes.push_back(record.code);
        data.bytes.push_back(Frame::Low(static_cast<int>(delay)));
        data.bytes.push_back(Frame::High(static_cast<int>(delay)));
        data.bytes.push_back(record.key);
    }
    return data;
}

std::vector<HidReport> BuildMacroPackets(const MacroData& data) {
    std::vector<HidReport> packets;
    const std::size_t length = data.bytes.size();
    // Six records and the slot byte are 25 bytes and fit one payload of 27; an empty macro also
    // goes this way, with length 1.
    if (data.events <= MacroWire::kSingleFrameEvents) {
        HidReport frame = Frame::Request(Command::kMacroUpload, static_cast<uint8_t>(length));
        std::copy(data.bytes.begin(), data.bytes.end(), frame.begin() + Frame::kPayload);
        packets.push_back(frame);
        return packets;
    }
    // Rounds up: 7 events are 29 bytes, (29 + 26) / 27 = 2 packets, of 27 and 2 bytes. A record
    // may therefore straddle two packets.
    const std::size_t count = (length + Frame::kPayloadSize - 1) / Frame::kPayloadSize;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t from = i * Frame::kPayloadSize;
        const std::size_t size = std::min(Frame::kPayloadSize, length - from);
        HidReport frame = Frame::Request(Command::kMacroUpload, static_cast<uint8_t>(size));
        // Two packets get 0x02 and 0x12. A count of 16 would run into the index bits, which
        // kMaxEvents rules out.
        frame[Frame::kPacket] = static_cast<uint8_t>((i << 4) | count);
        std::copy_n(data.bytes.begin() + static_cast<std::ptrdiff_t>(from), size, frame.begin() + Frame::kPayload);
        packets.push_back(frame);
    }
    return packets;
}

bool UploadMacro(DeviceContext& context, int slot, int macroId) {
    std::vector<MacroEventRecord> events;
    context.store.ListMacroEvents(macroId, events);
    const MacroData data = BuildMacroData(slot, events);
    if (data.events < data.totalEvents) {
        DebugLog(kDiagnosticLevel, "macro %d: %d events, %d uploaded", macroId, data.totalEvents, data.events);
        context.view.MacroTruncated(data.events, data.totalEvents);
    }
    bool ok = false;
    for (HidReport packet : BuildMacroPackets(data)) {
        ok = context.hid.Exchange(packet, kShortFrame);
        if (!ok) {
            ReportCommandFailure(context, kMacroFailed);
        }
    }
    return ok;
}

// Every write command's bytes, pinned over the simulated mouse's frame log.
#include "device/SimFixture.h"

#include "device/ButtonCommands.h"
#include "device/DpiCodec.h"
#include "device/FailureReaction.h"
#include "device/LightingCommands.h"
#include "device/MacroUpload.h"
#include "device/PerformanceCommands.h"
#include "keys/KeyCodes.h"
#include "store/ConfigKeys.h"

#include <map>

namespace {

using Bytes = std::vector<uint8_t>;

// A 33-byte command as it reaches the mouse: padded with zeros to the 65-byte output report.
void ExpectPaddedShortFrame(const Bytes& frame) {
    // The size check must stop the helper, because the iterators below need the full report.
    // ASSERT leaves only this function, not the calling test.
    ASSERT_EQ(frame.size(), kHidReportSize);
    EXPECT_EQ(Bytes(frame.begin() + kShortFrame, frame.end()), Bytes(kHidReportSize - kShortFrame, 0));
}

class CommandsTest : public SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        AddMouse({Cable()});
    }

    // Fails when the command was sent twice or not at all. With no write it returns 65 zero bytes,
    // so the caller can still index the frame and reports wrong bytes instead of reading out of
    // range.
    Bytes OnlyWrite(uint8_t command) {
        const auto writes = sim.CommandWrites(command);
        EXPECT_EQ(writes.size(), 1u) << "command " << int(command);
        return writes.empty() ? Bytes(65) : writes[0];
    }

    // The macro has to exist before its events, because each event row carries its id. The row is
    // read back before the update so that fields not set here keep what the store gave them, and
    // record_index follows the order of the vector.
    int AddMacro(const std::vector<MacroEventRecord>& events, int playType = 0, int playTimes = 1) {
        const int id = store.AddMacro("m");
        MacroRecord macro;
        store.GetMacro(id, macro);
        macro.play_type = playType;
        macro.play_times = playTimes;
        store.UpdateMacro(id, macro);
        std::vector<MacroEventRecord> rows = events;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].macro_id = id;
            rows[i].record_index = static_cast<int>(i);
        }
        store.AddMacroEvents(rows);
        return id;
    }

    // The argument counts events, not press and release pairs: type 2 is key down and 3 is key up,
    // so KeyTaps(7) ends on a press. There are no delay items, so each event becomes one 4-byte
    // record.
    static std::vector<MacroEventRecord> KeyTaps(int taps) {
        std::vector<MacroEventRecord> events;
        for (int i = 0; i < taps; ++i) {
            MacroEventRecord press;
            press.type = (i % 2 == 0) ? 2 : 3;
            press.value = vk::KeyA;
            events.push_back(press);
        }
        return events;
    }

    void AssignKey(int keyCode, int type, int value, int value2 = 0) {
        KeyMacroRecord row;
        row.profile = profile;
        row.key_code = keyCode;
        row.macro_type = type;
        row.macro_value = value;
        row.macro_value2 = value2;
        // A fatal failure here returns from the helper only; the test carries on.
        ASSERT_GT(store.SaveKey(row), 0);
    }
};

TEST_F(CommandsTest, DefaultButtonFrame) {
    DeviceContext context = Context();
    // No key row is stored, so the frame shows the fixed table alone. Slots start at byte 5 and
    // take three bytes each, which puts slot 5 at bytes 20 to 22.
    ASSERT_TRUE(WriteButtonTable(context));
    const Bytes frame = OnlyWrite(Command::kButtonTable);
    ExpectPaddedShortFrame(frame);
    EXPECT_EQ(frame[Frame::kPacket], 0x01);
    EXPECT_EQ(frame[Frame::kLength], 0x0F);
    EXPECT_EQ(Bytes(frame.begin() + 5, frame.begin() + 23),
              (Bytes{0x10, 0x01, 0x00, 0x10, 0x02, 0x00, 0x10, 0x04, 0x00, 0x10, 0x08, 0x00, 0x10, 0x10, 0x00,
                     0x40, 0x01, 0x00}));
    // The eighteen slot bytes above add up to 176, which is 0xB0.
    EXPECT_EQ(frame[Frame::kChecksum], 0xB0);
}

TEST_F(CommandsTest, ModelDefaultsFillOnlyTheSlotsTheFixedTableLeavesEmpty) {
    // The model's own list: DPI + and DPI - on slots 6 and 7, and a slot 0 that differs from the
    // fixed table (the fixed one stays).
    const std::vector<KeyMacroRecord> model = {
        {0, 0, 0, 0, 0, "", 1, 3, 0, 0, ""},
        {0, 0, 0, 6, 0, "", 5, 1, 0, 0, ""},
        {0, 0, 0, 7, 0, "", 5, 2, 0, 0, ""},
    };
    // Slot n sits at offset 3 * n, so slots 6 and 7 are bytes 18 to 23. The model's slot 0 would
    // have given 0x10 0x02 0x00, and the first check shows that the fixed 0x10 0x01 0x00 remains.
    const ButtonTable defaults = DefaultButtonTable(model);
    EXPECT_EQ(Bytes(defaults.begin(), defaults.begin() + 3), (Bytes{0x10, 0x01, 0x00}));
    EXPECT_EQ(Bytes(defaults.begin() + 18, defaults.begin() + 24),
              (Bytes{0x40, 0x02, 0x00, 0x40, 0x03, 0x00}));
    // A stored row still wins over the model's default.
    const KeyMacroRecord disabled{0, 0, 0, 7, 0, "", 9, 1, 0, 0, ""};
    // The macro lookup can be null here because no row is of type 4. The type 9 row for slot 7
    // replaces the model's 0x40 0x03 0x00 at offset 21.
    const ButtonTable table = BuildButtonTable({disabled}, nullptr, model);
    EXPECT_EQ(Bytes(table.begin() + 21, table.begin() + 24), (Bytes{0x60, 0x00, 0x00}));
}

TEST_F(CommandsTest, ButtonFunctionsBecomeSlots) {
    const int countMacro = AddMacro(KeyTaps(2), 0, 5);
    const int holdMacro = AddMacro(KeyTaps(2), 1);
    const int toggleMacro = AddMacro(KeyTaps(2), 2);
    // For type 2 the value is a key usage and value2 a modifier mask. Usages 224 to 231 are
    // modifiers themselves and turn into a mask bit: 225 gives bit 1, 0x02, and with mask 0x01 the
    // slot carries 0x03 and no key. Type 3 stores a 16-bit usage low byte first, so 0x83 0x01 is
    // 0x0183. Type 7 holds its first value between 5 and 255: 2 becomes 5 and 0x1234 becomes 0xFF.
    struct Case {
        int type, value, value2;
        Bytes slot;
    } cases[] = {
        {1, 1, 0, {0x10, 0x01, 0x00}},  {1, 2, 0, {0x10, 0x04, 0x00}},  {1, 3, 0, {0x10, 0x02, 0x00}},
        {1, 4, 0, {0x30, 0x32, 0x03}},  {1, 7, 0, {0x20, 0x01, 0x00}},  {1, 8, 0, {0x20, 0xFF, 0x00}},
        {1, 9, 0, {0x10, 0x00, 0xF5}},  {1, 10, 0, {0x10, 0x00, 0xF6}}, {1, 77, 0, {0x00, 0x00, 0x00}},
        {2, 4, 0x03, {0x70, 0x03, 0x04}},                             // Ctrl+Shift+A
        {2, 225, 0, {0x70, 0x02, 0x00}},                              // left Shift alone
        {2, 231, 0, {0x70, 0x80, 0x00}},                              // right Windows alone
        {2, 225, 0x01, {0x70, 0x03, 0x00}},                           // Ctrl with left Shift as its key
        {3, 1, 0, {0x80, 0x83, 0x01}},  {3, 8, 0, {0x80, 0xE2, 0x00}},  {3, 9, 0, {0x00, 0x00, 0x00}},
        {4, countMacro, 0, {0x90, 0x06, 0x00}},                       // flags in byte 1, see below
        {5, 1, 0, {0x40, 0x02, 0x00}},  {5, 3, 0, {0x40, 0x01, 0x00}},  {5, 4, 0, {0x00, 0x00, 0x00}},
        {6, 1, 0, {0x60, 0x04, 0x00}},  {6, 2, 0, {0x60, 0x01, 0x00}},
        {7, 50, 0x56, {0x30, 0x32, 0x56}},
        {7, 0x1234, 0x56, {0x30, 0xFF, 0x56}}, {7, 2, 300, {0x30, 0x05, 0xFF}}, // held to what a byte and the mouse take
        {8, 1, 0, {0x80, 0x6F, 0x00}},  {8, 3, 0, {0x80, 0x92, 0x01}},  {8, 7, 0, {0x70, 0x08, 0x07}},
        {8, 11, 0, {0x70, 0x01, 0x1B}}, {8, 12, 0, {0x00, 0x00, 0x00}},
        {9, 0, 0, {0x60, 0x00, 0x00}},
    };
    // Unknown values leave the slot as it was (empty here, without the model's defaults): the
    // mouse refuses a whole table over a slot of usage 0 or button 0.
    for (Case& c : cases) {
        // Replaces the placeholder bytes of the macro row. Byte 1 joins the button number, 6, with
        // 0x20 for play type 0, giving 0x26, and byte 2 is the play count, 5.
        if (c.type == 4) {
            c.slot = {0x90, static_cast<uint8_t>(6 | 0x20), 5};
        }
    }
    for (const Case& c : cases) {
        KeyMacroRecord row;
        // The fixed table leaves slot 6 empty, so a rejected value shows up as three zeros at
        // offset 18.
        row.key_code = 6;
        row.macro_type = c.type;
        row.macro_value = c.value;
        row.macro_value2 = c.value2;
        const ButtonTable table = BuildButtonTable({row}, [&](int id) -> std::optional<MacroRecord> {
            MacroRecord macro;
            // The lookup reports a missing macro as nullopt, which is different from a macro with
            // default fields.
            return store.GetMacro(id, macro) ? std::optional<MacroRecord>(macro) : std::nullopt;
        });
        EXPECT_EQ(Bytes(table.begin() + 18, table.begin() + 21), c.slot) << "type " << c.type << " value " << c.value;
    }

    // Play types, a missing macro, an unknown type, and a slot beyond the table.
    KeyMacroRecord hold{0, 0, 0, 1, 0, "", 4, holdMacro, 0, 0, ""};
    // Play type 2 adds 0x40 to the button number, so slot 2 gives 0x42; play type 1 adds 0x10, so
    // slot 1 gives 0x11. Both leave the count byte 0 although play_times is 1, as only play type 0
    // carries a count.
    KeyMacroRecord toggle{0, 0, 0, 2, 0, "", 4, toggleMacro, 0, 0, ""};
    KeyMacroRecord missing{0, 0, 0, 3, 0, "", 4, 999, 0, 0, ""};
    KeyMacroRecord unknown{0, 0, 0, 4, 0, "", 42, 1, 0, 0, ""};
    // Key code 21 has no slot. Building the table again without this row must give the same bytes,
    // which shows that the row is dropped and does not spill into another slot.
    KeyMacroRecord beyond{0, 0, 0, 21, 0, "", 9, 0, 0, 0, ""};
    const ButtonTable table = BuildButtonTable({hold, toggle, missing, unknown, beyond}, [&](int id) {
        MacroRecord macro;
        return store.GetMacro(id, macro) ? std::optional<MacroRecord>(macro) : std::nullopt;
    });
    EXPECT_EQ(Bytes(table.begin() + 3, table.begin() + 6), (Bytes{0x90, 0x11, 0x00}));
    EXPECT_EQ(Bytes(table.begin() + 6, table.begin() + 9), (Bytes{0x90, 0x42, 0x00}));
    EXPECT_EQ(Bytes(table.begin() + 9, table.begin() + 12), (Bytes{0x10, 0x08, 0x00})); // left as it was
    EXPECT_EQ(Bytes(table.begin() + 12, table.begin() + 15), (Bytes{0x10, 0x10, 0x00}));
    EXPECT_EQ(table, BuildButtonTable({hold, toggle, missing, unknown}, [&](int id) {
                  MacroRecord macro;
                  return store.GetMacro(id, macro) ? std::optional<MacroRecord>(macro) : std::nullopt;
              }));
}

TEST_F(CommandsTest, MacroPacketsBySize) {
    // An upload is one slot byte plus 4 bytes per event, cut into pieces of 27. Seven events make
    // 29 bytes, so 27 and 2; twenty-six make 105, so three times 27 and then 24. The packet byte
    // holds the index in its high half and the packet count in its low half: 0x12 is the second
    // packet of two.
    struct Case {
        int events;
        Bytes packetBytes;
        Bytes lengthBytes;
    } cases[] = {
        {6, {0x01}, {25}},
        {7, {0x02, 0x12}, {27, 2}},
        {13, {0x02, 0x12}, {27, 26}},
        {26, {0x04, 0x14, 0x24, 0x34}, {27, 27, 27, 24}},
    };
    for (const Case& c : cases) {
        // One mouse serves all rounds, so the log must be emptied or the packets of the previous
        // size would be counted too.
        sim.ClearLog();
        const int id = AddMacro(KeyTaps(c.events));
        // Button 3 is assigned again in each round, and the packet count shows that only the
        // newest macro goes out for it.
        AssignKey(3, 4, id);
        DeviceContext context = Context();
        ASSERT_TRUE(WriteButtonTable(context));
        const auto packets = sim.CommandWrites(Command::kMacroUpload);
        ASSERT_EQ(packets.size(), c.packetBytes.size()) << c.events;
        for (std::size_t i = 0; i < packets.size(); ++i) {
            ExpectPaddedShortFrame(packets[i]);
            EXPECT_EQ(packets[i][Frame::kPacket], c.packetBytes[i]) << c.events;
            EXPECT_EQ(packets[i][Frame::kLength], c.lengthBytes[i]) << c.events;
        }
        // The slot byte exists once per upload, at the start of the first packet; later packets
        // continue with event bytes.
        EXPECT_EQ(packets[0][Frame::kPayload], 3); // slot byte
        // The mouse assembled the whole upload, and the button table followed it.
        EXPECT_EQ(sim.MouseCopy(0).Macros().at(3).size(), 4u * c.events + 1);
        EXPECT_EQ(sim.CommandWrites().back()[Frame::kCommand], Command::kButtonTable);
        EXPECT_EQ(view.truncatedKept, -1);
    }
}

TEST_F(CommandsTest, LongMacroIsCutToWhatFifteenPacketsCarry) {
    // 120 events would need 481 bytes. Fifteen packets of 27 carry 405, which is the slot byte
    // plus exactly 101 whole events of 4 bytes, so no record is cut in half.
    const int id = AddMacro(KeyTaps(120));
    AssignKey(2, 4, id);
    DeviceContext context = Context();
    ASSERT_TRUE(WriteButtonTable(context));
    const auto packets = sim.CommandWrites(Command::kMacroUpload);
    ASSERT_EQ(packets.size(), 15u);
    for (std::size_t i = 0; i < packets.size(); ++i) {
        // The count lives in four bits, which is why 15 is the limit. The indexes run from 0 to
        // 14, so the bytes go from 0x0F to 0xEF.
        EXPECT_EQ(packets[i][Frame::kPacket], (i << 4) | 15) << i;
        EXPECT_EQ(packets[i][Frame::kLength], 27);
    }
    EXPECT_EQ(sim.MouseCopy(0).Macros().at(2).size(), 405u);
    // The view is told both numbers, the events kept and the events the macro had.
    EXPECT_EQ(view.truncatedKept, 101);
    EXPECT_EQ(view.truncatedTotal, 120);
}

TEST(MacroData, RecordsAndDelayFolding) {
    // Item types: 1 is a delay, 2 and 3 are key down and up, 4 and 5 are mouse button down and up.
    // Delays are not records of their own.
    auto event = [](int type, int value) {
        MacroEventRecord e;
        e.type = type;
        e.value = value;
        return e;
    };
    const MacroData data = BuildMacroData(
        9, {event(1, 5), event(2, vk::KeyA), event(1, 10), event(1, 20), event(3, vk::KeyA), event(2, vk::LShift),
            event(4, 2), event(1, 300), event(5, 2), event(3, vk::LShift), event(1, 7)});
    // Eleven items go in, and five of them are delays that fold into a neighbour, which leaves six
    // records. A record is a kind byte, the delay low byte first, and the code; 0x80 in the kind
    // byte marks a release, so 0x30 goes down and 0xB0 comes up. The first delay is 5 + 10 + 20 =
    // 35, and 300 ms is 0x012C, written 0x2C 0x01.
    EXPECT_EQ(data.events, 6);
    EXPECT_EQ(data.bytes, (Bytes{9,
                                 0x30, 35, 0, 4,       // A down: 10 + 20 after it, 5 before the first event
                                 0xB0, 1, 0, 4,        // A up: no delay after it
                                 0x20, 1, 0, 0x02,     // left Shift down: modifier form
                                 0x10, 0x2C, 0x01, 2,  // right button down: 300 ms
                                 0x90, 1, 0, 2,        // right button up
                                 0xA0, 7, 0, 0x02}));  // left Shift up: the trailing delay

    // A delay item of 0 ms still leaves the record its 1 ms: the mouse takes no delay of 0.
    const MacroData zero = BuildMacroData(2, {event(2, vk::KeyA), event(1, 0), event(3, vk::KeyA)});
    EXPECT_EQ(zero.bytes, (Bytes{2, 0x30, 1, 0, 4, 0xB0, 1, 0, 4}));
}

TEST_F(CommandsTest, FailedMacroPacketStillSendsTheRest) {
    const int id = AddMacro(KeyTaps(7));
    AssignKey(3, 4, id);
    // Makes one reply fail. Seven events need two packets, so the failure hits the first packet
    // and the second still has to be sent.
    sim.FailStatus(0, 1);
    DeviceContext context = Context();
    // The result is left unchecked, as only the frames that go out matter here.
    WriteButtonTable(context);
    EXPECT_EQ(sim.CommandWrites(Command::kMacroUpload).size(), 2u);
    EXPECT_EQ(sim.CommandWrites(Command::kButtonTable).size(), 1u);
}

// The mouse keeps one macro per button: each table goes after the macros of its own profile,
// whichever profile or events the mouse got last.
TEST_F(CommandsTest, EveryMacroTheProfilesButtonsPlayGoesAheadOfTheTable) {
    const int two = AddMacro(KeyTaps(2));
    const int four = AddMacro(KeyTaps(4));
    AssignKey(3, 4, two);
    AssignKey(4, 4, four);
    AssignKey(5, 4, 999); // a macro that is gone: nothing to send
    AssignKey(10, 4, two); // a button beyond the slots the frame carries: the mouse has no slot 10
    // Reads what the mouse itself holds, not what was sent: 1 + 4 * events bytes per slot, so two
    // events show as 9 and four as 17. The copy is held in a local so that it lives as long as the
    // loop over its macros.
    const auto slotSizes = [&] {
        std::map<int, std::size_t> sizes;
        const SimMouse mouse = sim.MouseCopy(0);
        for (const auto& [slot, bytes] : mouse.Macros()) {
            sizes[slot] = bytes.size();
        }
        return sizes;
    };
    DeviceContext context = Context();
    ASSERT_TRUE(WriteButtonTable(context));
    EXPECT_EQ(slotSizes(), (std::map<int, std::size_t>{{3, 9}, {4, 17}}));
    EXPECT_EQ(sim.CommandWrites().back()[Frame::kCommand], Command::kButtonTable);
    // Both uploads fit into one packet, so the first payload byte of each frame is its slot. Had
    // they been longer, later packets would have put event bytes here.
    std::vector<int> uploadedSlots;
    for (const auto& frame : sim.CommandWrites(Command::kMacroUpload)) {
        uploadedSlots.push_back(frame[Frame::kPayload]);
    }
    EXPECT_EQ(uploadedSlots, (std::vector<int>{3, 4}));

    // Another profile plays the four-event macro on button 3.
    ProfileRecord record;
    record.name = "P2";
    // Keeps the first profile's id, because AssignKey() writes to the profile member and that is
    // about to change.
    const int first = profile;
    profile = store.AddProfile(record);
    AssignKey(3, 4, four);
    // The context was built earlier, and this change must still reach WriteButtonTable() through
    // it.
    state.currentProfile = profile;
    ASSERT_TRUE(WriteButtonTable(context));
    // Slot 3 held the two-event macro of the first profile. It must now hold 17 bytes, the
    // four-event macro.
    EXPECT_EQ(slotSizes().at(3), 17u);

    // Back on the first profile, with the two-event macro edited to six events since.
    std::vector<MacroEventRecord> six = KeyTaps(6);
    // The rows are numbered by hand because AddMacro() would create a new macro, and the edit has
    // to keep the id the key row points to.
    for (std::size_t i = 0; i < six.size(); ++i) {
        six[i].macro_id = two;
        six[i].record_index = static_cast<int>(i);
    }
    store.DeleteMacroEvents(two);
    store.AddMacroEvents(six);
    state.currentProfile = first;
    ASSERT_TRUE(WriteButtonTable(context));
    // Six events give 25 bytes on slot 3. A cached idea of what the mouse already has would leave
    // the other profile's 17 there.
    EXPECT_EQ(slotSizes(), (std::map<int, std::size_t>{{3, 25}, {4, 17}}));
}

TEST_F(CommandsTest, DpiStagesEncodedPerSensorAndClamped) {
    struct Case {
        int sensor;
        int dpi;
        int units;
    } cases[] = {
        {17, 1600, 32}, {149, 1600, 31}, {17, 99999, 232}, {17, 10, 1}, {149, 10, 1}, {149, 30000, 519},
        {4, 8000, 47},  {38, 100, 1},    {5, 12000, 184},  {25, 30000, 174},
    };
    for (const Case& c : cases) {
        sim.ClearLog();
        // The simulated mouse and the state must name the same sensor, and the limits come from
        // that sensor too. A stored value outside them is held to the range before encoding: 30000
        // on sensor 149 goes out as 519, the same units as its 26000.
        sim.WithMouse(0, [&](SimMouse& mouse) { mouse.Identity().sensorId = static_cast<uint8_t>(c.sensor); });
        state.sensorId = c.sensor;
        state.minDpi = SensorLimitsOf(c.sensor).minDpi;
        state.maxDpi = SensorLimitsOf(c.sensor).maxDpi;
        store.SetConfigInt(profile, ConfigKey::kDpiIndex, 2);
        store.SetConfigInt(profile, ConfigKey::kDpiCount, 5);
        store.SetConfigInt(profile, ConfigKey::DpiValueKey(3), c.dpi);
        DeviceContext context = Context();
        ASSERT_TRUE(WriteDpiStages(context));
        const Bytes frame = OnlyWrite(Command::kDpiStages);
        ExpectPaddedShortFrame(frame);
        EXPECT_EQ(frame[4], 0x25);
        EXPECT_EQ(frame[5], 0x25);
        // Stage entries start at byte 6, take four bytes each and count from 0, so stage 3 is at
        // byte 18.
        const std::size_t at = 6 + 4 * 3;
        // The units are written twice, each time low byte first. For 519, which is 0x0207, the
        // four bytes are 07 02 07 02.
        EXPECT_EQ(Bytes(frame.begin() + at, frame.begin() + at + 4),
                  (Bytes{Frame::Low(c.units), Frame::High(c.units), Frame::Low(c.units), Frame::High(c.units)}))
            << "sensor " << c.sensor << " dpi " << c.dpi;
    }
}

TEST(DpiCodecTable, EncodeAndDecodeRules) {
    // Encoding and decoding do not always undo each other. On sensor 4 both 4000 and 4500 give 40
    // units, which decode to 4500; on sensor 38, 5500 gives 51 units and comes back as 6000. Steps
    // also widen with speed: sensor 17 uses 200 units up to 10000, yet only eleven more, 221 to
    // 232, between 13000 and 24000.
    struct Case {
        int sensor, dpi, units, decoded;
    } cases[] = {
        {4, 4000, 40, 4500},    {4, 4500, 40, 4500},   {4, 3900, 39, 3900},   {5, 6400, 128, 6400},
        {5, 6500, 129, 6500},   {16, 4800, 48, 4800},  {53, 16000, 160, 16000}, {17, 10000, 200, 10000},
        {17, 10100, 201, 10100}, {17, 13000, 221, 13000}, {17, 24000, 232, 24000}, {25, 16000, 160, 16000},
        {25, 17000, 161, 17000}, {37, 5000, 50, 5000}, {37, 5500, 51, 5500},   {38, 5000, 49, 4900},
        {38, 5500, 51, 6000},   {149, 26000, 519, 26000}, {150, 32000, 639, 31950}, {99, 800, 15, 800},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeDpi(c.sensor, c.dpi), c.units) << c.sensor << " " << c.dpi;
        EXPECT_EQ(DecodeDpi(c.sensor, c.units), c.decoded) << c.sensor << " " << c.units;
    }
    EXPECT_EQ(SensorLimitsOf(16).maxDpi, SensorLimitsOf(18).maxDpi);
    EXPECT_EQ(SensorLimitsOf(149).sliderSetting, 2);
    // A sensor id the table does not know gets default limits instead of an error.
    EXPECT_EQ(SensorLimitsOf(12345).minDpi, 50);
    EXPECT_STREQ(SensorLimitsOf(12345).maxText, "26000");
}

TEST_F(CommandsTest, LightingModeTwoCarriesSevenColours) {
    LightRecord row;
    row.profile = profile;
    row.mode = 2;
    row.brightness = 3;
    row.speed = 2;
    for (int k = 0; k < 7; ++k) {
        // Each factor keeps every colour byte at 21 or less, so nothing carries over and the three
        // bytes stay k + 1, its double and its triple. That makes both the byte order and the
        // colour order visible.
        row.color_value[k] = 0x030201 * (k + 1);
    }
    ASSERT_GT(store.AddLight(row), 0);
    state.currentLightMode = 2;
    DeviceContext context = Context();
    ASSERT_TRUE(WriteLightingMode(context));
    const Bytes frame = OnlyWrite(Command::kLightingMode);
    EXPECT_EQ(frame.size(), kLongFrame);
    // 0x18 is 24: three bytes for mode, brightness with speed, and colour count, then 7 * 3 colour
    // bytes.
    EXPECT_EQ(frame[4], 0x18);
    EXPECT_EQ(frame[5], 2);
    // Brightness 3 is in the high half and speed 2 in the low half.
    EXPECT_EQ(frame[6], 0x32);
    EXPECT_EQ(frame[7], 7);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(Bytes(frame.begin() + 8 + 3 * k, frame.begin() + 11 + 3 * k),
                  (Bytes{static_cast<uint8_t>(k + 1), static_cast<uint8_t>(2 * (k + 1)), static_cast<uint8_t>(3 * (k + 1))}));
    }
    // The colours occupy bytes 8 to 28, so this is the first byte after them.
    EXPECT_EQ(frame[29], 0);
    // Sending a mode also makes it the profile's active light in the store.
    EXPECT_EQ(store.GetActiveLight(profile), 2);
}

TEST(LightingFrames, LayoutPerMode) {
    LightRecord row;
    row.brightness = 5;
    row.speed = 1;
    row.color_value[0] = 0x112233;
    // Only mode 3 takes the row's single colour, with 0x112233 written as 0x33 0x22 0x11. The
    // other listed modes leave the colour bytes 0 although the row has a colour, and mode 6 leaves
    // all six bytes 0, even brightness and speed.
    struct Case {
        int mode;
        Bytes bytes4to9;
    } cases[] = {
        {0, {2, 0, 0x51, 0, 0, 0}},       {1, {3, 1, 0x51, 0, 0, 0}},       {3, {5, 3, 0x51, 0x33, 0x22, 0x11}},
        {4, {2, 4, 0x51, 0, 0, 0}},       {5, {2, 5, 0x51, 0, 0, 0}},       {6, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const HidReport frame = BuildLightingFrame(c.mode, row);
        EXPECT_EQ(Bytes(frame.begin() + 4, frame.begin() + 10), c.bytes4to9) << "mode " << c.mode;
    }
}

TEST_F(CommandsTest, LightingWithoutRowSendsNothing) {
    // The new profile has no light row for mode 3. That counts as nothing to do, so the result is
    // true.
    state.currentLightMode = 3;
    DeviceContext context = Context();
    EXPECT_TRUE(WriteLightingMode(context));
    EXPECT_TRUE(sim.CommandWrites().empty());
}

TEST_F(CommandsTest, PerformanceWrites) {
    // The numbers are spread so that fields in the wrong place show up: the power frame has to
    // carry 30, 0, 1 and 12 in this order.
    store.SetConfigInt(profile, ConfigKey::kReportRate, 2);
    store.SetConfigInt(profile, ConfigKey::kLiftoffHeight, 2);
    store.SetConfigInt(profile, ConfigKey::kSensorFlag, 4 | 16);
    store.SetConfigInt(profile, ConfigKey::kSleepLight, 30);
    store.SetConfigInt(profile, ConfigKey::kMoveWakeup, 0);
    store.SetConfigInt(profile, ConfigKey::kMoveCloseLight, 1);
    store.SetConfigInt(profile, ConfigKey::kButtonRespondTime, 12);
    for (int n = 0; n < 6; ++n) {
        // Adding n changes only the low byte, which goes out first, so consecutive colours begin
        // with 0x0C, 0x0D and so on.
        store.SetConfigInt(profile, ConfigKey::DpiColourKey(n), 0x0A0B0C + n);
    }
    DeviceContext context = Context();
    ASSERT_TRUE(WriteReportRate(context));
    ASSERT_TRUE(WriteAdvanced(context));
    ASSERT_TRUE(WritePower(context));
    ASSERT_TRUE(WriteDpiColours(context));
    struct Case {
        uint8_t command;
        Bytes bytes4on;
    } cases[] = {
        {Command::kReportRate, {1, 2, 0}},
        {Command::kAdvanced, {5, 2, 0, 1, 0}},
        {Command::kPower, {4, 30, 0, 1, 12, 0}},
        {Command::kDpiColours, {0x12, 0x0C, 0x0B, 0x0A, 0x0D, 0x0B, 0x0A, 0x0E, 0x0B, 0x0A}},
    };
    for (const Case& c : cases) {
        const Bytes frame = OnlyWrite(c.command);
        EXPECT_EQ(frame.size(), kLongFrame);
        EXPECT_EQ(Bytes(frame.begin() + 4, frame.begin() + 4 + static_cast<std::ptrdiff_t>(c.bytes4on.size())),
                  c.bytes4on)
            << "command " << int(c.command);
        // Frame::Checksum works on a HidReport, so the logged bytes are copied into a zeroed one
        // before the sum is computed again.
        EXPECT_EQ(frame[Frame::kChecksum], Frame::Checksum([&] {
                      HidReport r{};
                      std::copy(frame.begin(), frame.end(), r.begin());
                      return r;
                  }()));
    }
    const Bytes colours = OnlyWrite(Command::kDpiColours);
    // The sixth colour starts at 5 + 3 * 5 = 20. Its low byte is 0x0C + 5 = 0x11, and six colours
    // make the length 18, the 0x12 above.
    EXPECT_EQ(Bytes(colours.begin() + 20, colours.begin() + 23), (Bytes{0x11, 0x0B, 0x0A}));
}

TEST_F(CommandsTest, FactoryResetSequence) {
    int storeResets = 0;
    DeviceContext context = Context(true);
    RunFactoryReset(context, [&] { ++storeResets; });
    std::vector<int> commands;
    for (const auto& frame : sim.CommandWrites()) {
        commands.push_back(frame[Frame::kCommand]);
    }
    // The order is part of the contract: the reset command goes first, then two more that are sent
    // only for a mouse with lighting.
    EXPECT_EQ(commands, (std::vector<int>{0x0F, 0x0E, 0x15}));
    const auto writes = sim.CommandWrites();
    EXPECT_EQ(Bytes(writes[0].begin() + 4, writes[0].begin() + 6), (Bytes{0x01, 0xFF}));
    EXPECT_EQ(Bytes(writes[1].begin() + 4, writes[1].begin() + 6), (Bytes{0x04, 0x42}));
    EXPECT_EQ(storeResets, 1);
    // The reset leaves mode 4 as the current light in the state, and the lighting page is
    // refreshed to match.
    EXPECT_EQ(state.currentLightMode, 4);
    // The two pauses reach the recording sleep hook, so the test does not wait the 200 ms.
    EXPECT_EQ(sleeps, (std::vector<int>{100, 100}));
    EXPECT_EQ(view.Count("refresh lighting"), 1);

    sim.ClearLog();
    DeviceContext dark = Context(false);
    RunFactoryReset(dark, [&] { ++storeResets; });
    // Without lighting only one command is left of the three.
    EXPECT_EQ(sim.CommandWrites().size(), 1u);
}

TEST_F(CommandsTest, FailureReactionMarksReceiverMouseOnce) {
    // A second simulator and manager are needed because the fixture's own mouse is on a cable. The
    // store, state and view are shared with the fixture.
    SimBackend receiverSim;
    HidDeviceManager receiverHid(receiverSim);
    SimDeviceSpec spec;
    spec.connections = {Receiver()};
    receiverSim.AddDevice(spec);
    // Mode 1 marks the connection as a receiver. The id has to equal the one the default simulated
    // identity reports.
    receiverHid.AddMode({kTestVendor, kTestReceiverPid, "", kTestType, 1, "M001"});
    receiverHid.Scan();
    receiverHid.SetOpened(true);
    receiverHid.SetSelectedDeviceType(kTestType);
    // Two failures, one for each of the writes below.
    receiverSim.FailStatus(0, 2);
    DeviceContext context{receiverHid, store, state, view, true};
    EXPECT_FALSE(WritePower(context));
    EXPECT_FALSE(WritePower(context));
    EXPECT_EQ(view.connectionTexts, std::vector<int>{kTextReceiverConnected});
    // Both failures report the mouse's state and close the popups, while the connection text and
    // the line for type 101 appear only the first time.
    EXPECT_EQ(view.Count("state 7 1 1"), 2);
    EXPECT_EQ(view.Count("state 101 1 1"), 1);
    EXPECT_EQ(view.Count("close popups"), 2);

    // A cable mouse: nothing is shown.
    RecordingView cableView;
    sim.FailStatus(0, 1);
    // Uses the fixture's cable mouse with a fresh view, because the other view already holds the
    // receiver's calls.
    DeviceContext cable{hid, store, state, cableView, true};
    EXPECT_FALSE(WritePower(cable));
    EXPECT_TRUE(cableView.calls.empty());
}

} // namespace

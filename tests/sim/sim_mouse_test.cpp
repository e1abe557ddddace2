// The simulated firmware: what it takes, what it refuses (a table of wrong frames), the
// settings reads answered from what it keeps in its own layout, macro assembly, identity and
// the upgrade interface's checks.
#include "SimFrames.h"

#include "sim/SimChecks.h"
#include "sim/SimSensors.h"
#include "sim/SimUpgrade.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using simwire::Refusal;

// Outside the 0 to 255 a status byte can hold, so a frame that gets no answer cannot be mistaken
// for one answered with some status.
constexpr int kDropped = -1;
// The number of each other refusal is the status byte expected in the reply, so renumbering the
// enum changes what these tests demand on the wire. Report is the exception: a frame of the wrong
// size or report id is expected to get no reply.
int Code(Refusal refusal) { return refusal == Refusal::Report ? kDropped : static_cast<int>(refusal); }

// One valid write of every kind, for the default mouse (sensor 17, rate class 32).
const Bytes kRate = Write(0x02, 1, {1});
// The first byte packs the active stage, counted from 0, in its high half and the stage count in
// its low half: 0x14 is stage 1 of 4. Six stages follow whatever the count, each as x then y in
// two bytes, low byte first, which makes 1 + 6 * 4 = 25 data bytes. The length byte is still 0x25
// (37); the refusal table has a frame giving 25 there turned down.
const Bytes kStages = Write(0x03, 0x25, {0x14, 16, 0, 16, 0, 32, 0, 32, 0, 48, 0, 48, 0, 64, 0, 64, 0, 128, 0, 128, 0,
                                         232, 0, 232, 0});
// Six colours of three bytes, so here the length byte 0x12 is the true data size, 18.
const Bytes kColours = Write(0x04, 0x12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
// Mode 2 carries a list of colours. The second byte holds brightness in its high half and speed in
// its low half (3 and 2 here), the third is the colour count, and 7 colours of 3 bytes bring the
// data to 3 + 21 = 24, or 0x18.
const Bytes kLightSet = Write(0x05, 0x18, {2, 0x32, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                                           18, 19, 20, 21});
// Mode 3 has no count byte: its one colour starts right after the brightness and speed byte, so
// the length is 2 + 3 = 5.
const Bytes kLightOne = Write(0x05, 5, {3, 0x41, 0xAA, 0xBB, 0xCC});
const Bytes kLightPlain = Write(0x05, 3, {1, 0x20, 0});
// The length byte is 5 although three bytes of data are given. The matching read, 0x16, reports
// the same three with length 3.
const Bytes kSensor = Write(0x06, 5, {2, 1, 0});
// Sleep code, wake option, one more option, then response time. The sleep code 90 differs from the
// factory value 60, which the factory reset test relies on.
const Bytes kPower = Write(0x07, 4, {90, 0, 1, 12});
// Slot 6 is Shift + A, slot 7 fires every 50 ms three times, slot 8 is empty.
const Bytes kButtons = Write(0x09, 0x0F, {0x10, 1, 0, 0x10, 2, 0, 0x10, 4, 0, 0x10, 8, 0, 0x10, 0x10, 0, 0x40, 1, 0,
                                          0x70, 2, 4, 0x30, 0x32, 0x03, 0x00, 0, 0});
// Slot 8 plays the macro uploaded for it three times; slot 6 is Shift alone, slot 7 a firmware
// mouse function.
const Bytes kMacroButtons = Write(0x09, 0x0F, {0x10, 1, 0, 0x10, 2, 0, 0x10, 4, 0, 0x10, 8, 0, 0x10, 0x10, 0,
                                               0x40, 1, 0, 0x70, 2, 0, 0x10, 0, 0xF5, 0x90, 0x28, 3});
// The first byte is the button slot the macro belongs to, followed by four-byte records: 1 + 2 * 4
// = 9. Slot 8 must match the slot that kMacroButtons plays it from, or that table is refused.
const Bytes kMacro = Write(0x08, 9, {8, 0x30, 1, 0, 4, 0xB0, 1, 0, 4});
// One data byte under a length byte of 4. The 0x42 is a mark the firmware insists on, as it does
// on 0xFF for the factory reset.
const Bytes kLightingDefault = Write(0x0E, 4, {0x42});
const Bytes kReset = Write(0x0F, 1, {0xFF});
const Bytes kReadRate = Write(0x12, 0);

// `base` with one change, signed again unless the change is to the sum itself.
Bytes Changed(const Bytes& base, const std::function<void(Bytes&)>& change, bool resign = true) {
    Bytes frame = base;
    change(frame);
    return resign ? Sign(frame) : frame;
}

// The first packet of a two-packet macro upload (7 events: 29 bytes).
Bytes MacroPacket(int index, int count, int length, uint8_t firstByte) {
    Bytes frame = Write(0x08, static_cast<uint8_t>(length));
    // Index in the high half, counted from 0, and the packet total in the low half: the second of
    // two packets is 0x12.
    frame[kWPacket] = static_cast<uint8_t>((index << 4) | count);
    for (int i = 0; i < length; ++i) {
        // Byte 0 is the slot in a first packet, so records start at bytes 1, 5, 9 and so on, and
        // those get the valid kind 0x30. All the rest is 1, which keeps the delays from being
        // zero. This alignment holds for packet 0; a later packet continues in the middle of a
        // record.
        frame[kWData + i] = i == 0 ? firstByte : (i % 4 == 1 ? 0x30 : 1);
    }
    return Sign(frame);
}

TEST(SimMouse, TakesEveryCommandBuiltFromTheTables) {
    // kMacroButtons is left out because a new mouse holds no macro for its slot 8 and would refuse
    // it; it is tried below after the upload.
    for (const Bytes* frame : {&kRate, &kStages, &kColours, &kLightSet, &kLightOne, &kLightPlain, &kSensor, &kPower,
                               &kButtons, &kMacro, &kLightingDefault, &kReset, &kReadRate}) {
        // A new mouse for every frame, so none is accepted thanks to settings an earlier one left
        // behind.
        SimMouse mouse;
        EXPECT_EQ(Status(mouse, *frame), 0) << "command " << int((*frame)[kWCommand]) << ": "
                                            << mouse.LastRefusalText();
    }
    // A macro slot once its macro is there.
    SimMouse mouse;
    ASSERT_EQ(Status(mouse, kMacro), 0) << mouse.LastRefusalText();
    EXPECT_EQ(Status(mouse, kMacroButtons), 0) << mouse.LastRefusalText();
    // In 0x28 the low half names the macro's slot, 8, and 0x20 flags that a repeat count follows,
    // here 3. The refusal table shows the same count without the flag turned down.
    EXPECT_EQ(mouse.Settings().buttons[8], (SimButtonSlot{0x90, 0x28, 3}));
}

// Each case breaks a valid frame in one place and expects the exact reason, not just some refusal.
// The settings and macros must then equal what they were before the frame, so a handler that
// stores values before it has finished checking fails here.
TEST(SimMouse, RefusesEachWrongFrameAndKeepsNothing) {
    struct Case {
        const char* what;
        Bytes frame;
        Refusal refusal;
        // Also makes the mouse absent for the case, since the loop sets presence to the opposite
        // of this flag.
        bool viaReceiver = false;
        // Needed where the macro must exist for the case to mean anything: without it, a slot
        // naming another slot's macro would be refused simply because no macro was uploaded.
        const Bytes* before = nullptr; // taken first (kept macros are then not checked)
    };
    // kButtons with one slot changed.
    const auto slot = [](int position, uint8_t kind, uint8_t first, uint8_t second) {
        return Changed(kButtons, [=](Bytes& f) {
            // Three bytes per slot, so slot 8 starts at data byte 24 and ends at 26, the last of
            // the table's 27.
            const std::size_t at = kWData + 3 * static_cast<std::size_t>(position);
            f[at] = kind;
            f[at + 1] = first;
            f[at + 2] = second;
        });
    };
    // Cases have to leave the other rules intact, or an earlier check answers first. The 6-byte
    // macro, for example, also clears data bytes 6 to 8, so that nothing lies beyond the shortened
    // length. Six is wrong because a whole macro is 1 + 4 * n bytes; 29 fits that formula (n = 7)
    // but is more than the 27 data bytes one packet holds, so it must be split.
    const Case cases[] = {
        {"33 bytes, not padded to the report", Bytes(kRate.begin(), kRate.begin() + 33), Refusal::Report},
        {"64 bytes, report id missing", Bytes(kRate.begin() + 1, kRate.end()), Refusal::Report},
        {"report id 1", Changed(kRate, [](Bytes& f) { f[0] = 1; }), Refusal::Report},
        {"unknown command", Changed(kRate, [](Bytes& f) { f[kWCommand] = 0x01; }), Refusal::UnknownCommand},
        {"receiver version asked of the cable", Write(0x20, 0), Refusal::UnknownCommand},
        {"status byte set in the request", Changed(kRate, [](Bytes& f) { f[kWStatus] = 1; }), Refusal::StatusByte},
        {"bad checksum", Changed(kRate, [](Bytes& f) { f[kWSum] ^= 0x01; }, false), Refusal::Checksum},
        {"data changed after the sum", Changed(kPower, [](Bytes& f) { f[kWData] = 30; }, false), Refusal::Checksum},
        {"packet byte 2 on a single-frame command", Changed(kRate, [](Bytes& f) { f[kWPacket] = 0x02; }),
         Refusal::PacketByte},
        {"packet byte 0 on a read", Changed(kReadRate, [](Bytes& f) { f[kWPacket] = 0x00; }), Refusal::PacketByte},
        {"length byte of the report rate", Changed(kRate, [](Bytes& f) { f[kWLength] = 2; }), Refusal::LengthByte},
        {"DPI length byte as the payload size", Changed(kStages, [](Bytes& f) { f[kWLength] = 25; }),
         Refusal::LengthByte},
        {"button table length byte", Changed(kButtons, [](Bytes& f) { f[kWLength] = 27; }), Refusal::LengthByte},
        {"read with a length byte", Changed(kReadRate, [](Bytes& f) { f[kWLength] = 1; }), Refusal::LengthByte},
        {"lighting mode 2 with mode 3's length", Changed(kLightSet, [](Bytes& f) { f[kWLength] = 5; }),
         Refusal::LengthByte},
        {"byte after the report rate", Changed(kRate, [](Bytes& f) { f[kWData + 1] = 3; }), Refusal::StrayBytes},
        {"byte beyond the checksum", Changed(kRate, [](Bytes& f) { f[40] = 1; }), Refusal::StrayBytes},
        {"last byte of the report", Changed(kColours, [](Bytes& f) { f[64] = 0xFF; }), Refusal::StrayBytes},
        {"a read carrying data", Changed(kReadRate, [](Bytes& f) { f[kWData] = 1; }), Refusal::StrayBytes},
        {"lighting mode 1 carrying a colour byte", Changed(kLightPlain, [](Bytes& f) { f[kWData + 2] = 5; }),
         Refusal::StrayBytes},
        {"lighting mode 3 with a second colour", Changed(kLightOne, [](Bytes& f) { f[kWData + 5] = 1; }),
         Refusal::StrayBytes},
        {"report rate code 3", Changed(kRate, [](Bytes& f) { f[kWData] = 3; }), Refusal::Range},
        {"8000 Hz beyond the mouse's class", Changed(kRate, [](Bytes& f) { f[kWData] = 64; }), Refusal::Range},
        {"stage count 0", Changed(kStages, [](Bytes& f) { f[kWData] = 0x00; }), Refusal::Range},
        {"stage count 7", Changed(kStages, [](Bytes& f) { f[kWData] = 0x07; }), Refusal::Range},
        {"active stage beyond the count", Changed(kStages, [](Bytes& f) { f[kWData] = 0x44; }), Refusal::Range},
        {"stage above the sensor's maximum", Changed(kStages, [](Bytes& f) { f[kWData + 21] = 233; }),
         Refusal::Range},
        {"stage y below the sensor's minimum", Changed(kStages, [](Bytes& f) { f[kWData + 3] = 0; }),
         Refusal::Range},
        {"lighting mode 6", Changed(kLightPlain, [](Bytes& f) { f[kWData] = 6; }), Refusal::Range},
        {"brightness 5", Changed(kLightPlain, [](Bytes& f) { f[kWData + 1] = 0x50; }), Refusal::Range},
        {"speed 5", Changed(kLightPlain, [](Bytes& f) { f[kWData + 1] = 0x25; }), Refusal::Range},
        {"colour count 6", Changed(kLightSet, [](Bytes& f) { f[kWData + 2] = 6; }), Refusal::Range},
        {"lift-off 3", Changed(kSensor, [](Bytes& f) { f[kWData] = 3; }), Refusal::Range},
        {"sensor option 2", Changed(kSensor, [](Bytes& f) { f[kWData + 2] = 2; }), Refusal::Range},
        {"sleep code 45", Changed(kPower, [](Bytes& f) { f[kWData] = 45; }), Refusal::Range},
        {"wake option 2", Changed(kPower, [](Bytes& f) { f[kWData + 1] = 2; }), Refusal::Range},
        {"response time 3", Changed(kPower, [](Bytes& f) { f[kWData + 3] = 3; }), Refusal::Range},
        {"response time 21", Changed(kPower, [](Bytes& f) { f[kWData + 3] = 21; }), Refusal::Range},
        {"button slot of an unknown kind", Changed(kButtons, [](Bytes& f) { f[kWData + 24] = 0x50; }),
         Refusal::Range},
        {"lighting default without its mark", Changed(kLightingDefault, [](Bytes& f) { f[kWData] = 0x41; }),
         Refusal::Range},
        {"factory reset without its mark", Changed(kReset, [](Bytes& f) { f[kWData] = 0xFE; }), Refusal::Range},
        {"macro packet count 0", Changed(kMacro, [](Bytes& f) { f[kWPacket] = 0x00; }), Refusal::PacketByte},
        {"macro packet index beyond its count", Changed(kMacro, [](Bytes& f) { f[kWPacket] = 0x22; }),
         Refusal::PacketByte},
        {"single macro packet of 6 bytes", Changed(kMacro, [](Bytes& f) { f[kWLength] = 6; f[kWData + 6] = 0;
                                                                          f[kWData + 7] = 0; f[kWData + 8] = 0; }),
         Refusal::LengthByte},
        {"single macro packet of 29 bytes", MacroPacket(0, 1, 29, 3), Refusal::LengthByte},
        {"first of two packets not full", MacroPacket(0, 2, 25, 3), Refusal::LengthByte},
        {"second packet without the first", MacroPacket(1, 2, 2, 0x30), Refusal::Sequence},
        {"macro record of an unknown kind", Changed(kMacro, [](Bytes& f) { f[kWData + 5] = 0x40; }),
         Refusal::Range},
        {"macro bytes after its length", Changed(kMacro, [](Bytes& f) { f[kWData + 9] = 0x30; }),
         Refusal::StrayBytes},
        {"settings asked of an absent mouse", kReadRate, Refusal::MouseAbsent, true},
        // Values no table of the protocol has.
        {"stage with x and y apart", Changed(kStages, [](Bytes& f) { f[kWData + 3] = 17; }), Refusal::Range},
        {"slot 10 EE EE", slot(8, 0x10, 0xEE, 0xEE), Refusal::Range},
        {"mouse button 0x77", slot(8, 0x10, 0x77, 0x00), Refusal::Range},
        {"mouse slot with no button", slot(8, 0x10, 0x00, 0x00), Refusal::Range},
        {"media usage 0", slot(8, 0x80, 0x00, 0x00), Refusal::Range},
        {"key usage 0 without a modifier", slot(8, 0x70, 0x00, 0x00), Refusal::Range},
        {"key usage 1, an error code", slot(8, 0x70, 0x00, 0x01), Refusal::Range},
        {"fire interval 4", slot(7, 0x30, 0x04, 0x03), Refusal::Range},
        {"wheel step 2", slot(8, 0x20, 0x02, 0x00), Refusal::Range},
        {"DPI function 4", slot(8, 0x40, 0x04, 0x00), Refusal::Range},
        {"empty slot carrying data", slot(8, 0x00, 0x01, 0x00), Refusal::Range},
        {"macro slot whose macro was never uploaded", slot(8, 0x90, 0x08, 0x00), Refusal::Range},
        {"macro slot naming another slot's macro", slot(7, 0x90, 0x08, 0x00), Refusal::Range, false, &kMacro},
        {"macro slot with a count but no count flag", slot(8, 0x90, 0x08, 0x03), Refusal::Range, false, &kMacro},
        {"macro for slot 9, beyond the table", Changed(kMacro, [](Bytes& f) { f[kWData] = 9; }), Refusal::Range},
        {"macro record with delay 0", Changed(kMacro, [](Bytes& f) { f[kWData + 2] = 0; }), Refusal::Range},
    };
    for (const Case& c : cases) {
        SimMouse mouse;
        if (c.before != nullptr) {
            ASSERT_EQ(Status(mouse, *c.before), 0) << c.what << ": " << mouse.LastRefusalText();
        }
        // Comes after the preparing upload, which needs nothing but the cable and a mouse in its
        // default state.
        mouse.SetPresent(!c.viaReceiver);
        // Both snapshots are taken after the preparing frame, so a macro it uploaded belongs to
        // the expected state and must survive the refusal too.
        const SimSettings before = mouse.Settings();
        const SimMacros macrosBefore = mouse.Macros();
        EXPECT_EQ(Status(mouse, c.frame, c.viaReceiver), Code(c.refusal)) << c.what << ": " << mouse.LastRefusalText();
        // Checked apart from the status because a dropped frame gives just kDropped, which does
        // not tell why it was dropped.
        EXPECT_EQ(mouse.LastRefusal(), c.refusal) << c.what;
        EXPECT_FALSE(mouse.LastRefusalText().empty()) << c.what;
        EXPECT_TRUE(mouse.Settings() == before) << c.what;
        EXPECT_TRUE(mouse.Macros() == macrosBefore) << c.what;
    }
}

TEST(SimMouse, SettingsReadsAnswerFromWhatItKeepsInItsOwnLayout) {
    SimMouse mouse;
    // One write for each of the reads 0x12 to 0x17; a read's command is its write's plus 0x10.
    for (const Bytes* frame : {&kRate, &kStages, &kColours, &kLightSet, &kSensor, &kPower}) {
        ASSERT_EQ(Status(mouse, *frame), 0) << mouse.LastRefusalText();
    }
    // Stage 0's y differs from its x: the reply keeps both, x first.
    mouse.EditSettings().stages[0].y = 17;
    struct Case {
        uint8_t read;
        Bytes payload; // from reply byte 4 on
    } cases[] = {
        {0x12, {1}},
        {0x13, {0x14, 16, 0, 17, 0, 32, 0, 32, 0, 48, 0, 48, 0, 64, 0, 64, 0, 128, 0, 128, 0, 232, 0, 232, 0}},
        {0x14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {0x15, {2, 0x32, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
        {0x16, {2, 1, 0}},
        {0x17, {90, 0, 1, 12}},
    };
    for (const Case& c : cases) {
        const simwire::Report reply = Reply(mouse, Write(c.read, 0));
        EXPECT_EQ(reply[0], c.read);
        EXPECT_EQ(reply[1], 0);
        // Unlike in the writes, the reply's length byte is the real payload size: 25 for the
        // stages, where the write has 0x25, and 3 for the sensor, where the write has 5.
        EXPECT_EQ(reply[3], c.payload.size()) << "length byte of " << int(c.read);
        EXPECT_EQ(Bytes(reply.begin() + 4, reply.begin() + 4 + static_cast<std::ptrdiff_t>(c.payload.size())),
                  c.payload)
            << "read " << int(c.read);
        // Everything behind the payload must be zero up to the end of the report, so leftovers of
        // an earlier, longer reply would show up here.
        EXPECT_TRUE(std::all_of(reply.begin() + 4 + static_cast<std::ptrdiff_t>(c.payload.size()), reply.end(),
                                [](uint8_t b) { return b == 0; }));
    }
    // Lighting mode 3 reports its one colour; the lighting default switches to mode 4.
    ASSERT_EQ(Status(mouse, kLightOne), 0);
    const simwire::Report lighting = Reply(mouse, Write(0x15, 0));
    // The mouse held seven colours from the mode 2 write before this, so the reply has to follow
    // the layout of the mode now in force.
    EXPECT_EQ(Bytes(lighting.begin() + 4, lighting.begin() + 9), (Bytes{3, 0x41, 0xAA, 0xBB, 0xCC}));
    ASSERT_EQ(Status(mouse, kLightingDefault), 0);
    EXPECT_EQ(Reply(mouse, Write(0x15, 0))[4], 4);
    // The DPI button changes what the stages read reports.
    mouse.SetDpiStage(2, 5);
    // Stage 2 of 5 gives (2 << 4) | 5 = 0x25, the same packing as in the stages write.
    EXPECT_EQ(Reply(mouse, Write(0x13, 0))[4], 0x25);
}

// Uses a sensor other than the default one, so the expected units have to come from this sensor's
// own conversion and limits.
TEST(SimMouse, FactoryResetComesFromTheModelsDefaults) {
    SimIdentity identity;
    identity.sensorId = 38;
    identity.factory.dpi[0] = 100; // below the sensor's 200: kept at its lowest
    identity.factory.dpi[1] = 800;
    identity.factory.dpiCount = 4;
    identity.factory.dpiIndex = 2;
    identity.factory.colours[0] = 0x123456;
    SimMouse mouse(identity);
    // Moves the sleep code to 90 first; otherwise finding 60 afterwards would not prove that the
    // reset did anything.
    ASSERT_EQ(Status(mouse, kPower), 0);
    ASSERT_EQ(Status(mouse, kReset), 0);
    const SimSettings& held = mouse.Settings();
    EXPECT_EQ(held.stageCount, 4);
    EXPECT_EQ(held.stageIndex, 2);
    EXPECT_EQ(held.stages[0].x, simwire::UnitsOfDpi(38, 200));
    EXPECT_EQ(held.stages[1].x, 7); // 800 / 100 - 1 on this sensor
    // The conversion is not symmetric on this sensor: 800 DPI is stored as 7 units, and 7 units
    // read back as 700. Do not expect a stored DPI value to survive the round trip.
    EXPECT_EQ(mouse.StageDpi(1), 700); // and this sensor reports 7 units as 700
    // The packed number is taken apart from its lowest byte upwards, so 0x123456 becomes 0x56,
    // 0x34, 0x12.
    EXPECT_EQ(held.stageColours[0], (SimColour{0x56, 0x34, 0x12}));
    EXPECT_EQ(held.sleep, 60);
    EXPECT_EQ(held.buttons[5], (SimButtonSlot{0x40, 0x01, 0x00}));
}

TEST(SimMouse, AssemblesMacroPacketsInOrder) {
    SimMouse mouse;
    // 27 bytes are the slot, six whole records (24 bytes) and the first two bytes of a seventh.
    const Bytes first = MacroPacket(0, 2, 27, 4);
    // These two bytes complete the seventh record as 0x30, 1, 1, 7, so a record may be split
    // across packets and can be judged only once they are joined: 27 + 2 = 29 = 1 + 7 * 4.
    Bytes second = Write(0x08, 2, {0x01, 0x07});
    second[kWPacket] = 0x12;
    Sign(second);
    // The refusal must leave no trace: the same packet is accepted below once the first has
    // arrived.
    EXPECT_EQ(Status(mouse, second), Code(Refusal::Sequence));
    EXPECT_EQ(Status(mouse, first), 0);
    EXPECT_TRUE(mouse.Macros().empty()); // not complete yet
    EXPECT_EQ(Status(mouse, second), 0) << mouse.LastRefusalText();
    ASSERT_EQ(mouse.Macros().count(4), 1u);
    EXPECT_EQ(mouse.Macros().at(4).size(), 29u);
    EXPECT_EQ(mouse.Macros().at(4).back(), 0x07);
    // A first packet starts again; a second packet of another count is out of order.
    EXPECT_EQ(Status(mouse, first), 0);
    // The packet is a full 27 bytes, so its length is no reason to refuse it. What is wrong is the
    // total of 3, where the upload under way was announced with 2.
    EXPECT_EQ(Status(mouse, MacroPacket(1, 3, 27, 0x01)), Code(Refusal::Sequence));
}

TEST(SimMouse, InformationAndTheReceiversAbsentMouse) {
    SimIdentity identity;
    identity.deviceId = "AB12";
    identity.firmwareVersion = 0x0307;
    identity.sensorId = 149;
    identity.rateClass = 64;
    identity.batteryA = 55;
    identity.batteryB = 2;
    identity.receiverVersion = 0x0105;
    SimMouse mouse(identity);
    // The last argument sends the request through the receiver instead of the cable. The identity
    // fields are then checked at fixed reply positions.
    simwire::Report reply = Reply(mouse, Write(0x10, 0), true);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&reply[4]), 4), "AB12");
    // The firmware version has its low byte first, while the receiver version further down has its
    // high byte first: 0x0105 arrives as 0x01, 0x05.
    EXPECT_EQ(reply[8] | (reply[9] << 8), 0x0307);
    EXPECT_EQ(reply[10], 149);
    EXPECT_EQ(reply[11], 64);
    EXPECT_EQ(reply[12], 55);
    EXPECT_EQ(reply[13], 2);
    EXPECT_EQ(reply[14], 1);
    // The same frame is refused as out of range in the table above, where the default mouse has
    // rate class 32; this one has 64.
    EXPECT_EQ(Status(mouse, Changed(kRate, [](Bytes& f) { f[kWData] = 64; })), 0); // its class offers 8000 Hz

    mouse.SetPresent(false);
    EXPECT_EQ(Reply(mouse, Write(0x10, 0), true)[14], 0);
    EXPECT_EQ(Reply(mouse, Write(0x10, 0), false)[14], 1) << "on its cable the mouse is awake";
    // Through the receiver an absent mouse still gets an information reply, with its presence byte
    // at 0, but settings commands are refused.
    EXPECT_EQ(Status(mouse, kPower, true), Code(Refusal::MouseAbsent));
    // The receiver itself still answers its version.
    reply = Reply(mouse, Write(0x20, 0), true);
    EXPECT_EQ(reply[1], 0);
    EXPECT_EQ(reply[4], 0x01);
    EXPECT_EQ(reply[5], 0x05);
}

TEST(SimChecks, SumAndCrc) {
    simwire::Report report{};
    report[4] = 255;
    report[30] = 45;
    report[31] = 99; // the sum itself and what follows are outside it
    report[3] = 99;
    // The sum covers bytes 4 to 30 and keeps the low eight bits: 255 + 45 = 300, and 300 - 256 =
    // 44. Taking in byte 3 or byte 31 would add 99 and show at once.
    EXPECT_EQ(simwire::DataSum(report.data()), 44);
    // CRC-16/MODBUS check value of "123456789".
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(simwire::ModbusCrc(check, sizeof check), 0x4B37);
}

// --- the upgrade interface ---

Bytes UpgradeReport(uint8_t size, uint8_t body) {
    Bytes report(64, 0xFF);
    report[0] = 0x05;
    report[1] = 0x02;
    report[2] = size;
    report[3] = 0x00;
    report[4] = body;
    return report;
}

// Packs blocks of 20 bytes: a two-byte sequence number, 16 data bytes and a two-byte CRC, the
// numbers low byte first. Three blocks fill the report exactly (4 + 3 * 20 = 64), so a call must
// not pass more; with fewer, the 0xFF fill stays in the unused places.
Bytes DataReport(std::initializer_list<int> sequences) {
    Bytes report = UpgradeReport(static_cast<uint8_t>(20 * sequences.size()), 0);
    std::size_t at = 4;
    for (int sequence : sequences) {
        report[at] = static_cast<uint8_t>(sequence & 0xFF);
        report[at + 1] = static_cast<uint8_t>(sequence >> 8);
        for (int i = 0; i < 16; ++i) {
            // Makes each image byte equal its own offset (modulo 256), so a lost or swapped block
            // is visible: the last byte of block 3 is 3 * 16 + 15 = 63.
            report[at + 2 + i] = static_cast<uint8_t>(sequence * 16 + i);
        }
        // Covers the sequence number as well as the data, so it has to be computed after both are
        // in place.
        const uint16_t crc = simwire::ModbusCrc(&report[at], 18);
        report[at + 18] = static_cast<uint8_t>(crc & 0xFF);
        report[at + 19] = static_cast<uint8_t>(crc >> 8);
        at += 20;
    }
    return report;
}

TEST(SimUpgradeTest, TakesATransferAndRefusesEachWrongReport) {
    const Bytes start = UpgradeReport(2, 1);
    const Bytes end = UpgradeReport(6, 2);
    {
        SimUpgrade upgrade;
        // The order matters: start, then blocks numbered on from 0 across reports, then end. Four
        // blocks of 16 bytes give the 64-byte image checked below.
        for (const Bytes& report : {start, DataReport({0, 1, 2}), DataReport({3}), end}) {
            EXPECT_TRUE(upgrade.Take(report.data(), report.size())) << upgrade.LastRefusal();
        }
        EXPECT_EQ(upgrade.CurrentState(), SimUpgrade::State::Complete);
        EXPECT_EQ(upgrade.Image().size(), 64u);
        EXPECT_EQ(upgrade.Image()[63], 63);
    }
    struct Case {
        const char* what;
        // Whether a valid start goes first. It is false where the report is itself a start or
        // where the missing start is the fault being tested.
        bool started;
        Bytes report;
    } cases[] = {
        {"65 bytes", true, [&] { Bytes r = DataReport({0}); r.push_back(0xFF); return r; }()},
        {"report id 0", true, [&] { Bytes r = DataReport({0}); r[0] = 0; return r; }()},
        {"byte 3 not zero", true, [&] { Bytes r = DataReport({0}); r[3] = 1; return r; }()},
        {"start without its 0xFF fill", false, [&] { Bytes r = start; r[40] = 0; return r; }()},
        {"end without its mark", true, UpgradeReport(6, 1)},
        {"missing block not filled", true, [&] { Bytes r = DataReport({0}); r[30] = 0; return r; }()},
        {"block out of sequence", true, DataReport({1})},
        {"block failing its check", true, [&] { Bytes r = DataReport({0}); r[10] ^= 1; return r; }()},
        {"size not a number of blocks", true, [&] { Bytes r = DataReport({0}); r[2] = 21; return r; }()},
        {"data before the start", false, DataReport({0})},
        {"end before the start", false, end},
    };
    for (const Case& c : cases) {
        SimUpgrade upgrade;
        if (c.started) {
            ASSERT_TRUE(upgrade.Take(start.data(), start.size()));
        }
        EXPECT_FALSE(upgrade.Take(c.report.data(), c.report.size())) << c.what;
        EXPECT_FALSE(upgrade.LastRefusal().empty()) << c.what;
        // No case delivers a good block before the bad report, so anything in the image would have
        // come from the refused one.
        EXPECT_TRUE(upgrade.Image().empty()) << c.what;
    }
}

} // namespace

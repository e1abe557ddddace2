// The simulated firmware: checksum refusal, settings kept and read back, identity, macro
// assembly, the upgrade interface's checks, and state kept between runs.
#include "device/HidReport.h"
#include "device/UpgradeReport.h"
#include "sim/SimBackend.h"
#include "sim/SimCatalogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

// Signs and returns a copy; the caller's frame keeps its old checksum, so it can be altered and
// signed again.
HidReport Signed(HidReport frame) {
    frame[Frame::kChecksum] = Frame::Checksum(frame);
    return frame;
}

TEST(SimMouse, RefusesBadChecksumAndKeepsNothing) {
    SimMouse mouse;
    HidReport frame = Signed(Frame::Request(Command::kReportRate, 1));
    // Picks a value that must not turn up in the kept setting afterwards. The stale checksum is
    // what gets the frame refused.
    frame[Frame::kPayload] = 3; // changed after signing
    // The mouse does answer here: a bad checksum brings a reply naming the command with a nonzero
    // status, not silence.
    const auto reply = mouse.Handle(frame.data(), kLongFrame, false);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ((*reply)[Frame::kReplyCommand], Command::kReportRate);
    EXPECT_NE((*reply)[Frame::kReplyStatus], 0);
    EXPECT_NE((*mouse.Setting(Command::kReportRate))[1], 3);
}

TEST(SimMouse, ReadsBackWhatWasWritten) {
    SimMouse mouse;
    struct Case {
        uint8_t write;
        uint8_t read;
    } cases[] = {{0x02, 0x12}, {0x03, 0x13}, {0x04, 0x14}, {0x05, 0x15}, {0x06, 0x16}, {0x07, 0x17}};
    for (const Case& c : cases) {
        // All six writes go to the same mouse, each followed at once by its read.
        HidReport frame = Frame::Request(c.write, 9);
        for (std::size_t i = Frame::kPayload; i <= Frame::kPayloadEnd; ++i) {
            // Multiplying by the command number gives each command its own pattern, cut to one
            // byte, so a read answered from another command's setting would not match.
            frame[i] = static_cast<uint8_t>(i * c.write);
        }
        ASSERT_EQ((*mouse.Handle(Signed(frame).data(), kLongFrame, false))[Frame::kReplyStatus], 0);
        const auto reply = mouse.Handle(Signed(Frame::Request(c.read)).data(), kShortFrame, false);
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ((*reply)[Frame::kReplyCommand], c.read);
        for (std::size_t i = Frame::kPayload; i <= Frame::kPayloadEnd; ++i) {
            // Positions in a reply are one lower than in a request, because the request starts
            // with a report id that the reply does not have.
            EXPECT_EQ((*reply)[i - 1], frame[i]) << "command " << int(c.read) << " byte " << i;
        }
    }
}

TEST(SimMouse, InformationReplyAndAbsentReceiverMouse) {
    SimIdentity identity;
    identity.deviceId = "AB12";
    identity.firmwareVersion = 0x0307;
    identity.sensorId = 149;
    identity.rateClass = 64;
    identity.batteryA = 55;
    identity.batteryB = 2;
    SimMouse mouse(identity);
    // The signed temporary lives until the end of the full expression, long enough for Handle to
    // read it. The reply is then held by value, so later requests cannot change it.
    auto reply = *mouse.Handle(Signed(Frame::Request(Command::kInformation)).data(), kShortFrame, true);
    // The id is four bytes with no terminator to rely on, hence the explicit length.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&reply[InfoReply::kDeviceId]), 4), "AB12");
    EXPECT_EQ(Frame::Le16(reply, InfoReply::kFirmware), 0x0307);
    EXPECT_EQ(reply[InfoReply::kSensorId], 149);
    EXPECT_EQ(reply[InfoReply::kRateClass], 64);
    EXPECT_EQ(reply[InfoReply::kBatteryA], 55);
    EXPECT_EQ(reply[InfoReply::kBatteryB], 2);
    EXPECT_EQ(reply[InfoReply::kPresence], 1);

    mouse.SetPresent(false);
    reply = *mouse.Handle(Signed(Frame::Request(Command::kInformation)).data(), kShortFrame, true);
    EXPECT_EQ(reply[InfoReply::kPresence], 0);
    // The length and checksum are in order, and the mouse's absence behind the receiver is the
    // condition being tested. The information request just before it was still answered.
    reply = *mouse.Handle(Signed(Frame::Request(Command::kPower, 4)).data(), kLongFrame, true);
    EXPECT_NE(reply[Frame::kReplyStatus], 0);
    // The receiver itself still answers its version.
    reply = *mouse.Handle(Signed(Frame::Request(Command::kReadReceiverVersion)).data(), kShortFrame, true);
    EXPECT_EQ(reply[Frame::kReplyStatus], 0);
}

TEST(SimMouse, AssemblesMacroPacketsAndRefusesOutOfOrder) {
    SimMouse mouse;
    HidReport first = Frame::Request(Command::kMacroUpload, 27);
    // Packet 0 of 2; the second packet's 0x12 is packet 1 of 2.
    first[Frame::kPacket] = 0x02;
    first[Frame::kPayload] = 4; // slot
    HidReport second = Frame::Request(Command::kMacroUpload, 2);
    second[Frame::kPacket] = 0x12;
    second[Frame::kPayload] = 0xAA;
    second[Frame::kPayload + 1] = 0xBB;
    // Sent too early on purpose. The refusal must not disturb the assembly, since the identical
    // packet is accepted after the first one.
    EXPECT_EQ((*mouse.Handle(Signed(second).data(), kShortFrame, false))[Frame::kReplyStatus], kSimStatusRefused);
    EXPECT_EQ((*mouse.Handle(Signed(first).data(), kShortFrame, false))[Frame::kReplyStatus], 0);
    EXPECT_EQ((*mouse.Handle(Signed(second).data(), kShortFrame, false))[Frame::kReplyStatus], 0);
    ASSERT_EQ(mouse.Macros().count(4), 1u);
    // 27 bytes from the first packet, slot byte included, plus 2 from the second.
    EXPECT_EQ(mouse.Macros().at(4).size(), 29u);
    EXPECT_EQ(mouse.Macros().at(4).back(), 0xBB);
}

// Builds a report with one block in bytes 4 to 23: sequence number, 16 data bytes left at the 0xFF
// fill, then the CRC, low byte first. The high sequence byte is fixed at 0, so numbers up to 255
// can be expressed.
std::array<uint8_t, 64> UpgradeBlockReport(int sequence, bool breakCrc) {
    std::array<uint8_t, 64> report;
    report.fill(0xFF);
    report[0] = UpgradeReport::kReportId;
    report[1] = UpgradeReport::kKind;
    report[2] = 20;
    report[3] = 0;
    report[4] = static_cast<uint8_t>(sequence);
    report[5] = 0;
    // Computed over the 18 bytes of sequence number and data, so the sequence number must already
    // be written. Breaking it flips the lowest bit, which guarantees a mismatch.
    const uint16_t crc = Crc16Modbus(&report[4], 18) ^ (breakCrc ? 1 : 0);
    report[22] = crc & 0xFF;
    report[23] = crc >> 8;
    return report;
}

TEST(SimUpgradeTest, ChecksSequenceAndCrc) {
    std::array<uint8_t, 64> start;
    start.fill(0xFF);
    start[0] = 5, start[1] = 2, start[2] = 2, start[3] = 0, start[4] = 1;
    struct Case {
        int sequence;
        bool breakCrc;
        bool accepted;
    } cases[] = {{0, false, true}, {1, true, false}, {2, false, false}};
    for (const Case& c : cases) {
        SimUpgrade upgrade;
        ASSERT_TRUE(upgrade.Take(start.data(), 64));
        // With block 0 taken, the next one due is 1, so block 2 with a correct CRC can be refused
        // for nothing but the gap.
        if (c.sequence == 2) {
            ASSERT_TRUE(upgrade.Take(UpgradeBlockReport(0, false).data(), 64));
        }
        // Makes block 1 the one that is due, which leaves its broken CRC as the sole reason to
        // refuse it.
        if (c.sequence == 1) {
            ASSERT_TRUE(upgrade.Take(UpgradeBlockReport(0, false).data(), 64));
        }
        EXPECT_EQ(upgrade.Take(UpgradeBlockReport(c.sequence, c.breakCrc).data(), 64), c.accepted)
            << c.sequence;
    }
}

TEST(SimBackendTest, StatePersistsBetweenRuns) {
    SimDeviceSpec spec;
    spec.connections = {{0x1209, 1, 0, 0x100, true}, {0x1209, 2, 1, 0x100, true}};
    // The process id keeps test runs going on at the same time from using each other's file.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("simstate-" + std::to_string(::getpid()))).string();
    {
        // Lives in its own scope and is gone before the second backend is made, so the file is the
        // one way the state can get across.
        SimBackend sim({spec});
        sim.WithMouse(0, [](SimMouse& mouse) {
            SimSettingFrame rate{};
            rate[0] = 1;
            rate[1] = 3;
            mouse.SetSetting(Command::kReportRate, rate);
            mouse.SetMacro(5, {5, 0x30, 1, 0, 4});
        });
        sim.SetBattery(0, 42, 3);
        sim.SetPresence(0, false);
        // Device 0, connection 0. The other connection stays plugged, which shows that the flag is
        // stored per connection.
        sim.SetPlugged(0, 0, false);
        ASSERT_TRUE(sim.SaveState(file));
    }
    // Starts from the same spec, in which both connections are plugged, so an unplugged one after
    // loading must come from the file.
    SimBackend next({spec});
    ASSERT_TRUE(next.LoadState(file));
    std::remove(file.c_str());
    const SimMouse mouse = next.MouseCopy(0);
    EXPECT_EQ((*mouse.Setting(Command::kReportRate))[1], 3);
    EXPECT_EQ(mouse.Macros().at(5), (std::vector<uint8_t>{5, 0x30, 1, 0, 4}));
    EXPECT_EQ(mouse.Identity().batteryA, 42);
    EXPECT_FALSE(mouse.Present());
    EXPECT_FALSE(next.Spec(0).connections[0].plugged);
    EXPECT_TRUE(next.Spec(0).connections[1].plugged);
}

TEST(SimBackendTest, DamagedStateFileChangesNothingHarmful) {
    SimDeviceSpec spec;
    spec.connections = {{0x1209, 1, 0, 0x100, true}};
    const std::string file =
        (std::filesystem::temp_directory_path() / ("simbad-" + std::to_string(::getpid()))).string();
    {
        std::FILE* out = std::fopen(file.c_str(), "w");
        ASSERT_NE(out, nullptr);
        // Mixes lines that must be skipped with one that must still count. Device 9 does not
        // exist, so the battery line after it has no mouse to go to; after "device 0" come a
        // setting that is not hex, a macro without data, a setting far too long, and connection 7
        // of a device that has one.
        std::fputs("present 0\ndevice 9\nbattery 1 2\ndevice 0\nsetting ZZ QQ\nmacro x\n"
                   "setting 02 0103FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n"
                   "plugged 7 0\n",
                   out);
        std::fclose(out);
    }
    SimBackend sim({spec});
    // Bad lines do not make the load fail; a file that cannot be opened does, as the last check
    // shows.
    EXPECT_TRUE(sim.LoadState(file));
    std::remove(file.c_str());
    const SimMouse mouse = sim.MouseCopy(0);
    EXPECT_TRUE(mouse.Present());                       // before any "device" line: ignored
    EXPECT_EQ((*mouse.Setting(Command::kReportRate))[1], 3); // over-long setting cut to its size
    EXPECT_TRUE(sim.Spec(0).connections[0].plugged);
    EXPECT_FALSE(sim.LoadState(file));                  // gone: nothing loaded
}

TEST(SimCatalogueTest, OneMousePerDeviceTypeWithItsConnections) {
    ConnectionMode a;
    a.model.name = "Alpha";
    a.model.deviceType = 3;
    a.vid = 0x1209;
    a.pid = 1;
    a.deviceId = "AL01";
    // A second way to reach the same mouse: model, device type and device id stay equal, while
    // mode and product id differ.
    ConnectionMode b = a;
    b.mode = 1;
    b.pid = 2;
    ConnectionMode c = a;
    c.model.name = "Beta";
    c.model.deviceType = 4;
    c.pid = 3;
    c.deviceId = "B";
    // Three modes become two devices: the two of type 3 are merged into one with two connections,
    // and type 4 gets its own. The devices come in the order in which the modes first name them.
    const auto all = SimDevicesFromModes({a, b, c});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].connections.size(), 2u);
    EXPECT_EQ(all[0].identity.deviceId, "AL01");
    EXPECT_EQ(all[1].connections.size(), 1u);
    // The model name given as second argument narrows the result to the mouse of that name.
    const auto beta = SimDevicesFromModes({a, b, c}, "Beta");
    ASSERT_EQ(beta.size(), 1u);
    EXPECT_EQ(beta[0].deviceType, 4);
}

} // namespace

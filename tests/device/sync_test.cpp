// The store and the mouse agree at each contact: a read takes only values whose bytes differ
// from what the store encodes to, never what the protocol does not carry, and never a change
// the mouse has not received yet, which is sent instead.

#include "device/SimFixture.h"

#include "device/ButtonCommands.h"
#include "device/DeviceStatePoll.h"
#include "device/PerformanceCommands.h"
#include "store/ConfigKeys.h"

namespace {

class SyncTest : public SimFixture {
protected:
    int Config(const std::string& key) { return store.GetConfigInt(profile, key); }
    void SetConfig(const std::string& key, int value) {
        ASSERT_TRUE(store.SetConfigInt(profile, key, value));
    }
    std::vector<uint8_t> Commands() {
        std::vector<uint8_t> commands;
        for (const auto& frame : sim.CommandWrites()) {
            commands.push_back(frame[Frame::kCommand]);
        }
        return commands;
    }
    // One contact as the first of a run: identity, then the settings.
    void Contact() {
        state.ForgetSettingsRead();
        DeviceContext context = Context();
        ASSERT_TRUE(DeviceStateRead(context));
    }
};

struct DriftCase {
    uint8_t sensor;
    int dpi;
};

class SyncDriftTest : public SyncTest, public ::testing::WithParamInterface<DriftCase> {};

// Sensor 38 sends 800 as 7, which reads back as 700, and 10000 as 60, read back as 10500;
// sensor 17 sends 12900 as 229, read back as 21000.
INSTANTIATE_TEST_SUITE_P(Sensors, SyncDriftTest,
                         ::testing::Values(DriftCase{38, 800}, DriftCase{38, 10000},
                                           DriftCase{17, 12900}),
                         [](const ::testing::TestParamInfo<DriftCase>& param) {
                             return "sensor" + std::to_string(param.param.sensor) + "_dpi" +
                                    std::to_string(param.param.dpi);
                         });

TEST_P(SyncDriftTest, RepeatedContactsNeverMoveValuesTheSensorTablesDoNotInvert) {
    SimIdentity identity;
    identity.sensorId = GetParam().sensor;
    AddMouse({Cable()}, identity);
    Contact();
    SetConfig(ConfigKey::DpiValueKey(0), GetParam().dpi);
    DeviceContext context = Context();
    for (int run = 0; run < 20; ++run) {
        ASSERT_TRUE(WriteDpiStages(context));
        Contact();
    }
    EXPECT_EQ(Config(ConfigKey::DpiValueKey(0)), GetParam().dpi);
}

TEST_F(SyncTest, AChangeMadeOnTheMouseIsTakenAndValuesItDoesNotReportStay) {
    AddMouse({Cable()});
    constexpr int kRipple = 16;
    SetConfig(ConfigKey::kSensorFlag, kRipple | 8);
    Contact();
    EXPECT_EQ(Config(ConfigKey::kSensorFlag) & kRipple, kRipple); // not carried: kept
    // The mouse's DPI button moves to stage 3 while no program runs.
    sim.WithMouse(0, [](SimMouse& mouse) { mouse.SetDpiStage(3, mouse.DpiCount()); });
    sim.ClearLog();
    Contact();
    EXPECT_EQ(Config(ConfigKey::kDpiIndex), 3);
    EXPECT_EQ(Config(ConfigKey::kSensorFlag) & kRipple, kRipple);
    // Nothing was written: the store had no change of its own.
    for (uint8_t command : Commands()) {
        EXPECT_TRUE(command == Command::kInformation || command >= Command::kSettingsPrelude)
            << int(command);
    }
}

TEST_F(SyncTest, AChangeWhoseWriteFailedIsSentAtTheNextContactInsteadOfRead) {
    AddMouse({Cable()});
    Contact();
    const int before = Config(ConfigKey::kReportRate);
    const int rate = before == 8 ? 4 : 8;
    SetConfig(ConfigKey::kReportRate, rate);
    sim.FailNoReply(0, 1);
    DeviceContext context = Context();
    EXPECT_FALSE(WriteReportRate(context));

    sim.ClearLog();
    Contact();
    EXPECT_EQ(Config(ConfigKey::kReportRate), rate);
    const auto sent = sim.CommandWrites(Command::kReportRate);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][Frame::kPayload], rate);
    EXPECT_TRUE(sim.CommandWrites(Command::kReadReportRate).empty());
}

TEST_F(SyncTest, ChangesStoredButNeverSentGoOutAtTheNextContact) {
    AddMouse({Cable()});
    Contact();
    // Stored by a program that ended before sending (no write at all).
    SetConfig(ConfigKey::DpiValueKey(1), 2000);
    KeyMacroRecord row;
    row.profile = profile;
    row.key_code = 3;
    row.macro_type = KeyFunction::kDisabled;
    row.macro_value = 1;
    ASSERT_GT(store.SaveKey(row), 0);

    sim.ClearLog();
    Contact();
    EXPECT_EQ(Config(ConfigKey::DpiValueKey(1)), 2000);
    EXPECT_EQ(sim.CommandWrites(Command::kDpiStages).size(), 1u);
    EXPECT_EQ(sim.CommandWrites(Command::kButtonTable).size(), 1u);
    // A contact later in the same run sends only what is still unsent: nothing now.
    sim.ClearLog();
    DeviceContext context = Context();
    ASSERT_TRUE(DeviceStateRead(context));
    EXPECT_EQ(Commands(), std::vector<uint8_t>{Command::kInformation});
}

TEST_F(SyncTest, ASwitchToAnotherProfileLeftHalfSentIsCompletedNotMixed) {
    AddMouse({Cable()});
    Contact();
    ProfileRecord record;
    record.name = "P2";
    const int second = store.AddProfile(record);
    ASSERT_GT(second, 0);
    ASSERT_TRUE(store.SetConfigInt(second, ConfigKey::kLiftoffHeight, 2));
    ASSERT_TRUE(store.SetConfigInt(second, ConfigKey::DpiColourKey(0), 0x123456));
    // The switch stores the new profile and sends only the button table before it stops.
    state.currentProfile = second;
    ASSERT_TRUE(store.SetActiveProfile(second));
    DeviceContext context = Context();
    ASSERT_TRUE(WriteButtonTable(context));

    sim.ClearLog();
    Contact();
    EXPECT_EQ(store.GetConfigInt(second, ConfigKey::kLiftoffHeight), 2);
    EXPECT_EQ(store.GetConfigInt(second, ConfigKey::DpiColourKey(0)), 0x123456);
    for (uint8_t command : {Command::kReportRate, Command::kDpiStages, Command::kDpiColours,
                            Command::kAdvanced, Command::kPower}) {
        EXPECT_EQ(sim.CommandWrites(command).size(), 1u) << int(command);
    }
    EXPECT_TRUE(sim.CommandWrites(Command::kButtonTable).empty());
}

} // namespace

// The device-state read and the idle notification read.
#include "device/SimFixture.h"

#include "device/DeviceStatePoll.h"
#include "device/DpiCodec.h"
#include "device/FailureReaction.h"
#include "device/PerformanceCommands.h"
#include "store/ConfigKeys.h"

#include <poll.h>

namespace {

class PollingTest : public SimFixture {
protected:
    // Keeps just the command byte of each frame the simulator received, in sending order, so one
    // comparison checks which requests went out, how many times and in what sequence. Tests with
    // several phases call sim.ClearLog() between them, or the earlier writes would still be in the
    // list.
    std::vector<uint8_t> Commands() {
        std::vector<uint8_t> commands;
        for (const auto& frame : sim.CommandWrites()) {
            commands.push_back(frame[Frame::kCommand]);
        }
        return commands;
    }
};

TEST_F(PollingTest, StateReadTakesIdentityAndReadsSettingsOncePerType) {
    SimIdentity identity;
    identity.sensorId = 17;
    identity.firmwareVersion = 0x0208;
    identity.rateClass = 64;
    identity.batteryA = 70;
    identity.batteryB = 3;
    AddMouse({Cable()}, identity);
    // What the mouse holds: rate code 4, stage 3 of 4 with 1600 DPI in stage 0.
    sim.WithMouse(0, [](SimMouse& mouse) {
        SimSettings& held = mouse.EditSettings();
        held.reportRate = 4;
        held.stageIndex = 3;
        held.stageCount = 4;
        // All six slots are filled although the count is 4. The values are encoded for sensor 17,
        // the id reported in the identity above, so that the read decodes them with the same
        // scale. 40 lies below the 50 at which the slider starts.
        const int values[] = {1600, 3200, 40, 6400, 12800, 26000};
        for (int n = 0; n < 6; ++n) {
            const auto units = static_cast<uint16_t>(EncodeDpi(17, values[n]));
            held.stages[n] = {units, units};
        }
    });

    DeviceContext context = Context();
    ASSERT_TRUE(DeviceStateRead(context));
    EXPECT_EQ(state.sensorId, 17);
    EXPECT_EQ(state.firmwareVersion, 0x0208);
    // The mouse sends no maximum: 24000 follows from sensor id 17. In the same way the rate class
    // 64 from the identity ends up as 7 in the state.
    EXPECT_EQ(state.maxDpi, 24000);
    EXPECT_EQ(state.reportRateClass, 7);
    EXPECT_EQ(state.presence, 1);
    EXPECT_EQ(view.Count("slider 50 24000 232 0"), 1);
    EXPECT_EQ(view.Count("battery 7 70 3"), 1);
    EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17})); // no 0x20 on cable
    EXPECT_EQ(store.GetConfigInt(profile, ConfigKey::kReportRate), 4);
    // The mouse holds a single rate code, and the read stores it under both the cable and the
    // wireless key.
    EXPECT_EQ(store.GetConfigInt(profile, ConfigKey::kReportRateWireless), 4);
    EXPECT_EQ(store.GetConfigInt(profile, ConfigKey::kDpiIndex), 3);
    EXPECT_EQ(store.GetConfigInt(profile, ConfigKey::kDpiCount), 4);
    EXPECT_EQ(store.GetConfigInt(profile, ConfigKey::DpiValueKey(0)), 1600);
    EXPECT_EQ(store.GetConfigInt(profile, ConfigKey::DpiValueKey(1)), 3200);
    EXPECT_EQ(store.GetConfigInt(profile, ConfigKey::DpiValueKey(2)), 2400); // 40 DPI reads back as 0: not stored
    EXPECT_EQ(store.GetConfigInt(profile, ConfigKey::DpiValueKey(3)), 6400);

    sim.ClearLog();
    ASSERT_TRUE(DeviceStateRead(context));
    EXPECT_EQ(Commands(), std::vector<uint8_t>{0x10}); // settings already read this run
}

TEST_F(PollingTest, ReceiverVersionReadOnTheReceiver) {
    SimIdentity identity;
    identity.receiverVersion = 0x0105;
    AddMouse({Receiver()}, identity);
    DeviceContext context = Context();
    ASSERT_TRUE(DeviceStateRead(context));
    EXPECT_EQ(Commands().back(), 0x20);
    // 0x0105 is shown as 1.05: the high byte before the point, the low byte as two digits after
    // it.
    EXPECT_EQ(state.ReceiverVersion(), "1.05");
    EXPECT_EQ(view.Count("receiver 551 1.05 580"), 1);
}

TEST_F(PollingTest, AbsentMouseFailsAfterThreeRequestsWithOneWait) {
    AddMouse({Receiver()});
    // The failures cover exactly the three requests of one read, so the second read below gets an
    // answer again.
    sim.FailNoReply(0, 3);
    DeviceContext context = Context();
    EXPECT_FALSE(DeviceStateRead(context));
    EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x10, 0x10, 0x10}));
    EXPECT_EQ(sleeps, std::vector<int>{kStateReadRetryWaitMs});
    EXPECT_EQ(view.connectionTexts, std::vector<int>{kTextReceiverConnected});

    // The receiver answers but says the mouse is away: one request, false.
    sim.ClearLog();
    // sim.ClearLog() does not empty this list, which belongs to the fixture. view.connectionTexts
    // is left as it is on purpose: the later check expects the text of the first read followed by
    // that of the second.
    sleeps.clear();
    sim.WithMouse(0, [](SimMouse& mouse) { mouse.SetPresent(false); });
    EXPECT_FALSE(DeviceStateRead(context));
    EXPECT_EQ(Commands(), std::vector<uint8_t>{0x10});
    EXPECT_TRUE(sleeps.empty());
    // It sleeps behind the receiver: said so once, and the receiver waits for its presence report.
    EXPECT_EQ(view.connectionTexts, (std::vector<int>{kTextReceiverConnected, kTextReceiverMouseAsleep}));
    EXPECT_TRUE(state.mouseAsleep);
    EXPECT_FALSE(hid.IsOnline(kTestType));
}

TEST_F(PollingTest, DpiButtonSelectsStageAndRepeatChangesNothing) {
    AddMouse({Cable()});
    // The notification carries a stage and a count but no DPI, so the 2400 expected in the view
    // and in the tip has to come from the store.
    store.SetConfigInt(profile, ConfigKey::DpiValueKey(2), 2400);
    sim.PressDpiButton(0, 2, 5);
    DeviceContext context = Context();
    ASSERT_TRUE(WorkerIdlePoll(context, true));
    EXPECT_EQ(state.deviceDpiStage, 2);
    EXPECT_EQ(state.deviceDpiCount, 5);
    EXPECT_EQ(store.GetConfigInt(profile, ConfigKey::kDpiIndex), 2);
    EXPECT_EQ(store.GetConfigInt(profile, ConfigKey::kDpiCount), 5);
    EXPECT_EQ(view.Count("dpi count 5"), 1);
    EXPECT_EQ(view.Count("dpi stage 2 2400"), 1);
    EXPECT_EQ(view.dpiTips, std::vector<int>{2400});

    // A repeat: nothing shown and nothing written to the store.
    store.SetConfigInt(profile, ConfigKey::kDpiIndex, 0);
    // Index 0 and count 6 differ from the reported 2 and 5, so a repeat that wrote to the store
    // would be noticed.
    store.SetConfigInt(profile, ConfigKey::kDpiCount, 6);
    const std::size_t calls = view.calls.size();
    // Stage in the high half, count in the low half: 0x25 is stage 2 of 5, the same as the button
    // press above.
    sim.InjectReport(0, 0, {Command::kNotifyDpiStage, 0x25});
    ASSERT_TRUE(WorkerIdlePoll(context, true));
    EXPECT_EQ(view.calls.size(), calls);
    EXPECT_EQ(store.GetConfigInt(profile, ConfigKey::kDpiIndex), 0);
    EXPECT_EQ(store.GetConfigInt(profile, ConfigKey::kDpiCount), 6);
}

TEST_F(PollingTest, ReportKeptByAnExchangeReachesTheIdlePoll) {
    AddMouse({Cable()});
    // Queued before the exchange, so it arrives ahead of the reply to WritePower. The exchange
    // must keep it rather than drop it, or the idle poll would find nothing. 0x13 is stage 1 of 3.
    sim.InjectReport(0, 0, {Command::kNotifyDpiStage, 0x13});
    store.SetConfigInt(profile, ConfigKey::kSleepLight, 60);
    store.SetConfigInt(profile, ConfigKey::kButtonRespondTime, 8);
    DeviceContext context = Context();
    ASSERT_TRUE(WritePower(context)); // reads past the notification
    ASSERT_TRUE(WorkerIdlePoll(context, false));
    EXPECT_EQ(state.deviceDpiStage, 1);
    EXPECT_EQ(state.deviceDpiCount, 3);
    // The poll was called with false: state is updated as usual, but no tip appears, unlike in the
    // test above, which passes true.
    EXPECT_TRUE(view.dpiTips.empty());
}

// Whether the descriptor polls readable now.
bool Readable(int descriptor) {
    pollfd wait{descriptor, POLLIN, 0};
    // The zero time-out makes this a snapshot that never blocks. The result counts descriptors
    // with any event, and poll reports hang-up and error unasked, so a pulled device counts as
    // readable too.
    return poll(&wait, 1, 0) == 1;
}

TEST_F(PollingTest, NotificationWaitIsTheActiveInterfaceReadableOnlyWhileAReportWaits) {
    AddMouse({Cable(), Receiver()});
    NotificationWait wait = hid.PrepareNotificationWait();
    ASSERT_EQ(wait.handles.size(), 1u); // the cable only
    EXPECT_FALSE(wait.ready);
    EXPECT_EQ(wait.timeoutMs, -1) << "nothing is due: no time-out";
    EXPECT_EQ(wait.handles[0], sim.WaitHandle(hid.Active()));
    EXPECT_FALSE(Readable(wait.handles[0]));
    sim.PressDpiButton(0, 1, 3);
    EXPECT_TRUE(Readable(wait.handles[0]));
    DeviceContext context = Context();
    ASSERT_TRUE(WorkerIdlePoll(context, false));
    EXPECT_EQ(state.deviceDpiStage, 1);
    EXPECT_FALSE(Readable(wait.handles[0])) << "the report was taken";

    // A report an exchange kept back is there at once.
    sim.InjectReport(0, 0, {Command::kNotifyDpiStage, 0x23});
    store.SetConfigInt(profile, ConfigKey::kReportRate, 1);
    // The exchange takes the notification off the handle while looking for its own reply. Waiting
    // on the handle could then sleep past it, which is why the ready flag has to announce it.
    ASSERT_TRUE(WriteReportRate(context));
    EXPECT_TRUE(hid.PrepareNotificationWait().ready);
}

TEST_F(PollingTest, NotificationWaitListsTheReceiversWhileNoneIsActiveAndDropsAGoneOne) {
    AddMouse({Receiver()});
    hid.SetOnline(kTestType, kModeReceiver, 0);
    hid.ClearActive();
    ASSERT_EQ(hid.Active(), kNoHidHandle);
    NotificationWait wait = hid.PrepareNotificationWait();
    ASSERT_EQ(wait.handles.size(), 1u);
    sim.SetPlugged(0, 1, false); // the receiver is pulled: its handle polls readable for good
    ASSERT_TRUE(Readable(wait.handles[0]));
    DeviceContext context = Context();
    // This failed read is what marks the interface as gone, so the wait must be prepared again
    // afterwards. Keeping the old handle would wake the waiting loop at once, over and over.
    EXPECT_FALSE(WorkerIdlePoll(context, false)); // the read fails
    wait = hid.PrepareNotificationWait();
    EXPECT_TRUE(wait.handles.empty()) << "a gone interface is not waited on until the rescan";
    EXPECT_EQ(wait.timeoutMs, -1);
}

TEST_F(PollingTest, ReceiverPresenceReidentifiesWhenNoInterfaceIsActive) {
    AddMouse({Receiver()});
    hid.SetOnline(kTestType, kModeReceiver, 0);
    hid.ClearActive();
    sim.SetPresence(0, true);
    DeviceContext context = Context();
    ASSERT_TRUE(WorkerIdlePoll(context, false));
    EXPECT_TRUE(hid.IsOnline(kTestType));
    EXPECT_NE(hid.Active(), kNoHidHandle);
    EXPECT_EQ(Commands(), std::vector<uint8_t>{0x10}); // identified again

    sim.SetPresence(0, false);
    // The first half left an active interface, so the state without one is set up again before the
    // absence report is read.
    hid.ClearActive();
    hid.SetOnline(kTestType, kModeReceiver, 0);
    // True although the mouse is away: a report was read and handled, unlike the failed read of a
    // pulled receiver.
    ASSERT_TRUE(WorkerIdlePoll(context, false));
    EXPECT_FALSE(hid.IsOnline(kTestType));
}

} // namespace

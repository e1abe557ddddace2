// The exchange and the choice of interface, over the simulated mouse.
#include "device/SimFixture.h"

#include "device/TracingBackend.h"
#include "platform/DebugLog.h"

namespace {

class TransportTest : public SimFixture {};

// Requests the mouse takes: 1000 Hz, and sleep 10 min, wake on, light on, 8 ms response.
HidReport RateRequest(uint8_t code = 1) {
    HidReport request = Frame::Request(Command::kReportRate, 1);
    request[Frame::kPayload] = code;
    return request;
}
HidReport PowerRequest() {
    HidReport request = Frame::Request(Command::kPower, 4);
    request[Frame::kPayload] = 60;
    request[Frame::kPayload + 1] = 1;
    request[Frame::kPayload + 3] = 8;
    return request;
}

TEST(FrameChecksum, SumsPayloadBytesModulo256) {
    HidReport report{};
    // 27 payload bytes summing to 300: 255 + 45.
    report[Frame::kPayload] = 255;
    report[Frame::kPayload + 26] = 45;
    report[4] = 99;  // length byte: outside the sum
    report[33] = 99; // beyond the checksum: outside the sum
    EXPECT_EQ(Frame::Checksum(report), 44);
}

TEST_F(TransportTest, ExchangeWritesChecksumAndAcceptsEcho) {
    AddMouse({Cable()});
    HidReport request = RateRequest(4);
    ASSERT_TRUE(hid.Exchange(request, kLongFrame));
    const auto writes = sim.CommandWrites(Command::kReportRate);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].size(), kLongFrame);
    EXPECT_EQ(writes[0][Frame::kChecksum], 4);
    EXPECT_EQ(request[Frame::kReplyCommand], Command::kReportRate); // the reply is left in the buffer
}

TEST_F(TransportTest, NonZeroStatusIsReadFiftyTimesThenRefused) {
    AddMouse({Cable()});
    sim.FailStatus(0, 1);
    HidReport request = RateRequest();
    EXPECT_FALSE(hid.Exchange(request, kLongFrame));
    EXPECT_EQ(request[Frame::kReplyCommand], Command::kReportRate);
    EXPECT_NE(request[Frame::kReplyStatus], 0); // the last data read is left in the buffer
    EXPECT_EQ(hid.QueuedNotificationCount(), 0u); // a refusal of our own command is not a notification
    // The fault is over: the next exchange succeeds.
    HidReport again = RateRequest();
    EXPECT_TRUE(hid.Exchange(again, kLongFrame));
}

// Counts the reads that pass through to the simulated mouse.
class CountingBackend : public TracingBackend {
public:
    explicit CountingBackend(HidBackend& inner) : TracingBackend(inner, nullptr) {}
    int Read(HidHandle handle, uint8_t* data, std::size_t length, int timeoutMs) override {
        ++reads;
        EXPECT_EQ(timeoutMs, HidDeviceManager::kReplyTimeoutMs);
        EXPECT_EQ(length, kShortFrame); // every read of an exchange has the request's length
        return TracingBackend::Read(handle, data, length, timeoutMs);
    }
    int reads = 0;
};

TEST(ExchangeRetries, FiftyReadsWithoutAnAcceptedReply) {
    SimDeviceSpec spec;
    spec.connections = {Cable()};
    SimBackend sim({spec});
    CountingBackend counting(sim);
    HidDeviceManager hid(counting);
    hid.AddMode({kTestVendor, kTestCablePid, "", kTestType, 0, "M001"});
    hid.Scan();
    hid.SetOpened(true);
    hid.SetSelectedDeviceType(kTestType);
    struct Case {
        int refusals;
        int noReplies;
        bool ok;
        int reads;
    } cases[] = {{0, 0, true, 1}, {1, 0, false, 50}, {0, 1, false, 50}};
    for (const Case& c : cases) {
        sim.FailStatus(0, c.refusals);
        sim.FailNoReply(0, c.noReplies);
        counting.reads = 0;
        HidReport request = Frame::Request(Command::kReadPower);
        EXPECT_EQ(hid.Exchange(request, kShortFrame), c.ok);
        EXPECT_EQ(counting.reads, c.reads);
    }
}

TEST_F(TransportTest, ForeignReportsDuringExchangeAreKeptNotTakenAsReply) {
    AddMouse({Cable()});
    // Two unsolicited reports arrive before the reply: presence and a reply to another command.
    sim.InjectReport(0, 0, {Command::kNotifyPresence, 0});
    sim.InjectReport(0, 0, {Command::kButtonTable, 0x00});
    sim.FailNoReply(0, 1);
    HidReport request = Frame::Request(Command::kDpiStages, 0x25);
    EXPECT_FALSE(hid.Exchange(request, kShortFrame)); // neither completes it
    ASSERT_EQ(hid.QueuedNotificationCount(), 2u);     // neither is lost

    // The next exchange gets its own reply, not a stale one.
    HidReport next = PowerRequest();
    EXPECT_TRUE(hid.Exchange(next, kLongFrame));
    EXPECT_EQ(next[Frame::kReplyCommand], Command::kPower);

    HidReport kept{};
    ASSERT_TRUE(hid.ReadNotification(kept, 0));
    EXPECT_EQ(kept[0], Command::kNotifyPresence);
    ASSERT_TRUE(hid.ReadNotification(kept, 0));
    EXPECT_EQ(kept[0], Command::kButtonTable);
    EXPECT_EQ(hid.QueuedNotificationCount(), 0u);
}

TEST_F(TransportTest, CablePreferredEvenWhenEnumeratedSecond) {
    AddMouse({Receiver(), Cable()});
    const DeviceRecord* active = hid.ActiveRecord();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->mode, kModeCable);
    EXPECT_EQ(active->index, 1);
    HidReport request = PowerRequest();
    ASSERT_TRUE(hid.Exchange(request, kLongFrame));
    for (const SimFrame& frame : sim.Log()) {
        EXPECT_EQ(frame.mode, 0);
    }
}

TEST_F(TransportTest, ReceiverSkippedWhileCablePresent) {
    AddMouse({Receiver(), Cable()});
    ASSERT_EQ(hid.Records().size(), 2u);
    const DeviceRecord& receiver = *hid.Records()[0];
    EXPECT_EQ(receiver.mode, kModeReceiver);
    EXPECT_EQ(receiver.deviceType, 0); // never asked who it is
    EXPECT_EQ(hid.Records()[1]->deviceType, kTestType);
}

TEST_F(TransportTest, OfflineReceiverHasNoActiveInterfaceAndCommandsWriteNothing) {
    AddMouse({Receiver()});
    hid.SetOnline(kTestType, kModeReceiver, 0);
    hid.ClearActive();
    EXPECT_EQ(hid.Active(), kNoHidHandle);
    EXPECT_EQ(hid.SelectedMode(), kModeReceiver);
    HidReport request = PowerRequest();
    EXPECT_FALSE(hid.Exchange(request, kLongFrame));
    EXPECT_TRUE(sim.Log().empty());
}

TEST_F(TransportTest, NotOpenedMeansNoWrite) {
    AddMouse({Cable()});
    hid.SetOpened(false);
    HidReport request = PowerRequest();
    EXPECT_FALSE(hid.Exchange(request, kLongFrame));
    EXPECT_TRUE(sim.Log().empty());
}

TEST_F(TransportTest, UnpluggedInterfaceFailsAtTheWrite) {
    AddMouse({Cable()});
    sim.SetPlugged(0, 0, false);
    HidReport request = PowerRequest();
    EXPECT_FALSE(hid.Exchange(request, kLongFrame));
}

TEST(TypeOf, MatchesDeviceIdOrShortIdGives101) {
    SimBackend sim;
    HidDeviceManager hid(sim);
    hid.AddMode({0x1209, 1, "", 5, 0, "AB12"});
    hid.AddMode({0x1209, 1, "", 6, 0, "CD34"});
    hid.AddMode({0x1209, 2, "", 8, 1, "X"});
    struct Case {
        int pid;
        const char* id;
        int type;
    } cases[] = {{1, "AB12", 5}, {1, "CD34", 6}, {1, "ZZZZ", 0}, {2, "ANY1", 101}, {3, "AB12", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(hid.TypeOf(0x1209, c.pid, c.id), c.type) << c.pid << " " << c.id;
    }
}

TEST_F(TransportTest, ShortDevIdIdentifiesAnyAnsweringMouseAs101) {
    SimIdentity identity;
    identity.deviceId = "QQQQ";
    SimDeviceSpec spec;
    spec.identity = identity;
    spec.connections = {Cable()};
    sim.AddDevice(spec);
    hid.AddMode({kTestVendor, kTestCablePid, "", kTestType, 0, "AB"});
    hid.Scan();
    ASSERT_EQ(hid.Records().size(), 1u);
    EXPECT_EQ(hid.Records()[0]->deviceId, "QQQQ");
    EXPECT_EQ(hid.Records()[0]->deviceType, kDeviceTypeUnidentified);
}

TEST_F(TransportTest, ScanDiagnosticLines) {
    std::vector<std::string> lines;
    SetDebugLogSink([&](int level, const std::string& text) {
        EXPECT_EQ(level, 2);
        lines.push_back(text);
    });
    AddMouse({Receiver(), Cable()});
    SetDebugLogSink(nullptr);
    const std::vector<std::string> expected = {
        "========== EnumerateDevice Start ==========",
        "Step 1: Quick scan - collecting basic device info",
        "  Found [0]: VID=0x1209, PID=0x0002, Mode=2.4G",
        "  Found [1]: VID=0x1209, PID=0x0001, Mode=USB",
        "Step 2: USB device found, SKIP reading 2.4G details (reduce HID traffic)",
        "  [0] 2.4G device - SKIP (USB exists)",
        "  [0] Final: VID=0x1209, PID=0x0002, Type=0, Mode=1",
        "  [1] USB device - reading details...",
        "  [1] DeviceId: M001, DeviceType: 7",
        "  [1] Final: VID=0x1209, PID=0x0001, Type=7, Mode=0",
        "========== EnumerateDevice Complete! Total=2, HasUSB=YES ==========",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(TransportTest, ScanDiagnosticLinesWithoutCable) {
    std::vector<std::string> lines;
    SetDebugLogSink([&](int, const std::string& text) { lines.push_back(text); });
    AddMouse({Receiver()});
    SetDebugLogSink(nullptr);
    const std::vector<std::string> expected = {
        "========== EnumerateDevice Start ==========",
        "Step 1: Quick scan - collecting basic device info",
        "  Found [0]: VID=0x1209, PID=0x0002, Mode=2.4G",
        "Step 2: No USB device, will read 2.4G device details",
        "  [0] 2.4G state: Online",
        "  [0] 2.4G device - reading details...",
        "  [0] DeviceId: M001, DeviceType: 7",
        "  [0] Final: VID=0x1209, PID=0x0002, Type=7, Mode=1",
        "========== EnumerateDevice Complete! Total=1, HasUSB=NO ==========",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(TransportTest, ScanKeepsOnlyCommandInterfacesOfCatalogueModes) {
    AddMouse({Cable()});
    // The simulated connection enumerates a mouse, a command and an upgrade interface.
    EXPECT_EQ(sim.Enumerate().size(), 3u);
    ASSERT_EQ(hid.Records().size(), 1u);
    EXPECT_NE(hid.Records()[0]->path.find("&MI_02"), std::string::npos);
    EXPECT_EQ(hid.Records()[0]->releaseNumber, 0x0105);
}

TEST_F(TransportTest, FailedIdentificationRetriesOnceAfter500ms) {
    AddMouse({Cable()}, {}, false);
    sim.FailNoReply(0, 1);
    hid.Scan();
    ASSERT_EQ(hid.Records().size(), 1u);
    EXPECT_EQ(hid.Records()[0]->deviceType, kTestType);
    EXPECT_EQ(sleeps, std::vector<int>{500});
}

TEST(Tracing, WritesAndReadsAsHexLines) {
    SimDeviceSpec spec;
    spec.connections = {Cable()};
    SimBackend sim({spec});
    std::vector<std::string> lines;
    TracingBackend trace(sim, [&](const std::string& line) { lines.push_back(line); });
    const HidHandle handle = trace.Open(sim.CommandPath(0, 0));
    ASSERT_NE(handle, kNoHidHandle);
    HidReport request = Frame::Request(Command::kInformation);
    ASSERT_EQ(trace.Write(handle, request.data(), kHidReportSize), 65);
    uint8_t reply[33];
    ASSERT_GT(trace.Read(handle, reply, sizeof reply, 30), 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("W 00 10 00 01 00 00", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].size(), 1 + 65 * 3u);
    EXPECT_EQ(lines[1].rfind("R 10 00 01", 0), 0u) << lines[1];
}

} // namespace

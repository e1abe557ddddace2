// Recording HID traffic and playing it back.
#include "FakeNodes.h"

#include "device/recording/RecordingBackend.h"
#include "device/recording/RecordingFormat.h"
#include "device/recording/ReplayBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<uint8_t> Frame(uint8_t command, uint8_t value = 0) {
    std::vector<uint8_t> frame(65, 0);
    frame[1] = command;
    frame[3] = 1;
    frame[5] = value;
    return frame;
}

class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/recording-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        file_ = folder_ + "/run.rec";
        HidInterfaceInfo boot = FakeInterface("/dev/hidraw7", 0x1209, 0x0001, 0x0001, 0x0002);
        HidInterfaceInfo vendor = FakeInterface("/dev/hid raw%8", 0x1209, 0x0001, 0xFF01, 0x0010);
        vendor.reportDescriptor = {0x06, 0x01, 0xFF, 0x09, 0x10, 0xA1, 0x01, 0xC0};
        vendor.topLevelUsages = {{0x0001, 0x0002}, {0xFF01, 0x0010}};
        vendor.udevProperties = {{"DEVNAME", "/dev/hidraw8"},
                                 {"ID_SERIAL", "Maker_Mouse_0123456789"},
                                 {"HID_UNIQ", "aa:bb"},
                                 {"ID_MODEL", "Mouse\nTwo lines"}};
        device_.Add(boot);
        device_.Add(vendor);
        device_.At(1).replies = {std::vector<uint8_t>(64, 0x10), std::vector<uint8_t>(64, 0x03)};
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // What a program does: list, open the vendor node, ask and read twice, close.
    static void Session(HidBackend& backend, std::vector<std::vector<uint8_t>>& reads,
                        uint8_t dpiValue = 4) {
        const std::vector<HidInterfaceInfo> all = backend.Enumerate();
        const HidHandle handle = backend.Open(all.at(1).path);
        ASSERT_NE(handle, kNoHidHandle);
        EXPECT_EQ(backend.OutputReportLength(handle, 0), 65u);
        for (const std::vector<uint8_t>& frame : {Frame(0x10), Frame(0x03, dpiValue)}) {
            ASSERT_EQ(backend.Write(handle, frame.data(), frame.size()), 65);
            std::vector<uint8_t> reply(64, 0);
            const int count = backend.Read(handle, reply.data(), reply.size(), 30);
            reply.resize(count > 0 ? count : 0);
            reads.push_back(reply);
        }
        std::vector<uint8_t> idle(64, 0);
        EXPECT_EQ(backend.Read(handle, idle.data(), idle.size(), 30), 0); // a time-out
        backend.Close(handle);
    }

    std::string folder_;
    std::string file_;
    FakeNodes device_;
};

TEST_F(RecordingTest, ARecordingReplaysTheRunItRecorded) {
    std::vector<std::vector<uint8_t>> live;
    {
        std::string error;
        auto recorder = RecordingBackend::Create(device_, file_, "test, command \"dpi set\"", error);
        ASSERT_NE(recorder, nullptr) << error;
        Session(*recorder, live);
        EXPECT_TRUE(recorder->Complete());
    }
    const std::string text = ReadAll(file_);
    // Only the opened node is described; serial numbers are removed; text stays on its line.
    EXPECT_EQ(text.rfind("mousecfg-recording 1\n# test, command \"dpi set\";", 0), 0u) << text;
    EXPECT_NE(text.find(" udev 2 ID_SERIAL=(removed)\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" udev 2 HID_UNIQ=(removed)\n"), std::string::npos);
    EXPECT_NE(text.find(" udev 2 ID_MODEL=Mouse%0ATwo lines\n"), std::string::npos);
    EXPECT_EQ(text.find("0123456789"), std::string::npos);
    EXPECT_NE(text.find(" descriptor 2 06 01 FF 09 10 A1 01 C0\n"), std::string::npos);
    EXPECT_EQ(text.find(" udev 1 "), std::string::npos);
    EXPECT_NE(text.find(" path=/dev/hid raw%258\n"), std::string::npos);
    EXPECT_NE(text.find(" read 2 0\n"), std::string::npos);

    std::string error;
    auto replay = ReplayBackend::Load(file_, error);
    ASSERT_NE(replay, nullptr) << error;
    const std::vector<HidInterfaceInfo> listed = replay->Enumerate();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].path, "/dev/hid raw%8");
    EXPECT_EQ(listed[1].usagePage, 0xFF01);
    EXPECT_EQ(listed[1].reportDescriptor, device_.At(1).info.reportDescriptor);
    EXPECT_EQ(listed[1].topLevelUsages, device_.At(1).info.topLevelUsages);
    EXPECT_TRUE(listed[0].topLevelUsages.empty());
    ASSERT_EQ(listed[1].udevProperties.size(), 4u);
    EXPECT_EQ(listed[1].udevProperties[3].second, "Mouse\nTwo lines");

    std::vector<std::vector<uint8_t>> replayed;
    Session(*replay, replayed);
    EXPECT_EQ(replayed, live);
    EXPECT_EQ(replay->Finish(), "");
}

TEST_F(RecordingTest, TheFirstDifferentWriteStopsTheReplayNamingItsRecord) {
    std::vector<std::vector<uint8_t>> live;
    {
        std::string error;
        auto recorder = RecordingBackend::Create(device_, file_, "test", error);
        ASSERT_NE(recorder, nullptr);
        Session(*recorder, live);
    }
    std::string error;
    auto replay = ReplayBackend::Load(file_, error);
    ASSERT_NE(replay, nullptr) << error;
    const HidHandle handle = replay->Open(replay->Enumerate().at(1).path);
    const std::vector<uint8_t> ask = Frame(0x10);
    ASSERT_EQ(replay->Write(handle, ask.data(), ask.size()), 65);
    const std::vector<uint8_t> changed = Frame(0x03, 5);
    EXPECT_EQ(replay->Write(handle, changed.data(), changed.size()), -1);
    EXPECT_EQ(replay->Write(handle, ask.data(), ask.size()), -1); // stopped

    // The record is the line of the 0x03 write in the file.
    std::istringstream lines(ReadAll(file_));
    int number = 0;
    int record = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (line.find(" write 2 65 00 03") != std::string::npos) {
            record = number;
        }
    }
    const std::vector<uint8_t> recorded = Frame(0x03, 4);
    const std::string expected =
        "record " + std::to_string(record) + " (command 0x03) differs: the program wrote " +
        recording::HexBytes(changed.data(), changed.size()) + "; the recording has " +
        recording::HexBytes(recorded.data(), recorded.size());
    EXPECT_EQ(replay->Failure(), expected);
    EXPECT_EQ(replay->Finish(), expected);
}

TEST_F(RecordingTest, AWriteTheProgramNoLongerSendsIsADifferenceToo) {
    std::vector<std::vector<uint8_t>> live;
    {
        std::string error;
        auto recorder = RecordingBackend::Create(device_, file_, "test", error);
        Session(*recorder, live);
    }
    std::string error;
    auto replay = ReplayBackend::Load(file_, error);
    const HidHandle handle = replay->Open(replay->Enumerate().at(1).path);
    const std::vector<uint8_t> ask = Frame(0x10);
    ASSERT_EQ(replay->Write(handle, ask.data(), ask.size()), 65);
    EXPECT_EQ(replay->Failure(), "");
    EXPECT_NE(replay->Finish().find("(command 0x03) was not sent"), std::string::npos);
}

TEST(ReplayParse, AnUnusableRecordingIsOneLineNamingTheRecord) {
    const std::string header = "mousecfg-recording 1\n";
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "record 1: the file is empty"},
        {"mousecfg-recording 2\n", "record 1: not a recording"},
        {header + "0.000 enumerate\n", "record 2: expected \"<seconds>"},
        {header + "soon write 1 65 00\n", "record 2: expected \"<seconds>"},
        {header + "# note\n0.000 blink 1\n", "record 3: unknown record 'blink'"},
        {header + "0.000 interface 1 vid=1209 pid=0001 release=0 usage=ff01:0010 number=2 path=/x\n",
         "record 2: an interface outside a listing"},
        {header + "0.000 enumerate 2\n0.000 interface 1 vid=1209 pid=0001 release=0 "
                  "usage=ff01:0010 number=2 path=/x\n0.000 open 1 ok\n",
         "record 4: the listing before has fewer interfaces"},
        {header + "0.000 enumerate 1\n0.000 interface 1 vid=1209 pid=0001 release=0 usage=ff01 "
                  "number=2 path=/x\n",
         "record 3: expected vid= pid="},
        {header + "0.000 enumerate 1\n0.000 interface 1 vid=1209 pid=0001 release=0 "
                  "usage=ff01:0010 number=2\n",
         "record 3: expected vid= pid="},
        {header + "0.000 udev 1 NOEQUALS\n", "record 2: expected KEY=VALUE"},
        {header + "0.000 udev 1 KEY=%G0\n", "record 2: expected KEY=VALUE"},
        {header + "0.000 descriptor 1 06 1\n", "record 2: expected hexadecimal bytes"},
        {header + "0.000 open 1 maybe\n", "record 2: expected ok or failed"},
        {header + "0.000 write 1 all 00 10\n", "record 2: expected a result and hexadecimal bytes"},
        {header + "0.000 read 1 64 0G\n", "record 2: expected a result and hexadecimal bytes"},
        {header + "0.000 write 1 65 " + std::string(5000 * 3, '0') + "\n",
         "record 2: expected a result"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(ReplayBackend::Parse(c.text, error), nullptr) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    std::string error;
    EXPECT_EQ(ReplayBackend::Load("/nonexistent/run.rec", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/run.rec does not exist"), std::string::npos) << error;
}

} // namespace

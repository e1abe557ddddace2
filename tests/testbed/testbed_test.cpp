// mousectl over its real hidraw and udev path, on a mouse laid out as the kernel shows it.

#include "DeskRunner.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace {

std::vector<std::string> TraceLines(const RunResult& result) {
    std::vector<std::string> lines = result.ErrLines("W ");
    for (const std::string& line : result.ErrLines("R ")) {
        lines.push_back(line);
    }
    return lines;
}

// The DPI `show` lists for a stage ("  2 *    800 DPI  00FF00"), or -1.
int StageDpi(const std::string& show, int stage) {
    std::istringstream lines(show);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        int number = 0;
        std::string word;
        if (line.find(" DPI ") == std::string::npos || !(words >> number) || number != stage) {
            continue;
        }
        while (words >> word) {
            if (word != "*") {
                return std::atoi(word.c_str());
            }
        }
    }
    return -1;
}

// The desk's nodes of a cable-only mouse: 0 boot mouse, 1 keyboard and media keys, 2 commands,
// 3 firmware upgrade.
const std::set<std::string> kCommandNode = {"hidraw2"};

class ScanOnEveryModel : public testing::TestWithParam<const char*> {};

TEST_P(ScanOnEveryModel, FindsTheMouseAndOpensAndWritesTheCommandNodeOnly) {
    SKIP_WITHOUT_TESTBED();
    Desk desk;
    desk.options = {"--model", GetParam()};
    for (const char* command : {"list", "show"}) {
        const RunResult result = desk.Run({command});
        EXPECT_RUN_OK(result);
        EXPECT_EQ(desk.NodesWith('O'), kCommandNode) << command;
        EXPECT_EQ(desk.NodesWith('W'), kCommandNode) << command;
    }
}

INSTANTIATE_TEST_SUITE_P(Models, ScanOnEveryModel, testing::Values("aurora_w1", "basalt_c2", "cirrus_s3"));

TEST(Testbed, TraceEqualsTheSimulatedMousesForTheSameCommands) {
    SKIP_WITHOUT_TESTBED();
    Desk desk;
    Desk simulated;
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--trace", "dpi", "set", "2", "1600"}, {"--trace", "show"},
          {"--trace", "button", "4", "key", "A"}}) {
        const RunResult onDesk = desk.Run(words);
        const RunResult onSim = simulated.Simulated(words);
        EXPECT_RUN_OK(onDesk);
        EXPECT_RUN_OK(onSim);
        EXPECT_FALSE(TraceLines(onDesk).empty());
        EXPECT_EQ(TraceLines(onDesk), TraceLines(onSim)) << words[1];
        EXPECT_EQ(onDesk.out, onSim.out) << words[1];
    }
}

TEST(Testbed, CableAndReceiverAttachedAtOnceCommandsGoToTheCable) {
    SKIP_WITHOUT_TESTBED();
    Desk desk;
    desk.options = {"--model", "aurora_w1", "--cable", "--receiver"};
    // Cable: hidraw0..3, receiver: hidraw4..7 (its command node is hidraw6).
    const RunResult result = desk.Run({"dpi", "set", "2", "1600"});
    EXPECT_RUN_OK(result);
    EXPECT_EQ(desk.NodesWith('W'), kCommandNode);
    const std::set<std::string> opened = desk.NodesWith('O');
    EXPECT_EQ(opened, (std::set<std::string>{"hidraw2", "hidraw6"}));
}

TEST(Testbed, UnopenableNodeNamesTheUdevRuleAndWritesNothing) {
    SKIP_WITHOUT_TESTBED();
    Desk desk;
    desk.options = {"--deny"};
    const RunResult denied = desk.Run({"dpi", "set", "2", "1600"});
    EXPECT_EQ(denied.status, 1);
    EXPECT_EQ(CountLines(denied.err), 1) << denied.err;
    EXPECT_NE(denied.err.find("70-mousecfg.rules"), std::string::npos) << denied.err;
    // The node named is the command node, not the boot mouse's that comes first.
    EXPECT_NE(denied.err.find("/dev/hidraw2 "), std::string::npos) << denied.err;
    EXPECT_TRUE(desk.NodesWith('W').empty());
}

struct UnreachableCase {
    const char* name;
    std::vector<std::string> unreachable; // desk options while the change is made
    std::vector<std::string> reachable;   // desk options at the next contact
};

class ChangeWhileUnreachable : public testing::TestWithParam<UnreachableCase> {};

// A change made while the mouse cannot take it is never kept as sent: at the next contact the
// profile shows what the mouse has, or the change goes out then and the mouse has it.
TEST_P(ChangeWhileUnreachable, IsNeverKeptAsSent) {
    SKIP_WITHOUT_TESTBED();
    const UnreachableCase& c = GetParam();
    Desk desk;
    desk.options = c.unreachable;
    desk.Run({"dpi", "set", "2", "1600"});
    desk.options = c.reachable;
    const RunResult next = desk.Run({"--trace", "show"});
    EXPECT_RUN_OK(next);
    const bool sentNow = !next.ErrLines("W 00 03").empty();
    EXPECT_EQ(StageDpi(next.out, 2), sentNow ? 1600 : 800) << next.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeWhileUnreachable,
    testing::Values(UnreachableCase{"NodeDenied", {"--deny"}, {}},
                    UnreachableCase{"MouseAsleep", {"--model", "aurora_w1", "--receiver", "--asleep"},
                                    {"--model", "aurora_w1", "--receiver"}}),
    [](const testing::TestParamInfo<UnreachableCase>& param) { return std::string(param.param.name); });

// Behind the receiver the mouse sleeps: a change is kept and the command says so (exit 0); the
// next contact with the mouse awake sends it.
TEST(Testbed, ChangeForTheSleepingMouseGoesOutWhenItWakes) {
    SKIP_WITHOUT_TESTBED();
    Desk desk;
    desk.options = {"--model", "aurora_w1", "--receiver", "--asleep"};
    const RunResult asleep = desk.Run({"dpi", "set", "2", "1200"});
    EXPECT_RUN_OK(asleep);
    EXPECT_NE((asleep.out + asleep.err).find("asleep"), std::string::npos) << asleep.out << asleep.err;
    const RunResult listed = desk.Run({"list"});
    EXPECT_NE(listed.out.find("asleep"), std::string::npos) << listed.out;

    desk.options = {"--model", "aurora_w1", "--receiver"};
    const RunResult awake = desk.Run({"--trace", "show"});
    EXPECT_RUN_OK(awake);
    EXPECT_FALSE(awake.ErrLines("W 00 03").empty()) << awake.err;
    EXPECT_EQ(StageDpi(awake.out, 2), 1200) << awake.out;
}

// Frames written to the mouse's command and upgrade nodes, in order.
std::vector<std::string> FramesWritten(const Desk& desk) {
    std::vector<std::string> frames;
    for (const NodeEvent& event : desk.Log()) {
        if (event.kind == 'W' && (event.node == "hidraw2" || event.node == "hidraw3")) {
            frames.push_back(event.bytes);
        }
    }
    return frames;
}

// Index of the first frame whose first bytes are `prefix` (" 00 09"), or -1.
int FirstFrame(const std::vector<std::string>& frames, const std::string& prefix) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].rfind(prefix, 0) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

struct UnplugCase {
    const char* name;
    std::vector<std::vector<std::string>> setUp;
    std::vector<std::string> command;
    const char* interrupted; // the frames the cable comes out in ("W 00 09" written as " 00 09")
    int framesInto;          // how many of those frames get through first
};

class UnplugMidway : public testing::TestWithParam<UnplugCase> {};

// The cable comes out partway through a multi-frame change: the command fails, the store keeps
// the values, and the next contact sends what did not get through, so the mouse ends as a run
// that was never interrupted left it.
TEST_P(UnplugMidway, NextContactSendsWhatDidNotGetThrough) {
    SKIP_WITHOUT_TESTBED();
    const UnplugCase& c = GetParam();
    Desk reference;
    Desk interrupted;
    for (Desk* desk : {&reference, &interrupted}) {
        for (const std::vector<std::string>& words : c.setUp) {
            ASSERT_EQ(desk->Run(words).status, 0);
        }
    }
    ASSERT_EQ(reference.Run(c.command).status, 0);
    const std::vector<std::string> whole = FramesWritten(reference);
    const int first = FirstFrame(whole, c.interrupted);
    ASSERT_GE(first, 0) << c.interrupted;
    const int through = first + c.framesInto;

    interrupted.options = {"--unplug-after", std::to_string(through)};
    const RunResult cut = interrupted.Run(c.command);
    EXPECT_NE(cut.status, 0) << cut.out;
    const std::vector<std::string> unsent(whole.begin() + through, whole.end());

    interrupted.options = {};
    const RunResult next = interrupted.Run({"show"});
    EXPECT_RUN_OK(next);
    const std::vector<std::string> resent = FramesWritten(interrupted);
    for (const std::string& frame : unsent) {
        if (frame.rfind(" 00 1", 0) != 0) { // reads are asked again anyway
            EXPECT_NE(std::find(resent.begin(), resent.end(), frame), resent.end()) << "not sent again:" << frame;
        }
    }
    reference.options = {};
    EXPECT_EQ(next.out, reference.Run({"show"}).out);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UnplugMidway,
    testing::Values(UnplugCase{"ButtonTable", {}, {"button", "4", "key", "A"}, " 00 09", 0},
                    UnplugCase{"MacroUpload",
                               {{"macro", "create", "M"}, {"macro", "add", "1", "key", "A", "key", "B", "key", "C",
                                                            "key", "D", "key", "E", "key", "F", "key", "G"}},
                               {"macro", "assign", "1", "4"},
                               " 00 08",
                               1}),
    [](const testing::TestParamInfo<UnplugCase>& param) { return std::string(param.param.name); });

// The cable comes out during a firmware transfer: the failed data report is written once more, no
// later data report is tried, the end report is still tried (also twice, as it fails), and the
// command fails.
TEST(Testbed, FirmwareTransferCutShortStopsTheBlocksAndStillTriesTheEndReport) {
    SKIP_WITHOUT_TESTBED();
    Desk reference;
    Desk interrupted;
    const std::string image = reference.home.File("image.bin");
    {
        std::ofstream out(image, std::ios::binary);
        for (int i = 0; i < 480; ++i) { // ten full data reports
            out.put(static_cast<char>(i * 7));
        }
    }
    ASSERT_EQ(reference.Run({"firmware", "flash", image}).status, 0);
    const std::vector<std::string> whole = FramesWritten(reference);
    const int firstData = FirstFrame(whole, " 05 02 3C");
    const int end = FirstFrame(whole, " 05 02 06");
    ASSERT_GE(firstData, 0);
    ASSERT_GT(end, firstData + 3);
    const int through = firstData + 2;

    interrupted.options = {"--unplug-after", std::to_string(through)};
    const RunResult cut = interrupted.Run({"firmware", "flash", image});
    EXPECT_NE(cut.status, 0) << cut.out;
    const std::vector<std::string> tried = FramesWritten(interrupted);
    ASSERT_GE(tried.size(), static_cast<std::size_t>(through));
    const std::vector<std::string> afterCut(tried.begin() + through, tried.end());
    const std::vector<std::string> expected = {whole[through], whole[through], whole[end], whole[end]};
    EXPECT_EQ(afterCut, expected);
}

} // namespace

// The wireless path of the simulated mouse from the command line: a change made while the mouse
// sleeps behind its receiver is stored, said to wait, and sent at the next contact once it
// wakes; and every button table a run sends, the one before a firmware transfer included,
// carries the model's own default functions.

#include "cli/CliJson.h"
#include "cli/CliRunner.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::vector<std::vector<int>> Writes(const RunResult& result, const std::string& prefix) {
    std::vector<std::vector<int>> frames;
    for (const std::string& line : result.ErrLines(prefix)) {
        frames.push_back(TraceBytes(line));
    }
    return frames;
}

class CliWirelessTest : public ::testing::Test {
protected:
    CliHome home;
    RunResult Aurora(std::vector<std::string> words) const {
        words.insert(words.begin(), "--simulate=aurora_w1");
        return home.Run(words);
    }
};

TEST_F(CliWirelessTest, AChangeMadeWhileTheMouseSleepsIsStoredAndSentWhenItWakes) {
    EXPECT_RUN_OK(Aurora({"sim", "connect", "receiver"}));
    const RunResult asleep = Aurora({"sim", "sleep"});
    EXPECT_RUN_OK(asleep);
    EXPECT_TRUE(Has(asleep.out, "asleep behind its receiver")) << asleep.out;

    const RunResult set = Aurora({"--trace", "dpi", "set", "2", "1200"});
    EXPECT_RUN_OK(set);
    EXPECT_TRUE(Has(set.out, "The mouse is asleep: the change is kept and sent when it wakes")) << set.out;
    EXPECT_TRUE(Writes(set, "W 00 03").empty()) << "nothing is written to a sleeping mouse\n" << set.err;

    const RunResult list = Aurora({"list"});
    EXPECT_RUN_OK(list);
    EXPECT_TRUE(Has(list.out, "asleep")) << list.out;
    EXPECT_FALSE(Has(list.out, "online")) << list.out;
    const RunResult info = Aurora({"--json", "info"});
    EXPECT_RUN_OK(info);
    EXPECT_TRUE(Has(info.out, R"("mouse_asleep":true)")) << info.out;
    // Still asleep: the stored value is what `show` gives, the mouse has not been told.
    const RunResult json = Aurora({"--json", "dpi", "set", "3", "2000"});
    EXPECT_TRUE(Has(json.out, R"("sent_to_mouse":false)")) << json.out;
    EXPECT_TRUE(Has(json.out, R"("mouse_asleep":true)")) << json.out;
    // A factory reset and a firmware transfer need the mouse itself.
    const RunResult reset = Aurora({"--yes", "reset"});
    EXPECT_EQ(reset.status, 1);
    EXPECT_TRUE(Has(reset.err, "asleep")) << reset.err;

    EXPECT_RUN_OK(Aurora({"sim", "wake"}));
    const RunResult next = Aurora({"--trace", "--json", "info"});
    EXPECT_RUN_OK(next);
    EXPECT_TRUE(Has(next.out, R"("mouse_asleep":false)")) << next.out;
    const std::vector<std::vector<int>> stages = Writes(next, "W 00 03");
    ASSERT_EQ(stages.size(), 1u) << "the unsent stages go out at the next contact\n" << next.err;
    // Stages 2 and 3 (bytes 10..13 and 14..17 of the frame, x then y) as the sensor's units.
    const RunResult shown = Aurora({"--json", "show"});
    EXPECT_TRUE(Has(shown.out, R"("stage":2,"dpi":1200)")) << shown.out;
    EXPECT_TRUE(Has(shown.out, R"("stage":3,"dpi":2000)")) << shown.out;
    const RunResult again = Aurora({"--trace", "info"});
    EXPECT_TRUE(Writes(again, "W 00 03").empty()) << "sent once, agreed since\n" << again.err;
}

TEST_F(CliWirelessTest, SimulatedConnectionsAreChosenAndKeptForEveryRun) {
    const RunResult both = Aurora({"--json", "list"});
    EXPECT_TRUE(Has(both.out, R"("connection":"usb")")) << both.out;
    EXPECT_RUN_OK(Aurora({"sim", "connect", "receiver"}));
    const RunResult receiver = Aurora({"--json", "list"});
    EXPECT_FALSE(Has(receiver.out, R"("connection":"usb")")) << receiver.out;
    EXPECT_TRUE(Has(receiver.out, R"("connection":"receiver")")) << receiver.out;
    EXPECT_TRUE(Has(receiver.out, R"("state":"online")")) << receiver.out;
    const RunResult battery = Aurora({"battery"});
    EXPECT_RUN_OK(battery);

    const RunResult wired = home.Run({"--simulate=cirrus_s3", "sim", "connect", "receiver"});
    EXPECT_EQ(wired.status, 2);
    EXPECT_TRUE(Has(wired.err, "wired model")) << wired.err;
    EXPECT_EQ(home.Run({"--simulate=cirrus_s3", "sim", "sleep"}).status, 2);
    EXPECT_EQ(Aurora({"sim", "connect", "bluetooth"}).status, 2);
    EXPECT_EQ(home.Run({"sim", "wake"}).status, 2) << "only with --simulate";
}

TEST_F(CliWirelessTest, TheButtonTableBeforeAFirmwareTransferCarriesTheModelsDpiButtons) {
    // Another model used in between makes the next run load this one's definition mid-refresh.
    EXPECT_RUN_OK(home.Run({"--simulate=cirrus_s3", "button", "1", "reset"}));
    EXPECT_RUN_OK(Aurora({"dpi", "set", "1", "800"}));
    EXPECT_RUN_OK(Aurora({"dpi", "set", "1", "1600"}));
    EXPECT_RUN_OK(home.Run({"--simulate=cirrus_s3", "info"}));
    const std::string image = home.File("image.bin");
    std::ofstream(image, std::ios::binary) << std::string(48, '\x5A');
    const RunResult flash = Aurora({"--trace", "firmware", "flash", image});
    EXPECT_RUN_OK(flash);
    // A table goes out only when the store holds one the mouse was not sent; whichever does,
    // it is built over this model's defaults, never the model used before.
    for (const std::vector<int>& frame : Writes(flash, "W 00 09")) {
        ASSERT_GE(frame.size(), 29u);
        // Slots 6 and 7 (DPI + and DPI -) at frame bytes 5 + 18 onward.
        EXPECT_EQ(std::vector<int>(frame.begin() + 23, frame.begin() + 29),
                  (std::vector<int>{0x40, 0x02, 0x00, 0x40, 0x03, 0x00}));
    }
}

} // namespace

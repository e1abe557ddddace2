// Firmware reports: start, blocks with sequence numbers and CRCs, end, and progress steps.
#include "device/SimFixture.h"

#include "device/FirmwareUpgrade.h"
#include "device/UpgradeReport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs the firmware writer against the simulated mouse. Tests then read the sent reports from sim,
// the progress steps from view and the requested pauses from sleeps.
class FirmwareTest : public SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        AddMouse({Cable()});
    }

    // Bytes count up from 1, so a misplaced block shows as a wrong value. The largest image here
    // is 192 bytes, so no image byte is 0xFF and padding can't be mistaken for data.
    static Bytes Image(std::size_t size) {
        Bytes image(size);
        for (std::size_t i = 0; i < size; ++i) {
            image[i] = static_cast<uint8_t>(i + 1);
        }
        return image;
    }

    bool Write(const Bytes& image) {
        return WriteFirmware(hid, image, [this](int text, int percent) { view.FirmwareProgress(text, percent); });
    }
};

TEST(Crc16ModbusTest, KnownValues) {
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Crc16Modbus(check, sizeof check), 0x4B37);
    // Laid out as one data block is checked: a two-byte block number, here 0, then 16 bytes of
    // 0xFF.
    uint8_t block[18];
    std::fill(block, block + 18, 0xFF);
    block[0] = block[1] = 0;
    // Bitwise reference over the same 18 bytes.
    uint16_t crc = 0xFFFF;
    for (uint8_t byte : block) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        }
    }
    EXPECT_EQ(Crc16Modbus(block, 18), crc);
}

TEST_F(FirmwareTest, ReportsPerImageSize) {
    struct Case {
        std::size_t size;
        // Each block takes 20 bytes in the report, so three blocks give 60, two give 40 and one
        // gives 20.
        Bytes sizeBytes;                 // byte 2 of each data report
        std::vector<Bytes> sequences;    // block numbers per data report
        // In these cases the number of steps is size / 48 rounded down: 40 gives none, 80 gives
        // one and 100 gives two, though 100 bytes need three data reports.
        std::vector<int> progress;
    } cases[] = {
        {48, {60}, {{0, 1, 2}}, {100}},
        {40, {60}, {{0, 1, 2}}, {}},
        {100, {60, 60, 20}, {{0, 1, 2}, {3, 4, 5}, {6}}, {55, 100}},
        {80, {60, 40}, {{0, 1, 2}, {3, 4}}, {100}},
    };
    for (const Case& c : cases) {
        // The simulator and both logs outlive a case, so they are emptied to keep one case's
        // reports out of the next.
        sim.ClearLog();
        view.progress.clear();
        sleeps.clear();
        const Bytes image = Image(c.size);
        ASSERT_TRUE(Write(image)) << c.size;
        const auto reports = sim.UpgradeWrites();
        // The two extra reports are the start and the end, which frame the data reports.
        ASSERT_EQ(reports.size(), c.sizeBytes.size() + 2) << c.size;
        EXPECT_EQ(Bytes(reports.front().begin(), reports.front().begin() + 5), (Bytes{5, 2, 2, 0, 1}));
        EXPECT_EQ(Bytes(reports.back().begin(), reports.back().begin() + 5), (Bytes{5, 2, 6, 0, 2}));
        EXPECT_TRUE(std::all_of(reports.front().begin() + 5, reports.front().end(), [](uint8_t b) { return b == 0xFF; }));
        // Runs on across blocks and reports, so it also proves that they follow each other without
        // gaps.
        std::size_t imageAt = 0;
        for (std::size_t r = 0; r < c.sizeBytes.size(); ++r) {
            const Bytes& report = reports[r + 1];
            ASSERT_EQ(report.size(), 64u);
            EXPECT_EQ(report[2], c.sizeBytes[r]) << c.size << " report " << r;
            const std::size_t blocks = c.sequences[r].size();
            for (std::size_t b = 0; b < blocks; ++b) {
                // A block is a little-endian number, 16 image bytes and a CRC over those 18 bytes.
                // Three blocks after the 4-byte header fill the 64 bytes exactly.
                const uint8_t* block = report.data() + 4 + 20 * b;
                EXPECT_EQ(block[0] | (block[1] << 8), c.sequences[r][b]);
                for (int i = 0; i < 16; ++i, ++imageAt) {
                    // Past the end of the image the block is padded: with size 40, bytes 40 to 47
                    // must be 0xFF.
                    EXPECT_EQ(block[2 + i], imageAt < c.size ? image[imageAt] : 0xFF) << c.size << " byte " << imageAt;
                }
                EXPECT_EQ(block[18] | (block[19] << 8), Crc16Modbus(block, 18));
            }
            EXPECT_TRUE(std::all_of(report.begin() + 4 + 20 * static_cast<std::ptrdiff_t>(blocks), report.end(),
                                    [](uint8_t byte) { return byte == 0xFF; }))
                << "missing blocks stay 0xFF";
        }
        std::vector<int> percents;
        for (const auto& [text, percent] : view.progress) {
            EXPECT_EQ(text, kTextFirmwareWriting);
            percents.push_back(percent);
        }
        EXPECT_EQ(percents, c.progress) << c.size;
        // The simulated mouse checked every block and assembled the image.
        const SimUpgrade upgrade = sim.UpgradeCopy(0);
        EXPECT_EQ(upgrade.CurrentState(), SimUpgrade::State::Complete);
        EXPECT_TRUE(std::equal(image.begin(), image.end(), upgrade.Image().begin()));
        EXPECT_EQ(hid.UpgradeHandle(), kNoHidHandle); // closed again
    }
}

TEST_F(FirmwareTest, PausesAfterTheFirstTwoReportsOnly) {
    // 192 bytes make 12 blocks in four data reports, enough to show that the later ones add no
    // pause.
    ASSERT_TRUE(Write(Image(48 * 4)));
    EXPECT_EQ(sleeps, (std::vector<int>{10, 10}));
    std::vector<int> percents;
    for (const auto& step : view.progress) {
        percents.push_back(step.second);
    }
    EXPECT_EQ(percents, (std::vector<int>{32, 55, 77, 100}));
}

TEST_F(FirmwareTest, NoUpgradeInterfaceWritesNothing) {
    // SetUp attached a mouse, so the selection has to be undone before the write finds no
    // interface.
    hid.SetSelectedDeviceType(0);
    hid.ClearActive();
    EXPECT_FALSE(Write(Image(48)));
    EXPECT_TRUE(sim.UpgradeWrites().empty());
}

TEST_F(FirmwareTest, FailedDataReportStopsButEndIsSent) {
    sim.FailUpgradeWrites(0, 2); // the start report and the first data report get through
    EXPECT_FALSE(Write(Image(48 * 4)));
    const auto reports = sim.UpgradeWrites();
    // start, data 0, data 1 (fails), its second try, then the end report and its second try.
    ASSERT_EQ(reports.size(), 6u);
    // Byte 4 is the low byte of the report's first block number.
    EXPECT_EQ(reports[2][4], 3); // blocks 3..5
    EXPECT_EQ(reports[3], reports[2]);
    EXPECT_EQ(reports[4][2], UpgradeReport::kEndSize);
    // Only the first data report got through, so only it counts as progress.
    EXPECT_EQ(view.progress.size(), 1u);
    // Each failed send waits 3 ms, then 5 ms before its read.
    EXPECT_EQ(sleeps, (std::vector<int>{10, 3, 5, 3, 5}));
}

} // namespace

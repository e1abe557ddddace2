#include "profiles/DpiScale.h"
#include "profiles/PerformanceTables.h"

#include <gtest/gtest.h>

namespace {

constexpr int kUnknownSensor = 99;

TEST(DpiScale, TypedValuesSnapToTheSensorsStepsAndRange) {
    struct Case {
        int sensor;
        int typed;
        int snapped;
    };
    const Case cases[] = {
        {38, 150, 200},
        {38, 10001, 10000},
        {38, 1234, 1200},
        {38, 0, 200},
        {4, 4321, 4000},
        {4, 4500, 4500},
        {4, 4999, 4500},
        {4, 5000, 5000},
        {4, 8001, 8000},
        {4, 99999, 8000},
        {4, 3999, 3900},
        {4, 50, 100},
        {kUnknownSensor, 30, 50},
        {kUnknownSensor, 26049, 26000},
        {kUnknownSensor, 26000, 26000},
        {kUnknownSensor, 1234, 1200},
        {kUnknownSensor, -500, 50},
        {17, 10049, 10000},
        {17, 10150, 10100},
        {17, 24100, 24000},
        {17, 9975, 9950},
        {5, 12345, 12000},
        {5, 75, 50},
        {25, 99, 100},
        {25, 29999, 29900},
        {37, 99, 100},
        {37, 5050, 5000},
        {37, 5499, 5000},
        {37, 5500, 5500},
        {37, 4999, 4900},
        {149, 60, 100},
        {149, 25999, 25950},
        {150, 32049, 32000},
        {16, 4850, 4800},
        {18, 150, 100},
        {53, 16099, 16000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SnapDpi(c.sensor, c.typed), c.snapped)
            << "sensor " << c.sensor << " typed " << c.typed;
    }
}

TEST(DpiScale, SliderPositionsOfDpiValues) {
    struct Case {
        int sensor;
        int dpi;
        int position;
    };
    const Case cases[] = {
        {38, 200, 1},
        {38, 5000, 49},
        {38, 5500, 51},
        {38, 10000, 60},
        {17, 10000, 200},
        {17, 12000, 220},
        {17, 12500, 221},
        {17, 24000, 232},
        {5, 6400, 128},
        {5, 12000, 184},
        {25, 16000, 160},
        {25, 30000, 174},
        {37, 5000, 50},
        {37, 10000, 60},
        {4, 4000, 40},
        {4, 4500, 40},
        {4, 5000, 41},
        {4, 8000, 47},
        {149, 100, 1},
        {150, 32000, 639},
        {16, 4800, 48},
        {53, 16000, 160},
        {kUnknownSensor, 26000, 520},
        {kUnknownSensor, 50, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DpiToSliderPosition(c.sensor, c.dpi), c.position)
            << "sensor " << c.sensor << " dpi " << c.dpi;
    }
}

TEST(DpiScale, DpiOfSliderPositionsWithOffsetAndCap) {
    struct Case {
        int sensor;
        int position;
        int dpi;
    };
    const Case cases[] = {
        {38, 1, 200},
        {38, 49, 5000},
        {38, 50, 5500},
        {38, 59, 10000},
        {38, 70, 10000},
        {17, 200, 10000},
        {17, 201, 10100},
        {17, 220, 12000},
        {17, 221, 13000},
        {17, 232, 24000},
        {5, 128, 6400},
        {5, 129, 6500},
        {5, 200, 12000},
        {25, 159, 15900},
        {25, 160, 16000},
        {25, 174, 30000},
        {37, 50, 5000},
        {37, 51, 5500},
        {37, 60, 10000},
        {4, 39, 3900},
        {4, 40, 4500},
        {4, 47, 8000},
        {149, 0, 100},
        {149, 518, 26000},
        {149, 600, 26000},
        {150, 638, 32000},
        {16, 48, 4800},
        {18, 60, 4800},
        {53, 160, 16000},
        {kUnknownSensor, 1, 50},
        {kUnknownSensor, 520, 26000},
        {kUnknownSensor, 600, 26000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SliderPositionToDpi(c.sensor, c.position), c.dpi)
            << "sensor " << c.sensor << " pos " << c.position;
    }
}

TEST(DpiScale, SliderConfigurationPerSensor) {
    struct Case {
        int sensor;
        const char* low;
        const char* high;
        int positions;
        int offset;
    };
    const Case cases[] = {
        {17, "50", "24000", 232, 0},   {5, "50", "12000", 183, 0},
        {25, "100", "30000", 174, 0},  {37, "100", "10000", 60, 0},
        {38, "200", "10000", 59, 0},   {4, "100", "8000", 47, 0},
        {149, "100", "26000", 520, 2}, {150, "100", "32000", 640, 2},
        {16, "100", "4800", 48, 0},    {18, "100", "4800", 48, 0},
        {53, "100", "16000", 160, 0},  {kUnknownSensor, "50", "26000", 520, 0},
        {0, "50", "26000", 520, 0},
    };
    for (const Case& c : cases) {
        const DpiSliderConfig config = SliderConfigFor(c.sensor);
        EXPECT_EQ(config.captionLow, c.low) << c.sensor;
        EXPECT_EQ(config.captionHigh, c.high) << c.sensor;
        EXPECT_EQ(config.positions, c.positions) << c.sensor;
        EXPECT_EQ(config.offset, c.offset) << c.sensor;
    }
}

TEST(PerformanceTables, ReportRatesPerClassAndCodesBothWays) {
    for (int reportClass : {4, 5, 6, 0}) {
        const std::vector<ReportRateItem> items = ReportRatesForClass(reportClass);
        ASSERT_EQ(items.size(), 4u) << reportClass;
        EXPECT_STREQ(items.front().text, "125Hz");
        EXPECT_STREQ(items.back().text, "1000Hz");
    }
    const std::vector<ReportRateItem> all = ReportRatesForClass(7);
    ASSERT_EQ(all.size(), 7u);
    const int codes[] = {8, 4, 2, 1, 16, 32, 64};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].code, codes[i]);
        EXPECT_EQ(ReportRateIndexOfCode(codes[i]), static_cast<int>(i));
    }
    EXPECT_STREQ(all[6].text, "8000Hz");
    EXPECT_EQ(all[6].colour, 0xFFFFFFu);
    EXPECT_EQ(all[0].colour, 0x0108F1u);
    EXPECT_EQ(ReportRateIndexOfCode(3), -1);
}

TEST(PerformanceTables, ActiveStageFollowsTheStageCount) {
    EXPECT_EQ(StageIndexOnLoad(5, 4), 0);
    EXPECT_EQ(StageIndexOnLoad(4, 4), 0);
    EXPECT_EQ(StageIndexOnLoad(3, 4), 3);
    EXPECT_EQ(StageIndexOnLoad(-1, 4), 0);
    EXPECT_EQ(StageIndexAfterCountChange(3, 2), 1);
    EXPECT_EQ(StageIndexAfterCountChange(1, 2), 1);
    EXPECT_EQ(StageIndexAfterCountChange(0, 4), 0);
}

} // namespace

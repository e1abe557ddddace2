#include "catalogue/FactoryDefaults.h"

#include "TempFolder.h"
#include "store/ConfigKeys.h"
#include "store/ConfigStore.h"

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr const char* kDefinition = R"(<mouse>
  <image_file mouse_img="m.png"/>
  <mouse_info>
    <light_info default_light="1"><light_1 enable="1"/></light_info>
    <dpi_info default_dpi="2" dpi_count="5">
      <dpi_1 value="400" color="#FF0000"/>
      <dpi_2 value="800" color="#00FF00"/>
      <dpi_3 value="1600" color="#0000FF"/>
      <dpi_4 value="3200" color="#FF8000"/>
      <dpi_5 value="6400" color="#12"/>
      <dpi_6 value="12000" color="#FFFFFF"/>
    </dpi_info>
    <report_rate default_value="8"/>
    <sleep_light value="60"/>
    <move_wakeup value="0"/>
    <move_closelight value="1"/>
    <lod value="2"/>
    <button_respondtime value="12"/>
  </mouse_info>
</mouse>)";

class FactoryDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store_.OpenStore(folder_.Path(), "test"));
        ProfileRecord record;
        record.name = "P";
        profile_ = store_.AddProfile(record);
        ASSERT_GT(profile_, 0);
        before_ = Snapshot();
    }

    // Every configuration key of the profile with its text.
    std::map<std::string, std::string> Snapshot() {
        std::map<std::string, std::string> values;
        for (const ConfigKeyDefault& entry : kConfigKeyDefaults) {
            std::string value;
            store_.GetConfigValue(profile_, entry.key, value);
            values[entry.key] = value;
        }
        return values;
    }

    // The keys whose text differs from before, with their new text.
    std::map<std::string, std::string> Changes() {
        std::map<std::string, std::string> changed;
        for (const auto& [key, value] : Snapshot()) {
            if (before_[key] != value) {
                changed[key] = value;
            }
        }
        return changed;
    }

    TempFolder folder_;
    ConfigStore store_;
    int profile_ = 0;
    std::map<std::string, std::string> before_;
};

TEST_F(FactoryDefaultsTest, DpiOnlyWritesTheStagesAndNothingElse) {
    const std::string file = folder_.Write("device/m.xml", kDefinition);
    ASSERT_TRUE(RestoreFactoryDefaults(store_, profile_, file, true));
    const std::map<std::string, std::string> expected = {
        {"dpi_index", "2"},
        {"dpi_flag", "5"},
        {"dpi_count", "5"},
        {"dpi_group0_value", "400"},
        {"dpi_group1_value", "800"},
        {"dpi_group2_value", "1600"},
        {"dpi_group3_value", "3200"},
        {"dpi_group4_value", "6400"},
        {"dpi_group5_value", "12000"},
        {"dpi_group0_rgb", "255"},      // #FF0000: red in the low byte
        {"dpi_group1_rgb", "65280"},    // #00FF00
        {"dpi_group2_rgb", "16711680"}, // #0000FF
        {"dpi_group3_rgb", "33023"},    // #FF8000
        {"dpi_group4_rgb", "18"},       // #12
        {"dpi_group5_rgb", "16777215"},
    };
    std::map<std::string, std::string> changed = Changes();
    for (const auto& [key, value] : expected) {
        std::string stored;
        ASSERT_TRUE(store_.GetConfigValue(profile_, key, stored)) << key;
        EXPECT_EQ(stored, value) << key;
        changed.erase(key);
    }
    EXPECT_TRUE(changed.empty()) << "unexpected change of " << changed.begin()->first;
    EXPECT_EQ(store_.GetConfigInt(profile_, "report_rate"), 2); // untouched
}

TEST_F(FactoryDefaultsTest, EverythingAlsoWritesThePerformanceValues) {
    const std::string file = folder_.Write("device/m.xml", kDefinition);
    ASSERT_TRUE(RestoreFactoryDefaults(store_, profile_, file, false));
    const std::map<std::string, std::string> performance = {
        {"report_rate", "8"},     {"sleep_light", "60"},   {"move_wakeup", "0"},
        {"move_closelight", "1"}, {"liftoff_height", "2"}, {"button_respondtime", "12"},
    };
    for (const auto& [key, value] : performance) {
        std::string stored;
        ASSERT_TRUE(store_.GetConfigValue(profile_, key, stored)) << key;
        EXPECT_EQ(stored, value) << key;
    }
    // Only report_rate: the wireless rate keeps its value.
    std::string wireless;
    ASSERT_TRUE(store_.GetConfigValue(profile_, "report_rate_wireless", wireless));
    EXPECT_EQ(wireless, before_["report_rate_wireless"]);
    for (const auto& [key, value] : Changes()) {
        const bool dpiKey = key.rfind("dpi_", 0) == 0;
        EXPECT_TRUE(dpiKey || performance.count(key) == 1) << "unexpected change of " << key;
    }
}

TEST_F(FactoryDefaultsTest, MissingElementsAndAttributesLeaveTheirKeys) {
    const std::string file = folder_.Write("device/m.xml", R"(<mouse><mouse_info>
      <dpi_info dpi_count="3">
        <dpi_2 value="900"/>
        <dpi_4 color="#0000FF"/>
      </dpi_info>
      <sleep_light value="30"/>
      <lod value="2"/>
      <move_wakeup value="0"/>
      <button_respondtime/>
    </mouse_info></mouse>)");
    ASSERT_TRUE(RestoreFactoryDefaults(store_, profile_, file, false));
    // lod stands before move_wakeup, so the lookup that follows move_wakeup does not see it;
    // dpi_index and button_respondtime have no attribute to take.
    const std::map<std::string, std::string> expected = {
        {"dpi_flag", "3"},           {"dpi_count", "3"},
        {"dpi_group1_value", "900"}, {"dpi_group3_rgb", "16711680"},
        {"sleep_light", "30"},       {"move_wakeup", "0"},
    };
    EXPECT_EQ(Changes(), expected);
}

TEST_F(FactoryDefaultsTest, UnreadableFilesChangeNothing) {
    EXPECT_FALSE(RestoreFactoryDefaults(store_, profile_, folder_.Path() + "none.xml", false));
    const std::string other = folder_.Write("other.xml", "<config><mouse_info/></config>");
    EXPECT_FALSE(RestoreFactoryDefaults(store_, profile_, other, false));
    const std::string bare = folder_.Write("bare.xml", "<mouse/>");
    EXPECT_TRUE(RestoreFactoryDefaults(store_, profile_, bare, false));
    EXPECT_TRUE(Changes().empty());
}

TEST_F(FactoryDefaultsTest, ReportRateDefaultIsReadAsText) {
    EXPECT_EQ(ReadFactoryReportRate(folder_.Write("a.xml", kDefinition)), "8");
    EXPECT_FALSE(ReadFactoryReportRate(folder_.Write("b.xml", "<mouse><mouse_info/></mouse>")));
    EXPECT_FALSE(ReadFactoryReportRate(folder_.Path() + "missing.xml"));
}

TEST_F(FactoryDefaultsTest, DefaultLightRowsForTheEnabledEntries) {
    DeviceDefinition def;
    def.lightEnabled[0] = true; // light_1, mode 1
    def.lightEnabled[2] = true; // light_3, mode 3
    def.lightEnabled[5] = true; // light_6, mode 0
    def.defaultLight = 3;
    ASSERT_TRUE(EnsureDefaultLightRows(store_, profile_, def));

    std::vector<LightRecord> rows;
    ASSERT_EQ(store_.ListLights(profile_, rows), 3);
    struct Expected {
        int mode;
        const char* name;
        int configFunc;
        int reserved;
    };
    const Expected expected[] = {{1, "流光", 3, 280}, {3, "常亮", 17, 282}, {0, "关闭", 0, 285}};
    for (int i = 0; i < 3; ++i) {
        const LightRecord& row = rows[i];
        EXPECT_EQ(row.profile, profile_);
        EXPECT_EQ(row.mode, expected[i].mode);
        EXPECT_EQ(row.name, expected[i].name);
        EXPECT_EQ(row.config_func, expected[i].configFunc);
        EXPECT_EQ(row.reserved, expected[i].reserved);
        EXPECT_EQ(row.brightness, 4);
        EXPECT_EQ(row.speed, 2);
        EXPECT_EQ(row.direction, 0);
        EXPECT_EQ(row.colorful, 1);
        EXPECT_EQ(row.colorindex, 0);
        const int colours[7] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00,
                                0x00FFFF, 0xFF00FF, 0xFFFFFF};
        for (int c = 0; c < 7; ++c) {
            EXPECT_EQ(row.color_value[c], colours[c]) << "colour " << c + 1;
        }
        EXPECT_EQ(row.status, row.mode == 3 ? 1 : 0) << "mode " << row.mode;
    }
    EXPECT_EQ(store_.GetActiveLight(profile_), 3);

    // A profile that has rows gets no more, and its active mode stays.
    def.lightEnabled[1] = true;
    def.defaultLight = 1;
    EXPECT_FALSE(EnsureDefaultLightRows(store_, profile_, def));
    EXPECT_EQ(store_.CountLights(profile_), 3);
    EXPECT_EQ(store_.GetActiveLight(profile_), 3);
}

TEST_F(FactoryDefaultsTest, NoLightRowsWithoutEnabledEntries) {
    DeviceDefinition def;
    EXPECT_FALSE(EnsureDefaultLightRows(store_, profile_, def));
    EXPECT_EQ(store_.CountLights(profile_), 0);
}

} // namespace

#pragma once
// The profile tests' starting point: a fresh store in a temporary folder, language files whose
// text 61 is the word for profile in three languages, and a small device definition.

#include "i18n/LanguageText.h"
#include "profiles/Profiles.h"
#include "store/ConfigStore.h"
#include "worker/DeviceMainDef.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace profiletest {

inline constexpr int kEnglish = 1033;
inline constexpr int kGerman = 1031;
inline constexpr int kChinese = 2052;

inline constexpr const char* kDefinition = R"(<mouse>
  <image_file mouse_img="m.png"/>
  <menu light="1"/>
  <mouse_info>
    <dpi_info default_dpi="2" dpi_count="5">
      <dpi_1 value="400" color="#FF0000"/>
      <dpi_2 value="800" color="#00FF00"/>
      <dpi_3 value="1600" color="#0000FF"/>
      <dpi_4 value="3200" color="#FF8000"/>
      <dpi_5 value="6400" color="#000080"/>
      <dpi_6 value="12000" color="#FFFFFF"/>
    </dpi_info>
    <report_rate default_value="8"/>
    <sleep_light value="60"/>
    <move_wakeup value="0"/>
    <move_closelight value="0"/>
    <lod value="2"/>
    <button_respondtime value="12"/>
  </mouse_info>
</mouse>)";

class RecordingProfileView : public ProfileView {
public:
    void ShowProfileName(const std::string& text) override { shown.push_back(text); }
    void RefreshProfileList() override { ++refreshes; }
    std::vector<std::string> shown;
    int refreshes = 0;
};

class ProfilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "profiles-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern + "/";
        Write("language/1033.lan", "[LAN]\r\n61=Profile\r\n");
        Write("language/1031.lan", "[LAN]\r\n61=Konfiguration\r\n");
        Write("language/2052.lan", "[LAN]\r\n61=配置\r\n");
        SetLanguageFolder(folder_ + "language/");
        SetCurrentLanguageId(kEnglish);
        definition_ = Write("device/M1.xml", kDefinition);
        ASSERT_TRUE(store_.OpenStore(folder_, "M1"));
    }
    void TearDown() override {
        store_.CloseStore();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path full = std::filesystem::path(folder_) / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
        return full.string();
    }
    std::string Config(int profile, const std::string& key) {
        std::string value;
        store_.GetConfigValue(profile, key, value);
        return value;
    }

    std::string folder_;
    std::string definition_;
    ConfigStore store_;
    DeviceMainDef state_;
    RecordingProfileView view_;
};

} // namespace profiletest

#include "ProfilesFixture.h"

#include "store/ConfigKeys.h"

#include <map>

using namespace profiletest;

namespace {

TEST_F(ProfilesTest, ANewDatabaseGetsFourNamedProfilesWithFactoryValuesAndProfileOneActive) {
    state_.currentProfile = 7;
    EnsureProfiles(store_, state_, definition_, view_);

    std::vector<ProfileRecord> profiles;
    store_.ListProfiles(profiles);
    ASSERT_EQ(profiles.size(), 4u);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(profiles[n - 1].profile, n);
        EXPECT_EQ(profiles[n - 1].name, "Profile " + std::to_string(n));
        EXPECT_EQ(profiles[n - 1].status, n == 1 ? 1 : 0);
        const std::map<std::string, std::string> expected = {
            {"dpi_index", "2"},
            {"dpi_flag", "5"},
            {"dpi_count", "5"},
            {"dpi_group0_value", "400"},
            {"dpi_group5_value", "12000"},
            {"dpi_group0_rgb", "255"},
            {"dpi_group3_rgb", "33023"},
            {"report_rate", "8"},
            {"report_rate_wireless", "1"}, // only report_rate is restored
            {"sleep_light", "60"},
            {"move_wakeup", "0"},
            {"move_closelight", "0"},
            {"liftoff_height", "2"},
            {"button_respondtime", "12"},
            {"dpi_group6_value", "26000"}, // stage 6 is not in the definition
        };
        for (const auto& [key, value] : expected) {
            EXPECT_EQ(Config(n, key), value) << "profile " << n << " " << key;
        }
    }
    EXPECT_EQ(state_.currentProfile, 1);
    // A default name is shown with two spaces between word and number.
    EXPECT_EQ(view_.shown, std::vector<std::string>{"Profile  1"});
}

TEST_F(ProfilesTest, ExistingProfilesAreKeptAndTheActiveOneBecomesCurrent) {
    EnsureProfiles(store_, state_, definition_, view_);
    store_.RenameProfile(3, "Work");
    store_.SetConfigValue(3, ConfigKey::kDpiIndex, "0");
    store_.SetActiveProfile(3);

    EnsureProfiles(store_, state_, definition_, view_);
    std::vector<ProfileRecord> profiles;
    EXPECT_EQ(store_.ListProfiles(profiles), 4);
    EXPECT_EQ(state_.currentProfile, 3);
    EXPECT_EQ(Config(3, ConfigKey::kDpiIndex), "0");
    EXPECT_EQ(view_.shown.back(), "Work");
}

TEST_F(ProfilesTest, NoActiveProfileIsRepairedWithProfileOne) {
    EnsureProfiles(store_, state_, definition_, view_);
    store_.SetActiveProfile(99); // clears every status, sets none
    ASSERT_EQ(store_.GetActiveProfile(), 0);
    state_.currentProfile = 4;
    EnsureProfiles(store_, state_, definition_, view_);
    EXPECT_EQ(store_.GetActiveProfile(), 1);
    EXPECT_EQ(state_.currentProfile, 1);
}

TEST_F(ProfilesTest, ProfilesAreNamedInTheLanguageInUseWhenCreated) {
    SetCurrentLanguageId(kChinese);
    EnsureProfiles(store_, state_, definition_, view_);
    std::string name;
    store_.GetProfileName(2, name);
    EXPECT_EQ(name, "配置 2");
}

TEST_F(ProfilesTest, SelectProfileMakesItCurrentActiveAndShown) {
    EnsureProfiles(store_, state_, definition_, view_);
    store_.RenameProfile(2, "Konfiguration 2");
    SelectProfile(store_, state_, 2, view_);
    EXPECT_EQ(state_.currentProfile, 2);
    EXPECT_EQ(store_.GetActiveProfile(), 2);
    // Another language's word is replaced by the current language's word.
    EXPECT_EQ(view_.shown.back(), "Profile  2");
    SetCurrentLanguageId(kChinese);
    EXPECT_EQ(ShownProfileName(store_, 2), "配置  2");
}

TEST(ProfileNames, EveryProfileWordIsReplacedOnTheButton) {
    const char* words[] = {"Profile",       "配置",          "لتكوين",         "Konfiguration",
                           "Configuración", "Configuration", "Configurazione", "構成",
                           "Конфигурация",  "Konfigurasi",   "Конфігурація",   "Cấu hình",
                           "Configuração"};
    for (const char* word : words) {
        EXPECT_EQ(LocalizedProfileName(std::string(word) + " 3", "W"), "W  3") << word;
        EXPECT_EQ(LocalizedProfileName(word, "W"), "W ") << word;
    }
}

TEST(ProfileNames, OtherNamesStayAsStored) {
    const char* names[] = {"Work", "", "profile 1", "Profil 1", "Konfig 2", "配", "Cấu hinh 1"};
    for (const char* name : names) {
        EXPECT_EQ(LocalizedProfileName(name, "W"), name) << name;
    }
    // The word is compared on its leading characters only, so a longer word still matches.
    EXPECT_EQ(LocalizedProfileName("Profiles", "W"), "W s");
    EXPECT_EQ(LocalizedProfileName("Configurationen 1", "W"), "W en 1");
}

TEST(ProfileNames, TheListReplacesOnlyProfileAndItsChineseWord) {
    EXPECT_EQ(ProfileListText("Profile 1", "Konfiguration"), "Konfiguration  1");
    EXPECT_EQ(ProfileListText("配置 2", "Profile"), "Profile  2");
    EXPECT_EQ(ProfileListText("Konfiguration 3", "Profile"), "Konfiguration 3");
    EXPECT_EQ(ProfileListText("構成 4", "Profile"), "構成 4");
}

} // namespace

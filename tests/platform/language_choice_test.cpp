#include "PlatformFixture.h"

#include "platform/LanguageChoice.h"
#include "platform/Settings.h"

namespace {

TEST(ChooseLanguageTest, StartUpTable) {
    const struct {
        const char* what;
        int stored;
        int user;
        std::set<int> supported;
        int current;
        std::optional<int> store;
    } cases[] = {
        {"first start, user language offered", 0, 1036, {1033, 1036}, 1036, 1036},
        {"first start, user language not offered", 0, 1041, {1033, 2052}, 1041, 1033},
        {"stored language offered", 2052, 1036, {1033, 2052}, 2052, std::nullopt},
        {"stale stored language", 1041, 1036, {1033, 1036}, 1041, 1033},
        {"stored language of the fallback itself", 1033, 1036, {1033}, 1033, std::nullopt},
        {"no configuration: nothing offered", 0, 1033, {}, 1033, 1033},
        {"no configuration, stored language", 1031, 1033, {}, 1031, 1033},
    };
    for (const auto& c : cases) {
        const LanguageChoice choice = ChooseLanguage(c.stored, c.user, c.supported);
        EXPECT_EQ(choice.currentLanguageId, c.current) << c.what;
        EXPECT_EQ(choice.valueToStore, c.store) << c.what;
    }
}

using ChooseLanguageSettingsTest = PlatformTest;

TEST_F(ChooseLanguageSettingsTest, FirstStartStoresThenLaterStartsKeep) {
    Settings settings = Settings::ForDevice("Mouse");
    EXPECT_EQ(ChooseLanguage(settings, 1049, {1033, 1049}), 1049);
    EXPECT_EQ(settings.ReadInt(kSettingLanguage), 1049);
    // The user's locale changed, but the stored choice wins.
    EXPECT_EQ(ChooseLanguage(settings, 1031, {1033, 1049, 1031}), 1049);
    EXPECT_EQ(settings.ReadInt(kSettingLanguage), 1049);
}

TEST_F(ChooseLanguageSettingsTest, RemovedLanguageIsReplacedForTheNextStart) {
    Settings settings = Settings::ForDevice("Mouse");
    ASSERT_TRUE(settings.WriteInt(kSettingLanguage, 1041));
    EXPECT_EQ(ChooseLanguage(settings, 1036, {1033, 1036}), 1041) << "this run keeps it";
    EXPECT_EQ(settings.ReadInt(kSettingLanguage), 1033);
    EXPECT_EQ(ChooseLanguage(settings, 1036, {1033, 1036}), 1033) << "the next run";
}

TEST(LanguageIdForLocaleTest, LocaleNamesToLanguageIds) {
    const struct {
        const char* locale;
        int id;
    } cases[] = {
        {"zh_CN.UTF-8", 2052},
        {"zh_SG", 2052},
        {"zh", 2052},
        {"zh_TW.UTF-8", 1028},
        {"zh_HK.Big5", 1028},
        {"zh_tw", 1028},
        {"ar_EG.UTF-8", 1025},
        {"de_AT@euro", 1031},
        {"en_GB", 1033},
        {"es_MX.UTF-8", 1034},
        {"fr_CA", 1036},
        {"it_IT", 1040},
        {"ja_JP.eucJP", 1041},
        {"pl_PL", 1045},
        {"ru_RU.KOI8-R", 1049},
        {"id_ID", 1057},
        {"uk_UA.UTF-8", 1058},
        {"vi_VN", 1066},
        {"pt_BR.UTF-8", 2070},
        {"pt_PT", 2070},
        {"C", 1033},
        {"POSIX", 1033},
        {"C.UTF-8", 1033},
        {"nl_NL", 1033},
        {"", 1033},
        {"zhx_CN", 1033},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageIdForLocale(c.locale), c.id) << c.locale;
    }
}

TEST(UserLanguageIdTest, LanguageThenLcAllThenLcMessagesThenLang) {
    const std::set<int> offered = {1031, 1033, 1036, 1041, 2052};
    ScopedEnv env;
    env.Set("LANGUAGE", std::nullopt);
    env.Set("LC_ALL", "ja_JP.UTF-8");
    env.Set("LC_MESSAGES", "de_DE.UTF-8");
    env.Set("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(UserLanguageId(offered), 1041);
    env.Set("LC_ALL", "");
    EXPECT_EQ(UserLanguageId(offered), 1031);
    env.Set("LC_MESSAGES", std::nullopt);
    EXPECT_EQ(UserLanguageId(offered), 1036);
    env.Set("LANG", std::nullopt);
    EXPECT_EQ(UserLanguageId(offered), 1033);

    // LANGUAGE comes first; its first offered entry wins, unknown and unoffered ones are passed.
    env.Set("LANG", "fr_FR.UTF-8");
    env.Set("LANGUAGE", "zh_CN:de");
    EXPECT_EQ(UserLanguageId(offered), 2052);
    env.Set("LANGUAGE", "eo:pl:de_AT");
    EXPECT_EQ(UserLanguageId(offered), 1031);
    env.Set("LANGUAGE", "eo:");
    EXPECT_EQ(UserLanguageId(offered), 1036);
    // Nothing offered: the first of the user's languages (stored as 1033 by the choice).
    EXPECT_EQ(UserLanguageId({1033}), 1036);
}

} // namespace

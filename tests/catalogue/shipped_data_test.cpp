// Checks the catalogue files that ship in data/: everything parses, ids do not collide, and every
// text number they name exists in every offered language.

#include "catalogue/DeviceCatalogue.h"
#include "catalogue/FactoryDefaults.h"
#include "catalogue/LightingModes.h"
#include "catalogue/StartupConfig.h"
#include "catalogue/XmlCursor.h"

#include "TempFolder.h"
#include "i18n/LanguageText.h"
#include "store/ConfigStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <tuple>

namespace {

const std::string kDataDir = std::string(MOUSECFG_TEST_DATA_DIR) + "/";

constexpr int kButtonNameFirst = 190;
constexpr int kButtonNameLast = 197;
constexpr int kFunctionTextFirst = 100;
constexpr int kFunctionTextLast = 187;
constexpr int kMaxKeyValue = 8;
constexpr int kTestVendorId = 0x1209;
constexpr int kTestProductFirst = 0x0001;
constexpr int kTestProductLast = 0x000F;
constexpr int kVersionLabelText = 17;

AppConfig LoadShippedConfig() {
    DeviceCatalogue catalogue;
    catalogue.LoadAppConfig(kDataDir, "skins/", nullptr);
    return catalogue.Config();
}

TEST(ShippedData, ConfigOffersAllLanguagesAndNamesTheSoftware) {
    const auto startup = ReadStartupConfig(kDataDir + "config.xml");
    ASSERT_TRUE(startup.has_value());
    EXPECT_EQ(startup->defaultLanguage, 1033);
    EXPECT_EQ(std::set<int>(startup->languages.begin(), startup->languages.end()),
              (std::set<int>{2052, 1028, 1025, 1031, 1033, 1034, 1036, 1040, 1041, 1045, 1049, 1057,
                             1058, 1066, 2070}));
    EXPECT_EQ(startup->languages.size(), 15u);
    EXPECT_EQ(startup->deviceName, "Mouse Configurator");

    const AppConfig config = LoadShippedConfig();
    EXPECT_EQ(config.version, "1.0.0");
    EXPECT_EQ(config.upgradeUrl, "https://updates.example.com/mousecfg/");
    for (const std::string* url : {&config.websiteUrl, &config.feedbackUrl, &config.qaUrl,
                                   &config.storeUrl, &config.upgradeUrl}) {
        EXPECT_EQ(url->rfind("https://", 0), 0u) << *url;
    }
    EXPECT_FALSE(config.copyright.empty());
}

TEST(ShippedData, ModelsAndModesAreDistinct) {
    const AppConfig config = LoadShippedConfig();
    ASSERT_GE(config.models.size(), 3u);
    std::set<int> types;
    std::set<std::string> names;
    for (const DeviceModel& model : config.models) {
        EXPECT_TRUE(types.insert(model.deviceType).second) << "device type " << model.deviceType;
        EXPECT_TRUE(names.insert(model.definitionName).second) << model.definitionName;
        EXPECT_FALSE(model.name.empty());
    }
    // Both macro play-count limits have a model: device types up to 200 and above.
    EXPECT_TRUE(*types.begin() <= 200 && *types.rbegin() > 200);

    std::set<std::tuple<int, int, std::string>> identities;
    bool shortDeviceId = false;
    bool receiver = false;
    for (const ConnectionMode& mode : config.modes) {
        EXPECT_TRUE(identities.insert({mode.vid, mode.pid, mode.deviceId}).second)
            << mode.model.name << " pid " << mode.pid;
        EXPECT_EQ(mode.vid, kTestVendorId) << mode.model.name;
        EXPECT_GE(mode.pid, kTestProductFirst) << mode.model.name;
        EXPECT_LE(mode.pid, kTestProductLast) << mode.model.name;
        // A device id shorter than four characters identifies any mouse with the ids as type 101.
        if (mode.deviceId.size() < 4) {
            shortDeviceId = true;
            EXPECT_EQ(mode.model.deviceType, 101) << mode.model.name;
        }
        receiver = receiver || mode.mode != 0;
    }
    EXPECT_TRUE(shortDeviceId);
    EXPECT_TRUE(receiver);
}

TEST(ShippedData, EveryDefinitionFileBelongsToAModel) {
    const AppConfig config = LoadShippedConfig();
    std::set<std::string> names;
    for (const DeviceModel& model : config.models) {
        names.insert(model.definitionName);
    }
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kDataDir + "device")) {
        if (entry.path().extension() != ".xml") {
            continue;
        }
        ++files;
        const std::string stem = entry.path().stem().string();
        EXPECT_EQ(names.count(stem), 1u) << entry.path();
        XmlCursor xml;
        ASSERT_TRUE(xml.LoadFile(entry.path().string())) << entry.path();
        EXPECT_TRUE(xml.FindElem("mouse")) << entry.path();
    }
    EXPECT_EQ(files, static_cast<int>(config.models.size()));
}

class ShippedDefinitions : public ::testing::Test {
protected:
    void SetUp() override {
        catalogue_.LoadAppConfig(kDataDir, "skins/", nullptr);
        SetLanguageFolder(kDataDir + "language/");
    }
    void TearDown() override {
        store_.CloseStore();
        SetLanguageFolder("");
    }

    TempFolder folder_;
    ConfigStore store_;
    DeviceCatalogue catalogue_;
};

TEST_F(ShippedDefinitions, EachModelLoadsWithSaneButtonsAndDefaults) {
    for (const DeviceModel& model : catalogue_.Config().models) {
        SCOPED_TRACE(model.definitionName);
        catalogue_.LoadDeviceDefinition(model.deviceType, store_, folder_.Path(), nullptr);
        const DeviceDefinition def = catalogue_.Definition();
        ASSERT_EQ(def.definitionName, model.definitionName);
        ASSERT_TRUE(std::filesystem::exists(catalogue_.DefinitionFilePath()));
        EXPECT_EQ(def.mouseImage, model.definitionName + ".png");
        EXPECT_EQ(model.imagePath, "skins/device/" + model.definitionName + "_small.png");

        ASSERT_GE(def.callouts.size(), 6u);
        ASSERT_LE(def.callouts.size(), 8u);
        std::set<int> keyValues;
        for (const KeyCallout& key : def.callouts) {
            EXPECT_TRUE(keyValues.insert(key.keyValue).second) << "key " << key.keyValue;
            EXPECT_GE(key.keyValue, 0);
            EXPECT_LE(key.keyValue, kMaxKeyValue);
            EXPECT_GE(key.nameText, kButtonNameFirst) << "key " << key.keyValue;
            EXPECT_LE(key.nameText, kButtonNameLast) << "key " << key.keyValue;
            EXPECT_GE(key.descText, kFunctionTextFirst) << "key " << key.keyValue;
            EXPECT_LE(key.descText, kFunctionTextLast) << "key " << key.keyValue;
            EXPECT_TRUE(key.funcType == 1 || key.funcType == 5) << "key " << key.keyValue;
            EXPECT_TRUE(key.direction == 0 || key.direction == 1) << "key " << key.keyValue;
            for (int x : {key.x1, key.x2}) {
                EXPECT_TRUE(x > 0 && x < 600) << "key " << key.keyValue;
            }
            EXPECT_TRUE(key.y > 0 && key.y < 400) << "key " << key.keyValue;
        }
        for (int required = 0; required <= 5; ++required) {
            EXPECT_EQ(keyValues.count(required), 1u) << "key " << required;
        }

        // The lighting tab and the enabled effects agree, and the default effect is offered.
        bool anyLight = false;
        for (int i = 0; i < kLightingEntries; ++i) {
            anyLight = anyLight || def.lightEnabled[i];
        }
        EXPECT_EQ(anyLight, def.hasLighting);
        if (def.hasLighting) {
            const LightingModeInfo* info = FindLightingMode(def.defaultLight);
            ASSERT_NE(info, nullptr);
            EXPECT_TRUE(def.lightEnabled[info - kLightingModes.data()]);
        }

        ProfileRecord profile;
        profile.name = "P";
        const int id = store_.AddProfile(profile);
        ASSERT_GT(id, 0);
        ASSERT_TRUE(RestoreFactoryDefaults(store_, id, catalogue_.DefinitionFilePath(), false));
        const int count = store_.GetConfigInt(id, "dpi_count");
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 4);
        EXPECT_LT(store_.GetConfigInt(id, "dpi_index"), count);
        for (int stage = 0; stage < count; ++stage) {
            const int dpi = store_.GetConfigInt(id, "dpi_group" + std::to_string(stage) + "_value");
            EXPECT_TRUE(dpi >= 100 && dpi % 50 == 0) << "stage " << stage << ": " << dpi;
        }
        EXPECT_EQ(store_.GetConfigInt(id, "report_rate"), 1);
        EXPECT_EQ(store_.GetConfigInt(id, "button_respondtime"), 8);
    }
}

TEST_F(ShippedDefinitions, EveryTextNumberExistsInEveryOfferedLanguage) {
    std::set<int> numbers{kVersionLabelText};
    for (const LightingModeInfo& info : kLightingModes) {
        numbers.insert(info.nameText);
    }
    for (const DeviceModel& model : catalogue_.Config().models) {
        catalogue_.LoadDeviceDefinition(model.deviceType, store_, folder_.Path(), nullptr);
        for (const KeyCallout& key : catalogue_.Definition().callouts) {
            numbers.insert(key.nameText);
            numbers.insert(key.descText);
        }
    }
    const auto startup = ReadStartupConfig(kDataDir + "config.xml");
    ASSERT_TRUE(startup.has_value());
    for (int language : startup->languages) {
        for (int number : numbers) {
            EXPECT_FALSE(LanguageTextIn(language, number).empty())
                << "language " << language << ", text " << number;
        }
    }
}

} // namespace

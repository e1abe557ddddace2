/*
 * Runs a real DeviceCatalogue against XML files written to a temporary folder, then checks its
 * three outputs: the values it returns, the calls its view receives and the database the
 * ConfigStore has open. A test first loads the configuration, which supplies the list of models,
 * and may then load a definition by device type, which is looked up in that list. Several tests
 * load more than once on the same catalogue, because what a second load replaces and what it
 * leaves standing is part of the behaviour checked.
 */
#include "catalogue/DeviceCatalogue.h"

#include "RecordingView.h"
#include "TempFolder.h"
#include "i18n/LanguageText.h"
#include "store/ConfigStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

namespace {

// Four models but only three modes: Alpha has two, Beta has one, and the last two models have
// none. Alpha and its twin share type 201 so that a lookup by type has to choose between them. The
// twin's definition file is never written, while Broken's exists but is malformed. The ids of
// Alpha's second mode leave out the 0x prefix on purpose.
constexpr const char* kConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
  <language.info default_lan="1033"><lan value="1033"/></language.info>
  <device>
    <mouse name="Alpha" device_type="201" device_attr="alpha" image="alpha.png">
      <mode value="0" desc="cable" vid="0x1209" pid="0x0001" dev_id="AL01" hid_interface="MI_02"/>
      <mode value="1" desc="receiver" vid="1209" pid="0002" dev_id="AL01" hid_interface="MI_01"/>
    </mouse>
    <mouse name="Beta" device_type="202" device_attr="beta" image="beta.png">
      <mode value="0" vid="0x1209" pid="0x0003" dev_id="BE01"/>
    </mouse>
    <mouse name="Alpha twin" device_type="201" device_attr="twin" image="twin.png"/>
    <mouse name="Broken" device_type="203" device_attr="broken" image="b.png"/>
  </device>
  <software caption="Test Configurator" version="2.3.4">
    <website url="https://www.example.com/"/>
    <feedback url="https://www.example.com/feedback"/>
    <qa url="https://www.example.com/qa"/>
    <store url="https://shop.example.com/"/>
    <upgrade url="https://updates.example.com/" public_key="KEY"/>
    <copyright info="(c) Example"/>
  </software>
</config>)";

// Every element, in order; light_info stands last inside mouse_info; custom lacks show_lod.
constexpr const char* kAlpha = R"(<mouse>
  <image_file mouse_img="alpha_big.png"/>
  <menu light="1"/>
  <custom show_dpitips="1" show_savetips="0" show_sensor="1" show_respondtime="1"/>
  <firmware url="https://updates.example.com/fw/alpha"/>
  <mouse_key>
    <key name="190" key_value="0" direction="0" rect="120#40#85" func_desc="106" dashed="1" func_type="1" func_value="1"/>
    <key name="191" key_value="1" direction="1" rect="85" func_desc="107" dashed="2" func_type="1" func_value="3"/>
    <key name="195" key_value="5" direction="1" rect="300#350#200" func_desc="142" func_type="5" func_value="3"/>
  </mouse_key>
  <mouse_info>
    <dpi_info default_dpi="1" dpi_count="4"/>
    <report_rate default_value="1"/>
    <light_info default_light="3">
      <light_1 enable="1"/><light_2 enable="0"/><light_3 enable="1"/>
      <light_4 enable="1"/><light_5 enable="2"/><light_6 enable="1"/>
    </light_info>
  </mouse_info>
</mouse>)";

// Only image, menu and keys: no custom, no firmware, no mouse_info.
constexpr const char* kBeta = R"(<mouse>
  <image_file mouse_img="beta_big.png"/>
  <menu light="0"/>
  <mouse_key>
    <key name="192" key_value="2" direction="0" rect="10#20#30" func_desc="108" func_type="1" func_value="2"/>
  </mouse_key>
</mouse>)";

// Gives each test its own data folder, user folder, store and catalogue. The configuration is
// written but not loaded, so a test can replace config.xml before calling LoadConfig.
class DeviceCatalogueTest : public ::testing::Test {
protected:
    // broken.xml stops in the middle of an attribute, so it exists but cannot be parsed. The
    // numbers in the language file are the ones the key elements use in name and func_desc: key
    // 190 with func_desc 106 becomes "Left button / Left click" in the view.
    void SetUp() override {
        folder_.Write("data/config.xml", kConfig);
        folder_.Write("data/device/alpha.xml", kAlpha);
        folder_.Write("data/device/beta.xml", kBeta);
        folder_.Write("data/device/broken.xml", "<mouse><image_file mouse_img=");
        folder_.Write("data/language/1033.lan",
                      "[LAN]\n17=Version\n106=Left click\n107=Right click\n"
                      "108=Middle click\n142=DPI cycle\n190=Left button\n"
                      "191=Right button\n192=Middle button\n195=DPI button\n");
        SetLanguageFolder(folder_.Path() + "data/language/");
        SetCurrentLanguageId(1033);
        dataDir_ = folder_.Path() + "data/";
        userDir_ = folder_.Path() + "user/";
    }
    // The language folder is set through a free function and not through a member, so it would
    // outlive the fixture and point the next test at a deleted folder. The store is closed here,
    // before folder_ is destroyed and removes the database file with everything else.
    void TearDown() override {
        store_.CloseStore();
        SetLanguageFolder("");
    }

    // The skin path is only a prefix for the picture paths: "/skins/dark/" and image "alpha.png"
    // give "/skins/dark/device/alpha.png". No such folder needs to exist, since the view records
    // text only.
    void LoadConfig() { catalogue_.LoadAppConfig(dataDir_, "/skins/dark/", &view_); }
    // Needs LoadConfig first, because the type is resolved through the configured models. One call
    // both reads the definition and switches store_ to that model's database below userDir_.
    void LoadType(int type) { catalogue_.LoadDeviceDefinition(type, store_, userDir_, &view_); }

    // Declared first so that it is destroyed last, after the store and the catalogue that work on
    // files inside it.
    TempFolder folder_;
    std::string dataDir_;
    std::string userDir_;
    ConfigStore store_;
    DeviceCatalogue catalogue_;
    RecordingView view_;
};

TEST_F(DeviceCatalogueTest, LoadsModelsModesAndSoftware) {
    LoadConfig();
    const AppConfig config = catalogue_.Config();
    ASSERT_EQ(config.models.size(), 4u);
    EXPECT_EQ(config.models[0].name, "Alpha");
    EXPECT_EQ(config.models[0].deviceType, 201);
    EXPECT_EQ(config.models[0].definitionName, "alpha");
    EXPECT_EQ(config.models[0].imagePath, "/skins/dark/device/alpha.png");
    EXPECT_EQ(config.models[2].definitionName, "twin");

    // Modes of all models form one flat list in file order, each with its own copy of the model's
    // data: entries 0 and 1 belong to Alpha, entry 2 to Beta.
    ASSERT_EQ(config.modes.size(), 3u);
    const ConnectionMode& cable = config.modes[0];
    EXPECT_EQ(cable.model.name, "Alpha");
    EXPECT_EQ(cable.model.deviceType, 201);
    EXPECT_EQ(cable.mode, 0);
    EXPECT_EQ(cable.description, "cable");
    EXPECT_EQ(cable.vid, 0x1209);
    EXPECT_EQ(cable.pid, 0x0001);
    EXPECT_EQ(cable.deviceId, "AL01");
    EXPECT_EQ(cable.hidInterface, "MI_02");
    // The same numbers with and without the 0x prefix.
    EXPECT_EQ(config.modes[1].vid, 0x1209);
    EXPECT_EQ(config.modes[1].pid, 0x0002);
    EXPECT_EQ(config.modes[1].mode, 1);
    EXPECT_EQ(config.modes[2].model.name, "Beta");
    EXPECT_EQ(config.modes[2].description, "");

    EXPECT_EQ(config.version, "2.3.4");
    EXPECT_EQ(config.websiteUrl, "https://www.example.com/");
    EXPECT_EQ(config.feedbackUrl, "https://www.example.com/feedback");
    EXPECT_EQ(config.qaUrl, "https://www.example.com/qa");
    EXPECT_EQ(config.storeUrl, "https://shop.example.com/");
    EXPECT_EQ(config.upgradeUrl, "https://updates.example.com/");
    EXPECT_EQ(config.signingKey, "KEY");
    EXPECT_EQ(config.copyright, "(c) Example");

    // The list is cleared before the models are added, and the version comes last. In the final
    // entry the first "Version" is the recorder's tag; the rest is the text shown, whose word
    // matches text 17 in the language file.
    EXPECT_EQ(view_.calls, (std::vector<std::string>{
                               "ClearDeviceList",
                               "AddDevice Alpha 201 /skins/dark/device/alpha.png",
                               "AddDevice Beta 202 /skins/dark/device/beta.png",
                               "AddDevice Alpha twin 201 /skins/dark/device/twin.png",
                               "AddDevice Broken 203 /skins/dark/device/b.png",
                               "Version Version: v2.3.4",
                           }));
}

// The cases run on one catalogue, so they also show that a load drops the earlier result: the
// first leaves one model, and the second must end with none.
TEST_F(DeviceCatalogueTest, ElementOrderDecidesWhatIsRead) {
    struct Case {
        const char* name;
        const char* config;
        const char* version;
        const char* website;
        const char* feedback;
        size_t models;
    };
    const Case cases[] = {
        // software before device: looked up forward from device, so it is not seen.
        {"software first",
         R"(<config><software version="1.0"><website url="w"/></software>
            <device><mouse name="A" device_type="1"/></device></config>)",
         "", "", "", 1},
        // without a device element software is found wherever it stands.
        {"no device", R"(<config><software version="1.0"><website url="w"/></software></config>)",
         "1.0", "w", "", 0},
        // feedback before website: website is found, feedback then lies behind it.
        {"links swapped",
         R"(<config><device/><software version="1.0"><feedback url="f"/><website url="w"/></software></config>)",
         "1.0", "w", "", 0},
    };
    for (const Case& c : cases) {
        folder_.Write("data/config.xml", c.config);
        view_.calls.clear();
        LoadConfig();
        const AppConfig config = catalogue_.Config();
        EXPECT_EQ(config.version, c.version) << c.name;
        EXPECT_EQ(config.websiteUrl, c.website) << c.name;
        EXPECT_EQ(config.feedbackUrl, c.feedback) << c.name;
        EXPECT_EQ(config.models.size(), c.models) << c.name;
        // The view should get a version text only when the software element was found. In the
        // first case it is not reached, so no version call may appear at all, not even one with an
        // empty number.
        const bool versionShown =
            std::find(view_.calls.begin(), view_.calls.end(),
                      std::string("Version Version: v1.0")) != view_.calls.end();
        EXPECT_EQ(versionShown, std::string(c.version) == "1.0") << c.name;
    }
}

// A good configuration is loaded first, so the empty lists after the first bad text come from
// clearing and not from a fresh catalogue. The two texts fail differently: one has unclosed
// elements, the other is well formed but has the wrong root. Either way the view's list is still
// cleared, and no version follows.
TEST_F(DeviceCatalogueTest, UnusableConfigGivesEmptyLists) {
    LoadConfig();
    ASSERT_FALSE(catalogue_.Config().models.empty());
    for (const char* text : {"<config><device>", "<catalogue><device/></catalogue>"}) {
        folder_.Write("data/config.xml", text);
        view_.calls.clear();
        LoadConfig();
        EXPECT_TRUE(catalogue_.Config().models.empty()) << text;
        EXPECT_TRUE(catalogue_.Config().modes.empty()) << text;
        EXPECT_EQ(view_.calls, std::vector<std::string>{"ClearDeviceList"}) << text;
    }
    std::filesystem::remove(dataDir_ + "config.xml");
    LoadConfig();
    EXPECT_TRUE(catalogue_.Config().models.empty());
}

TEST_F(DeviceCatalogueTest, LoadsTheFirstModelOfTheTypeAndSwitchesTheStore) {
    LoadConfig();
    view_.calls.clear();
    LoadType(201); // "Alpha" and "Alpha twin" share the type: the first one is used

    const DeviceDefinition def = catalogue_.Definition();
    EXPECT_EQ(def.modelName, "Alpha");
    EXPECT_EQ(def.definitionName, "alpha");
    EXPECT_EQ(catalogue_.DefinitionFilePath(), dataDir_ + "device/alpha.xml");
    EXPECT_TRUE(store_.IsOpen());
    // The database is named after the definition, not the model's display name: "alpha" gives
    // db/alpha_data1.db below the user folder.
    EXPECT_EQ(store_.Path(), userDir_ + "db/alpha_data1.db");
    EXPECT_EQ(store_.DeviceType(), 201);

    EXPECT_EQ(def.mouseImage, "alpha_big.png");
    EXPECT_TRUE(def.hasLighting);
    EXPECT_TRUE(def.showDpiTips);
    EXPECT_FALSE(def.showSaveTips);
    EXPECT_FALSE(def.showLod); // custom present, attribute absent
    EXPECT_TRUE(def.showSensor);
    EXPECT_TRUE(def.showRespondTime);
    EXPECT_EQ(def.firmwareUrl, "https://updates.example.com/fw/alpha");
    EXPECT_EQ(def.defaultLight, 3); // light_info found after the other mouse_info children
    const bool enabled[6] = {true, false, true, true, false, true}; // only 1 enables
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(def.lightEnabled[i], enabled[i]) << "light_" << i + 1;
    }

    // Each key adds its layout item and its list item together, and selection and sizing wait
    // until all keys are in. The rect "120#40#85" holds x1, x2 and one shared y, hence (120,85)
    // and (40,85); "85" alone is just y, so both x are 0. Layout 10011 has its third digit 0
    // because custom lacks show_lod.
    EXPECT_EQ(view_.calls, (std::vector<std::string>{
                               "Picture device/alpha_big.png",
                               "LightingTab 1",
                               "Layout 10011",
                               "ClearKeyLayout",
                               "ClearKeyList",
                               "LayoutItem Left button 0 0 (120,85) (40,85) dashed",
                               "ListItem Left button / Left click 0",
                               "LayoutItem Right button 1 1 (0,85) (0,85) solid",
                               "ListItem Right button / Right click 1",
                               "LayoutItem DPI button 5 1 (300,200) (350,200) solid",
                               "ListItem DPI button / DPI cycle 5",
                               "SelectLayout 0",
                               "SelectList 0",
                               "SizeList 3",
                           }));

    ASSERT_EQ(def.callouts.size(), 3u);
    EXPECT_EQ(def.callouts[0].nameText, 190);
    EXPECT_EQ(def.callouts[0].descText, 106);
    EXPECT_TRUE(def.callouts[0].dashed);
    EXPECT_FALSE(def.callouts[1].dashed); // dashed="2" is solid
    ASSERT_EQ(def.defaultKeys.size(), 3u);
    // The third key shows where each attribute goes: key_value 5 fills both key_code and
    // layout_value, func_type and func_value become macro_type and macro_value, and the text
    // numbers 195 and 142 are kept as strings instead of being translated.
    const KeyMacroRecord& dpi = def.defaultKeys[2];
    EXPECT_EQ(dpi.key_id, 0);
    EXPECT_EQ(dpi.profile, 0);
    EXPECT_EQ(dpi.fn_layer, 0);
    EXPECT_EQ(dpi.key_code, 5);
    EXPECT_EQ(dpi.layout_value, 5);
    EXPECT_EQ(dpi.layout_desc, "195");
    EXPECT_EQ(dpi.macro_type, 5);
    EXPECT_EQ(dpi.macro_value, 3);
    EXPECT_EQ(dpi.macro_value2, 0);
    EXPECT_EQ(dpi.macro_value3, 0);
    EXPECT_EQ(dpi.macro_desc, "142");
}

// The order of loads matters. Beta on a fresh catalogue shows the initial values; Beta after Alpha
// shows what Alpha left behind, although the same file is read both times.
TEST_F(DeviceCatalogueTest, AbsentElementsKeepWhatThePreviousDefinitionSet) {
    LoadConfig();
    LoadType(202); // Beta first: no custom, so the initial flags stay
    DeviceDefinition def = catalogue_.Definition();
    EXPECT_FALSE(def.hasLighting);
    EXPECT_TRUE(def.showLod);
    EXPECT_TRUE(def.showSaveTips);
    EXPECT_EQ(def.defaultLight, 1);
    EXPECT_EQ(def.firmwareUrl, "");

    LoadType(201);
    LoadType(202); // back to Beta: Alpha's custom flags, firmware and lighting stay
    def = catalogue_.Definition();
    EXPECT_EQ(def.modelName, "Beta");
    EXPECT_EQ(def.mouseImage, "beta_big.png");
    // Lighting goes off again because Beta has its own menu element with light="0". The default
    // light stays at Alpha's 3, since Beta has no mouse_info to replace it.
    EXPECT_FALSE(def.hasLighting);
    EXPECT_FALSE(def.showLod);
    EXPECT_FALSE(def.showSaveTips);
    EXPECT_EQ(def.firmwareUrl, "https://updates.example.com/fw/alpha");
    EXPECT_EQ(def.defaultLight, 3);
    ASSERT_EQ(def.callouts.size(), 1u); // mouse_key present: the key lists are replaced
    EXPECT_EQ(def.callouts[0].keyValue, 2);
    EXPECT_EQ(store_.Path(), userDir_ + "db/beta_data1.db");
}

// The store follows the requested type even when no definition can be read, while the definition's
// contents stay as Alpha left them and the view hears nothing.
TEST_F(DeviceCatalogueTest, UnknownTypeOrUnreadableFileKeepsThePreviousDefinition) {
    LoadConfig();
    LoadType(201);
    for (int type : {999, 203}) { // no model of the type; a model whose file is malformed
        view_.calls.clear();
        LoadType(type);
        const DeviceDefinition def = catalogue_.Definition();
        EXPECT_TRUE(view_.calls.empty()) << type;
        EXPECT_EQ(def.mouseImage, "alpha_big.png") << type;
        EXPECT_EQ(def.callouts.size(), 3u) << type;
        EXPECT_FALSE(def.showLod) << type;
        EXPECT_EQ(store_.DeviceType(), type);
    }
    // For an unknown type the model and definition names are emptied although the older contents
    // remain, so a caller cannot take the image or callouts as proof that the requested model was
    // found.
    LoadType(999);
    EXPECT_EQ(catalogue_.Definition().modelName, "");
    EXPECT_EQ(catalogue_.Definition().definitionName, "");
    // No model, no store: nothing is opened, and no file is named after the empty name.
    EXPECT_FALSE(store_.IsOpen());
    EXPECT_EQ(store_.Path(), "");
    EXPECT_FALSE(std::filesystem::exists(userDir_ + "db/_data1.db"));
    EXPECT_EQ(catalogue_.DefinitionFilePath(), dataDir_ + "device/.xml");
}

// Two threads load different models while a third keeps copying the definition. Beta is loaded
// before the threads start, because the empty definition of a fresh catalogue matches neither
// model and would be counted as mixed.
TEST_F(DeviceCatalogueTest, ConcurrentLoadsNeverShowHalfADefinition) {
    LoadConfig();
    LoadType(202);
    std::atomic<bool> done{false};
    std::atomic<int> mixed{0};
    std::thread reader([&] {
        while (!done) {
            const DeviceDefinition def = catalogue_.Definition();
            // Name, image and number of callouts are all set by both files, so together they
            // identify one model. Fields such as showLod would not do, because Beta keeps whatever
            // Alpha set.
            const bool alpha = def.modelName == "Alpha" && def.mouseImage == "alpha_big.png" &&
                               def.callouts.size() == 3;
            const bool beta = def.modelName == "Beta" && def.mouseImage == "beta_big.png" &&
                              def.callouts.size() == 1;
            if (!alpha && !beta) {
                ++mixed;
            }
        }
    });
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) {
            // No view is passed in either loop, since the recorder's vector is not protected
            // against calls from two threads.
            catalogue_.LoadDeviceDefinition(201, store_, userDir_, nullptr);
        }
    });
    for (int i = 0; i < 20; ++i) {
        catalogue_.LoadDeviceDefinition(202, store_, userDir_, nullptr);
    }
    // The reader is stopped only after both loading loops have ended, so it can sample during all
    // of them. Which load finishes last is not fixed, so the check at the end asks only that a
    // store is open, not which one.
    worker.join();
    done = true;
    reader.join();
    EXPECT_EQ(mixed, 0);
    EXPECT_TRUE(store_.IsOpen());
}

// Appended to data/device/, the name "../../outside" would climb out of the data folder, and from
// user/db/ it would climb out of the user folder in the same way. The model is found by its type,
// yet the outcome is that of an unknown type: an empty definition name, no open store and no
// database named after the empty name.
TEST_F(DeviceCatalogueTest, DefinitionNameThatLeavesItsFolderIsNotUsed) {
    folder_.Write("data/config.xml", R"(<config><device>
        <mouse name="Evil" device_type="7" device_attr="../../outside" image="e.png"/>
        </device></config>)");
    LoadConfig();
    LoadType(7);
    EXPECT_EQ(catalogue_.Definition().definitionName, "");
    EXPECT_FALSE(store_.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(userDir_ + "db/_data1.db"));
}

} // namespace

#include "ProfilesFixture.h"

#include "keys/KeyFunctions.h"
#include "profiles/DpiScale.h"
#include "profiles/ProfileFile.h"
#include "store/ConfigKeys.h"

#include <pugixml.hpp>

#include <iterator>

using namespace profiletest;

namespace {

constexpr const char* kNineValues[] = {"button_respondtime", "report_rate", "sensor_flag",
                                       "liftoff_height",     "scroll_flag", "e-sports_flag",
                                       "sleep_light",        "move_wakeup", "move_closelight"};

class ProfileFileTest : public ProfilesTest {
protected:
    void SetUp() override {
        ProfilesTest::SetUp();
        EnsureProfiles(store_, state_, definition_, view_);
        for (int profile = 1; profile <= 2; ++profile) {
            for (int mode = 1; mode <= 3; ++mode) {
                LightRecord light;
                light.profile = profile;
                light.mode = mode;
                light.name = "light " + std::to_string(mode);
                light.brightness = 1;
                store_.AddLight(light);
            }
        }
    }

    void FillProfileOne() {
        for (int code = 1; code <= 3; ++code) {
            KeyMacroRecord key;
            key.profile = 1;
            key.key_code = code;
            key.layout_value = 40 + code;
            key.layout_desc = "layout";
            key.macro_type = 2;
            key.macro_value = 0x04 + code;
            key.macro_value2 = 3;
            key.macro_value3 = code * 10;
            key.macro_desc = "Ctrl+Shift+\"" + std::to_string(code) + "\" <&>";
            store_.SaveKey(key);
        }
        LightRecord light;
        store_.GetLight(1, 2, light);
        light.brightness = 4;
        light.speed = 3;
        light.direction = 1;
        light.colorful = 1;
        light.colorindex = 5;
        for (int i = 0; i < 7; ++i) {
            light.color_value[i] = 0x102030 * (i + 1);
        }
        store_.UpdateLight(2, light);
        store_.SetActiveLight(1, 2);
        for (int stage = 0; stage < 6; ++stage) {
            store_.SetConfigInt(1, ConfigKey::DpiValueKey(stage), 500 + 100 * stage);
            store_.SetConfigInt(1, ConfigKey::DpiColourKey(stage), 1000 + stage);
        }
        store_.SetConfigValue(1, "dpi_flag", "4");
        store_.SetConfigValue(1, "dpi_index", "3");
        store_.SetConfigValue(1, "dpi_count", "4");
        // Values the mouse takes, none the default.
        const int nine[] = {8, 2, 8, 2, 1, 1, 30, 0, 1};
        for (std::size_t i = 0; i < std::size(kNineValues); ++i) {
            store_.SetConfigInt(1, kNineValues[i], nine[i]);
        }
    }

    std::vector<KeyMacroRecord> Keys(int profile) {
        std::vector<KeyMacroRecord> keys;
        store_.ListKeys(profile, keys);
        return keys;
    }
    std::string ProfileName(int profile) {
        std::string name;
        store_.GetProfileName(profile, name);
        return name;
    }
    // A mouse with buttons 1 to 8 and three effects, on the fixture's sensor.
    ProfileFileLimits Limits() const {
        ProfileFileLimits limits;
        limits.sensor = state_.sensorId;
        limits.reportRateClass = 4;
        limits.buttons = {1, 2, 3, 4, 5, 6, 7, 8};
        limits.lightModes = {1, 2, 3};
        return limits;
    }
    bool Import(const std::string& path) {
        std::vector<std::string> changes;
        return ImportProfileFile(path, store_, state_, true, view_, Limits(), changes) ==
               ProfileImport::kDone;
    }
};

TEST_F(ProfileFileTest, ExportThenImportReproducesTheProfile) {
    FillProfileOne();
    const std::string path = folder_ + "Round.xml";
    ASSERT_TRUE(ExportProfileFile(path, 1, store_, state_, true));

    SelectProfile(store_, state_, 2, view_);
    ASSERT_TRUE(Import(path));
    EXPECT_EQ(ProfileName(2), "Round");

    const std::vector<KeyMacroRecord> original = Keys(1);
    const std::vector<KeyMacroRecord> copied = Keys(2);
    ASSERT_EQ(copied.size(), original.size());
    for (std::size_t i = 0; i < copied.size(); ++i) {
        EXPECT_EQ(copied[i].key_code, original[i].key_code);
        EXPECT_EQ(copied[i].macro_type, original[i].macro_type);
        EXPECT_EQ(copied[i].macro_value, original[i].macro_value);
        EXPECT_EQ(copied[i].macro_value2, original[i].macro_value2);
        EXPECT_EQ(copied[i].macro_value3, original[i].macro_value3);
        EXPECT_EQ(copied[i].macro_desc, original[i].macro_desc);
        // Layout values and texts are not carried by the file.
        EXPECT_EQ(copied[i].layout_value, 0);
        EXPECT_EQ(copied[i].layout_desc, "");
    }

    EXPECT_EQ(store_.GetActiveLight(2), 2);
    LightRecord from;
    LightRecord to;
    store_.GetLight(1, 2, from);
    store_.GetLight(2, 2, to);
    EXPECT_EQ(to.brightness, 4);
    EXPECT_EQ(to.speed, 3);
    EXPECT_EQ(to.direction, 1);
    EXPECT_EQ(to.colorful, 1);
    EXPECT_EQ(to.colorindex, 5);
    EXPECT_TRUE(std::equal(std::begin(to.color_value), std::end(to.color_value),
                           std::begin(from.color_value)));
    EXPECT_EQ(to.name, "light 2");

    std::vector<std::string> keys = {"dpi_flag", "dpi_index", "dpi_count"};
    for (int stage = 0; stage < 6; ++stage) {
        keys.push_back(ConfigKey::DpiValueKey(stage));
        keys.push_back(ConfigKey::DpiColourKey(stage));
    }
    keys.insert(keys.end(), std::begin(kNineValues), std::end(kNineValues));
    for (const std::string& key : keys) {
        EXPECT_EQ(Config(2, key), Config(1, key)) << key;
    }
    // Keys the file does not carry keep their values.
    EXPECT_EQ(Config(2, "report_rate_wireless"), "1");
    EXPECT_EQ(view_.shown.back(), "Round");
}

TEST_F(ProfileFileTest, ExportWritesTheElementsInTheirFixedOrder) {
    FillProfileOne();
    store_.RenameProfile(1, "Konfiguration 1");
    const std::string path = folder_ + "order.xml";
    ASSERT_TRUE(ExportProfileFile(path, 1, store_, state_, true));

    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile>", 0), 0u);

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str()));
    const pugi::xml_node info = doc.child("profile").child("profileinfo");
    EXPECT_STREQ(info.attribute("name").value(), "Profile  1"); // the button's text
    std::vector<std::string> children;
    for (const pugi::xml_node child : info.children()) {
        children.push_back(child.name());
    }
    EXPECT_EQ(children, (std::vector<std::string>{"keyitems", "Lightitems", "Mouse_DPI", "Mouse"}));

    std::vector<std::string> attributes;
    for (const pugi::xml_attribute a : info.child("keyitems").child("item").attributes()) {
        attributes.push_back(a.name());
    }
    EXPECT_EQ(attributes, (std::vector<std::string>{"key_code", "macro_type", "macro_value",
                                                    "macro_value2", "macro_value3", "macro_desc"}));
    attributes.clear();
    for (const pugi::xml_attribute a : info.child("Lightitems").child("item").attributes()) {
        attributes.push_back(a.name());
    }
    EXPECT_EQ(attributes, (std::vector<std::string>{
                              "light_mode", "brightness", "speed", "direction", "colorful",
                              "colorindex", "color_value1", "color_value2", "color_value3",
                              "color_value4", "color_value5", "color_value6", "color_value7"}));
    EXPECT_STREQ(info.child("Lightitems").attribute("lightmode").value(), "2");

    std::vector<std::string> dpi;
    for (const pugi::xml_attribute a : info.child("Mouse_DPI").attributes()) {
        dpi.push_back(std::string(a.name()) + "=" + a.value());
    }
    for (const pugi::xml_node stage : info.child("Mouse_DPI").children()) {
        dpi.push_back(std::string(stage.name()) + "=" + stage.attribute("value").value() + "/" +
                      stage.attribute("color").value());
    }
    EXPECT_EQ(dpi, (std::vector<std::string>{"dpi_flag=4", "dpi_index=3", "dpi_count=4",
                                             "DPI1=500/1000", "DPI2=600/1001", "DPI3=700/1002",
                                             "DPI4=800/1003", "DPI5=900/1004", "DPI6=1000/1005"}));
    std::vector<std::string> mouse;
    for (const pugi::xml_node child : info.child("Mouse").children()) {
        mouse.push_back(child.name());
    }
    EXPECT_EQ(mouse, std::vector<std::string>(std::begin(kNineValues), std::end(kNineValues)));
}

TEST_F(ProfileFileTest, WithoutLightingNoLightingIsWrittenOrRead) {
    FillProfileOne();
    const std::string path = folder_ + "plain.xml";
    ASSERT_TRUE(ExportProfileFile(path, 1, store_, state_, false));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(path.c_str()));
    EXPECT_FALSE(doc.child("profile").child("profileinfo").child("Lightitems"));

    const std::string lit = Write("lit.xml", R"(<profile><profileinfo>
        <Lightitems lightmode="3"><item light_mode="1" brightness="9"/></Lightitems>
        <Mouse_DPI dpi_flag="2" dpi_index="1" dpi_count="2"/></profileinfo></profile>)");
    SelectProfile(store_, state_, 2, view_);
    std::vector<std::string> changes;
    ASSERT_EQ(ImportProfileFile(lit, store_, state_, false, view_, Limits(), changes),
              ProfileImport::kDone);
    LightRecord light;
    store_.GetLight(2, 1, light);
    EXPECT_EQ(light.brightness, 1);
    EXPECT_EQ(store_.GetActiveLight(2), 0);
    EXPECT_EQ(Config(2, "dpi_count"), "2"); // what follows is still read
}

TEST_F(ProfileFileTest, ImportRenamesFromTheFileName) {
    struct Case {
        const char* file;
        const char* name;
    };
    const Case cases[] = {{"Work.xml", "Work"},
                          {"a.xm", ""},
                          {"xml", ""},
                          {"配置文件.xml", "配置文件"},
                          {"Mine.XML", "Mine"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Import(Write(c.file, "<profile><profileinfo/></profile>"))) << c.file;
        EXPECT_EQ(ProfileName(1), c.name) << c.file;
    }
}

TEST_F(ProfileFileTest, ImportWithoutKeyItemsRemovesEveryKeyAssignment) {
    FillProfileOne();
    ASSERT_FALSE(Keys(1).empty());
    ASSERT_TRUE(Import(Write("nokeys.xml", "<profile><profileinfo name=\"x\"/></profile>")));
    EXPECT_TRUE(Keys(1).empty());
}

TEST_F(ProfileFileTest, MissingDpiAttributesAndStagesKeepTheirValues) {
    const std::string flag = Config(1, "dpi_flag");
    ASSERT_FALSE(flag.empty());
    ASSERT_TRUE(
        Import(Write("dpi.xml", R"(<profile><profileinfo><Mouse_DPI dpi_index="1" dpi_count="2">
        <DPI2 value="1200" color="99"/></Mouse_DPI></profileinfo></profile>)")));
    EXPECT_EQ(Config(1, "dpi_flag"), flag);
    EXPECT_EQ(Config(1, "dpi_index"), "1");
    EXPECT_EQ(Config(1, "dpi_group1_value"), "1200");
    EXPECT_EQ(Config(1, "dpi_group1_rgb"), "99");
    EXPECT_EQ(Config(1, "dpi_group0_value"), "400");
}

TEST_F(ProfileFileTest, ValuesOutsideWhatTheMouseTakesAreHeldToItAndEachChangeIsTold) {
    FillProfileOne();
    const std::string path = Write("wild.xml", R"(<profile><profileinfo>
        <keyitems>
          <item key_code="-1" macro_type="1" macro_value="1" macro_value2="0" macro_value3="0" macro_desc=""/>
          <item key_code="2147483647" macro_type="1" macro_value="1" macro_value2="0" macro_value3="0" macro_desc=""/>
          <item key_code="2" macro_type="7" macro_value="40" macro_value2="-3" macro_value3="0" macro_desc="fire"/>
        </keyitems>
        <Lightitems lightmode="9"><item light_mode="2" brightness="7" speed="-1"/></Lightitems>
        <Mouse_DPI dpi_flag="0" dpi_index="5" dpi_count="0">
          <DPI1 value="-400" color="0"/><DPI2 value="abc" color="16777216"/>
        </Mouse_DPI>
        <Mouse><button_respondtime value="248"/><report_rate value="99"/><sensor_flag value="256"/>
          <liftoff_height value="7"/><sleep_light value="196"/><move_wakeup value="5"/></Mouse>
        </profileinfo></profile>)");
    std::vector<std::string> changes;
    ProfileFileLimits limits = Limits();
    limits.buttonNames = {{2, "Middle button"}};
    ASSERT_EQ(ImportProfileFile(path, store_, state_, true, view_, limits, changes),
              ProfileImport::kDone);

    // Key rows for no button of the mouse are left out; the fire count is brought into range.
    const std::vector<KeyMacroRecord> keys = Keys(1);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].key_code, 2);
    EXPECT_EQ(keys[0].macro_value2, ClampFireCount(-3));
    EXPECT_EQ(store_.GetActiveLight(1), 2); // effect 9 does not exist: the stored one stays
    LightRecord light;
    store_.GetLight(1, 2, light);
    EXPECT_EQ(light.brightness, 4);
    EXPECT_EQ(light.speed, 0);
    EXPECT_EQ(Config(1, "dpi_flag"), "1");
    EXPECT_EQ(Config(1, "dpi_count"), "1");
    EXPECT_EQ(Config(1, "dpi_index"), "0");
    EXPECT_EQ(Config(1, "dpi_group0_value"), std::to_string(SnapDpi(state_.sensorId, -400)));
    EXPECT_EQ(Config(1, "dpi_group0_rgb"), "1000"); // black and non-colours keep the stored one
    EXPECT_EQ(Config(1, "dpi_group1_value"), "600");
    EXPECT_EQ(Config(1, "dpi_group1_rgb"), "1001");
    EXPECT_EQ(Config(1, "button_respondtime"), "20");
    EXPECT_EQ(Config(1, "report_rate"), "2"); // not a rate of the mouse: kept
    EXPECT_EQ(Config(1, "sensor_flag"), "255"); // one byte
    EXPECT_EQ(Config(1, "liftoff_height"), "2");
    EXPECT_EQ(Config(1, "sleep_light"), "30");
    EXPECT_EQ(Config(1, "move_wakeup"), "1");

    // One line per changed value, naming the button the user knows or else the file's attribute,
    // and the value it came with.
    const std::vector<std::string> expected = {
        "key_code=-1 ", "key_code=2147483647 ", "Middle button: fire", "lightmode=9 ", "brightness=7 ",
        "speed=-1 ", "dpi_flag=0 ", "dpi_count=0 ", "dpi_index=5 ", "DPI1 value=-400 ",
        "dpi_group0_rgb=0 ", "dpi_group1_value (not a number) ", "dpi_group1_rgb=16777216 ",
        "button_respondtime=248 ", "report_rate=99 ", "sensor_flag=256 ", "liftoff_height=7 ",
        "sleep_light=196 ", "move_wakeup=5 "};
    ASSERT_EQ(changes.size(), expected.size()) << ::testing::PrintToString(changes);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(changes[i].find(expected[i]), std::string::npos) << changes[i];
    }

    // A file the mouse takes as it stands changes nothing and tells nothing, also with the
    // factory's sensor flag, which sets bits the page does not show.
    store_.SetConfigInt(1, "sensor_flag", 57);
    const std::string clean = folder_ + "clean.xml";
    ASSERT_TRUE(ExportProfileFile(clean, 1, store_, state_, true));
    ASSERT_EQ(ImportProfileFile(clean, store_, state_, true, view_, Limits(), changes),
              ProfileImport::kDone);
    EXPECT_TRUE(changes.empty()) << ::testing::PrintToString(changes);
}

TEST_F(ProfileFileTest, ElementsOutOfOrderAreNotSeen) {
    // Mouse before Mouse_DPI: the forward lookup finds Mouse_DPI, then no Mouse after it.
    ASSERT_TRUE(Import(Write("order.xml", R"(<profile><profileinfo>
        <Mouse><report_rate value="64"/></Mouse>
        <Mouse_DPI dpi_flag="3" dpi_index="0" dpi_count="3"><DPI2 value="900"/><DPI1 value="100"/></Mouse_DPI>
        </profileinfo></profile>)")));
    EXPECT_EQ(Config(1, "report_rate"), "8");
    EXPECT_EQ(Config(1, "dpi_count"), "3");
    // DPI1 is found after DPI2, and DPI2 is then not seen after it.
    EXPECT_EQ(Config(1, "dpi_group0_value"), "100");
    EXPECT_EQ(Config(1, "dpi_group1_value"), "800");
}

TEST_F(ProfileFileTest, LightItemsWithoutARowOfTheirModeAreSkipped) {
    ASSERT_TRUE(Import(Write("lights.xml", R"(<profile><profileinfo><keyitems/>
        <Lightitems lightmode="3"><item light_mode="9" brightness="2"/><item light_mode="3" brightness="3"/>
        </Lightitems></profileinfo></profile>)")));
    LightRecord light;
    ASSERT_TRUE(store_.GetLight(1, 3, light));
    EXPECT_EQ(light.brightness, 3);
    EXPECT_FALSE(store_.GetLight(1, 9, light));
    EXPECT_EQ(store_.GetActiveLight(1), 3);
}

std::string Repeat(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

TEST_F(ProfileFileTest, BadFilesChangeNothing) {
    FillProfileOne();
    const std::vector<std::string> files = {
        Write("broken.xml", "<profile><profileinfo><keyitems>"),
        Write("wrong.xml", "<macro><profileinfo/></macro>"),
        Write("empty.xml", ""),
        Write("noinfo.xml", "<profile><keyitems/><Mouse_DPI dpi_count=\"2\"/></profile>"),
        Write("nested.xml", "<profile>" + Repeat("<x>", 20000) + Repeat("</x>", 20000) + "</profile>"),
        Write("huge.xml", "<profile>" + std::string(kMaxProfileFileBytes, ' ') + "</profile>"),
        folder_ + "missing.xml",
        folder_,
    };
    for (const std::string& file : files) {
        view_.shown.clear();
        EXPECT_FALSE(Import(file)) << file;
        EXPECT_EQ(ProfileName(1), "Profile 1") << file;
        EXPECT_EQ(Keys(1).size(), 3u) << file;
        EXPECT_TRUE(view_.shown.empty()) << file;
    }
}

TEST_F(ProfileFileTest, DeclaredEntitiesAreNotExpanded) {
    ASSERT_TRUE(
        Import(Write("entities.xml",
                     "<!DOCTYPE profile [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                     "<profile><profileinfo><keyitems><item key_code=\"1\" macro_value=\"5\" "
                     "macro_desc=\"&b;\"/>"
                     "</keyitems></profileinfo></profile>")));
    const std::vector<KeyMacroRecord> keys = Keys(1);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].macro_desc, "&b;");
}

TEST_F(ProfileFileTest, AFailedExportLeavesNoFile) {
    EXPECT_FALSE(ExportProfileFile(folder_ + "no/such/folder/p.xml", 1, store_, state_, true));
    EXPECT_FALSE(std::filesystem::exists(folder_ + "no"));
}

} // namespace

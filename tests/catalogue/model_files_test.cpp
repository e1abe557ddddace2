#include "catalogue/DeviceCatalogue.h"
#include "catalogue/FactoryDefaults.h"

#include "RecordingView.h"
#include "TempFolder.h"
#include "store/ConfigStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

constexpr const char* kConfig = R"(<config>
  <device>
    <mouse name="Alpha" device_type="201" device_attr="alpha" image="alpha.png">
      <mode value="0" vid="0x1209" pid="0x0001" dev_id="AL01"/>
    </mouse>
    <mouse name="Beta" device_type="202" device_attr="beta" image="beta.png">
      <mode value="0" vid="0x1209" pid="0x0003" dev_id="BE01"/>
    </mouse>
  </device>
  <software version="1.0"/>
</config>)";

constexpr const char* kShippedAlpha = R"(<mouse>
  <image_file mouse_img="alpha_big.png"/>
  <mouse_key><key name="190" key_value="0" func_type="1" func_value="1"/></mouse_key>
  <mouse_info><dpi_info default_dpi="0" dpi_count="2"/></mouse_info>
</mouse>)";

// A definition with what a model file needs.
constexpr const char* kDefinitionBody = R"(
  <image_file mouse_img="nimbus_big.png"/>
  <mouse_key>
    <key name="190" key_value="0" func_type="1" func_value="1"/>
    <key name="191" key_value="1" func_type="1" func_value="3"/>
  </mouse_key>
  <mouse_info>
    <dpi_info default_dpi="1" dpi_count="3">
      <dpi_1 value="400" color="#FF0000"/><dpi_2 value="800" color="#00FF00"/>
    </dpi_info>
    <report_rate default_value="3"/>
  </mouse_info>)";

// A model file: the entry, then a definition (kDefinitionBody unless given).
std::string ModelFileText(const std::string& entry, const std::string& body = kDefinitionBody) {
    return "<mouse>\n" + entry + body + "\n</mouse>\n";
}

constexpr const char* kNimbusEntry = R"(
  <model name="Nimbus" device_type="301" image="nimbus.png">
    <mode value="0" desc="USB cable" vid="0x1209" pid="0x0010" dev_id="NB01" hid_interface="MI_02"/>
    <mode value="1" vid="1209" pid="0011" dev_id="NB01"/>
  </model>)";

class ModelFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.Write("data/config.xml", kConfig);
        folder_.Write("data/device/alpha.xml", kShippedAlpha);
        dataDir_ = folder_.Path() + "data/";
        systemDir_ = folder_.Path() + "etc/";
        userDir_ = folder_.Path() + "user/";
        catalogue_.SetModelFolders(
            {{systemDir_, ModelSource::kSystem}, {userDir_, ModelSource::kUser}});
    }
    void TearDown() override { store_.CloseStore(); }

    AppConfig Load() {
        view_.calls.clear();
        catalogue_.LoadAppConfig(dataDir_, "/skin/", &view_);
        return catalogue_.Config();
    }
    static const DeviceModel* Find(const AppConfig& config, const std::string& name) {
        const auto found = std::find_if(config.models.begin(), config.models.end(),
                                        [&](const DeviceModel& m) { return m.definitionName == name; });
        return found == config.models.end() ? nullptr : &*found;
    }

    TempFolder folder_;
    std::string dataDir_;
    std::string systemDir_;
    std::string userDir_;
    DeviceCatalogue catalogue_;
    RecordingView view_;
    ConfigStore store_;
};

TEST_F(ModelFilesTest, AUserFileAddsAModelWithItsModesDefinitionAndDefaults) {
    const std::string path = folder_.Write("user/nimbus.xml", ModelFileText(kNimbusEntry));
    const AppConfig config = Load();
    EXPECT_TRUE(config.skippedModelFiles.empty());
    ASSERT_EQ(config.models.size(), 3u);
    const DeviceModel& nimbus = config.models[2];
    EXPECT_EQ(nimbus.name, "Nimbus");
    EXPECT_EQ(nimbus.deviceType, 301);
    EXPECT_EQ(nimbus.definitionName, "nimbus");
    EXPECT_EQ(nimbus.imagePath, "/skin/device/nimbus.png");
    EXPECT_EQ(nimbus.definitionFile, path);
    EXPECT_EQ(nimbus.source, ModelSource::kUser);
    ASSERT_EQ(config.modes.size(), 4u);
    EXPECT_EQ(config.modes[2].model.name, "Nimbus");
    EXPECT_EQ(config.modes[2].pid, 0x0010);
    EXPECT_EQ(config.modes[3].mode, 1);
    EXPECT_EQ(config.modes[3].pid, 0x0011);
    EXPECT_EQ(config.modes[3].deviceId, "NB01");
    EXPECT_EQ(view_.calls.at(3), "AddDevice Nimbus 301 /skin/device/nimbus.png");
    EXPECT_EQ(view_.calls.back(), "Version : v1.0"); // still after the device list

    catalogue_.LoadDeviceDefinition(301, store_, folder_.Path() + "db/", nullptr);
    EXPECT_EQ(catalogue_.DefinitionFilePath(), path);
    EXPECT_EQ(catalogue_.Definition().mouseImage, "nimbus_big.png");
    EXPECT_EQ(catalogue_.Definition().callouts.size(), 2u);
    EXPECT_EQ(store_.Path(), folder_.Path() + "db/db/nimbus_data1.db");
    EXPECT_EQ(ReadFactoryReportRate(catalogue_.DefinitionFilePath()), "3");
}

TEST_F(ModelFilesTest, UserWinsOverSystemWhichWinsOverShipped) {
    const std::string renamed = R"xml(
  <model name="Alpha (%s)" device_type="201" image="a.png">
    <mode value="0" vid="0x1209" pid="0x0001" dev_id="AL01"/>
  </model>)xml";
    const auto entry = [&](const char* who) {
        std::string text = renamed;
        text.replace(text.find("%s"), 2, who);
        return text;
    };
    folder_.Write("etc/alpha.xml", ModelFileText(entry("system")));
    AppConfig config = Load();
    ASSERT_EQ(config.models.size(), 2u);
    EXPECT_EQ(config.models[0].name, "Alpha (system)"); // in the shipped model's place
    EXPECT_EQ(config.models[0].source, ModelSource::kSystem);
    EXPECT_EQ(config.modes.size(), 2u);
    EXPECT_EQ(config.modes[0].model.name, "Alpha (system)");

    const std::string user = folder_.Write("user/alpha.xml", ModelFileText(entry("user")));
    config = Load();
    ASSERT_EQ(config.models.size(), 2u);
    EXPECT_EQ(config.models[0].name, "Alpha (user)");
    EXPECT_EQ(config.models[0].definitionFile, user);
    EXPECT_EQ(config.modes.size(), 2u);

    // A definition without an entry replaces the definition of a known model only.
    folder_.Write("user/alpha.xml", ModelFileText(""));
    config = Load();
    EXPECT_TRUE(config.skippedModelFiles.empty());
    EXPECT_EQ(config.models[0].name, "Alpha (system)");
    EXPECT_EQ(config.models[0].definitionFile, user);
    EXPECT_EQ(config.modes[0].model.definitionFile, user);
}

TEST_F(ModelFilesTest, AnUnusableFileIsSkippedWithOneLineAndTheCatalogueStays) {
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        const char* reason; // a part of the line
    };
    const auto entryWith = [](const std::string& from, const std::string& to) {
        std::string text = kNimbusEntry;
        text.replace(text.find(from), from.size(), to);
        return ModelFileText(text);
    };
    const Case cases[] = {
        {"not XML", "a.xml", "<mouse><model name=", "not well-formed XML (line 1"},
        {"empty file", "a.xml", "", "not well-formed XML"},
        {"wrong root", "a.xml", "<config/>", "root element is not <mouse>"},
        {"unknown name, no entry", "a.xml", ModelFileText(""), "no <model> element"},
        {"bad file name", "bad name.xml", ModelFileText(kNimbusEntry), "file name must be"},
        {"no model name", "a.xml", entryWith(R"(name="Nimbus")", ""), "needs a name"},
        {"device type text", "a.xml", entryWith(R"("301")", R"("3x")"), "device_type '3x'"},
        {"device type 101", "a.xml", entryWith(R"("301")", R"("101")"), "other than 101"},
        {"device type taken", "a.xml", entryWith(R"("301")", R"("202")"),
         "device_type 202 is already Beta's (beta)"},
        {"picture outside", "a.xml", entryWith("nimbus.png", "../../x.png"), "image '../../x.png'"},
        {"no mode", "a.xml",
         ModelFileText(R"(<model name="N" device_type="301" image="n.png"/>)"), "no <mode>"},
        {"mode value", "a.xml", entryWith(R"(mode value="1")", R"(mode value="2")"),
         "value '2' must be 0"},
        {"vid zero", "a.xml", entryWith(R"(vid="0x1209")", R"(vid="0")"), "vid '0'"},
        {"pid too big", "a.xml", entryWith(R"(pid="0x0010")", R"(pid="0x10000")"), "pid '0x10000'"},
        {"short dev_id", "a.xml", entryWith(R"(dev_id="NB01" hid)", R"(dev_id="NB" hid)"),
         "dev_id 'NB'"},
        {"ids taken", "a.xml", entryWith(R"(pid="0x0010" dev_id="NB01")", R"(pid="0x0001" dev_id="AL01")"),
         "1209:0001 with dev_id AL01 is already Alpha"},
        {"no buttons", "a.xml", ModelFileText(kNimbusEntry, "<mouse_info/>"), "no <mouse_key>"},
        {"button beyond the table", "a.xml",
         ModelFileText(kNimbusEntry, R"(<mouse_key><key key_value="21"/></mouse_key>)"),
         "key_value '21'"},
        {"button twice", "a.xml",
         ModelFileText(kNimbusEntry,
                       R"(<mouse_key><key key_value="1"/><key key_value="1"/></mouse_key>)"),
         "appears twice"},
        {"no defaults", "a.xml",
         ModelFileText(kNimbusEntry, R"(<mouse_key><key key_value="1"/></mouse_key>)"),
         "no <mouse_info>"},
        {"stage count", "a.xml",
         ModelFileText(kNimbusEntry, R"(<mouse_key><key key_value="1"/></mouse_key>
             <mouse_info><dpi_info dpi_count="7"/></mouse_info>)"),
         "dpi_count '7'"},
        {"stage DPI", "a.xml",
         ModelFileText(kNimbusEntry, R"(<mouse_key><key key_value="1"/></mouse_key>
             <mouse_info><dpi_info dpi_count="1"><dpi_1 value="99999"/></dpi_info></mouse_info>)"),
         "<dpi_1> value '99999'"},
        {"big picture path", "a.xml",
         ModelFileText(kNimbusEntry, R"(<image_file mouse_img="../x.png"/>)" + std::string(kDefinitionBody)),
         "mouse_img must be a file name"},
        {"too large", "a.xml", std::string(300 * 1024, ' '), "larger than"},
    };
    for (const Case& c : cases) {
        const std::string path = folder_.Write(std::string("user/") + c.file, c.text);
        const AppConfig config = Load();
        SCOPED_TRACE(c.name);
        ASSERT_EQ(config.skippedModelFiles.size(), 1u);
        EXPECT_EQ(config.skippedModelFiles[0].file, path);
        EXPECT_NE(config.skippedModelFiles[0].reason.find(c.reason), std::string::npos)
            << config.skippedModelFiles[0].reason;
        EXPECT_EQ(config.skippedModelFiles[0].reason.find('\n'), std::string::npos);
        ASSERT_EQ(config.models.size(), 2u);
        EXPECT_EQ(config.models[0].name, "Alpha");
        EXPECT_EQ(config.models[1].name, "Beta");
        EXPECT_EQ(config.modes.size(), 2u);
        std::filesystem::remove(path);
    }
    // A folder, not a file, named like one: skipped too; a missing folder is no problem.
    std::filesystem::create_directories(userDir_ + "dir.xml");
    EXPECT_EQ(Load().skippedModelFiles.size(), 1u);
    catalogue_.SetModelFolders({{folder_.Path() + "nowhere/", ModelSource::kUser}});
    EXPECT_TRUE(Load().skippedModelFiles.empty());
}

TEST_F(ModelFilesTest, ABadUserFileLeavesTheSystemFileOfTheSameNameInUse) {
    folder_.Write("etc/nimbus.xml", ModelFileText(kNimbusEntry));
    folder_.Write("user/nimbus.xml", "<mouse>");
    const AppConfig config = Load();
    ASSERT_EQ(config.skippedModelFiles.size(), 1u);
    const DeviceModel* nimbus = Find(config, "nimbus");
    ASSERT_NE(nimbus, nullptr);
    EXPECT_EQ(nimbus->source, ModelSource::kSystem);
}

} // namespace

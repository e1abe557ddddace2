#include "catalogue/StartupConfig.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadStartupConfig, ReadsLanguagesAndDeviceName) {
    TempFolder folder;
    const std::string path = folder.Write("config.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
  <language.info default_lan="1033">
    <lan value="2052"/><lan value="1033"/><lan value="1049"/>
  </language.info>
  <device><mouse name="M" device_type="201"/></device>
  <software caption="Test Configurator" version="1.0.0"/>
</config>)");
    const auto config = ReadStartupConfig(path);
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->defaultLanguage, 1033);
    EXPECT_EQ(config->languages, (std::vector<int>{2052, 1033, 1049}));
    EXPECT_EQ(config->deviceName, "Test Configurator");
}

TEST(ReadStartupConfig, ElementsOutOfOrderOrMissingAreNotRead) {
    TempFolder folder;
    // software stands before language.info: the forward lookup does not see it.
    const std::string early = folder.Write("early.xml", R"(<config>
  <software caption="Early"/>
  <language.info default_lan="1049"><lan value="1049"/></language.info>
</config>)");
    const auto config = ReadStartupConfig(early);
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->defaultLanguage, 1049);
    EXPECT_FALSE(config->deviceName.has_value());

    const std::string bare = folder.Write("bare.xml", "<config><software/></config>");
    const auto bareConfig = ReadStartupConfig(bare);
    ASSERT_TRUE(bareConfig.has_value());
    EXPECT_FALSE(bareConfig->defaultLanguage.has_value());
    EXPECT_TRUE(bareConfig->languages.empty());
    EXPECT_EQ(bareConfig->deviceName, ""); // present element, absent attribute
}

TEST(ReadStartupConfig, UnusableFilesAreNotRead) {
    TempFolder folder;
    EXPECT_FALSE(ReadStartupConfig(folder.Path() + "missing.xml").has_value());
    EXPECT_FALSE(ReadStartupConfig(folder.Write("bad.xml", "<config><software")).has_value());
    EXPECT_FALSE(ReadStartupConfig(
                     folder.Write("root.xml", "<settings><software caption=\"X\"/></settings>"))
                     .has_value());
}

} // namespace

// The shipped udev rules (the seat rule and the optional group rule) cover every connection mode
// of the shipped catalogue.
#include "catalogue/DeviceCatalogue.h"

#include <gtest/gtest.h>

#include <fnmatch.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

struct RuleFile {
    const char* name;
    const char* grant; // what each line must give
};

class UdevRule : public testing::TestWithParam<RuleFile> {};

TEST_P(UdevRule, CoversEveryCatalogueMode) {
    const std::string data = std::string(MOUSECFG_TEST_DATA_DIR) + "/";
    std::ifstream rule(data + "udev/" + GetParam().name);
    ASSERT_TRUE(rule.good());
    std::vector<std::pair<std::string, std::string>> patterns;
    const std::regex line(std::string(R"re(ATTRS\{idVendor\}=="([^"]+)".*ATTRS\{idProduct\}=="([^"]+)".*)re") +
                          GetParam().grant);
    for (std::string text; std::getline(rule, text);) {
        std::smatch match;
        if (text.rfind("#", 0) != 0 && std::regex_search(text, match, line)) {
            EXPECT_NE(text.find("SUBSYSTEM==\"hidraw\""), std::string::npos) << text;
            patterns.emplace_back(match[1], match[2]);
        }
    }
    ASSERT_FALSE(patterns.empty());
    if (!std::filesystem::exists(data + "config.xml")) {
        GTEST_SKIP() << "no config.xml in the data folder yet";
    }
    DeviceCatalogue catalogue;
    catalogue.LoadAppConfig(data, data + "skins/", nullptr);
    const AppConfig config = catalogue.Config();
    ASSERT_FALSE(config.modes.empty());
    for (const ConnectionMode& mode : config.modes) {
        char vendor[8];
        char product[8];
        std::snprintf(vendor, sizeof vendor, "%04x", mode.vid);
        std::snprintf(product, sizeof product, "%04x", mode.pid); // sysfs writes lower-case hex
        bool covered = false;
        for (const auto& [v, p] : patterns) {
            covered = covered || (fnmatch(v.c_str(), vendor, 0) == 0 && fnmatch(p.c_str(), product, 0) == 0);
        }
        EXPECT_TRUE(covered) << mode.model.name << " " << vendor << ":" << product;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, UdevRule,
                         testing::Values(RuleFile{"70-mousecfg.rules", R"re(TAG\+="uaccess")re"},
                                         RuleFile{"71-mousecfg-plugdev.rules",
                                                  R"re(GROUP="plugdev", MODE="0660")re"}));

} // namespace

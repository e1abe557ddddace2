#include "PlatformFixture.h"

#include "platform/FolderTree.h"
#include "platform/Paths.h"

#include <fstream>

namespace {

using PathsTest = PlatformTest;

TEST_F(PathsTest, UserFoldersFollowXdgDataHome) {
    EXPECT_EQ(UserDataDir("Mouse X"), root_ + "data/Mouse X Files/");
    EXPECT_EQ(DatabaseDir("Mouse X"), root_ + "data/Mouse X Files/db/");
    EXPECT_EQ(SimulationDataDir("Mouse X"), root_ + "data/Mouse X Files/simulated/");
    EXPECT_EQ(TempDir("Mouse X"), root_ + "data/Mouse X Files/temp/");
    EXPECT_EQ(ConfigHome(), root_ + "config/");
    EXPECT_EQ(RuntimeDir(), root_ + "run/");
}

TEST_F(PathsTest, UnsetOrRelativeXdgVariablesFallBackToHome) {
    env_.Set("XDG_DATA_HOME", std::nullopt);
    env_.Set("XDG_CONFIG_HOME", "relative/config");
    env_.Set("XDG_RUNTIME_DIR", "");
    EXPECT_EQ(DataHome(), root_ + "home/.local/share/");
    EXPECT_EQ(UserDataDir("M"), root_ + "home/.local/share/M Files/");
    EXPECT_EQ(ConfigHome(), root_ + "home/.config/");
    EXPECT_EQ(RuntimeDir(), "");
}

TEST(SafeFileNameTest, DeviceNameCannotLeaveItsFolder) {
    const struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {"Gaming Mouse", "Gaming Mouse"},
        {"a/b", "a_b"},
        {"../../etc", ".._.._etc"},
        {"..", "__"},
        {".", "_"},
        {"", "_"},
        {std::string("a\0b", 3), "a_b"},
        {"鼠标", "鼠标"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SafeFileName(c.name), c.expected) << c.name;
    }
}

TEST(WithExtensionIfNoneTest, AddsTheExtensionOnlyToANameWithoutOne) {
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {"/home/u/work", "/home/u/work.xml"},
        {"/home/u/work.xml", "/home/u/work.xml"},
        {"/home/u/work.XML", "/home/u/work.XML"},
        {"/home/u/my.profile", "/home/u/my.profile"},
        {"/home/u/dir.d/work", "/home/u/dir.d/work.xml"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithExtensionIfNone(c.path, ".xml"), c.expected) << c.path;
    }
}

TEST(SafeFileNameTest, LongNameIsCutBetweenCharacters) {
    EXPECT_EQ(SafeFileName(std::string(300, 'a')), std::string(kMaxFileNameBytes, 'a'));
    std::string wide = "a";
    for (int i = 0; i < 100; ++i) {
        wide += "鼠"; // three bytes each
    }
    const std::string cut = SafeFileName(wide);
    EXPECT_EQ(cut.size(), 1u + 79u * 3u);
    EXPECT_EQ(wide.compare(0, cut.size(), cut), 0);
}

TEST_F(PathsTest, LongDeviceNameStillMakesItsFolders) {
    const std::string name(400, 'n');
    EXPECT_TRUE(CreateFolderTree(DatabaseDir(name)));
}

TEST_F(PathsTest, DataDirOverrideAndInstalledLayout) {
    env_.Set("MOUSECFG_DATA_DIR", root_ + "shipped");
    EXPECT_EQ(DataDir(), root_ + "shipped/");
    EXPECT_EQ(SkinDir("dark"), root_ + "shipped/skins/dark/");
    EXPECT_EQ(SkinDir("dark/"), root_ + "shipped/skins/dark/");

    // The test program's folder holds no config.xml, so the installed layout is used.
    env_.Set("MOUSECFG_DATA_DIR", std::nullopt);
    const std::string exeDir = ExeDir();
    const std::string parent = std::filesystem::path(exeDir).parent_path().parent_path().string();
    EXPECT_EQ(DataDir(), parent + "/share/mousecfg/");
}

TEST(ExeDirTest, IsTheFolderOfThisProgram) {
    const std::string exeDir = ExeDir();
    ASSERT_FALSE(exeDir.empty());
    EXPECT_EQ(exeDir.back(), '/');
    EXPECT_EQ(exeDir + std::filesystem::path(ExePath()).filename().string(), ExePath());
    EXPECT_TRUE(std::filesystem::is_regular_file(ExePath()));
}

TEST_F(PathsTest, CreateFolderTreeMakesMissingParents) {
    const std::string deep = root_ + "a/b/c/d";
    EXPECT_TRUE(CreateFolderTree(deep));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_TRUE(CreateFolderTree(deep)) << "an existing folder is success";
    EXPECT_TRUE(CreateFolderTree(root_ + "a/b/e/")) << "trailing separator";
    EXPECT_TRUE(std::filesystem::is_directory(root_ + "a/b/e"));
    EXPECT_TRUE(CreateFolderTree(root_ + "x//y")) << "doubled separator";

    std::ofstream(root_ + "file") << "x";
    EXPECT_FALSE(CreateFolderTree(root_ + "file/sub"));
    EXPECT_FALSE(CreateFolderTree(root_ + "file"));
    EXPECT_FALSE(CreateFolderTree(""));
}

} // namespace

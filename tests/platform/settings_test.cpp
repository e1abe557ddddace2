#include "PlatformFixture.h"

#include "platform/Settings.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

class SettingsTest : public PlatformTest {
protected:
    std::string Folder() const { return root_ + "config/Mouse/"; }
    Settings Open() const { return Settings::ForDevice("Mouse"); }
    void WriteRaw(const std::string& content) const {
        std::filesystem::create_directories(Folder());
        std::ofstream(Folder() + "settings.ini", std::ios::binary) << content;
    }
    std::string ReadRaw() const {
        std::ifstream in(Folder() + "settings.ini", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(SettingsTest, LivesInTheConfigFolderNamedByTheDevice) {
    EXPECT_EQ(Open().FilePath(), root_ + "config/Mouse/settings.ini");
    EXPECT_EQ(Settings::ForDevice("../x").FilePath(), root_ + "config/.._x/settings.ini");
}

TEST_F(SettingsTest, MissingFileReadsAbsentAndFirstWriteCreatesIt) {
    Settings settings = Open();
    EXPECT_FALSE(settings.HasValue(kSettingLanguage));
    EXPECT_EQ(settings.ReadInt(kSettingLanguage), 0);

    ASSERT_TRUE(settings.WriteInt(kSettingLanguage, 1036));
    ASSERT_TRUE(settings.WriteInt(kSettingDeviceType, 101));
    ASSERT_TRUE(settings.WriteInt(kSettingExitMode, -1));
    ASSERT_TRUE(settings.WriteInt(kSettingLanguage, 2052));

    Settings reopened = Open();
    EXPECT_EQ(reopened.ReadInt(kSettingLanguage), 2052);
    EXPECT_EQ(reopened.ReadInt(kSettingDeviceType), 101);
    EXPECT_EQ(reopened.ReadInt(kSettingExitMode), -1);
    EXPECT_TRUE(reopened.HasValue(kSettingExitMode));
    EXPECT_FALSE(reopened.HasValue(kSettingAutorunMinimize));
    EXPECT_EQ(FilesIn(Folder()), std::set<std::string>{"settings.ini"}) << "no temporary file left";
}

TEST_F(SettingsTest, WriteKeepsOtherValuesIncludingUnknownOnes) {
    WriteRaw("[settings]\n# a comment\nexit_mode = 1\nsomething_else=abc\r\nLCID=1041\n");
    Settings settings = Open();
    EXPECT_EQ(settings.ReadInt(kSettingExitMode), 1) << "blanks and CR around text are ignored";
    ASSERT_TRUE(settings.WriteInt(kSettingAutorunMinimize, 1));
    ASSERT_TRUE(settings.WriteInt(kSettingLanguage, 1033));

    EXPECT_EQ(ReadRaw(),
              "[settings]\nexit_mode=1\nsomething_else=abc\nLCID=1033\nautorun_minimize=1\n");
}

// A held value is read back at once but reaches the file only when written: replaced by a
// write of the same name (the file then never sees it), or with WriteHeld().
TEST_F(SettingsTest, HeldValueIsReadButWrittenOnlyWhenNotReplaced) {
    WriteRaw("[settings]\nDeviceType=201\n");
    Settings settings = Open();
    settings.Hold(kSettingDeviceType, 101);
    EXPECT_EQ(settings.ReadInt(kSettingDeviceType), 101);
    EXPECT_EQ(Open().ReadInt(kSettingDeviceType), 201) << "not in the file yet";

    ASSERT_TRUE(settings.WriteInt(kSettingDeviceType, 201));
    ASSERT_TRUE(settings.WriteHeld());
    EXPECT_EQ(ReadRaw(), "[settings]\nDeviceType=201\n") << "the replaced value is dropped";

    settings.Hold(kSettingDeviceType, 101);
    settings.Hold(kSettingLanguage, 1036);
    ASSERT_TRUE(settings.WriteHeld());
    EXPECT_EQ(ReadRaw(), "[settings]\nDeviceType=101\nLCID=1036\n");
    ASSERT_TRUE(settings.WriteInt(kSettingDeviceType, 102));
    ASSERT_TRUE(settings.WriteHeld());
    EXPECT_EQ(Open().ReadInt(kSettingDeviceType), 102) << "nothing held after WriteHeld";
}

TEST_F(SettingsTest, DamagedFileReadsAbsentAndCanBeRewritten) {
    static const char kGarbage[] = "\x00\xff\xfe garbage\n=5\n[LCID\nLCID\n";
    WriteRaw(std::string(kGarbage, sizeof(kGarbage) - 1));
    Settings settings = Open();
    EXPECT_FALSE(settings.HasValue(kSettingLanguage));
    EXPECT_EQ(settings.ReadInt(kSettingLanguage), 0);

    ASSERT_TRUE(settings.WriteInt(kSettingDeviceType, 102));
    EXPECT_EQ(Open().ReadInt(kSettingDeviceType), 102);
    EXPECT_FALSE(Open().HasValue(kSettingLanguage));
}

// A FIFO in the file's place is not waited on, and a file far larger than ours is not read.
TEST_F(SettingsTest, AFileThatIsNotOursReadsAbsentAtOnce) {
    std::filesystem::create_directories(Folder());
    ASSERT_EQ(mkfifo((Folder() + "settings.ini").c_str(), 0600), 0);
    EXPECT_FALSE(Open().HasValue(kSettingLanguage));
    std::filesystem::remove(Folder() + "settings.ini");
    WriteRaw("LCID=1036\n" + std::string(1 << 20, ';'));
    EXPECT_FALSE(Open().HasValue(kSettingLanguage));
}

TEST_F(SettingsTest, NonNumericValueExistsButReadsZero) {
    WriteRaw("LCID=english\nDeviceType=\n");
    Settings settings = Open();
    EXPECT_TRUE(settings.HasValue(kSettingLanguage));
    EXPECT_EQ(settings.ReadInt(kSettingLanguage), 0);
    EXPECT_TRUE(settings.HasValue(kSettingDeviceType));
    EXPECT_EQ(settings.ReadInt(kSettingDeviceType), 0);
}

TEST_F(SettingsTest, RefusesUnusableNamesAndUnwritableFolders) {
    Settings settings = Open();
    for (const char* name : {"", "a=b", "line\nbreak", "tab\tin", " padded", "[section", "#x"}) {
        EXPECT_FALSE(settings.WriteInt(name, 1)) << name;
    }
    std::ofstream(root_ + "plainfile") << "x";
    Settings blocked(root_ + "plainfile/settings.ini");
    EXPECT_FALSE(blocked.WriteInt(kSettingLanguage, 1033));
}

TEST(ParseDecimalTest, LeadingDecimalNumberOrZero) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"1033", 1033}, {" 7 ", 7}, {"-3", -3},  {"+4", 4},          {"12abc", 12},
        {"abc", 0},     {"", 0},    {"0x10", 0}, {"99999999999", 0}, {"2147483647", 2147483647},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDecimal(c.text), c.expected) << '"' << c.text << '"';
    }
}

} // namespace

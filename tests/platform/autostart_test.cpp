/*
 * Checks the desktop entry that switches autostart on: its location, its exact text, its escaping,
 * and how an entry under the old name is found, moved and removed. PlatformTest points
 * XDG_CONFIG_HOME into a temporary folder, so Enable, Disable and MigrateLegacyEntry work on real
 * files there. The escaping test calls the static EntryText directly and needs no folder.
 */
#include "PlatformFixture.h"

#include "platform/Autostart.h"

#include <fstream>
#include <sstream>

namespace {

using AutostartTest = PlatformTest;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(AutostartTest, EnableWritesEntryWithQuotedPathAndDisableRemovesIt) {
    Autostart autostart("Gaming Mouse");
    EXPECT_EQ(autostart.FilePath(), root_ + "config/autostart/Gaming Mouse.desktop");
    EXPECT_FALSE(autostart.IsEnabled());

    // The config folder does not exist at this point, so Enable has to create it along with
    // autostart inside it.
    ASSERT_TRUE(autostart.Enable("/opt/My Tools/mousecfg"));
    EXPECT_TRUE(autostart.IsEnabled());
    // The quotes keep the space in "My Tools" from splitting the path, while -autorun stays
    // outside them as a separate argument.
    EXPECT_EQ(ReadFile(autostart.FilePath()), "[Desktop Entry]\n"
                                              "Type=Application\n"
                                              "Name=Gaming Mouse\n"
                                              "Exec=\"/opt/My Tools/mousecfg\" -autorun\n"
                                              "Terminal=false\n"
                                              "X-GNOME-Autostart-enabled=true\n");
    // Exactly one name in the folder also shows that no temporary file was left by the write.
    EXPECT_EQ(FilesIn(root_ + "config/autostart"), std::set<std::string>{"Gaming Mouse.desktop"});

    EXPECT_TRUE(autostart.Disable());
    EXPECT_FALSE(autostart.IsEnabled());
    EXPECT_TRUE(autostart.Disable()) << "already off";
    EXPECT_FALSE(autostart.Enable(""));
}

TEST_F(AutostartTest, EntryIsNamedAfterTheApplicationIdAndAnOldEntryMovesThere) {
    // The second argument takes over from the display name as the file's name, and it also
    // supplies the Icon line.
    Autostart autostart("Gaming Mouse", "org.example.mice");
    EXPECT_EQ(autostart.FilePath(), root_ + "config/autostart/org.example.mice.desktop");
    ASSERT_TRUE(autostart.Enable("/usr/bin/mousecfg"));
    EXPECT_NE(ReadFile(autostart.FilePath()).find("\nIcon=org.example.mice\n"), std::string::npos);

    // An entry an earlier version wrote under the device name: still on, and moved on start.
    ASSERT_TRUE(autostart.Disable());
    const std::string legacy = root_ + "config/autostart/Gaming Mouse.desktop";
    // ofstream does not create folders, so this relies on Disable having removed the entry but
    // left the autostart folder in place.
    std::ofstream(legacy) << Autostart::EntryText("Gaming Mouse", "/old/mousecfg");
    EXPECT_TRUE(autostart.IsEnabled());
    ASSERT_TRUE(autostart.MigrateLegacyEntry("/usr/bin/mousecfg"));
    EXPECT_EQ(FilesIn(root_ + "config/autostart"), std::set<std::string>{"org.example.mice.desktop"});
    // The moved entry carries the path passed to the call, not the /old/mousecfg from the legacy
    // file.
    EXPECT_NE(ReadFile(autostart.FilePath()).find("Exec=\"/usr/bin/mousecfg\" -autorun\n"), std::string::npos);
    EXPECT_TRUE(autostart.MigrateLegacyEntry("/usr/bin/mousecfg")) << "nothing left to move";

    // Turning it off removes it under either name.
    std::ofstream(legacy) << Autostart::EntryText("Gaming Mouse", "/old/mousecfg");
    EXPECT_TRUE(autostart.Disable());
    EXPECT_FALSE(autostart.IsEnabled());
    EXPECT_TRUE(FilesIn(root_ + "config/autostart").empty());
}

TEST(AutostartEntryTest, ReservedCharactersAreEscaped) {
    // Inside the quotes '"', '`', '$' and '\' take a backslash, '%' is doubled, then the
    // desktop-entry value escapes double every backslash; names cannot add lines.
    const std::string text = Autostart::EntryText("Evil\nExec=rm", R"(/a"b/$c`d\e%f)");
    // The line break in the name is written as a backslash and an n, so the rest of the name stays
    // on the Name line.
    EXPECT_NE(text.find("Name=Evil\\nExec=rm\n"), std::string::npos) << text;
    // Traced for '$': quoting gives \$ and the value escape doubles the backslash to \\$. A single
    // backslash becomes two and then four. '%' is only doubled, because the second step touches
    // backslashes alone.
    EXPECT_NE(text.find(R"(Exec="/a\\"b/\\$c\\`d\\\\e%%f" -autorun)"
                        "\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("\nExec=rm"), std::string::npos);
}

} // namespace

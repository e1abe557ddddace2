// Application names, rule matching, the rules file, the choice of detector by desktop session,
// the shell scripts' report and the running-application list.
#include "appswitch/AppRules.h"
#include "appswitch/AppRulesFile.h"
#include "appswitch/DesktopSession.h"
#include "appswitch/RunningApps.h"
#include "appswitch/ShellReport.h"

#include "device/SimFixture.h" // TempFolder

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <unistd.h>

namespace {

// Makes the parent folders first, so a test can write "<folder>/100/environ" directly. The stream
// is a temporary and closes at the end of its statement, so the text is on file before the next
// read.
void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(AppNames, CleanedNamesAreSafeToKeepAndShow) {
    const std::string e(200, '\0');
    std::string accents;
    for (int i = 0; i < 200; ++i) {
        // Two bytes each, so 400 in all. The limit of 255 would fall inside the 128th character;
        // 127 whole ones make the expected 254 bytes.
        accents += "\xC3\xA9"; // é
    }
    // Control characters are dropped, not turned into spaces, while a space inside a name stays.
    // In the broken UTF-8 case 0xFF can never start a character and 0xC3 lacks its second byte, so
    // both go and the letters after them remain.
    const std::pair<std::string, std::string> cases[] = {
        {"firefox", "firefox"},
        {"  Google Chrome\t", "Google Chrome"},
        {std::string("a\x01\nb\x7F", 5), "ab"},
        {"bad\xFF\xC3utf8", "badutf8"},
        {accents, accents.substr(0, 254)}, // cut at 255 bytes, never inside a character
        {" \t ", ""},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(CleanAppName(in), out) << in;
    }
    EXPECT_TRUE(IsValidAppName("org.kde.dolphin"));
    EXPECT_FALSE(IsValidAppName(""));
    // Validity is stricter than cleaning: a name that cleaning would merely trim is refused here
    // as it stands.
    EXPECT_FALSE(IsValidAppName(" firefox"));
    EXPECT_FALSE(IsValidAppName("tab\there"));
}

TEST(AppRuleMatch, FirstNameWithARuleWinsWithoutRegardToCase) {
    ActiveApp app;
    app.appId = "firefox";
    app.wmClass = "Firefox"; // the same name twice counts once
    app.wmInstance = "Navigator";
    app.executable = "firefox-esr";
    // The order is app id, class, instance, executable. The class differs from the app id only in
    // case, so three names are left of four.
    EXPECT_EQ(app.Names(), (std::vector<std::string>{"firefox", "Navigator", "firefox-esr"}));
    EXPECT_EQ(app.RuleName(), "firefox");

    // The navigator rule stands first on purpose: the order of the application's names decides,
    // not the order of the rules, so the app id reaches profile 3 before the instance could give
    // 2.
    AppRuleSet rules{true, 4, {{"navigator", 2}, {"FIREFOX", 3}}};
    EXPECT_EQ(MatchProfile(rules, app), 3); // the app id comes before the instance
    app.appId.clear();
    app.wmClass.clear();
    EXPECT_EQ(MatchProfile(rules, app), 2);
    app.wmInstance.clear();
    // "firefox-esr" does not match the rule for "FIREFOX", since a rule needs the whole name and
    // not just its beginning.
    EXPECT_EQ(MatchProfile(rules, app), 4); // only the executable, no rule: the default
}

TEST(AppRulesFile, RoundTripAndEveryValueHeldToWhatCanBeTyped) {
    TempFolder folder;
    // Tells the reader which profiles a file may refer to; here 1 to 4, so 9 and 0 below are
    // refused.
    const auto exists = [](int profile) { return profile >= 1 && profile <= 4; };
    const std::string path = folder.path + "/rules.xml";
    const AppRuleSet written{true, 2, {{"blender", 3}, {"Google Chrome", 1}, {"日本語", 4}}};
    ASSERT_TRUE(ExportAppRules(path, written));
    AppRulesImport read;
    ASSERT_TRUE(ReadAppRulesFile(path, exists, read));
    EXPECT_TRUE(read.notes.empty());
    EXPECT_TRUE(read.rules.enabled);
    EXPECT_EQ(read.rules.defaultProfile, 2);
    ASSERT_EQ(read.rules.rules.size(), 3U);
    EXPECT_EQ(read.rules.rules[2].app, "日本語");
    EXPECT_EQ(read.rules.rules[2].profile, 4);

    // Seven things to report, matching the seven notes: the enabled value, the default profile,
    // the rule without an app, the tab in a name (&#9; is a tab once parsed), profile 0, profile
    // "2x", and the second gimp. That last one replaces the first, as the names differ only in
    // case.
    WriteText(path, "<app_rules enabled=\"yes\" default_profile=\"9\">"
                    "<rule profile=\"2\"/>"
                    "<rule app=\"tab&#9;name\" profile=\"2\"/>"
                    "<rule app=\"steam\" profile=\"0\"/>"
                    "<rule app=\"steam\" profile=\"2x\"/>"
                    "<rule app=\"gimp\" profile=\"1\"/>"
                    "<rule app=\"GIMP\" profile=\"3\"/>"
                    "</app_rules>");
    // The same result object is used again, so this also shows that a successful read replaces the
    // three earlier rules instead of adding to them.
    ASSERT_TRUE(ReadAppRulesFile(path, exists, read));
    EXPECT_FALSE(read.rules.enabled);
    EXPECT_EQ(read.rules.defaultProfile, 0);
    ASSERT_EQ(read.rules.rules.size(), 1U);
    EXPECT_EQ(read.rules.rules[0].app, "GIMP");
    EXPECT_EQ(read.rules.rules[0].profile, 3);
    EXPECT_EQ(read.notes.size(), 7U);

    // Not a rules file at all: nothing read, the result untouched.
    for (const char* text : {"", "<profile name=\"x\"/>", "<app_rules><rule"}) {
        WriteText(path, text);
        EXPECT_FALSE(ReadAppRulesFile(path, exists, read)) << text;
    }
    // Nor is what cannot be read whole within the limit: a larger file, a folder, a device.
    WriteText(path, "<app_rules>" + std::string(kMaxAppRulesFileBytes, ' ') + "</app_rules>");
    // The file is well-formed, and the tags put it 23 bytes over the limit, so only its size can
    // be the reason for refusal.
    EXPECT_FALSE(ReadAppRulesFile(path, exists, read));
    // /dev/zero never ends, so a reader that went on to the end of the file without a limit would
    // not return.
    for (const std::string& other :
         {folder.path + "/missing.xml", folder.path, std::string("/dev/zero")}) {
        EXPECT_FALSE(ReadAppRulesFile(other, exists, read)) << other;
    }
    // Still the single GIMP rule from the last successful read: none of the refusals changed the
    // result.
    EXPECT_EQ(read.rules.rules.size(), 1U);
}

TEST(DesktopSession, DetectorFollowsTheSessionTypeAndDesktop) {
    struct Case {
        std::map<std::string, std::string> env;
        ActiveWindowSource source;
        SwitchUnavailable why;
    };
    // DISPLAY alone is enough for X11, but in a Wayland session it does not count and the desktop
    // decides. WAYLAND_DISPLAY marks such a session even without a session type. The desktop
    // variable is a colon-separated list, so "ubuntu:GNOME" matches by one entry, while
    // "GNOME-Classic-ish" shows that a mere prefix does not.
    const Case cases[] = {
        {{{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}, {"XDG_CURRENT_DESKTOP", "KDE"}},
         ActiveWindowSource::kX11, SwitchUnavailable::kNone},
        {{{"DISPLAY", ":1"}}, ActiveWindowSource::kX11, SwitchUnavailable::kNone},
        {{{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}, {"XDG_CURRENT_DESKTOP", "KDE"}},
         ActiveWindowSource::kKWin, SwitchUnavailable::kNone},
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}},
         ActiveWindowSource::kGnomeShell, SwitchUnavailable::kNone},
        {{{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}, {"XDG_CURRENT_DESKTOP", "sway"}},
         ActiveWindowSource::kNone, SwitchUnavailable::kOtherWayland},
        {{{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "GNOME-Classic-ish"}},
         ActiveWindowSource::kNone, SwitchUnavailable::kOtherWayland},
        {{{"XDG_SESSION_TYPE", "tty"}}, ActiveWindowSource::kNone, SwitchUnavailable::kNoSession},
    };
    for (const Case& c : cases) {
        // Behaves like getenv: null for a variable the case leaves out. The pointer refers to the
        // case's own map, which outlives the call.
        const SessionChoice choice = ChooseActiveWindowSource([&c](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(choice.source, c.source) << ::testing::PrintToString(c.env);
        EXPECT_EQ(choice.unavailable, c.why) << ::testing::PrintToString(c.env);
    }
}

TEST(ShellReport, NamesAreCleanedAndOnlyAPlainPidIsTaken) {
    TempFolder proc;
    std::filesystem::create_directories(proc.path + "/321");
    // The executable's name is the last part of the link's target, so the game itself need not
    // exist.
    std::filesystem::create_symlink("/opt/game/bin/game.x86_64", proc.path + "/321/exe");
    const ActiveApp app = ActiveAppFromShell("org.example.Game", " Game\n", "game", "321", proc.path);
    EXPECT_EQ(app.appId, "org.example.Game");
    EXPECT_EQ(app.wmClass, "Game");
    EXPECT_EQ(app.pid, 321);
    EXPECT_EQ(app.executable, "game.x86_64");
    // Lenient number parsing would take some of these, such as 12 from "12ab" or 321 from " 321";
    // the last number is too large for a 32-bit int. With the pid refused, no executable is looked
    // up, although folder 321 has one.
    for (const char* pid : {"", "0", "-5", "12ab", "99999999999", " 321"}) {
        const ActiveApp bad = ActiveAppFromShell("a", "", "", pid, proc.path);
        EXPECT_EQ(bad.pid, 0) << pid;
        EXPECT_EQ(bad.executable, "") << pid;
    }
}

TEST(RunningApps, ProcessesOfTheUserWithADisplayByExecutableOnce) {
    TempFolder proc;
    // Builds one process folder laid out as in /proc. An empty exe or comm leaves that entry out.
    const auto process = [&proc](int pid, const std::string& environ, const std::string& exe, const std::string& comm) {
        const std::string folder = proc.path + "/" + std::to_string(pid);
        WriteText(folder + "/environ", environ);
        if (!exe.empty()) {
            std::filesystem::create_symlink(exe, folder + "/exe");
        }
        if (!comm.empty()) {
            WriteText(folder + "/comm", comm + "\n");
        }
    };
    // The explicit lengths are needed because the text holds zero bytes between variables; without
    // them the string would end at the first one. Here 8 bytes for HOME and 11 for DISPLAY make
    // 19.
    process(100, std::string("HOME=/h\0DISPLAY=:0\0", 19), "/usr/lib/firefox-esr/firefox-esr", "");
    process(101, std::string("HOME=/h\0", 8), "/usr/bin/sshd", "");                        // no display
    process(102, std::string("WAYLAND_DISPLAY=wayland-0\0", 26), "", "steam");              // comm only
    process(103, std::string("DISPLAY=:0\0", 11), "/usr/bin/mousecfg", "");                 // ourselves
    process(104, std::string("DISPLAY=:0\0", 11), "/usr/bin/Firefox-ESR", "");              // same name
    process(105, std::string("XDISPLAY=:0\0", 12), "/usr/bin/other", "");                  // not a display
    // A folder whose name is not a number, as the real /proc has; the listing must pass over it.
    std::filesystem::create_directories(proc.path + "/self");
    // 100 and 104 share one entry because their names differ only in case, 102 falls back to comm,
    // and 103 is left out as the caller's own pid.
    EXPECT_EQ(ListRunningAppNames(proc.path, getuid(), 103),
              (std::vector<std::string>{"firefox-esr", "steam"}));
    // The files belong to the user running the test, so asking for another user id finds nothing.
    EXPECT_TRUE(ListRunningAppNames(proc.path, getuid() + 1, 0).empty());
}

} // namespace

// `cmake --install` of this build into a temporary prefix (and with DESTDIR): every file lands
// where the system looks for it, the desktop files pass their validators, and the installed
// mousectl finds its data from the installed tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kAppId = MOUSECFG_APP_ID;

struct Output {
    int status = -1;
    std::string text; // standard output and error
};

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

Output Shell(const std::string& command) {
    Output output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.text.append(buffer, n);
    }
    const int status = pclose(pipe);
    output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

bool HasProgram(const std::string& name) {
    return Shell("command -v " + name + " >/dev/null").status == 0;
}

class Installed : public testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/mousecfg-install-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            return;
        }
        root_ = new fs::path(pattern);
        install_ = new Output(Shell(Quoted(MOUSECFG_CMAKE_COMMAND) + " --install " +
                                    Quoted(MOUSECFG_TEST_BINARY_DIR) + " --prefix " +
                                    Quoted(Prefix().string())));
        destdirInstall_ = new Output(Shell("DESTDIR=" + Quoted((*root_ / "dest").string()) + " " +
                                           Quoted(MOUSECFG_CMAKE_COMMAND) + " --install " +
                                           Quoted(MOUSECFG_TEST_BINARY_DIR) + " --prefix /usr"));
    }
    static void TearDownTestSuite() {
        if (root_ != nullptr) {
            std::error_code ignored;
            fs::remove_all(*root_, ignored);
        }
        delete root_;
        delete install_;
        delete destdirInstall_;
        root_ = nullptr;
        install_ = destdirInstall_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(root_, nullptr);
        ASSERT_EQ(install_->status, 0) << install_->text;
    }

    static fs::path Prefix() { return *root_ / "prefix"; }

    static fs::path* root_;
    static Output* install_;
    static Output* destdirInstall_;
};

fs::path* Installed::root_ = nullptr;
Output* Installed::install_ = nullptr;
Output* Installed::destdirInstall_ = nullptr;

TEST_F(Installed, EveryFileIsWhereTheSystemLooks) {
    const std::string rules = MOUSECFG_UDEV_RULES_DIR;
    std::vector<std::string> expected = {
        "bin/mousectl",
        "lib/mousecfg/libmousecfg-update.so",
        "lib/mousecfg/mousecfg-fetch",
        "share/mousecfg/config.xml",
        "share/mousecfg/device/aurora_w1.xml",
        "share/mousecfg/language/1033.lan",
        "share/mousecfg/skins/default/DeviceDriver.ico",
        rules + "/70-mousecfg.rules",
        "share/doc/mousecfg/examples/71-mousecfg-plugdev.rules",
        "share/doc/mousecfg/mousectl-json.md",
        "share/doc/mousecfg/copyright",
        "share/doc/mousecfg/changelog.gz",
        "share/man/man1/mousectl.1.gz",
        std::string(MOUSECFG_BASH_COMPLETION_DIR) + "/mousectl",
        std::string(MOUSECFG_ZSH_COMPLETION_DIR) + "/_mousectl",
        std::string(MOUSECFG_FISH_COMPLETION_DIR) + "/mousectl.fish",
    };
    if (MOUSECFG_BUILD_UI) {
        expected.insert(expected.end(), {
                                            "bin/mousecfg",
                                            "share/man/man1/mousecfg.1.gz",
                                            "share/applications/" + kAppId + ".desktop",
                                            "share/metainfo/" + kAppId + ".metainfo.xml",
                                            "share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
                                            "share/mousecfg/kwin/mousecfg-active-window/contents/code/main.js",
                                            "share/mousecfg/kwin/mousecfg-active-window/metadata.json",
                                            "share/gnome-shell/extensions/active-window@mousecfg.org/extension.js",
                                            "share/gnome-shell/extensions/active-window@mousecfg.org/metadata.json",
                                            "share/mousecfg/gnome-shell/shell-43/active-window@mousecfg.org/extension.js",
                                            "share/mousecfg/gnome-shell/shell-45/active-window@mousecfg.org/extension.js",
                                            "share/doc/mousecfg/copyright",
                                        });
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const std::string folder = std::to_string(size) + "x" + std::to_string(size);
            expected.push_back("share/icons/hicolor/" + folder + "/apps/" + kAppId + ".png");
        }
    }
    for (const std::string& file : expected) {
        EXPECT_TRUE(fs::is_regular_file(Prefix() / file)) << file;
    }
    // The rule udev reads is not a data file, and the group rule is only an example.
    EXPECT_FALSE(fs::exists(Prefix() / "share/mousecfg/udev"));
    EXPECT_FALSE(fs::exists(Prefix() / rules / "71-mousecfg-plugdev.rules"));
    for (const char* program : {"bin/mousectl", "lib/mousecfg/mousecfg-fetch"}) {
        const auto permissions = fs::status(Prefix() / program).permissions();
        EXPECT_NE(permissions & fs::perms::others_exec, fs::perms::none) << program;
    }
}

// The HTTP, ZIP and signature libraries are the update plug-in's alone: the programs do not load
// them at start, and the plug-in the installed programs open is the installed one.
TEST_F(Installed, ProgramsLeaveTheTransferLibrariesToThePlugin) {
    if (!HasProgram("readelf")) {
        GTEST_SKIP() << "readelf is not installed (binutils)";
    }
    std::vector<std::string> programs = {"bin/mousectl"};
    if (MOUSECFG_BUILD_UI) {
        programs.push_back("bin/mousecfg");
    }
    for (const std::string& program : programs) {
        const Output needed = Shell("readelf -d " + Quoted((Prefix() / program).string()));
        ASSERT_EQ(needed.status, 0) << needed.text;
        for (const char* library : {"libcurl", "libminizip", "libsodium"}) {
            EXPECT_EQ(needed.text.find(library), std::string::npos) << program << " needs " << library;
        }
    }
    const Output plugin =
        Shell("readelf -d " + Quoted((Prefix() / "lib/mousecfg/libmousecfg-update.so").string()));
    ASSERT_EQ(plugin.status, 0) << plugin.text;
    for (const char* library : {"libcurl", "libminizip", "libsodium"}) {
        EXPECT_NE(plugin.text.find(library), std::string::npos) << library;
    }
    // The version checks' helper needs the HTTP library alone.
    const Output helper =
        Shell("readelf -d " + Quoted((Prefix() / "lib/mousecfg/mousecfg-fetch").string()));
    ASSERT_EQ(helper.status, 0) << helper.text;
    EXPECT_NE(helper.text.find("libcurl"), std::string::npos);
    for (const char* library : {"libminizip", "libsodium"}) {
        EXPECT_EQ(helper.text.find(library), std::string::npos) << library;
    }
}

// The shell's extension folder links the format the shell loads: scripts up to GNOME 44, ES
// modules from 45. The linked variant's metadata must name that shell, or the shell refuses it.
TEST_F(Installed, GnomeShellGetsTheExtensionFormatItLoads) {
    if (!MOUSECFG_BUILD_UI) {
        GTEST_SKIP() << "the desktop program is not built";
    }
    const fs::path share = Prefix() / "share";
    const std::string select = Quoted((share / "mousecfg/gnome-shell/select-extension").string()) +
                               " --share " + Quoted(share.string());
    const fs::path entry = share / "gnome-shell/extensions/active-window@mousecfg.org";
    const struct {
        const char* version; // as gnome-shell --version or dpkg report it
        const char* variant;
        const char* listed; // in the variant's shell-version list
    } cases[] = {
        {"43.9", "shell-43", "\"43\""},
        {"44.10", "shell-43", "\"44\""},
        {"45.0", "shell-45", "\"45\""},
        {"48.2-1", "shell-45", "\"48\""},
        {"1:44.3-1", "shell-43", "\"44\""},
    };
    for (const auto& test : cases) {
        const Output selected = Shell(select + " --shell-version " + Quoted(test.version));
        ASSERT_EQ(selected.status, 0) << selected.text;
        ASSERT_TRUE(fs::is_symlink(entry)) << test.version;
        EXPECT_EQ(fs::read_symlink(entry).parent_path().filename(), test.variant) << test.version;
        std::ifstream metadata(entry / "metadata.json");
        std::stringstream text;
        text << metadata.rdbuf();
        EXPECT_NE(text.str().find(test.listed), std::string::npos) << test.version << ": " << text.str();
    }
    // The 45 format is a module: the older shells fail on its import lines, so it must not be
    // the one they get.
    std::ifstream older(share / "mousecfg/gnome-shell/shell-43/active-window@mousecfg.org/extension.js");
    std::stringstream script;
    script << older.rdbuf();
    EXPECT_EQ(script.str().find("\nimport "), std::string::npos);
    EXPECT_NE(script.str().find("function init()"), std::string::npos);

    const Output removed = Shell(select + " --remove");
    EXPECT_EQ(removed.status, 0) << removed.text;
    EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));
}

TEST_F(Installed, DestdirKeepsThePrefixBelowIt) {
    ASSERT_EQ(destdirInstall_->status, 0) << destdirInstall_->text;
    const fs::path dest = *root_ / "dest";
    EXPECT_TRUE(fs::is_regular_file(dest / "usr/bin/mousectl"));
    EXPECT_TRUE(fs::is_regular_file(dest / "usr/share/mousecfg/config.xml"));
    const std::string rules = MOUSECFG_UDEV_RULES_DIR;
    const fs::path rule = rules.front() == '/' ? fs::path(rules) : fs::path("/usr") / rules;
    EXPECT_TRUE(fs::is_regular_file(dest / rule.relative_path() / "70-mousecfg.rules"));
}

TEST_F(Installed, InstalledMousectlReadsItsOwnData) {
    const fs::path home = *root_ / "home";
    fs::create_directories(home / "run");
    const std::string environment =
        "env -u MOUSECFG_DATA_DIR HOME=" + Quoted(home.string()) +
        " XDG_DATA_HOME=" + Quoted((home / "data").string()) +
        " XDG_CONFIG_HOME=" + Quoted((home / "config").string()) +
        " XDG_RUNTIME_DIR=" + Quoted((home / "run").string()) + " ";
    const Output show =
        Shell(environment + Quoted((Prefix() / "bin/mousectl").string()) + " --simulate show");
    ASSERT_EQ(show.status, 0) << show.text;
    EXPECT_NE(show.text.find("1600"), std::string::npos) << show.text; // a default DPI stage
    // Without its data the program fails, so the run above read the installed tree.
    const fs::path moved = *root_ / "moved-data";
    fs::rename(Prefix() / "share/mousecfg", moved);
    const Output without =
        Shell(environment + Quoted((Prefix() / "bin/mousectl").string()) + " --simulate show");
    fs::rename(moved, Prefix() / "share/mousecfg");
    EXPECT_NE(without.status, 0) << without.text;
}

TEST_F(Installed, DesktopEntryIsValid) {
    if (!MOUSECFG_BUILD_UI) {
        GTEST_SKIP() << "the desktop program is not built";
    }
    if (!HasProgram("desktop-file-validate")) {
        GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
    }
    const fs::path entry = Prefix() / "share/applications" / (kAppId + ".desktop");
    const Output result = Shell("desktop-file-validate " + Quoted(entry.string()));
    EXPECT_EQ(result.status, 0) << result.text;
    EXPECT_EQ(result.text, "");
    // GNOME lists the program under Notifications in its settings only when the entry says so.
    std::ifstream file(entry);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("\nX-GNOME-UsesNotifications=true\n"), std::string::npos);
}

TEST_F(Installed, MetainfoIsValid) {
    if (!MOUSECFG_BUILD_UI) {
        GTEST_SKIP() << "the desktop program is not built";
    }
    if (!HasProgram("appstreamcli")) {
        GTEST_SKIP() << "appstreamcli is not installed (appstream)";
    }
    const Output result = Shell("appstreamcli validate --no-net --pedantic " +
                                Quoted((Prefix() / "share/metainfo" /
                                        (kAppId + ".metainfo.xml")).string()));
    EXPECT_EQ(result.status, 0) << result.text;
    EXPECT_EQ(result.text.find("W:"), std::string::npos) << result.text;
    EXPECT_EQ(result.text.find("P:"), std::string::npos) << result.text;
}

TEST_F(Installed, ManualPagesRenderWithoutWarnings) {
    if (!HasProgram("groff")) {
        GTEST_SKIP() << "groff is not installed";
    }
    std::vector<std::string> pages = {"mousectl.1.gz"};
    if (MOUSECFG_BUILD_UI) {
        pages.push_back("mousecfg.1.gz");
    }
    for (const std::string& page : pages) {
        // gzip -t: the page is compressed as Debian ships it, not merely named so.
        const std::string path = Quoted((Prefix() / "share/man/man1" / page).string());
        const Output result = Shell("gzip -t " + path + " && gzip -dc " + path +
                                    " | LC_ALL=C.UTF-8 groff -t -man -ww -z");
        EXPECT_EQ(result.status, 0) << page << ": " << result.text;
        EXPECT_EQ(result.text, "") << page;
    }
}

} // namespace

// Input files that are not what a command reads: a device, a FIFO, a folder, a file over the
// limit, a missing file. Each is refused at once (nothing blocks or reads without end) with one
// line naming the file and what is wrong, exit status 1, the store as it was and nothing new on
// disk.

#include "cli/CliRunner.h"

#include <set>
#include <sys/stat.h>

namespace {

// Large enough for the store's shared-memory file and its small writes, too small for the log of
// a large import.
constexpr rlim_t kStoreWriteLimit = 128 << 10;

// The store as the reading commands see it.
std::string Snapshot(const CliHome& home) {
    return home.Sim({"--json", "show"}).out + home.Sim({"--json", "macro", "list"}).out +
           home.Sim({"--json", "profile", "list"}).out;
}

// Every file and folder below the home, but the captured output.
std::set<std::string> FilesBelow(const CliHome& home) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Root())) {
        const std::string name = entry.path().filename().string();
        if (name != "stdout.txt" && name != "stderr.txt") {
            names.insert(entry.path().string());
        }
    }
    return names;
}

TEST(CliBadInput, FilesThatCannotBeInputAreRefusedAtOnce) {
    CliHome home;
    ASSERT_EQ(home.Sim({"macro", "create", "First"}).status, 0);
    const std::string fifo = home.File("pipe.xml");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = home.File("folder.xml");
    std::filesystem::create_directory(folder);
    const std::string huge = home.File("huge.bin"); // sparse: larger than every limit
    std::ofstream(huge).close();
    ASSERT_EQ(truncate(huge.c_str(), 256ll << 20), 0);

    // The command's words, and the name its messages start with.
    const std::vector<std::pair<std::vector<std::string>, std::string>> commands = {
        {{"firmware", "flash"}, "firmware flash"},
        {{"profile", "import"}, "profile import"},
        {{"macro", "import"}, "macro import"},
        {{"macro", "import-all"}, "macro import-all"},
        {{"profile", "auto", "import"}, "profile auto"}};
    const std::vector<std::pair<std::string, std::string>> files = {
        {"/dev/zero", "is not a regular file"},
        {fifo, "is not a regular file"},
        {folder, "is not a regular file"},
        {huge, "is larger than"},
        {home.File("missing.xml"), "does not exist"},
    };
    const std::string before = Snapshot(home);
    const std::set<std::string> filesBefore = FilesBelow(home);
    for (const auto& [command, name] : commands) {
        for (const auto& [path, problem] : files) {
            std::vector<std::string> words = command;
            words.push_back(path);
            const RunResult run = home.Sim(words);
            const std::string line = "mousectl: " + name + ": " + path + " " + problem;
            EXPECT_EQ(run.status, 1) << line << "\n" << run.err;
            EXPECT_EQ(run.err.rfind(line, 0), 0u) << run.err;
            EXPECT_EQ(CountLines(run.err), 1) << run.err;
            EXPECT_EQ(run.out, "") << line;
        }
    }
    EXPECT_EQ(Snapshot(home), before);
    EXPECT_EQ(FilesBelow(home), filesBefore);
}

// A single-macro file with this name and `events` key events.
std::string MacroFileText(const std::string& name, int events) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro><macroinfo macro_name=\"" +
                       name + "\" macro_type=\"1\" play_times=\"1\" delay_type=\"0\" "
                              "delay_time=\"0\"/><macroitems>";
    for (int i = 0; i < events; ++i) {
        text += "<item desc=\"A\" index=\"" + std::to_string(i) +
                "\" type=\"1\" value=\"4\" timestamp=\"10\"/>";
    }
    return text + "</macroitems></macro>";
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A write the store cannot make (a full disk, here a file size limit) fails the import: one
// line that says so, status 1, and not a row of the file in the store.
TEST(CliBadInput, AStoreWriteThatFailsFailsTheImportAndKeepsTheStore) {
    CliHome home;
    ASSERT_EQ(home.Sim({"profile", "rename", "1", "Kept"}).status, 0);
    const std::string profileFile = home.File("Imported.xml");
    ASSERT_EQ(home.Sim({"profile", "export", profileFile}).status, 0);
    // A key row whose text is far larger than the limit lets the store's log take.
    std::string profileText = ReadText(profileFile);
    const std::string keys = "<keyitems />";
    const std::size_t at = profileText.find(keys);
    ASSERT_NE(at, std::string::npos) << profileText;
    profileText.replace(at, keys.size(),
                        "<keyitems><item key_code=\"1\" macro_type=\"1\" macro_value=\"1\" "
                        "macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"" +
                            std::string(200000, 'x') + "\"/></keyitems>");
    WriteFile(profileFile, profileText);
    const std::string macroFile = home.File("many.xml");
    WriteFile(macroFile, MacroFileText("Many", 5000));
    // The file of every macro comes from an export of that one macro, deleted again.
    const std::string allMacrosFile = home.File("all.xml");
    const RunResult imported = home.Sim({"macro", "import", macroFile});
    ASSERT_EQ(imported.status, 0) << imported.err;
    ASSERT_EQ(home.Sim({"macro", "export-all", allMacrosFile}).status, 0);
    ASSERT_EQ(home.Sim({"macro", "delete", "1"}).status, 0);

    const std::string before = Snapshot(home);
    home.SetFileSizeLimit(kStoreWriteLimit);
    struct Case {
        std::vector<std::string> words;
        std::string ending;
    };
    const std::vector<Case> cases = {
        {{"profile", "import", profileFile}, "; nothing was changed"},
        {{"macro", "import", macroFile}, "; nothing was added"},
        {{"macro", "import-all", allMacrosFile}, "; nothing was added"},
    };
    for (const Case& c : cases) {
        const RunResult run = home.Sim(c.words);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(" could not be written (is the disk full?)" + c.ending), std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "") << c.words[0];
    }
    home.SetFileSizeLimit(0);
    EXPECT_EQ(Snapshot(home), before);
}

// Names come from files and arguments: none with control characters reaches the terminal as
// they are, and a name that is empty or not UTF-8 is refused before it is stored.
TEST(CliBadInput, NamesAreShownWithoutControlCharactersAndRefusedWhenNotText) {
    CliHome home;
    const std::string hostile = "Evil\x1b]0;owned\x07\x1b[2J\xc2\x9b" "31m";
    const std::string shown = "Evil?]0;owned??[2J?31m";
    struct Shown {
        std::vector<std::string> words;
        std::string expected;
    };
    const std::vector<Shown> runs = {
        {{"profile", "rename", "1", hostile}, shown},
        {{"profile", "list"}, shown},
        {{"macro", "create", hostile}, shown},
        {{"macro", "list"}, shown},
        {{"macro", "show", "1"}, shown},
    };
    for (const Shown& r : runs) {
        const RunResult run = home.Sim(r.words);
        EXPECT_EQ(run.status, 0) << r.words[0] << " " << r.words[1] << ": " << run.err;
        EXPECT_NE(run.out.find(r.expected), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find_first_of("\x1b\x07"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("\xc2\x9b"), std::string::npos) << run.out;
    }
    // --json keeps the name as stored, escaped.
    EXPECT_NE(home.Sim({"--json", "profile", "list"}).out.find("Evil\\u001b]0;owned\\u0007"),
              std::string::npos);
    // Errors that quote what was typed are one clean line too.
    const RunResult unknown = home.Sim({"profile", "use", "1", hostile});
    EXPECT_EQ(unknown.err.find('\x1b'), std::string::npos) << unknown.err;
    EXPECT_EQ(CountLines(unknown.err), 1) << unknown.err;

    const std::string before = Snapshot(home);
    const std::string badName = home.File("Bad\xff\xfe.xml");
    ASSERT_EQ(home.Sim({"profile", "export", home.File("good.xml")}).status, 0);
    std::filesystem::copy_file(home.File("good.xml"), badName);
    const std::string badMacro = home.File("badmacro.xml");
    WriteFile(badMacro, MacroFileText("Bad\xff", 1));
    struct Refused {
        std::vector<std::string> words;
        int status;
        std::string message;
    };
    const std::vector<Refused> refusals = {
        {{"profile", "rename", "1", ""}, 2, "mousectl: profile rename: new name must not be empty"},
        {{"profile", "rename", "1", " "}, 2, "mousectl: profile rename: new name must not be empty"},
        {{"profile", "rename", "1", "Bad\xff"}, 2,
         "mousectl: profile rename: new name is not valid UTF-8 text"},
        {{"macro", "rename", "1", "Bad\xc3"}, 2,
         "mousectl: macro rename: new name is not valid UTF-8 text"},
        {{"macro", "create", "Bad\xed\xa0\x80"}, 2,
         "mousectl: macro create: name is not valid UTF-8 text"},
        {{"profile", "import", badName}, 1, "mousectl: profile import: the file name of "},
        {{"macro", "import", badMacro}, 1,
         "mousectl: macro import: " + badMacro + " names a macro with text that is not valid UTF-8"},
    };
    for (const Refused& r : refusals) {
        const RunResult run = home.Sim(r.words);
        EXPECT_EQ(run.status, r.status) << r.message << "\n" << run.err;
        EXPECT_EQ(run.err.rfind(r.message, 0), 0u) << run.err;
        EXPECT_EQ(CountLines(run.err), 1) << run.err;
        EXPECT_EQ(run.err.find('\xff'), std::string::npos) << run.err;
    }
    EXPECT_EQ(Snapshot(home), before);
}

// What a killed run leaves beside the settings file and the simulated mouse's state (a
// temporary file of a process that is gone) is removed by the next run.
TEST(CliBadInput, TemporaryFilesOfAKilledRunAreRemovedAtTheNextStart) {
    CliHome home;
    ASSERT_EQ(home.Sim({"dpi", "set", "1", "800"}).status, 0);
    std::filesystem::path settings;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Root() / "config")) {
        if (entry.path().filename() == "settings.ini") {
            settings = entry.path();
        }
    }
    ASSERT_FALSE(settings.empty());
    const std::filesystem::path state = home.StateFile();
    ASSERT_FALSE(state.empty());

    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    const std::string gone = std::to_string(child);
    const std::vector<std::string> leftovers = {
        settings.string() + ".tmp" + gone + ".k3Jd9Q",
        state.string() + ".tmp" + gone,
    };
    for (const std::string& path : leftovers) {
        WriteFile(path, "half written");
    }
    const RunResult run = home.Sim({"profile", "list"});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const std::string& path : leftovers) {
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    }
    EXPECT_TRUE(std::filesystem::exists(settings));
    EXPECT_TRUE(std::filesystem::exists(state));
}

} // namespace

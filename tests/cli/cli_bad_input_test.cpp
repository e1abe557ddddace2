// Input files that are not what a command reads: a device, a FIFO, a folder, a file over the
// limit, a missing file. Each is refused at once (nothing blocks or reads without end) with one
// line naming the file and what is wrong, exit status 1, the store as it was and nothing new on
// disk.

#include "cli/CliRunner.h"

#include <set>
#include <sys/stat.h>

namespace {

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

    const std::vector<std::vector<std::string>> commands = {
        {"firmware", "flash"}, {"profile", "import"}, {"macro", "import"}, {"macro", "import-all"}};
    const std::vector<std::pair<std::string, std::string>> files = {
        {"/dev/zero", "is not a regular file"},
        {fifo, "is not a regular file"},
        {folder, "is not a regular file"},
        {huge, "is larger than"},
        {home.File("missing.xml"), "does not exist"},
    };
    const std::string before = Snapshot(home);
    const std::set<std::string> filesBefore = FilesBelow(home);
    for (const auto& command : commands) {
        for (const auto& [path, problem] : files) {
            std::vector<std::string> words = command;
            words.push_back(path);
            const RunResult run = home.Sim(words);
            const std::string line =
                "mousectl: " + command[0] + " " + command[1] + ": " + path + " " + problem;
            EXPECT_EQ(run.status, 1) << line << "\n" << run.err;
            EXPECT_EQ(run.err.rfind(line, 0), 0u) << run.err;
            EXPECT_EQ(CountLines(run.err), 1) << run.err;
            EXPECT_EQ(run.out, "") << line;
        }
    }
    EXPECT_EQ(Snapshot(home), before);
    EXPECT_EQ(FilesBelow(home), filesBefore);
}

} // namespace

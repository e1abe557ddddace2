// Temporary files a killed program left beside the files it writes are removed at the next
// start; those of a writer still at work, and every file not of our naming, stay.

#include "PlatformFixture.h"

#include "platform/AtomicFile.h"
#include "platform/StaleFiles.h"
#include "platform/Utf8.h"

#include <chrono>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The number of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

class StaleFilesTest : public PlatformTest {
protected:
    std::string Make(const std::string& name, std::chrono::seconds age = std::chrono::seconds(0)) {
        const std::string path = root_ + name;
        std::ofstream(path) << "partial";
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
        return path;
    }
};

TEST_F(StaleFilesTest, OnlyFilesOfAWriterThatIsGoneAreRemoved) {
    const std::string dead = std::to_string(EndedProcess());
    const std::string alive = std::to_string(getpid());
    const auto old = std::chrono::minutes(5);
    const std::set<std::string> removed = {
        "settings.ini.tmp" + dead + ".aB3xY9",
        "mouse-M1.state.tmp" + dead,
        "settings.ini.Qw7pLz", // an earlier version's name, a few minutes old
    };
    for (const std::string& name : removed) {
        Make(name, old);
    }
    const std::set<std::string> kept = {
        "settings.ini",
        "settings.ini.tmp" + alive + ".aB3xY9", // being written now
        "mouse-M1.state.tmp" + alive,
        "settings.ini.Zx81Qp",               // an earlier version's name, just written
        "notes.tmp",                         // not of our naming
        "photo.abcdef",
        "settings.ini.tmp" + dead + ".toolongname",
    };
    for (const std::string& name : kept) {
        Make(name, name == "settings.ini.Zx81Qp" ? std::chrono::seconds(0) : old);
    }
    std::filesystem::create_directory(root_ + "folder.tmp" + dead);

    EXPECT_EQ(RemoveStaleTemporaryFiles(root_), static_cast<int>(removed.size()));
    std::set<std::string> expected = kept;
    expected.insert("folder.tmp" + dead);
    expected.insert("run");
    EXPECT_EQ(FilesIn(root_), expected);
    EXPECT_EQ(RemoveStaleTemporaryFiles(root_ + "missing"), 0);
}

TEST_F(StaleFilesTest, AtomicWritesNameTheirTemporaryFileWithTheWriter) {
    const std::string pattern = TemporaryFilePattern(root_ + "settings.ini");
    EXPECT_EQ(pattern, root_ + "settings.ini.tmp" + std::to_string(getpid()) + ".XXXXXX");
    ASSERT_TRUE(WriteFileAtomically(root_ + "settings.ini", "x=1\n"));
    EXPECT_EQ(FilesIn(root_), (std::set<std::string>{"run", "settings.ini"}));
}

TEST(Utf8Printable, ControlCharactersAndMalformedBytesBecomeQuestionMarks) {
    const struct {
        std::string text;
        bool keepLineBreaks;
        std::string shown;
    } cases[] = {
        {"plain Ünïcødé 名前", false, "plain Ünïcødé 名前"},
        {"\x1b]0;title\x07", false, "?]0;title?"},
        {"a\tb\rc\x7f", false, "a?b?c?"},
        {"C1 \xc2\x9b" "2J and NBSP \xc2\xa0", false, "C1 ?2J and NBSP \xc2\xa0"},
        {"bad \xff\xfe and cut \xe6\x97", false, "bad ?? and cut ??"},
        {"two\nlines\n", true, "two\nlines\n"},
        {"two\nlines", false, "two?lines"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8::Printable(c.text, c.keepLineBreaks), c.shown) << c.text;
    }
}

} // namespace

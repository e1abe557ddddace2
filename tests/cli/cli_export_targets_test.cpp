// Every exporting command against every kind of thing at the target path: a folder, device,
// FIFO or socket is refused with one error and left as it was, a link is written through, and a
// read-only folder or a full disk leaves the old file.

#include "CliRunner.h"
#include "support/WriteTargets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(CliExportTargetsTest, AnExportNeverDestroysWhatIsAtThePath) {
    CliHome home;
    ASSERT_EQ(home.Sim({"macro", "create", "one"}).status, 0);
    ASSERT_EQ(home.Sim({"macro", "add", "1", "key", "A"}).status, 0);
    ASSERT_EQ(home.Sim({"profile", "auto", "add", "firefox", "2"}).status, 0);
    const std::vector<std::vector<std::string>> commands = {
        {"profile", "export"},
        {"macro", "export", "1"},
        {"macro", "export-all"},
        {"profile", "auto", "export"},
    };
    int row = 0;
    for (const std::vector<std::string>& command : commands) {
        for (const WriteTarget kind : kAllWriteTargets) {
            WriteTargetCase target(home.File("targets/" + std::to_string(row++)), kind);
            const std::string name = command[0] + " " + command[1] + " → " + WriteTargetName(kind);
            SCOPED_TRACE(name);
            if (!target.Skip().empty()) {
                std::cout << "[ SKIPPED  ] " << name << ": " << target.Skip() << "\n";
                continue;
            }
            std::vector<std::string> words = command;
            words.push_back(target.Path());
            const RunResult run = home.Sim(words);
            if (target.MustFail()) {
                EXPECT_EQ(run.status, 1) << run.err;
                EXPECT_EQ(Count(run.err, "nothing was written"), 1u) << run.err;
                EXPECT_EQ(Count(run.err, target.Path()), 1u) << run.err;
            } else {
                EXPECT_RUN_OK(run);
            }
            target.Check("<?xml");
        }
    }
}

} // namespace

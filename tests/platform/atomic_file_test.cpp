// Every file written on the user's behalf goes through ReplaceFileContent: what is at the path is
// refused and kept, followed through links, or replaced whole, never destroyed.

#include "platform/AtomicFile.h"
#include "support/WriteTargets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sys/stat.h>

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "atomic-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    std::string root_;
};

// Runs one write against each kind of target and expects the same answer from the check made
// beforehand and from the write itself, except on a full disk.
TEST_F(AtomicFileTest, NeverDestroysWhatIsAtThePath) {
    const struct {
        WriteTarget kind;
        FileWrite expected;
    } cases[] = {
        {WriteTarget::kFolder, FileWrite::kFolder},
        {WriteTarget::kDevice, FileWrite::kSpecialFile},
        {WriteTarget::kFifo, FileWrite::kSpecialFile},
        {WriteTarget::kSocket, FileWrite::kSpecialFile},
        {WriteTarget::kLinkToFile, FileWrite::kDone},
        {WriteTarget::kDanglingLink, FileWrite::kDone},
        {WriteTarget::kReadOnlyFolder, FileWrite::kNotPermitted},
        {WriteTarget::kFullDisk, FileWrite::kNoSpace},
    };
    // More than a full disk's last page, so the write cannot fit.
    const std::string content = "<new/>" + std::string(8192, ' ');
    for (const auto& c : cases) {
        SCOPED_TRACE(WriteTargetName(c.kind));
        // The kind's number names a separate path for each case, so one target cannot disturb the
        // next.
        WriteTargetCase target(root_ + "/" + std::to_string(static_cast<int>(c.kind)), c.kind);
        // A case that gives a reason to skip is printed and passed over. GTEST_SKIP would return
        // from the whole test and lose the remaining kinds.
        if (!target.Skip().empty()) {
            std::cout << "[ SKIPPED  ] " << WriteTargetName(c.kind) << ": " << target.Skip() << "\n";
            continue;
        }
        const FileWrite check = CheckWriteTarget(target.Path());
        if (c.kind != WriteTarget::kFullDisk) { // a full disk shows only when written
            EXPECT_EQ(check, c.expected);
        }
        // gtest evaluates the streamed message only on failure, so the second write happens only
        // after the first gave an unexpected result.
        EXPECT_EQ(ReplaceFileContent(target.Path(), content), c.expected)
            << DescribeFileWrite(ReplaceFileContent(target.Path(), content));
        target.Check("<new/>");
    }
}

TEST_F(AtomicFileTest, ReplacesAFileWholeAndKeepsItsPermissions) {
    const std::string path = root_ + "/settings.ini";
    std::ofstream(path) << "old";
    // 0604 is neither the common 0644 nor the 0600 of a private temporary file, so a replacement
    // that did not copy the mode would hardly match by chance.
    ASSERT_EQ(chmod(path.c_str(), 0604), 0);
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(FileText(path), "new");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask removes the file type bits from st_mode and keeps the permissions with the setuid,
    // setgid and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0604u);

    const std::string fresh = root_ + "/fresh.state";
    FileWriteOptions options;
    // newFileMode is tried on a path where no file exists yet, so there is no earlier mode to
    // keep.
    options.newFileMode = 0600;
    options.durable = false;
    ASSERT_EQ(ReplaceFileContent(fresh, "state", options), FileWrite::kDone);
    ASSERT_EQ(stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // The default-constructed iterator marks the end of the listing. Two entries, settings.ini and
    // fresh.state, mean that neither write left a temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), 2);
}

TEST_F(AtomicFileTest, RefusesMissingFoldersAndLinkLoops) {
    EXPECT_EQ(ReplaceFileContent(root_ + "/no/such/file", "x"), FileWrite::kNoFolder);
    EXPECT_EQ(CheckWriteTarget(root_ + "/no/such/file"), FileWrite::kNoFolder);
    // The link texts are relative, so they resolve inside root_: a leads to b and b back to a, and
    // following them never reaches a file.
    std::filesystem::create_symlink("b", root_ + "/a");
    std::filesystem::create_symlink("a", root_ + "/b");
    EXPECT_EQ(ReplaceFileContent(root_ + "/a", "x"), FileWrite::kFailed);
    // After the refusal the link itself must still be there, not a regular file in its place.
    EXPECT_TRUE(std::filesystem::is_symlink(root_ + "/a"));
    // A link into a missing folder: nothing to create the file in.
    std::filesystem::create_symlink("gone/file", root_ + "/into-nothing");
    // root_ exists, yet the answer is kNoFolder: what counts is the folder the link leads to,
    // root_/gone, not the one holding the link.
    EXPECT_EQ(ReplaceFileContent(root_ + "/into-nothing", "x"), FileWrite::kNoFolder);
}

} // namespace

// Bounded reads of outside files: only regular files, never more than the limit plus one byte,
// and nothing that blocks (a FIFO without a writer, a device).

#include "PlatformFixture.h"

#include "platform/FileRead.h"

#include <fstream>
#include <sys/stat.h>

namespace {

class FileReadTest : public PlatformTest {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = root_ + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(FileReadTest, ReadsOnlyRegularFilesWithinTheLimit) {
    const std::string fifo = root_ + "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        FileRead result;
        std::string content;
        std::string words;
    };
    const std::vector<Case> cases = {
        {Write("ten", "0123456789"), FileRead::kDone, "0123456789", "was read"},
        {Write("empty", ""), FileRead::kDone, "", "was read"},
        {Write("eleven", "0123456789A"), FileRead::kTooLarge, "", "is larger than 10 bytes"},
        {root_ + "missing", FileRead::kMissing, "", "does not exist"},
        {root_ + "missing/below", FileRead::kMissing, "", "does not exist"},
        {root_, FileRead::kNotRegular, "", "is not a regular file"},
        {fifo, FileRead::kNotRegular, "", "is not a regular file"}, // no writer: must not wait
        {"/dev/zero", FileRead::kNotRegular, "", "is not a regular file"}, // endless
        {"/dev/null", FileRead::kNotRegular, "", "is not a regular file"},
        // Claims a size of 0: the read itself stops one byte past the limit.
        {"/proc/self/maps", FileRead::kTooLarge, "", "is larger than 10 bytes"},
    };
    for (const Case& c : cases) {
        std::string content = "old";
        EXPECT_EQ(ReadBoundedFile(c.path, 10, content), c.result) << c.path;
        EXPECT_EQ(content, c.content) << c.path;
        EXPECT_EQ(DescribeFileRead(c.result, 10), c.words) << c.path;
    }
}

TEST_F(FileReadTest, ABigFileIsRefusedWithoutReadingItWhole) {
    // A sparse file of 1 GiB: reading it whole would take the time and memory the limit saves.
    const std::string path = root_ + "sparse";
    std::ofstream(path, std::ios::binary).close();
    ASSERT_EQ(truncate(path.c_str(), 1ll << 30), 0);
    std::string content;
    EXPECT_EQ(ReadBoundedFile(path, 4096, content), FileRead::kTooLarge);
    EXPECT_TRUE(content.empty());
}

} // namespace

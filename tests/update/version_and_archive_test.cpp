/*
 * Checks how version texts are ordered and how a zip is unpacked without writing outside its
 * target folder. Archives are built in memory, written to a scratch folder and unpacked into its
 * temp/ subfolder, after which the tests look at what is on disk. An entry that may not be
 * unpacked is skipped while the rest goes on, and the result is still true; false is kept for an
 * archive that cannot be opened.
 */
#include "update/ArchiveExtract.h"
#include "update/UpdateTestSupport.h"
#include "update/VersionCompare.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(CompareVersions, ComparesComponentsFromTheLeftAndFlagsADifferentShape) {
    struct Case {
        const char* installed;
        const char* newest;
        int result;
    };
    // The result tells how the newest version stands to the installed one. For 1.2.0 and 1.10.0
    // the first parts are equal and 2 is below 10, so the newest is newer. A different number of
    // parts is reported as its own result, even for 1.0.1 and 1.0.1.0. The last case does not fit
    // in 32 bits and must still count as larger instead of wrapping round.
    const Case cases[] = {
        {"1.0.1", "1.0.2", kVersionNewer},
        {"1.0.1", "1.0.1", kVersionEqual},
        {"1.0.1", "1.0", kVersionShapeDiffers},
        {"1.0.1", "1.0.1.0", kVersionShapeDiffers},
        {"1.0.2", "1.0.1", kVersionOlder},
        {"1.2.0", "1.10.0", kVersionNewer}, // numbers, not text
        {"2.0.0", "1.9.9", kVersionOlder},  // the first difference decides
        {"1.0.1", "1.0.01", kVersionEqual},
        {"1.0.1", "1.0.1b", kVersionEqual}, // leading digits only
        {"1.0.1", "1.0.x", kVersionOlder},  // no digits reads as 0
        {"1.0.1", "1.0.2\r\n", kVersionNewer},
        {"102", "103", kVersionNewer},
        {"", "", kVersionEqual},
        {"1.0.1", "1.0.99999999999", kVersionNewer},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareVersions(c.installed, c.newest), c.result)
            << c.installed << " vs " << c.newest;
    }
}

TEST(ArchiveEntryNames, OnlyRelativeNamesBelowTheFolderAreSafe) {
    // Two dots matter only as a whole component, so a..b and ..a pass.
    for (const char* name : {"a.bin", "dir/a.bin", "dir/", "a..b", "..a", "dir\\a.bin", "./a"}) {
        EXPECT_TRUE(IsSafeEntryName(name)) << name;
    }
    // Refused are the empty name, names that start at a root or a drive, and names with .. as a
    // component, with either kind of slash. Even dir/.. is refused, though it leads only back to
    // the folder itself.
    for (const char* name : {"", "../a", "dir/../../a", "..", "dir/..", "/etc/a", "\\a", "..\\a",
                             "C:/a", "c:a", "dir\\..\\..\\a"}) {
        EXPECT_FALSE(IsSafeEntryName(name)) << name;
    }
}

class ExtractArchiveTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
    // The fixture does not create this folder, so the extraction has to. It is built from scratch
    // and must stay declared after it.
    std::string out = scratch.Path() + "temp/";
};

TEST_F(ExtractArchiveTest, UnpacksEntriesAndLeavesNothingOutsideTheFolder) {
    const std::string absolute = scratch.Path() + "absolute.txt";
    // The name ending in a slash is a folder entry. Followed literally, ../escaped.txt and
    // docs/../../escaped2.txt would both land beside package.zip, where the listing below would
    // show them.
    const std::string archive =
        scratch.Write("package.zip", MakeZip({
                                         {"Mouse-Setup-1.0.2.run", "installer"},
                                         {"docs/readme.txt", "read me"},
                                         {"empty/", ""},
                                         {"../escaped.txt", "bad"},
                                         {"docs/../../escaped2.txt", "bad"},
                                         {"..\\escaped3.txt", "bad"},
                                         {absolute, "bad"},
                                     }));
    ASSERT_TRUE(ExtractArchive(archive, out));
    EXPECT_EQ(ReadWholeFile(out + "Mouse-Setup-1.0.2.run"), "installer");
    EXPECT_EQ(ReadWholeFile(out + "docs/readme.txt"), "read me");
    EXPECT_TRUE(fs::is_directory(out + "empty"));

    // The scratch folder holds only the archive and the unpacked folder.
    std::vector<std::string> top;
    for (const auto& entry : fs::directory_iterator(scratch.Path())) {
        top.push_back(entry.path().filename().string());
    }
    // A directory iterator gives no fixed order, so the names are sorted before they are compared.
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{"package.zip", "temp"}));
    EXPECT_FALSE(fs::exists(absolute));
}

TEST_F(ExtractArchiveTest, DoesNotWriteThroughALinkThatLeadsOutside) {
    const ScratchFolder elsewhere;
    fs::create_directories(out);
    // The link has to be in place before the extraction. The entry name link/planted.txt is
    // relative and has no .. in it, so a check of names alone would let it through.
    fs::create_directory_symlink(elsewhere.Path(), out + "link");
    const std::string archive =
        scratch.Write("package.zip", MakeZip({{"link/planted.txt", "bad"}}));
    ASSERT_TRUE(ExtractArchive(archive, out));
    EXPECT_FALSE(fs::exists(elsewhere.Path() + "planted.txt"));
}

TEST_F(ExtractArchiveTest, SkipsEntriesAboveTheLimitsWithoutLeavingPartFiles) {
    const std::string archive =
        scratch.Write("package.zip", MakeZip({
                                         {"small.bin", std::string(100, 's')},
                                         {"large.bin", std::string(5000, 'l')},
                                         {"after.bin", std::string(100, 'a')},
                                     }));
    ExtractLimits limits;
    // Only the 5000 bytes of large.bin exceed this limit; after.bin shows that the extraction goes
    // on behind a skipped entry.
    limits.maxEntryBytes = 1000;
    ASSERT_TRUE(ExtractArchive(archive, out, limits));
    EXPECT_TRUE(fs::exists(out + "small.bin"));
    EXPECT_FALSE(fs::exists(out + "large.bin"));
    EXPECT_TRUE(fs::exists(out + "after.bin"));

    limits.maxEntryBytes = 1000;
    // small.bin uses 100 of the 150 bytes, so the 100 of after.bin would make 200 and it is
    // skipped.
    limits.maxTotalBytes = 150;
    // Without this, after.bin from the first run would still be there and fail the check below.
    fs::remove_all(out);
    ASSERT_TRUE(ExtractArchive(archive, out, limits));
    EXPECT_TRUE(fs::exists(out + "small.bin"));
    EXPECT_FALSE(fs::exists(out + "after.bin"));
}

// Sets the "encrypted" flag of the named entry in its local and central headers, leaving its
// bytes (and so its CRC) as they are: without a password they would unpack as they stand.
std::string MarkEncrypted(std::string zip, const std::string& name) {
    // Offsets count from the signature. A zip keeps the flags and the name of an entry in both
    // headers, at different places, so both are changed to keep them in agreement.
    const struct {
        const char* signature;
        std::size_t flagAt;
        std::size_t nameLengthAt;
        std::size_t nameAt;
    } headers[] = {{"PK\x03\x04", 6, 26, 30}, {"PK\x01\x02", 8, 28, 46}};
    for (const auto& header : headers) {
        for (std::size_t at = zip.find(header.signature); at != std::string::npos;
             at = zip.find(header.signature, at + 4)) {
            // The length is stored low byte first: 0A 00 gives 10, as for secret.bin. The casts
            // keep bytes from 0x80 up from turning negative and spoiling the sum.
            const std::size_t length = static_cast<unsigned char>(zip[at + header.nameLengthAt]) |
                                       static_cast<unsigned char>(zip[at + header.nameLengthAt + 1])
                                           << 8;
            if (zip.compare(at + header.nameAt, length, name) == 0 && length == name.size()) {
                // Bit 0 of the flags marks an encrypted entry; the other bits are kept.
                zip[at + header.flagAt] = static_cast<char>(zip[at + header.flagAt] | 1);
            }
        }
    }
    return zip;
}

TEST_F(ExtractArchiveTest, SkipsEncryptedEntries) {
    const std::string zip = MakeZip({{"secret.bin", "sealed"}, {"plain.txt", "open"}});
    ASSERT_TRUE(
        ExtractArchive(scratch.Write("package.zip", MarkEncrypted(zip, "secret.bin")), out));
    EXPECT_FALSE(fs::exists(out + "secret.bin"));
    EXPECT_EQ(ReadWholeFile(out + "plain.txt"), "open");
}

TEST_F(ExtractArchiveTest, FailsOnlyWhenTheArchiveCannotBeOpened) {
    EXPECT_FALSE(ExtractArchive(scratch.Write("page.zip", "<html>404 Not Found</html>"), out));
    EXPECT_FALSE(ExtractArchive(scratch.Path() + "missing.zip", out));
    // Opened, but nothing in it may be unpacked.
    EXPECT_TRUE(ExtractArchive(scratch.Write("hostile.zip", MakeZip({{"../a", "x"}})), out));
    // is_empty throws for a missing folder, so this also requires that the folder was created
    // although nothing was unpacked into it.
    EXPECT_TRUE(fs::is_empty(out));
}

} // namespace

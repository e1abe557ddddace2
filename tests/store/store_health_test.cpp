// A store file that cannot serve as the model's store is found out when it is opened: not a
// database, damaged, lacking a table of the store, a folder in its place, or read-only. It is
// reported with its path and left exactly as it was; a damaged one can be moved aside (kept,
// renamed with the date) for a fresh store.

#include "StoreTestSupport.h"

#include "store/ConfigStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace storetest;

namespace {

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class StoreHealthTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(folder_.Path() + "/db"); }
    std::string DbPath() const { return folder_.Path() + "/db/" + kModel + "_data1.db"; }

    // The bytes of a whole store holding one profile, made by a store of its own.
    std::string GoodStoreBytes() {
        {
            ConfigStore maker;
            EXPECT_TRUE(maker.OpenStore(folder_.Path(), kModel));
            ProfileRecord profile;
            profile.name = "kept";
            EXPECT_GT(maker.AddProfile(profile), 0);
        }
        Exec(DbPath(), "PRAGMA wal_checkpoint(TRUNCATE)");
        std::string bytes = Bytes(DbPath());
        std::filesystem::remove(DbPath());
        return bytes;
    }

    TempFolder folder_;
};

TEST_F(StoreHealthTest, AnUnusableFileIsReportedWithItsPathAndLeftAsItWas) {
    const std::string good = GoodStoreBytes();
    ASSERT_GT(good.size(), 4096u * 3);
    std::string brokenPage = good;
    brokenPage.replace(4096, 12, std::string(12, '\xFF')); // the header of a table's first page
    struct Case {
        const char* what;
        std::string bytes;
        std::string detail; // what the status says, in part
    };
    const std::vector<Case> cases = {
        {"not a database", "settings? no, just text\n", "file is not a database"},
        {"cut in half", good.substr(0, good.size() / 2), "malformed"},
        {"a damaged page", brokenPage, "Page 2"},
        {"one table of the store only",
         "", // made below with SQLite
         "no table t_configdata"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(DbPath());
        if (c.bytes.empty()) {
            ASSERT_TRUE(Exec(DbPath(), "CREATE TABLE t_profile_data(profile INTEGER PRIMARY KEY "
                                       "AUTOINCREMENT, name TEXT, status INTEGER, app TEXT, "
                                       "type INTEGER)"));
        } else {
            WriteBytes(DbPath(), c.bytes);
        }
        const std::string before = Bytes(DbPath());
        ConfigStore store;
        EXPECT_FALSE(store.OpenStore(folder_.Path(), kModel)) << c.what;
        EXPECT_FALSE(store.IsOpen()) << c.what;
        const StoreStatus status = store.Status();
        EXPECT_EQ(status.problem, StoreProblem::kDamaged) << c.what << ": " << status.detail;
        EXPECT_EQ(status.path, DbPath()) << c.what;
        EXPECT_NE(status.detail.find(c.detail), std::string::npos) << c.what << ": " << status.detail;
        EXPECT_EQ(DescribeStoreStatus(status).rfind(DbPath() + " is damaged", 0), 0u) << c.what;
        // Nothing reads as settings and nothing is written.
        std::vector<ProfileRecord> profiles;
        EXPECT_EQ(store.ListProfiles(profiles), 0) << c.what;
        EXPECT_FALSE(store.SetConfigValue(1, "dpi_index", "2")) << c.what;
        store.CloseStore();
        EXPECT_TRUE(Bytes(DbPath()) == before) << c.what;
    }
}

// The macro events are checked when first read, not at every open: a damaged page among them
// leaves the other settings usable, and the first read of events (or of their counts) finds it,
// closes the store and reads nothing as events.
TEST_F(StoreHealthTest, DamagedMacroEventsAreFoundWhenFirstRead) {
    {
        ConfigStore maker;
        ASSERT_TRUE(maker.OpenStore(folder_.Path(), kModel));
        const int macro = maker.AddMacro("m");
        std::vector<MacroEventRecord> events(400);
        for (std::size_t i = 0; i < events.size(); ++i) {
            events[i].macro_id = macro;
            events[i].record_index = static_cast<int>(i);
            events[i].desc = std::string(40, 'x');
        }
        maker.AddMacroEvents(events);
    }
    Exec(DbPath(), "PRAGMA wal_checkpoint(TRUNCATE)");
    const std::string good = Bytes(DbPath());
    struct Case {
        const char* what;
        const char* object; // whose root page is damaged
        bool counts;        // read the counts, else the events
    };
    const std::vector<Case> cases = {
        {"events read", "t_macrorecord", false},
        {"counts read", "macrorecordmacroindex", true},
    };
    for (const Case& c : cases) {
        WriteBytes(DbPath(), good);
        const Rows root = Query(DbPath(), std::string("SELECT rootpage FROM sqlite_master WHERE "
                                                      "name = '") + c.object + "'");
        ASSERT_EQ(root.size(), 1u) << c.what;
        const std::size_t page = std::stoul(root[0][0]);
        std::string bytes = good;
        bytes.replace((page - 1) * 4096, 12, std::string(12, '\xFF'));
        WriteBytes(DbPath(), bytes);

        ConfigStore store;
        ASSERT_TRUE(store.OpenStore(folder_.Path(), kModel)) << c.what << ": " << store.Status().detail;
        std::vector<MacroRecord> macros;
        EXPECT_EQ(store.ListMacros(macros), 1) << c.what;
        if (c.counts) {
            std::map<int, int> counts;
            EXPECT_FALSE(store.CountMacroEvents(counts)) << c.what;
            EXPECT_TRUE(counts.empty()) << c.what;
        } else {
            std::vector<MacroEventRecord> events;
            EXPECT_EQ(store.ListMacroEvents(macros[0].macro_id, events), 0) << c.what;
            EXPECT_FALSE(store.MacroEventsReadable()) << c.what;
        }
        EXPECT_FALSE(store.IsOpen()) << c.what;
        // Closed for real: the last connection's going takes SQLite's journal files with it.
        EXPECT_FALSE(std::filesystem::exists(DbPath() + "-wal")) << c.what;
        EXPECT_EQ(store.Status().problem, StoreProblem::kDamaged) << c.what;
        EXPECT_EQ(DescribeStoreStatus(store.Status()).rfind(DbPath() + " is damaged", 0), 0u)
            << c.what;
        store.CloseStore();
        EXPECT_TRUE(Bytes(DbPath()) == bytes) << c.what;
    }
    // Intact events read in full, counted by macro.
    WriteBytes(DbPath(), good);
    ConfigStore store;
    ASSERT_TRUE(store.OpenStore(folder_.Path(), kModel));
    std::map<int, int> counts;
    ASSERT_TRUE(store.CountMacroEvents(counts));
    EXPECT_EQ(counts, (std::map<int, int>{{1, 400}}));
    EXPECT_TRUE(store.MacroEventsReadable());
}

TEST_F(StoreHealthTest, AFolderInThePlaceOfTheFileCannotBeOpened) {
    std::filesystem::create_directories(DbPath());
    ConfigStore store;
    EXPECT_FALSE(store.OpenStore(folder_.Path(), kModel));
    EXPECT_EQ(store.Status().problem, StoreProblem::kCannotOpen);
    EXPECT_EQ(DescribeStoreStatus(store.Status()).rfind(DbPath() + " cannot be opened", 0), 0u);
}

// Root may write any file, so as root the store is opened by a child that has dropped to the
// "nobody" user; the folders are opened up for it, the file stays readable but not writable.
TEST_F(StoreHealthTest, AReadOnlyFileCannotBeWritten) {
    WriteBytes(DbPath(), GoodStoreBytes());
    namespace fs = std::filesystem;
    fs::permissions(DbPath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const passwd* nobody = nullptr;
    if (geteuid() == 0) {
        nobody = getpwnam("nobody");
        if (nobody == nullptr) {
            GTEST_SKIP() << "running as root without a 'nobody' user to drop to";
        }
        fs::permissions(folder_.Path(), fs::perms::all);
        fs::permissions(folder_.Path() + "/db", fs::perms::all);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (nobody != nullptr &&
            (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) {
            _exit(100);
        }
        ConfigStore store;
        const bool opened = store.OpenStore(folder_.Path(), kModel);
        _exit(opened ? 101 : static_cast<int>(store.Status().problem));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(StoreProblem::kReadOnly))
        << "100: could not drop to nobody, 101: the store opened for writing";
}

// An empty file, or one whose creation was cut short before any table, holds nothing to lose:
// it becomes a store.
TEST_F(StoreHealthTest, AnEmptyFileGetsTheSchema) {
    WriteBytes(DbPath(), "");
    ConfigStore store;
    ASSERT_TRUE(store.OpenStore(folder_.Path(), kModel));
    EXPECT_EQ(store.Status().problem, StoreProblem::kNone);
    EXPECT_GT(store.AddMacro("works"), 0);
}

TEST_F(StoreHealthTest, NoDefinitionNameMeansNoStoreAndNoFile) {
    ConfigStore store;
    EXPECT_FALSE(store.OpenStore(folder_.Path(), ""));
    EXPECT_EQ(store.Status().problem, StoreProblem::kNone);
    EXPECT_TRUE(std::filesystem::is_empty(folder_.Path() + "/db"));
}

TEST_F(StoreHealthTest, ADamagedFileIsMovedAsideWithTheDateAndAFreshStoreStarts) {
    WriteBytes(DbPath(), "not a database");
    ConfigStore store;
    ASSERT_FALSE(store.OpenStore(folder_.Path(), kModel));
    const std::string moved = store.MoveAside();
    EXPECT_TRUE(std::regex_match(moved, std::regex(std::regex_replace(
                                            DbPath(), std::regex(R"([.^$|()\[\]{}*+?\\])"),
                                            R"(\$&)") +
                                        R"(\.damaged-\d{8}-\d{6})")))
        << moved;
    EXPECT_EQ(Bytes(moved), "not a database"); // kept as it was

    ASSERT_TRUE(store.OpenStore(folder_.Path(), kModel));
    EXPECT_GT(store.AddMacro("fresh"), 0);
    EXPECT_EQ(store.MoveAside().empty(), false); // a second move does not reuse the name
    EXPECT_EQ(Bytes(moved), "not a database");
}

} // namespace

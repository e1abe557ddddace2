/*
 * Checks that committed settings outlive a writer that gets no chance to close. The parent creates
 * the database and closes it, a forked child writes through its own store and kills itself, and
 * the parent reopens the file to read the results.
 */
#include "StoreTestSupport.h"

#include "store/ConfigStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace storetest;

namespace {

// A process killed right after a write returned (no close, no destructor) leaves the write in
// the database for the next process.
TEST(StoreDurability, WriteSurvivesTheWriterBeingKilledRightAfterTheCall) {
    TempFolder folder;
    {
        ConfigStore store;
        ASSERT_TRUE(store.OpenStore(folder.Path(), kModel));
        ASSERT_EQ(store.AddProfile(ProfileRecord{0, "p", "", 0, 0}), 1);
        store.CloseStore();
    }

    // The parent's store is already closed here, because an SQLite connection must not be carried
    // across a fork.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ConfigStore store;
        if (!store.OpenStore(folder.Path(), kModel)) {
            _exit(2);
        }
        const int macro = store.AddMacro("m");
        store.AddMacroEvents({MacroEventRecord{0, macro, 2, 0, 65, 1, "A"},
                              MacroEventRecord{0, macro, 3, 1, 65, 1, "A"}});
        if (macro == 0 || !store.SetConfigValue(1, "dpi_index", "4")) {
            _exit(3);
        }
        raise(SIGKILL);
        // Reached only if the signal failed; the parent would then see a normal exit and fail.
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child ended otherwise, status " << status;

    ConfigStore store;
    ASSERT_TRUE(store.OpenStore(folder.Path(), kModel));
    std::string value;
    EXPECT_TRUE(store.GetConfigValue(1, "dpi_index", value));
    EXPECT_EQ(value, "4");
    std::vector<MacroEventRecord> events;
    // The child's macro is the first in a fresh database, hence id 1.
    EXPECT_EQ(store.ListMacroEvents(1, events), 2);
}

} // namespace

#include "StoreTestSupport.h"

#include "store/ConfigStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace storetest;

namespace {

constexpr int kEvents = 20;

// Two threads write and read while a third switches the database off and on: nothing crashes,
// and a list read sees either a closed store or every row, never part of them.
TEST(StoreConcurrency, OperationsRaceWithCloseAndReopen) {
    TempFolder folder;
    ConfigStore store;
    ASSERT_TRUE(store.OpenStore(folder.Path(), kModel));
    ASSERT_EQ(store.AddProfile(ProfileRecord{0, "p", "", 0, 0}), 1);
    const int macro = store.AddMacro("m");
    std::vector<MacroEventRecord> list;
    for (int i = 0; i < kEvents; ++i) {
        list.push_back(MacroEventRecord{0, macro, 2, i, 65, i, "A"});
    }
    store.AddMacroEvents(list);

    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    std::atomic<int> partialLists{0};
    auto work = [&](int thread) {
        std::vector<MacroEventRecord> events;
        std::vector<ProfileRecord> profiles;
        const std::string key = thread == 0 ? "dpi_index" : "dpi_count";
        for (int i = 0; !stop; ++i) {
            if (store.SetConfigInt(1, key, i)) {
                ++writes;
            }
            const int count = store.ListMacroEvents(macro, events);
            if (count != 0 && count != kEvents) {
                ++partialLists;
            }
            store.ListProfiles(profiles);
            // Replace the events as the macro editor does, under one hold of the lock.
            std::lock_guard<std::recursive_mutex> hold(store.Lock());
            if (store.DeleteMacroEvents(macro)) {
                store.AddMacroEvents(list);
            }
        }
    };
    std::thread first(work, 0);
    std::thread second(work, 1);
    std::thread switcher([&] {
        for (int i = 0; i < 100; ++i) {
            store.CloseStore();
            store.OpenStore(folder.Path(), kModel);
            std::this_thread::yield();
        }
        stop = true;
    });
    switcher.join();
    first.join();
    second.join();

    EXPECT_GT(writes.load(), 0);
    EXPECT_EQ(partialLists.load(), 0);
    ASSERT_TRUE(store.IsOpen());
    std::vector<MacroEventRecord> events;
    EXPECT_EQ(store.ListMacroEvents(macro, events), kEvents);
    store.CloseStore();
    EXPECT_EQ(Query(folder.Path() + "/db/" + kModel + "_data1.db", "PRAGMA integrity_check"),
              Rows{{"ok"}});
}

// Two connections to one file (the window and the command line) wait for each other's locks
// instead of failing.
TEST(StoreConcurrency, TwoConnectionsToOneFileBothSucceed) {
    TempFolder folder;
    ConfigStore window;
    ConfigStore commandLine;
    ASSERT_TRUE(window.OpenStore(folder.Path(), kModel));
    ASSERT_EQ(window.AddProfile(ProfileRecord{0, "p", "", 0, 0}), 1);
    ASSERT_TRUE(commandLine.OpenStore(folder.Path(), kModel));

    constexpr int kRounds = 100;
    std::atomic<int> failures{0};
    auto work = [&](ConfigStore& store, const std::string& key) {
        for (int i = 0; i < kRounds; ++i) {
            if (!store.SetConfigInt(1, key, i) || !store.SetActiveProfile(1) ||
                store.AddMacro(key) == 0) {
                ++failures;
            }
        }
    };
    std::thread a(work, std::ref(window), "dpi_index");
    std::thread b(work, std::ref(commandLine), "dpi_count");
    a.join();
    b.join();

    EXPECT_EQ(failures.load(), 0);
    std::vector<MacroRecord> macros;
    EXPECT_EQ(window.ListMacros(macros), 2 * kRounds);
    EXPECT_EQ(commandLine.GetConfigInt(1, "dpi_index"), kRounds - 1);
    EXPECT_EQ(window.GetConfigInt(1, "dpi_count"), kRounds - 1);
}

} // namespace

// What the store and the mouse last agreed on, per write command: kept across connections,
// replaced per command, cleared at once; a database made before the table existed reads as
// having no record until the first one is written. RunExclusive keeps other writers out.

#include "StoreTestSupport.h"

#include "store/ConfigStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace storetest;

namespace {

TEST(StoreDeviceFrames, RecordsPerCommandSurviveReopeningAndClearTogether) {
    TempFolder folder;
    {
        ConfigStore store;
        ASSERT_TRUE(store.OpenStore(folder.Path(), kModel));
        int profile = 0;
        std::string frame;
        EXPECT_FALSE(store.GetDeviceFrame(3, profile, frame)); // no table yet
        ASSERT_TRUE(store.SetDeviceFrame(3, 1, "2511"));
        ASSERT_TRUE(store.SetDeviceFrame(3, 2, "2522"));
        ASSERT_TRUE(store.SetDeviceFrame(9, 2, "0F10"));
    }
    ConfigStore store;
    ASSERT_TRUE(store.OpenStore(folder.Path(), kModel));
    int profile = 0;
    std::string frame;
    ASSERT_TRUE(store.GetDeviceFrame(3, profile, frame));
    EXPECT_EQ(profile, 2);
    EXPECT_EQ(frame, "2522");
    ASSERT_TRUE(store.ClearDeviceFrames());
    EXPECT_FALSE(store.GetDeviceFrame(3, profile, frame));
    EXPECT_FALSE(store.GetDeviceFrame(9, profile, frame));
}

TEST(StoreDeviceFrames, RunExclusiveHoldsOffAnotherConnectionsWrite) {
    TempFolder folder;
    ConfigStore store;
    ASSERT_TRUE(store.OpenStore(folder.Path(), kModel));
    ASSERT_EQ(store.AddProfile(ProfileRecord{0, "p", "", 0, 0}), 1);
    ConfigStore other;
    ASSERT_TRUE(other.OpenStore(folder.Path(), kModel));

    std::atomic<bool> inside{false};
    std::atomic<bool> written{false};
    std::thread writer;
    int seen = -1;
    ASSERT_TRUE(store.RunExclusive([&] {
        inside = true;
        writer = std::thread([&] {
            other.SetConfigInt(1, "dpi_index", 5);
            written = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        seen = store.GetConfigInt(1, "dpi_index");
        store.SetConfigInt(1, "dpi_count", 3);
        EXPECT_FALSE(written);
    }));
    writer.join();
    EXPECT_TRUE(inside);
    EXPECT_NE(seen, 5);
    EXPECT_EQ(store.GetConfigInt(1, "dpi_index"), 5);
    EXPECT_EQ(store.GetConfigInt(1, "dpi_count"), 3);
}

// A step that says its writes did not all land keeps none of them; one that did keeps all.
TEST(StoreDeviceFrames, RunAllOrNothingKeepsEveryWriteOrNone) {
    TempFolder folder;
    ConfigStore store;
    ASSERT_TRUE(store.OpenStore(folder.Path(), kModel));
    ASSERT_TRUE(store.SetDeviceFrame(3, 1, "old"));
    EXPECT_FALSE(store.RunAllOrNothing([&] {
        store.SetDeviceFrame(3, 1, "new");
        store.SetDeviceFrame(9, 1, "new");
        return false;
    }));
    int profile = 0;
    std::string frame;
    ASSERT_TRUE(store.GetDeviceFrame(3, profile, frame));
    EXPECT_EQ(frame, "old");
    EXPECT_FALSE(store.GetDeviceFrame(9, profile, frame));

    EXPECT_TRUE(store.RunAllOrNothing([&] {
        return store.SetDeviceFrame(9, 1, "new") && store.DeleteDeviceFrame(3);
    }));
    EXPECT_FALSE(store.GetDeviceFrame(3, profile, frame));
    ASSERT_TRUE(store.GetDeviceFrame(9, profile, frame));
    EXPECT_EQ(frame, "new");
}

} // namespace

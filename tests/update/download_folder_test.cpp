// The download folder after a killed update task: what the task left is removed at the next
// start, never while another task still works in the folder.

#include "update/DownloadFolder.h"

#include "UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class DownloadFolderTest : public ::testing::Test {
protected:
    std::string Temp() const { return data.Path() + "temp/"; }
    ScratchFolder data;
};

TEST_F(DownloadFolderTest, WhatAKilledTaskLeftIsRemovedAtTheNextStart) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DownloadFolderLock lock(Temp());
        data.Write("temp/firmware-2.0.zip", "half a pack");
        data.Write("temp/unpacked/firmware-2.0.bin", "image");
        const char done = lock.Held() ? 1 : 0;
        (void)!write(ready[1], &done, 1);
        pause(); // killed here, in the middle of its download
        _exit(0);
    }
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    ASSERT_EQ(held, 1);

    // While the task runs, its files are left alone.
    EXPECT_FALSE(ClearAbandonedDownloads(Temp()));
    EXPECT_TRUE(fs::exists(Temp() + "firmware-2.0.zip"));

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(ClearAbandonedDownloads(Temp()));
    EXPECT_TRUE(fs::is_directory(Temp()));
    EXPECT_TRUE(fs::is_empty(Temp()));
}

TEST_F(DownloadFolderTest, AMissingOrEmptyFolderIsLeftAsItIs) {
    EXPECT_FALSE(ClearAbandonedDownloads(Temp()));
    EXPECT_FALSE(fs::exists(Temp())) << "nothing is written when there is nothing to clear";
    fs::create_directory(Temp());
    const auto before = fs::last_write_time(Temp());
    EXPECT_FALSE(ClearAbandonedDownloads(Temp()));
    EXPECT_EQ(fs::last_write_time(Temp()), before);
}

} // namespace

/*
 * Opens a store in an emptied folder before each test and closes it again before that folder is
 * deleted.
 */
#include "MacroTestSupport.h"

#include <unistd.h>

void StoreFixture::SetUp() {
    // Process id and test name together keep test processes running side by side apart.
    folder_ = std::filesystem::temp_directory_path() /
              ("macros_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    ASSERT_TRUE(store_.OpenStore(folder_.string(), "model"));
}

void StoreFixture::TearDown() {
    store_.CloseStore();
    std::filesystem::remove_all(folder_);
}

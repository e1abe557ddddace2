#pragma once
// Shared pieces of the store tests: a temporary folder per test, a store opened in it, and a
// separate raw connection to look at what is really in the database file.

#include "store/ConfigStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace storetest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

using Rows = std::vector<std::vector<std::string>>;

// Runs sql on its own connection to the file; every column as text, NULL as "<null>".
Rows Query(const std::string& dbPath, const std::string& sql);
// Runs sql on its own connection; true when it succeeded.
bool Exec(const std::string& dbPath, const std::string& sql);

// Records the statements a connection runs while it is attached (one per connection).
class StatementCounter {
public:
    explicit StatementCounter(sqlite3* db);
    ~StatementCounter();
    StatementCounter(const StatementCounter&) = delete;
    StatementCounter& operator=(const StatementCounter&) = delete;
    // How many of them start with prefix.
    int Count(const std::string& prefix) const;

private:
    static int OnTrace(unsigned type, void* context, void* statement, void* sql);
    sqlite3* db_;
    std::vector<std::string> statements_;
};

inline constexpr const char* kModel = "M100";

// A store opened on a new database in a fresh folder.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store_.OpenStore(folder_.Path(), kModel)); }
    std::string DbPath() const { return folder_.Path() + "/db/" + kModel + "_data1.db"; }

    TempFolder folder_;
    ConfigStore store_;
};

} // namespace storetest

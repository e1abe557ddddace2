/*
 * Pins down the contract of the SQLite wrapper classes for connections, statements and automatic
 * transactions, mostly on a real file in a temporary folder. Prepare puts a compiled statement
 * into an object the caller owns, and when that object lets go, the connection keeps the compiled
 * form for the next use. A connection refuses to close while a caller still holds a statement from
 * it, which makes a successful Close a check for leaks too. Transactions are judged from outside
 * the wrapper, through a second connection or a trace of the SQL that was run.
 */
#include "StoreTestSupport.h"

#include "store/SQLiteAutoTransaction.h"
#include "store/SQLiteDB.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

using storetest::StatementCounter;
using storetest::TempFolder;

namespace {

// Resources move, never copy; a temporary text can't be bound without a copy.
static_assert(!std::is_copy_constructible_v<SQLiteDB> && std::is_move_constructible_v<SQLiteDB>);
static_assert(!std::is_copy_constructible_v<SQLiteStatement> &&
              std::is_move_constructible_v<SQLiteStatement>);
static_assert(!std::is_copy_constructible_v<SQLiteAutoTransaction> &&
              std::is_move_constructible_v<SQLiteAutoTransaction>);
// The call depends on a template parameter so that a rejected overload makes the concept false;
// with a concrete type it would stop the build.
template <typename Statement>
concept BindsTemporaryText = requires(Statement& s) {
    s.BindText(1, std::string("gone"));
};
template <typename Statement>
concept BindsKeptText = requires(Statement& s, const std::string& kept) {
    s.BindText(1, kept);
};
static_assert(!BindsTemporaryText<SQLiteStatement> && BindsKeptText<SQLiteStatement>);

// The value of SQLITE_MISUSE, which the wrapper returns for calls that have no handle or no SQL to
// work on.
constexpr int kMisuse = 21;

class SQLiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = folder_.Path() + "/t.db";
        ASSERT_TRUE(db_.Open(path_.c_str(), SQLiteDB::kOpenReadWriteCreate));
        ASSERT_EQ(db_.Execute("CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT)"), SQLITE_OK);
    }
    // Walks SQLite's own list of unfinalized statements, so it also counts those the connection
    // keeps for reuse, which no SQLiteStatement holds any more.
    int OpenStatements() const {
        int count = 0;
        for (sqlite3_stmt* s = sqlite3_next_stmt(db_.Handle(), nullptr); s != nullptr;
             s = sqlite3_next_stmt(db_.Handle(), s)) {
            ++count;
        }
        return count;
    }
    // SQLite turns autocommit off at BEGIN and on again when the transaction ends, so 0 means one
    // is open.
    bool InTransaction() const { return sqlite3_get_autocommit(db_.Handle()) == 0; }

    // Members are destroyed in reverse order: db_ goes first and lets go of the file before
    // folder_ deletes it.
    TempFolder folder_;
    std::string path_;
    SQLiteDB db_;
};

TEST(SQLiteDBClosed, EveryCallFailsWithMisuseOrSentinel) {
    SQLiteDB db;
    SQLiteStatement statement;
    const std::string text = "x";
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.Execute("SELECT 1"), kMisuse);
    EXPECT_EQ(db.Prepare(statement, "SELECT 1"), kMisuse);
    EXPECT_FALSE(statement.HasHandle());
    EXPECT_EQ(statement.BindInt(1, 5), kMisuse);
    EXPECT_EQ(statement.BindText(1, text), kMisuse);
    EXPECT_EQ(statement.Step(), kMisuse);
    EXPECT_EQ(statement.ColumnInt(0), 0);
    EXPECT_EQ(statement.ColumnText(0), nullptr);
    EXPECT_EQ(db.LastInsertRowId(), -1);
    EXPECT_TRUE(db.Close());
    EXPECT_FALSE(db.Open(nullptr, SQLiteDB::kOpenReadWriteCreate));
}

// SQLite may allocate a handle even when opening fails, so IsOpen is checked after each attempt.
// The create flag makes a missing file but not the folders above it, which is why the second path
// fails as well.
TEST(SQLiteDBOpen, FailedOpenLeavesNoConnection) {
    TempFolder folder;
    SQLiteDB db;
    const std::string missing = folder.Path() + "/missing.db";
    const std::string noFolder = folder.Path() + "/no/such/folder/x.db";
    EXPECT_FALSE(db.Open(missing.c_str(), SQLiteDB::kOpenReadWrite)); // no create flag
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(db.Open(noFolder.c_str(), SQLiteDB::kOpenReadWriteCreate));
    EXPECT_FALSE(db.IsOpen());
}

TEST_F(SQLiteTest, NullSqlIsMisuseOnAnOpenConnection) {
    SQLiteStatement statement;
    EXPECT_EQ(db_.Execute(nullptr), kMisuse);
    EXPECT_EQ(db_.Prepare(statement, nullptr), kMisuse);
}

TEST_F(SQLiteTest, ConnectionRunsInWalModeWithBusyTimeout) {
    SQLiteStatement statement;
    ASSERT_EQ(db_.Prepare(statement, "PRAGMA journal_mode"), SQLITE_OK);
    ASSERT_EQ(statement.Step(), SQLITE_ROW);
    EXPECT_STREQ(statement.ColumnText(0), "wal");
    ASSERT_EQ(db_.Prepare(statement, "PRAGMA synchronous"), SQLITE_OK);
    ASSERT_EQ(statement.Step(), SQLITE_ROW);
    EXPECT_EQ(statement.ColumnInt(0), 1); // NORMAL
    ASSERT_EQ(db_.Prepare(statement, "PRAGMA busy_timeout"), SQLITE_OK);
    ASSERT_EQ(statement.Step(), SQLITE_ROW);
    EXPECT_EQ(statement.ColumnInt(0), SQLiteDB::kBusyTimeoutMs);
}

TEST_F(SQLiteTest, PrepareReleasesWhatTheStatementHeld) {
    SQLiteStatement statement;
    ASSERT_EQ(db_.Prepare(statement, "SELECT 1"), SQLITE_OK);
    ASSERT_EQ(db_.Prepare(statement, "SELECT 2"), SQLITE_OK);
    ASSERT_EQ(statement.Step(), SQLITE_ROW);
    EXPECT_EQ(statement.ColumnInt(0), 2);

    // A failed prepare still releases the previous statement and leaves nothing to step.
    EXPECT_NE(db_.Prepare(statement, "SELEC nonsense"), SQLITE_OK);
    EXPECT_EQ(statement.Step(), kMisuse);
    EXPECT_TRUE(statement.IsFinished());
    // Nothing was lost on the way: a statement still prepared would refuse the close.
    EXPECT_TRUE(db_.Close());
}

// A statement that is done is kept for the next prepare of the same text: compiled once, reset,
// and without the bindings of its last use. Two uses at once get a statement each.
TEST_F(SQLiteTest, AStatementDoneWithIsReusedForTheSameText) {
    ASSERT_EQ(db_.Execute("INSERT INTO t(v) VALUES ('a'), ('b')"), SQLITE_OK);
    const char* sql = "SELECT v FROM t WHERE id = ?";
    {
        SQLiteStatement first;
        ASSERT_EQ(db_.Prepare(first, sql), SQLITE_OK);
        ASSERT_EQ(first.BindInt(1, 1), SQLITE_OK);
        ASSERT_EQ(first.Step(), SQLITE_ROW); // left in the middle of its rows
        EXPECT_STREQ(first.ColumnText(0), "a");
    }
    // The object is gone but its compiled statement isn't: this one is the kept SELECT.
    EXPECT_EQ(OpenStatements(), 1);
    {
        SQLiteStatement unbound;
        ASSERT_EQ(db_.Prepare(unbound, sql), SQLITE_OK);
        EXPECT_EQ(unbound.Step(), SQLITE_DONE); // id = NULL: the old binding is gone
    }
    {
        SQLiteStatement one;
        SQLiteStatement two;
        ASSERT_EQ(db_.Prepare(one, sql), SQLITE_OK);
        ASSERT_EQ(db_.Prepare(two, sql), SQLITE_OK);
        // The kept statement can serve just one of them; sharing it would mix up the bindings 1
        // and 2 and the position in the rows.
        EXPECT_EQ(OpenStatements(), 2);
        ASSERT_EQ(one.BindInt(1, 1), SQLITE_OK);
        ASSERT_EQ(two.BindInt(1, 2), SQLITE_OK);
        ASSERT_EQ(one.Step(), SQLITE_ROW);
        ASSERT_EQ(two.Step(), SQLITE_ROW);
        EXPECT_STREQ(one.ColumnText(0), "a");
        EXPECT_STREQ(two.ColumnText(0), "b");
    }
    EXPECT_EQ(OpenStatements(), 1);

    // A kept statement follows a table made again with other columns.
    {
        SQLiteStatement all;
        ASSERT_EQ(db_.Prepare(all, "SELECT * FROM t"), SQLITE_OK);
        ASSERT_EQ(all.Step(), SQLITE_ROW);
    }
    // SQLite refuses to drop a table while a SELECT on the same connection is in the middle of its
    // rows, so this passes only if the kept statement was reset when it was let go.
    ASSERT_EQ(db_.Execute("DROP TABLE t; CREATE TABLE t(x INTEGER, y INTEGER, z TEXT);"
                          "INSERT INTO t VALUES (1, 2, 'z')"),
              SQLITE_OK);
    {
        SQLiteStatement all;
        ASSERT_EQ(db_.Prepare(all, "SELECT * FROM t"), SQLITE_OK);
        ASSERT_EQ(all.Step(), SQLITE_ROW);
        EXPECT_STREQ(all.ColumnText(2), "z"); // compiled for two columns, it would read null
    }

    // The next connection starts with none: they belong to the one that closed.
    ASSERT_TRUE(db_.Close());
    ASSERT_TRUE(db_.Open(path_.c_str(), SQLiteDB::kOpenReadWrite));
    EXPECT_EQ(OpenStatements(), 0);
}

TEST_F(SQLiteTest, PrepareWithExplicitLengthUsesOnlyThatPrefix) {
    SQLiteStatement statement;
    const char* sql = "SELECT 7; SELECT 8";
    // Eight bytes end right after the 7, so neither the semicolon nor the second SELECT is passed
    // on.
    ASSERT_EQ(db_.Prepare(statement, sql, 8), SQLITE_OK);
    ASSERT_EQ(statement.Step(), SQLITE_ROW);
    EXPECT_EQ(statement.ColumnInt(0), 7);
}

TEST_F(SQLiteTest, CloseIsRefusedWhileAStatementLivesAndKeepsTheHandle) {
    SQLiteStatement statement;
    ASSERT_EQ(db_.Prepare(statement, "SELECT 1"), SQLITE_OK);
    EXPECT_FALSE(db_.Close());
    EXPECT_TRUE(db_.IsOpen());
    EXPECT_EQ(db_.Execute("INSERT INTO t(v) VALUES ('still usable')"), SQLITE_OK);
    // Reopening needs the old connection closed: it fails the same way and keeps it.
    EXPECT_FALSE(db_.Open(path_.c_str(), SQLiteDB::kOpenReadWrite));
    EXPECT_TRUE(db_.IsOpen());

    // Lets go of the one statement that blocked the close, so the same call now succeeds.
    statement.Finalize();
    EXPECT_TRUE(db_.Close());
    EXPECT_FALSE(db_.IsOpen());
}

TEST_F(SQLiteTest, StatementMayOutliveItsConnectionObject) {
    // The destructor must release the connection even with a statement still prepared; the
    // statement is finalized afterwards (sanitizers report a leak or a bad access otherwise).
    SQLiteStatement statement;
    {
        SQLiteDB other;
        ASSERT_TRUE(other.Open(path_.c_str(), SQLiteDB::kOpenReadWrite));
        ASSERT_EQ(other.Prepare(statement, "SELECT 1"), SQLITE_OK);
    }
    // The statement still returns its row after other is destroyed, so the underlying connection
    // lives on until the statement is finalized.
    EXPECT_EQ(statement.Step(), SQLITE_ROW);
    EXPECT_EQ(statement.Finalize(), SQLITE_OK);
}

TEST_F(SQLiteTest, StepToTheEndMarksFinishedAndNullTextIsNull) {
    ASSERT_EQ(db_.Execute("INSERT INTO t(v) VALUES (NULL)"), SQLITE_OK);
    EXPECT_EQ(db_.LastInsertRowId(), 1);
    SQLiteStatement statement;
    ASSERT_EQ(db_.Prepare(statement, "SELECT v FROM t"), SQLITE_OK);
    EXPECT_FALSE(statement.IsFinished());
    // A NULL column reads as nullptr just as a statement without a handle does, so it is
    // SQLITE_ROW that tells a row is there.
    ASSERT_EQ(statement.Step(), SQLITE_ROW);
    EXPECT_EQ(statement.ColumnText(0), nullptr);
    EXPECT_FALSE(statement.IsFinished());
    // Reading the last row doesn't finish a statement; it takes one more Step, which returns
    // SQLITE_DONE.
    EXPECT_EQ(statement.Step(), SQLITE_DONE);
    EXPECT_TRUE(statement.IsFinished());
}

TEST_F(SQLiteTest, BoundTextIsReadBackAndMovedStatementsKeepTheirHandle) {
    const std::string value = "\xD0\x9F\xD1\x80\xD0\xB8"; // "При"
    SQLiteStatement insert;
    ASSERT_EQ(db_.Prepare(insert, "INSERT INTO t(v) VALUES (?)"), SQLITE_OK);
    ASSERT_EQ(insert.BindText(1, value), SQLITE_OK);
    // The move takes the binding along with the handle: the text bound through insert is what
    // moved writes. value has to stay alive until that Step, as binding makes no copy.
    SQLiteStatement moved(std::move(insert));
    EXPECT_FALSE(insert.HasHandle()); // NOLINT(bugprone-use-after-move): checking the move
    EXPECT_EQ(moved.Step(), SQLITE_DONE);

    SQLiteStatement select;
    ASSERT_EQ(db_.Prepare(select, "SELECT v FROM t WHERE id = ?"), SQLITE_OK);
    ASSERT_EQ(select.BindInt(1, static_cast<int>(db_.LastInsertRowId())), SQLITE_OK);
    ASSERT_EQ(select.Step(), SQLITE_ROW);
    EXPECT_EQ(std::string(select.ColumnText(0)), value);
}

TEST_F(SQLiteTest, MovedConnectionKeepsWorkingAndTheSourceIsClosed) {
    SQLiteDB moved(std::move(db_));
    EXPECT_FALSE(db_.IsOpen()); // NOLINT(bugprone-use-after-move): checking the move
    EXPECT_EQ(db_.Execute("SELECT 1"), kMisuse);
    EXPECT_EQ(moved.Execute("INSERT INTO t(v) VALUES ('a')"), SQLITE_OK);
    EXPECT_EQ(moved.LastInsertRowId(), 1);
}

// --- transactions ---

TEST_F(SQLiteTest, TransactionBeginsWhenMadeAndEndsWhenDestroyed) {
    {
        SQLiteAutoTransaction transaction(&db_);
        EXPECT_TRUE(transaction.IsActive());
        EXPECT_TRUE(InTransaction());
        ASSERT_EQ(db_.Execute("INSERT INTO t(v) VALUES ('a')"), SQLITE_OK);
        // In WAL mode a second connection reads the last committed state without waiting, so it
        // gets an empty table instead of a busy error.
        EXPECT_TRUE(storetest::Query(path_, "SELECT * FROM t").empty()); // not yet committed
    }
    EXPECT_FALSE(InTransaction());
    EXPECT_EQ(storetest::Query(path_, "SELECT v FROM t"), storetest::Rows{{"a"}});
}

TEST_F(SQLiteTest, BeginAfterTheConstructorDoesNotBeginAgain) {
    StatementCounter trace(db_.Handle());
    {
        SQLiteAutoTransaction transaction(&db_);
        // Begin returns false while the object already holds a transaction, and no second BEGIN
        // reaches SQLite.
        EXPECT_FALSE(transaction.Begin());
        EXPECT_EQ(trace.Count("BEGIN"), 1);

        EXPECT_TRUE(transaction.Commit());
        EXPECT_FALSE(transaction.IsActive());
        EXPECT_TRUE(transaction.Begin()); // a new one after the commit
        EXPECT_EQ(trace.Count("BEGIN"), 2);
    }
    // One END comes from Commit, the other from the destructor ending the second transaction.
    EXPECT_EQ(trace.Count("END"), 2);
    EXPECT_FALSE(InTransaction());
}

TEST_F(SQLiteTest, TransactionHasNoRollback) {
    {
        SQLiteAutoTransaction transaction(&db_);
        ASSERT_EQ(db_.Execute("INSERT INTO t(v) VALUES ('kept')"), SQLITE_OK);
        // The failed insert undoes nothing and leaves the transaction open; the destructor still
        // commits the row before it. Work that must be dropped on failure can't rely on this
        // class.
        EXPECT_NE(db_.Execute("INSERT INTO missing_table VALUES (1)"), SQLITE_OK);
    }
    EXPECT_EQ(storetest::Query(path_, "SELECT v FROM t"), storetest::Rows{{"kept"}});
}

TEST_F(SQLiteTest, InnerTransactionJoinsAnOpenOneAndNeverEndsIt) {
    StatementCounter trace(db_.Handle());
    SQLiteAutoTransaction outer(&db_);
    {
        // A transaction is already open, so the inner object stays inactive: its Begin and Commit
        // return false, and its destructor sends nothing. Otherwise the outer work would be
        // committed halfway through.
        SQLiteAutoTransaction inner(&db_);
        EXPECT_FALSE(inner.IsActive());
        EXPECT_FALSE(inner.Begin());
        EXPECT_FALSE(inner.Commit());
    }
    EXPECT_TRUE(InTransaction());
    EXPECT_EQ(trace.Count("BEGIN"), 1);
    EXPECT_EQ(trace.Count("END"), 0);
    EXPECT_TRUE(outer.Commit());
    EXPECT_FALSE(InTransaction());
}

TEST(SQLiteAutoTransactionWithout, NullDatabaseOrNoConnection) {
    SQLiteAutoTransaction none(nullptr);
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(none.Begin());
    EXPECT_FALSE(none.Commit());

    SQLiteDB closed;
    SQLiteAutoTransaction unconnected(&closed);
    EXPECT_TRUE(unconnected.IsActive()); // counts as active although nothing began
    EXPECT_FALSE(unconnected.Begin());
    // Commit fails without a connection but still clears the active mark, and the next Begin fails
    // yet sets it again. IsActive tells the state of the object, not of a database.
    EXPECT_FALSE(unconnected.Commit());
    EXPECT_FALSE(unconnected.IsActive());
    EXPECT_FALSE(unconnected.Begin());
    EXPECT_TRUE(unconnected.IsActive());
}

} // namespace

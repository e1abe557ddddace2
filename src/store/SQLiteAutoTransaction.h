#pragma once
// A scoped transaction on one connection: "BEGIN" when made (or on Begin), "END" when committed
// or destroyed; whatever ran inside is committed unless Rollback() is called. Inside a transaction
// that is already open on the connection it joins that one and issues neither statement.

#include "store/SQLiteDB.h"

class SQLiteAutoTransaction {
public:
    // With a connection, begins at once. With a database object (open or not) the transaction
    // counts as active; with null it stays inactive.
    explicit SQLiteAutoTransaction(SQLiteDB* db);
    virtual ~SQLiteAutoTransaction();
    SQLiteAutoTransaction(SQLiteAutoTransaction&& other) noexcept;
    SQLiteAutoTransaction& operator=(SQLiteAutoTransaction&& other) noexcept;
    SQLiteAutoTransaction(const SQLiteAutoTransaction&) = delete;
    SQLiteAutoTransaction& operator=(const SQLiteAutoTransaction&) = delete;

    // Fails without a database, when already active, without a connection (then it counts as
    // active) and inside another transaction of the connection.
    bool Begin();
    // Executes "END" and becomes inactive; fails without a database or connection, and never
    // ends an outer transaction it joined.
    bool Commit();
    // Undoes what ran inside and becomes inactive: for a transaction whose writes failed or
    // whose "END" failed (a full disk), so that none of it is kept. A joined transaction is not
    // ours to undo (false).
    bool Rollback();

    bool IsActive() const { return active_; }

private:
    bool InsideOuterTransaction() const;
    void End();

    SQLiteDB* db_ = nullptr;
    bool active_ = false;
    bool began_ = false; // this object issued the "BEGIN" of the open transaction
};

// The floor for `mousectl show`: open the store's database with SQLite and print one row of its
// settings table.
//
// Usage: bare_store_row DATABASE

#include <sqlite3.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATABASE\n", argv[0]);
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", argv[1], sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    sqlite3_stmt* row = nullptr;
    int result = 1;
    if (sqlite3_prepare_v2(db, "SELECT profile, key, value FROM t_configdata LIMIT 1", -1, &row,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(row) == SQLITE_ROW) {
        std::printf("profile %d  %s = %s\n", sqlite3_column_int(row, 0),
                    reinterpret_cast<const char*>(sqlite3_column_text(row, 1)),
                    reinterpret_cast<const char*>(sqlite3_column_text(row, 2)));
        result = 0;
    } else {
        std::fprintf(stderr, "%s: %s\n", argv[1], sqlite3_errmsg(db));
    }
    sqlite3_finalize(row);
    sqlite3_close(db);
    return result;
}

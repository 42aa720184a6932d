#pragma once
// SQLite calls that the save file's recovery and the store's key-value interface share.

#include <sqlite3.h>

#include <memory>
#include <string>

#include "platform/store/pref_store.h"

namespace platform::store::detail {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

inline Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    return Statement(raw);
}

// Runs a statement that returns no rows the caller needs; false on failure.
inline bool execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

[[noreturn]] inline void failOpen(const std::string& path, const std::string& reason) {
    throw StoreError("cannot open preference store " + path + ": " + reason);
}

}  // namespace platform::store::detail

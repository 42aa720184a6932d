#pragma once
// Another process's connection holding a store's write lock, as an sqlite3 shell in
// BEGIN IMMEDIATE would: the store's writes wait its busy timeout, then fail as busy.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace platform::testing {

class StoreWriteLock {
  public:
    explicit StoreWriteLock(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
    }
    StoreWriteLock(const StoreWriteLock&) = delete;
    StoreWriteLock& operator=(const StoreWriteLock&) = delete;
    ~StoreWriteLock() { release(); }

    void release() {
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace platform::testing

#pragma once
// Damage SQLite's quick check passes: a file cut one byte short of its last page (read back as
// zeros) and a few bytes of a key flipped in its table but not in its index. What SQLite's own
// checks say of a file, read on a copy so that the file itself is left as found.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "harness/temp_folder.h"

namespace platform::testing {

// The first line PRAGMA `check` (integrity_check or quick_check) gives for a copy of `path`, or
// SQLite's error.
inline std::string sqliteVerdict(const std::string& path, const std::string& check) {
    const testing_support::TempFolder probe;
    const std::string copy = probe.file("probe.db");
    std::filesystem::copy_file(path, copy);
    sqlite3* db = nullptr;
    std::string verdict;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* row = nullptr;
        const std::string sql = "PRAGMA " + check;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &row, nullptr) == SQLITE_OK &&
            sqlite3_step(row) == SQLITE_ROW && sqlite3_column_text(row, 0)) {
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        } else {
            verdict = sqlite3_errmsg(db);
        }
        sqlite3_finalize(row);
    } else {
        verdict = sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    return verdict;
}

inline void cutOneByteShort(const std::string& path) {
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
}

// Flips four bytes of the first place `text` is stored (a row, or its index entry).
inline void flipFourBytesOf(const std::string& path, const std::string& text) {
    std::string bytes = testing_support::readFile(path);
    const std::size_t at = bytes.find(text);
    ASSERT_NE(at, std::string::npos) << text << " is not in " << path;
    ASSERT_GE(text.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) bytes[at + text.size() - 4 + i] ^= 0x01;
    testing_support::writeFile(path, bytes);
}

// The damage the full check finds, so that a case shows what it claims.
inline void expectIntegrityCheckFails(const std::string& path) {
    EXPECT_NE(sqliteVerdict(path, "integrity_check"), "ok") << path << " is not damaged";
}

}  // namespace platform::testing

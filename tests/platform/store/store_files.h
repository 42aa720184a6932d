#pragma once
// Save files as other tools and crashes leave them: edits behind the store's back, copies of
// the store with its write-ahead log not yet checkpointed, and the frames of that log.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/temp_folder.h"

namespace platform::testing {

// Edits a store file behind PrefStore's back, as another tool would.
inline void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(result, SQLITE_OK) << message;
}

// "prefs.db.damaged-20250101-120000", maybe with "-2" after it; not the files beside it.
inline bool isDamagedCopyName(const std::string& name) {
    const std::string prefix = "prefs.db.damaged-";
    if (name.rfind(prefix, 0) != 0) return false;
    const std::string stamp = name.substr(prefix.size());
    return stamp.size() >= 15 && stamp[8] == '-' &&
           std::all_of(stamp.begin(), stamp.end(),
                       [](char c) { return std::isdigit(c) || c == '-'; });
}

inline std::vector<std::filesystem::path> damagedCopies(const testing_support::TempFolder& folder) {
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        if (isDamagedCopyName(entry.path().filename().string())) copies.push_back(entry.path());
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

// The store at `from` and its log, copied to `to` while a connection holds them open: what a
// crash at this moment leaves, the log's frames not yet in the store.
inline void copyWithLog(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::copy_file(from + "-wal", to + "-wal", fs::copy_options::overwrite_existing);
}

// Where the frames of a write-ahead log lie (its documented layout: a 32-byte header, then
// frames of a 24-byte header and a page).
struct LogFrames {
    std::size_t pageSize = 0;
    std::size_t count = 0;
    std::vector<std::size_t> commits;       // indices of the frames that end a transaction
    std::vector<bool> current;              // carries the header's salts
    std::size_t offset(std::size_t frame) const { return 32 + frame * (24 + pageSize); }
    std::size_t pageOffset(std::size_t frame) const { return offset(frame) + 24; }
};

inline uint32_t bigEndianAt(const std::string& bytes, std::size_t at) {
    auto byte = [&](std::size_t i) { return uint32_t(static_cast<unsigned char>(bytes[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

inline LogFrames framesOf(const std::string& log) {
    LogFrames frames;
    if (log.size() < 32) return frames;
    frames.pageSize = bigEndianAt(log, 8);
    frames.count = (log.size() - 32) / (24 + frames.pageSize);
    for (std::size_t i = 0; i < frames.count; ++i) {
        if (bigEndianAt(log, frames.offset(i) + 4) != 0) frames.commits.push_back(i);
        frames.current.push_back(log.compare(frames.offset(i) + 8, 8, log, 16, 8) == 0);
    }
    return frames;
}

inline void flipByte(std::string& bytes, std::size_t at) {
    bytes.at(at) = char(bytes.at(at) ^ 0x5a);
}

}  // namespace platform::testing

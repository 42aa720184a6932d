#include "platform/store/store_file.h"

#include <strings.h>

#include <filesystem>
#include <optional>

#include "platform/core/log.h"
#include "platform/store/detail/sqlite.h"
#include "platform/store/detail/write_ahead_log.h"
#include "platform/store/set_aside.h"

namespace fs = std::filesystem;

namespace platform::store {
namespace {

using detail::execute;
using detail::failOpen;
using detail::prepare;
using detail::Statement;

// Long enough to outwait another store's commit on the same file, short enough not to stall a
// frame for long when something else holds the file.
constexpr int kBusyTimeoutMs = kStoreBusyTimeoutMs;
// NORMAL: with WAL a commit survives a crash of the game; only a power loss can drop the last
// commits, and never corrupts the file. FULL adds an fsync per setInt, which measured well over
// the 100 microsecond budget for a write (bench/store_bench.cpp).
constexpr const char* kSynchronous = "PRAGMA synchronous=NORMAL";
// The first problem found is enough to call the file damaged.
constexpr const char* kIntegrityCheck = "PRAGMA integrity_check(1)";
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";

int primaryCode(sqlite3* db) {
    return sqlite3_errcode(db) & 0xff;
}

void createFolderFor(const std::string& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) failOpen(path, "it is a folder, not a file");
    const fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) return;
    fs::create_directories(folder, error);
    if (error) failOpen(path, "cannot create folder " + folder.string() + ": " + error.message());
    if (!fs::is_directory(folder, error)) failOpen(path, folder.string() + " is not a folder");
}

StoreFile connect(const std::string& path) {
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int result = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    StoreFile db(raw);
    if (result != SQLITE_OK) failOpen(path, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(result));
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // A damaged file must be moved aside exactly as found: no checkpoint when we let go of it.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return db;
}

// The reason a failed read means the file is damaged; other failures (locked, I/O) end the open.
std::string damageFromError(sqlite3* db, const std::string& path) {
    const int code = primaryCode(db);
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) return sqlite3_errmsg(db);
    failOpen(path, sqlite3_errmsg(db));
}

// The full check: quick_check passes a file cut short by a byte or with a few bytes of a key
// flipped, as it does not compare the key index with the table; on a store of every key the
// campaign writes the full check costs well under a millisecond (bench/store_bench.cpp).
std::optional<std::string> integrityProblem(sqlite3* db, const std::string& path) {
    Statement check = prepare(db, kIntegrityCheck);
    if (!check) return damageFromError(db, path);
    const int result = sqlite3_step(check.get());
    if (result != SQLITE_ROW) return damageFromError(db, path);
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    const std::string text = verdict ? verdict : "";
    if (text != "ok") return "integrity check failed: " + text;
    return std::nullopt;
}

struct ColumnShape {
    const char* name;
    const char* type;
    int notNull;
    int primaryKeyIndex;
};

constexpr ColumnShape kPrefsColumns[] = {{"key", "TEXT", 1, 1}, {"value", "INTEGER", 1, 0}};

bool sameText(const unsigned char* actual, const char* expected) {
    return actual && strcasecmp(reinterpret_cast<const char*>(actual), expected) == 0;
}

bool columnMatches(sqlite3_stmt* tableInfo, const ColumnShape& expected) {
    return sameText(sqlite3_column_text(tableInfo, 1), expected.name) &&
           sameText(sqlite3_column_text(tableInfo, 2), expected.type) &&
           sqlite3_column_int(tableInfo, 3) == expected.notNull &&
           sqlite3_column_int(tableInfo, 5) == expected.primaryKeyIndex;
}

// Other tables are left alone: a later version of the game may add its own.
std::optional<std::string> prefsShapeProblem(sqlite3* db, const std::string& path) {
    constexpr const char* kWrongShape = "table prefs does not have the columns (key, value)";
    Statement kind = prepare(db, "SELECT type FROM sqlite_schema WHERE name = 'prefs'");
    if (!kind) return damageFromError(db, path);
    const int kindResult = sqlite3_step(kind.get());
    if (kindResult == SQLITE_DONE) return std::nullopt;
    if (kindResult != SQLITE_ROW) return damageFromError(db, path);
    if (!sameText(sqlite3_column_text(kind.get(), 0), "table")) return "prefs is not a table";

    Statement tableInfo = prepare(db, "PRAGMA table_info(prefs)");
    if (!tableInfo) return damageFromError(db, path);
    std::size_t columns = 0;
    int result;
    while ((result = sqlite3_step(tableInfo.get())) == SQLITE_ROW) {
        if (columns >= std::size(kPrefsColumns)) return kWrongShape;
        if (!columnMatches(tableInfo.get(), kPrefsColumns[columns])) return kWrongShape;
        ++columns;
    }
    if (result != SQLITE_DONE) return damageFromError(db, path);
    if (columns != std::size(kPrefsColumns)) return kWrongShape;
    return std::nullopt;
}

std::optional<std::string> findDamage(sqlite3* db, const std::string& path) {
    if (auto problem = integrityProblem(db, path)) return problem;
    return prefsShapeProblem(db, path);
}

// Returns where the damaged file now lives. Never deletes anything.
std::string moveAside(const std::string& path) {
    try {
        return setAside(path);
    } catch (const SetAsideError& e) {
        failOpen(path, e.what());
    }
}

// A partial copy is removed: it is ours, not the player's.
void copyOrFail(const std::string& from, const std::string& to, const std::string& path) {
    std::error_code error;
    fs::copy_file(from, to, error);
    if (!error) return;
    std::error_code ignored;
    fs::remove(to, ignored);
    failOpen(path, "cannot keep a copy of " + from + " as " + to + ": " + error.message());
}

// SQLite's recovery drops what follows a damaged frame of the log without a word, and the next
// write overwrites it: the store and its log are copied, as found, before SQLite opens them.
// True when a copy was kept.
bool keepDamagedLog(const std::string& path) {
    const std::string walPath = path + "-wal";
    std::error_code ignored;
    if (!fs::is_regular_file(walPath, ignored)) return false;
    const std::optional<std::string> damage = detail::writeAheadLogDamage(walPath);
    if (!damage) return false;
    const std::string copy = freeAsideName(path);
    if (fs::exists(path, ignored)) copyOrFail(path, copy, path);
    try {
        copyOrFail(walPath, copy + "-wal", path);
    } catch (const StoreError&) {
        fs::remove(copy, ignored);
        throw;
    }
    log::warning("preference store " + path + ": its write-ahead log " + walPath + " is damaged (" +
                 *damage + "); kept a copy of the store and its log as " + copy + " and " + copy +
                 "-wal, and went on with what SQLite recovers");
    return true;
}

// Once the damaged log is kept, the live one starts over: its frames past the damage would
// otherwise stay behind the new ones and be reported again after the next crash.
void restartLog(sqlite3* db, const std::string& path) {
    if (!execute(db, "PRAGMA wal_checkpoint(TRUNCATE)"))
        log::warning("preference store " + path +
                     ": cannot restart its write-ahead log: " + sqlite3_errmsg(db));
}

void configure(sqlite3* db, const std::string& path) {
    Statement journal = prepare(db, "PRAGMA journal_mode=WAL");
    if (!journal || sqlite3_step(journal.get()) != SQLITE_ROW) failOpen(path, sqlite3_errmsg(db));
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(journal.get(), 0));
    if (!mode || strcasecmp(mode, "wal") != 0) {
        log::warning("preference store " + path + " cannot use write-ahead logging; using " +
                     (mode ? mode : "the default journal"));
    }
    journal.reset();
    if (!execute(db, kSynchronous) || !execute(db, kCreateTable)) {
        failOpen(path, sqlite3_errmsg(db));
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

int userVersion(sqlite3* db) {
    Statement read = prepare(db, "PRAGMA user_version");
    if (!read || sqlite3_step(read.get()) != SQLITE_ROW) return 0;
    return sqlite3_column_int(read.get(), 0);
}

// A rolled-back write (the header rewritten with its own value), so a read-only file is reported
// now rather than at the first setInt.
void checkWritable(sqlite3* db, const std::string& path) {
    if (sqlite3_db_readonly(db, "main") == 1)
        failOpen(path, "attempt to write a readonly database");
    const std::string rewrite = "PRAGMA user_version = " + std::to_string(userVersion(db));
    const bool wrote = execute(db, "BEGIN IMMEDIATE") && execute(db, rewrite.c_str());
    const std::string reason = wrote ? "" : sqlite3_errmsg(db);
    if (!sqlite3_get_autocommit(db)) execute(db, "ROLLBACK");
    if (!wrote) failOpen(path, reason);
}

StoreFile openHealthy(const std::string& path) {
    StoreFile db = connect(path);
    const std::optional<std::string> damage = findDamage(db.get(), path);
    if (!damage) return db;
    db.reset();
    const std::string aside = moveAside(path);
    log::warning("preference store " + path + " is damaged (" + *damage + "); moved it to " +
                 aside + " and started a fresh store");
    db = connect(path);
    if (auto again = findDamage(db.get(), path)) failOpen(path, *again);
    return db;
}

}  // namespace

void StoreFileCloser::operator()(sqlite3* db) const {
    sqlite3_close(db);
}

StoreFile openStoreFile(const std::string& path) {
    createFolderFor(path);
    const bool keptLog = keepDamagedLog(path);
    StoreFile db = openHealthy(path);
    configure(db.get(), path);
    if (keptLog) restartLog(db.get(), path);
    checkWritable(db.get(), path);
    return db;
}

}  // namespace platform::store

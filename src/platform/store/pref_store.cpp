/*
 * Keeps text keys and 32-bit integers in the prefs table of a SQLite file, using four statements
 * prepared once at open and reset after each use. A write outside a transaction commits on its
 * own; begin and end calls count their nesting, and the outermost pair runs BEGIN and COMMIT. The
 * first failure inside a transaction rolls it back at once, and later writes are dropped until the
 * outermost end. Debug lines about writes wait in uncommitted until that commit succeeds.
 */
#include "platform/store/pref_store.h"

#include <algorithm>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/user_folders.h"
#include "platform/store/detail/sqlite.h"
#include "platform/store/store_file.h"

namespace platform::store {
namespace {

using detail::execute;
using detail::failOpen;
using detail::prepare;
using detail::Statement;

// Keys are player-invisible ids; a longer one is cut in log lines.
constexpr std::size_t kLoggedKeyLength = 80;

// Leaves a kept statement ready for its next use and releases its read lock.
class ResetOnExit {
  public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;
    ~ResetOnExit() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

  private:
    sqlite3_stmt* statement_;
};

std::string shownKey(std::string_view key) {
    std::string shown = "\"";
    // The limit counts bytes: a key of 80 is shown whole, one of 81 as its first 80 followed by
    // three dots.
    shown.append(key.substr(0, kLoggedKeyLength));
    if (key.size() > kLoggedKeyLength) shown.append("...");
    return shown.append("\"");
}

void bindKey(sqlite3_stmt* statement, std::string_view key) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL.
    const char* text = key.empty() ? "" : key.data();
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the key's text must outlive
    // the binding. Callers create ResetOnExit first, which clears the binding before they return.
    sqlite3_bind_text64(statement, 1, text, key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

// The statements are declared after db and so destroyed before it, since sqlite3_close refuses a
// connection that still has unfinalized statements.
struct PrefStore::Connection {
    std::string path;
    StoreFile db;
    Statement select;
    Statement upsert;
    Statement eraseAll;
    Statement selectAll;
    bool reportedOddValue = false;
    int transactionDepth = 0;
    // The transaction in progress failed or was abandoned: what it wrote is rolled back and its
    // later writes are dropped, so that none of it is stored.
    bool transactionLost = false;
    // Writes of the transaction in progress, reported once it is committed.
    std::vector<std::string> uncommitted;

    // A debug line for each write that is on disk, so a crash test can check none was lost.
    void reportCommitted(std::string what) {
        if (transactionDepth > 0) {
            uncommitted.push_back(std::move(what));
            return;
        }
        log::debug("store: committed " + what);
    }
    void reportTransactionCommitted() {
        for (auto& what : uncommitted) log::debug("store: committed " + what);
        uncommitted.clear();
    }

    void logFailure(const std::string& what) const {
        log::error("preference store " + path + ": " + what + ": " + sqlite3_errmsg(db.get()));
    }

    bool dropsWrites() const { return transactionDepth > 0 && transactionLost; }

    void logDropped(const std::string& what) const {
        log::error("preference store " + path + ": dropped " + what +
                   ": an earlier write of its transaction failed");
    }

    void loseTransaction(const std::string& why) {
        if (transactionDepth == 0 || transactionLost) return;
        transactionLost = true;
        uncommitted.clear();
        // Some errors, such as a full disk, can make SQLite roll back by itself and return to
        // autocommit; another ROLLBACK would then fail. From here on, only dropsWrites keeps later
        // writes from committing one by one.
        if (!sqlite3_get_autocommit(db.get())) execute(db.get(), "ROLLBACK");
        log::error("preference store " + path + ": " + why +
                   "; none of the writes of its transaction are kept");
    }

    // Clamps what a hand-edited file may hold instead of trusting it.
    int32_t valueAt(sqlite3_stmt* row, int column, std::string_view key) {
        // The type is asked for before the value, because SQLite leaves it undefined once a read
        // has converted the column.
        const bool isInteger = sqlite3_column_type(row, column) == SQLITE_INTEGER;
        const sqlite3_int64 stored = sqlite3_column_int64(row, column);
        // A stored 3000000000 is read as 2147483647. A stored 2.5 gives 2 in both variables, so
        // only isInteger marks it as odd.
        const auto value = static_cast<int32_t>(std::clamp<sqlite3_int64>(
            stored, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        if ((!isInteger || value != stored) && !reportedOddValue) {
            reportedOddValue = true;
            log::warning("preference store " + path + ": key " + shownKey(key) +
                         " holds a value that is not a 32-bit integer; read as " +
                         std::to_string(value) + " (further such values are not reported)");
        }
        return value;
    }
};

PrefStore PrefStore::open(const std::string& path) {
    StoreFile db = openStoreFile(path);
    auto connection = std::make_unique<Connection>();
    connection->path = path;
    connection->select = prepare(db.get(), "SELECT value FROM prefs WHERE key = ?1");
    connection->upsert = prepare(db.get(),
                                 "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    connection->eraseAll = prepare(db.get(), "DELETE FROM prefs");
    connection->selectAll = prepare(db.get(), "SELECT key, value FROM prefs ORDER BY key");
    if (!connection->select || !connection->upsert || !connection->eraseAll ||
        !connection->selectAll) {
        failOpen(path, sqlite3_errmsg(db.get()));
    }
    // Until this move the local db outlives connection, so a failed open releases the statements
    // before closing the file.
    connection->db = std::move(db);
    return PrefStore(std::move(connection));
}

PrefStore::PrefStore(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}
// Defined here because unique_ptr needs the complete Connection to destroy it. A moved-from store
// holds no connection and the methods do not check for that, so it may only be assigned to or
// destroyed.
PrefStore::PrefStore(PrefStore&& other) noexcept = default;
PrefStore& PrefStore::operator=(PrefStore&& other) noexcept = default;
PrefStore::~PrefStore() = default;

int32_t PrefStore::getInt(std::string_view key) const {
    sqlite3_stmt* statement = connection_->select.get();
    ResetOnExit reset(statement);
    bindKey(statement, key);
    const int result = sqlite3_step(statement);
    // valueAt reads the row before the reset at scope exit. An absent key gives SQLITE_DONE and
    // returns 0 without a log line.
    if (result == SQLITE_ROW) return connection_->valueAt(statement, 0, key);
    if (result != SQLITE_DONE) connection_->logFailure("cannot read key " + shownKey(key));
    return 0;
}

void PrefStore::setInt(std::string_view key, int32_t value) {
    if (connection_->dropsWrites()) {
        connection_->logDropped("key " + shownKey(key) + " = " + std::to_string(value));
        return;
    }
    if (!upsert(key, value)) {
        // Logged first, because the ROLLBACK in loseTransaction would replace the message that
        // sqlite3_errmsg returns.
        connection_->logFailure("cannot save key " + shownKey(key) + " = " + std::to_string(value));
        connection_->loseTransaction("a write failed");
        return;
    }
    connection_->reportCommitted(shownKey(key) + " = " + std::to_string(value));
}

bool PrefStore::upsert(std::string_view key, int32_t value) {
    sqlite3_stmt* statement = connection_->upsert.get();
    ResetOnExit reset(statement);
    bindKey(statement, key);
    sqlite3_bind_int64(statement, 2, value);
    // The upsert yields no rows, so SQLITE_DONE is its one success; outside a transaction the
    // commit has happened by then too.
    return sqlite3_step(statement) == SQLITE_DONE;
}

void PrefStore::deleteAll() {
    if (connection_->dropsWrites()) {
        connection_->logDropped("the deletion of every key");
        return;
    }
    bool deleted;
    {
        // This inner scope resets the statement before any rollback or report, as returning from
        // upsert does for setInt.
        sqlite3_stmt* statement = connection_->eraseAll.get();
        ResetOnExit reset(statement);
        deleted = sqlite3_step(statement) == SQLITE_DONE;
    }
    if (!deleted) {
        connection_->logFailure("cannot delete all keys");
        connection_->loseTransaction("a write failed");
        return;
    }
    connection_->reportCommitted("the deletion of every key");
}

// IMMEDIATE takes the write lock now, so a busy file fails here rather than halfway through.
void PrefStore::beginTransaction(bool waitForBusy) {
    Connection& c = *connection_;
    // An inner begin only raises the depth, so its waitForBusy has no effect.
    if (c.transactionDepth++ > 0) return;
    c.transactionLost = false;
    if (!waitForBusy) sqlite3_busy_timeout(c.db.get(), 0);
    const bool begun = execute(c.db.get(), "BEGIN IMMEDIATE");
    if (!waitForBusy) sqlite3_busy_timeout(c.db.get(), kStoreBusyTimeoutMs);
    if (!begun) {
        c.logFailure("cannot start a transaction; its writes are dropped");
        // The depth stays raised, so the caller still owes an endTransaction; until then its
        // writes are dropped rather than committed singly.
        c.transactionLost = true;
    }
}

bool PrefStore::endTransaction(bool commit) {
    Connection& c = *connection_;
    if (c.transactionDepth == 0) return false;
    // Must precede the decrement, since loseTransaction ignores a depth of 0. Abandoning an inner
    // pair at depth 2 rolls back everything and returns false at depth 1; the outer end then
    // returns false even with commit = true.
    if (!commit) c.loseTransaction("a transaction was abandoned");
    if (--c.transactionDepth > 0) return !c.transactionLost;
    if (c.transactionLost) {
        c.transactionLost = false;
        c.uncommitted.clear();
        return false;
    }
    if (!execute(c.db.get(), "COMMIT")) {
        c.logFailure("cannot commit a transaction; none of its writes are kept");
        // A COMMIT that fails as busy leaves the transaction open, which would make the next BEGIN
        // fail.
        if (!sqlite3_get_autocommit(c.db.get())) execute(c.db.get(), "ROLLBACK");
        c.uncommitted.clear();
        return false;
    }
    c.reportTransactionCommitted();
    return true;
}

std::vector<std::pair<std::string, int32_t>> PrefStore::all() const {
    sqlite3_stmt* statement = connection_->selectAll.get();
    ResetOnExit reset(statement);
    std::vector<std::pair<std::string, int32_t>> entries;
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        // The text is fetched before its length, so that the byte count matches the UTF-8 form.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        std::string key(text ? text : "",
                        static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        const int32_t value = connection_->valueAt(statement, 1, key);
        entries.emplace_back(std::move(key), value);
    }
    // A failure partway still returns the entries read so far.
    if (result != SQLITE_DONE) connection_->logFailure("cannot list keys");
    return entries;
}

bool PrefStore::checkpoint() {
    if (connection_->transactionDepth > 0) return false;
    if (execute(connection_->db.get(), "PRAGMA wal_checkpoint(TRUNCATE)")) return true;
    log::warning("preference store " + connection_->path +
                 ": checkpoint failed: " + sqlite3_errmsg(connection_->db.get()));
    return false;
}

const std::string& PrefStore::path() const {
    // The reference points into Connection, so it survives a move of the store but not the
    // connection's destruction.
    return connection_->path;
}

std::string defaultPrefsPath() {
    return core::userDataFolder() + "/velmor/prefs.db";
}

}  // namespace platform::store

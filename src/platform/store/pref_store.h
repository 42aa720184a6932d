#pragma once
// The player's saved progress: a persistent map from text keys to 32-bit integers.
// One store per save file; use it from one thread. Every write is committed before setInt
// returns, so a crash of the game loses nothing that was written; writes that belong together
// are made one commit with a Transaction (transaction.h).

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::store {

// Thrown by PrefStore::open when the save location cannot be used at all.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class PrefStore {
  public:
    // Called once at start-up. Creates the folder and the file when absent. A damaged file is
    // moved aside to "<path>.damaged-<UTC yyyymmdd-hhmmss>" (logged as a warning) and a fresh
    // store is started in its place. A write-ahead log ("<path>-wal") whose recovery would drop
    // commits is first copied, with the store as found, to "<path>.damaged-<...>" and its "-wal"
    // (logged as a warning); the store then opens with what SQLite recovers. Throws StoreError,
    // naming the path and the reason, when the location cannot be written (folder cannot be
    // created, read-only file, path is a folder) or a damaged log cannot be copied.
    static PrefStore open(const std::string& path);

    PrefStore(PrefStore&& other) noexcept;
    PrefStore& operator=(PrefStore&& other) noexcept;
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;
    ~PrefStore();

    // The stored value, or 0 when the key is absent or cannot be read (logged as an error).
    // A stored value outside the 32-bit range is clamped to it (logged once per store).
    int32_t getInt(std::string_view key) const;
    // Stores and commits the value. A failed write (disk full) is logged as an error; the
    // previously committed value is kept.
    void setInt(std::string_view key, int32_t value);
    // Removes every key, committed at once. A failure is logged as an error.
    void deleteAll();
    // Every key with its value, sorted by key (byte order). Used by the state dump.
    std::vector<std::pair<std::string, int32_t>> all() const;

    // The writes between these two calls are one commit: a crash in between keeps none of them.
    // Reads in between see them. Calls nest; the outermost pair commits. A failed write drops
    // every write of the transaction (logged), as does ending it with commit = false; the writes
    // that follow until the outermost end are dropped too, so it stays all or none. Use it
    // through Transaction, which pairs the calls. endTransaction is true when the writes are
    // kept: on disk for the outermost pair, not yet lost for an inner one.
    // waitForBusy = false: a write lock held elsewhere fails the start at once.
    void beginTransaction(bool waitForBusy = true);
    bool endTransaction(bool commit);

    // Moves the committed writes from the write-ahead log into the file and empties the log,
    // so that the file alone holds everything (the app is about to be hidden, and may be
    // killed). Commits are safe without it. Inside a transaction it waits for the end: false,
    // as when SQLite refuses (logged as a warning).
    bool checkpoint();

    // The file this store writes to.
    const std::string& path() const;

  private:
    struct Connection;
    explicit PrefStore(std::unique_ptr<Connection> connection);
    bool upsert(std::string_view key, int32_t value);
    std::unique_ptr<Connection> connection_;
};

// Where the game keeps its save file: $XDG_DATA_HOME/velmor/prefs.db, or
// $HOME/.local/share/velmor/prefs.db when XDG_DATA_HOME is unset or not absolute.
std::string defaultPrefsPath();

}  // namespace platform::store

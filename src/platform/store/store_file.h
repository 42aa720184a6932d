#pragma once
// The save file as the preference store finds it: made when absent, checked, and set aside when
// damaged so that play goes on with a fresh one. What the file holds is the store's business
// (pref_store.h).

#include <memory>
#include <string>

struct sqlite3;

namespace platform::store {

// How long a statement waits for another connection's lock before failing as busy.
inline constexpr int kStoreBusyTimeoutMs = 1000;

struct StoreFileCloser {
    void operator()(sqlite3* db) const;
};
// An open connection to a save file that passed its checks.
using StoreFile = std::unique_ptr<sqlite3, StoreFileCloser>;

// The recovery PrefStore::open describes: the folder and the file are made when absent, a
// damaged log is copied aside first, a damaged file is moved aside and started afresh, and the
// file is proved writable. Throws StoreError naming the path and the reason.
StoreFile openStoreFile(const std::string& path);

}  // namespace platform::store

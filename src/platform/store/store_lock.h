#pragma once
// One store, one game: a second process on a store would count the same kills twice and record
// one player's win under the other's level. The lock is a file beside the store,
// "<store>.lock", locked for the life of the holder and holding its process id. The kernel
// lets go of it when the process ends, however it ends, so a file left by a killed game never
// blocks the next one.

#include <string>

namespace platform::store {

class StoreLock {
  public:
    // Takes the lock of the store at `storePath`, creating its folder and lock file when absent.
    // Throws StoreError ("<store>: in use by another velmor (process N)") when another process
    // holds it. Where no lock file can be made (a read-only folder) it holds nothing: opening the
    // store then reports what is wrong with the place.
    static StoreLock take(const std::string& storePath);

    StoreLock(StoreLock&& other) noexcept;
    StoreLock& operator=(StoreLock&& other) noexcept;
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock();

  private:
    explicit StoreLock(int descriptor) : descriptor_(descriptor) {}
    int descriptor_ = -1;
};

}  // namespace platform::store

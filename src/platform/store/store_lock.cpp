#include "platform/store/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

#include "platform/store/pref_store.h"

namespace platform::store {
namespace {

// The holder's id as it wrote it; empty while it is still writing it.
std::string holderOf(int descriptor) {
    char text[32] = {};
    const ssize_t got = pread(descriptor, text, sizeof text - 1, 0);
    std::string id;
    for (ssize_t i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i) id.push_back(text[i]);
    return id;
}

void writeHolder(int descriptor) {
    const std::string id = std::to_string(getpid()) + "\n";
    // Only for the message of a refused second game: a failure here leaves the lock working.
    if (ftruncate(descriptor, 0) == 0) (void)!pwrite(descriptor, id.data(), id.size(), 0);
}

}  // namespace

StoreLock StoreLock::take(const std::string& storePath) {
    const std::string lockPath = storePath + ".lock";
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(storePath).parent_path(), ignored);
    // Never through a link: the lock file is truncated to take the holder's id.
    const int descriptor = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A folder the game cannot write to (or a store path that is no file) is the store's own
    // error to report, which opening it does next.
    if (descriptor < 0) return StoreLock(-1);
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        const std::string holder = held ? holderOf(descriptor) : std::string();
        close(descriptor);
        if (!held) return StoreLock(-1);
        throw StoreError(storePath + ": in use by another velmor (process " +
                         (holder.empty() ? std::string("unknown") : holder) + ")");
    }
    writeHolder(descriptor);
    return StoreLock(descriptor);
}

StoreLock::StoreLock(StoreLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
}

StoreLock::~StoreLock() {
    if (descriptor_ >= 0) close(descriptor_);
}

}  // namespace platform::store

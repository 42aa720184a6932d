#pragma once
// Where a damaged SQLite file is kept: "<path>.damaged-<UTC yyyymmdd-hhmmss>", with "-2", "-3"
// ... after it when that name is taken. An earlier copy is never overwritten and nothing is
// deleted, even when two files are set aside in one second or two processes do it at once.

#include <stdexcept>
#include <string>

namespace platform::store {

// Thrown when the file (or a file SQLite keeps beside it) cannot be moved.
class SetAsideError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A name for a copy of `path` that neither it nor its companions ("-wal", "-shm", "-journal")
// use yet.
std::string freeAsideName(const std::string& path);

// Moves `path` and its companions to a free aside name and returns that name.
std::string setAside(const std::string& path);

}  // namespace platform::store

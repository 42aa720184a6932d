#pragma once
// The game's view of the preference store: 32-bit integers by text key, 0 when absent.
// Every write is committed at once and seen by every later read, in this or another scene.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::store {

class PrefStore;

int32_t getInt(std::string_view key);
void setInt(std::string_view key, int32_t value);
void deleteAll();

}  // namespace platform::store

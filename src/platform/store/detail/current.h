#pragma once
// Where the running engine puts the store that getInt and setInt use. Only the engine writes
// it; with none, reads give 0 and writes are dropped with an error line.

namespace platform::store {
class PrefStore;
}

namespace platform::store::detail {

PrefStore*& currentPrefStoreSlot();

}  // namespace platform::store::detail

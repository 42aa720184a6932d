/*
 * Forwards the free functions to the PrefStore that a shared slot points at; with no store there,
 * reads give 0 and writes are dropped.
 */
#include "platform/store/prefs.h"

#include "platform/store/detail/current.h"

#include "platform/core/log.h"
#include "platform/store/pref_store.h"

namespace platform::store {

// The reference lets a caller replace the pointer; nothing here owns or deletes the store.
PrefStore*& detail::currentPrefStoreSlot() {
    static PrefStore* store = nullptr;
    return store;
}

int32_t getInt(std::string_view key) {
    PrefStore* s = detail::currentPrefStoreSlot();
    return s ? s->getInt(key) : 0;
}

void setInt(std::string_view key, int32_t value) {
    if (PrefStore* s = detail::currentPrefStoreSlot())
        s->setInt(key, value);
    else
        log::error("no preference store: dropped " + std::string(key));
}

void deleteAll() {
    if (PrefStore* s = detail::currentPrefStoreSlot()) s->deleteAll();
}

}  // namespace platform::store

/*
 * Forwards the game's reads and writes to the PrefStore that core::Current yields, looked up anew
 * on each call.
 */
#include "platform/store/prefs.h"

#include "platform/core/current.h"
#include "platform/core/log.h"
#include "platform/store/pref_store.h"

namespace platform::store {

int32_t getInt(std::string_view key) {
    PrefStore* s = core::Current<PrefStore>::get();
    return s ? s->getInt(key) : 0;
}

void setInt(std::string_view key, int32_t value) {
    // Without a store the value is lost; the log names only the key.
    if (PrefStore* s = core::Current<PrefStore>::get())
        s->setInt(key, value);
    else
        log::error("no preference store: dropped " + std::string(key));
}

void deleteAll() {
    if (PrefStore* s = core::Current<PrefStore>::get()) s->deleteAll();
}

}  // namespace platform::store

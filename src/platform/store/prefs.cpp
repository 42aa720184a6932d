#include "platform/store/prefs.h"

#include "platform/services/log.h"
#include "platform/store/pref_store.h"

namespace platform::store {

PrefStore*& currentPrefStore() {
    static PrefStore* store = nullptr;
    return store;
}

int32_t getInt(std::string_view key) {
    PrefStore* s = currentPrefStore();
    return s ? s->getInt(key) : 0;
}

void setInt(std::string_view key, int32_t value) {
    if (PrefStore* s = currentPrefStore())
        s->setInt(key, value);
    else
        log::error("no preference store: dropped " + std::string(key));
}

void deleteAll() {
    if (PrefStore* s = currentPrefStore()) s->deleteAll();
}

}  // namespace platform::store

// libFuzzer target: the preference store file as found on disk, opened and used as the game
// does. A damaged file is set aside and a fresh store started; a StoreError is the only other
// acceptable answer.

#include <cstddef>
#include <cstdint>

#include "fuzz_file.h"
#include "platform/core/log.h"
#include "platform/store/pref_store.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputFile file(data, size, "prefs.db");
    try {
        auto store = platform::store::PrefStore::open(file.path());
        (void)store.getInt("levelCity");
        store.setInt("Tkilled", store.getInt("Tkilled") + 1);
    } catch (const platform::store::StoreError&) {
    }
    return 0;
}

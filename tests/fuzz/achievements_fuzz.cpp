// libFuzzer target: the leaderboards and achievements file as the program reads it at start,
// from a content folder. A DataError is the expected answer to a bad input; what loads lists
// each identifier once.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "fuzz_file.h"
#include "game/services/services_catalogue.h"
#include "platform/core/data_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputFile file(data, size, "services/achievements.json");
    try {
        const auto catalogue = game::readServicesCatalogue(file.folder());
        std::set<std::string> ids;
        for (const auto& a : catalogue.achievements)
            if (!ids.insert(a.id).second) std::abort();
    } catch (const platform::core::DataError&) {
    }
    return 0;
}

// libFuzzer target: the level table as the program reads it at start. A DataError is the
// expected answer to a bad input.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/base/level_table.h"
#include "platform/core/data_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        (void)game::parseLevelTable(std::string_view(reinterpret_cast<const char*>(data), size), "(fuzz)");
    } catch (const platform::core::DataError&) {
    }
    return 0;
}

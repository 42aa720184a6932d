// libFuzzer target: city map text as the city-map builder reads it. A CityMapError is the
// expected answer to a bad input.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/world/city_map_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        (void)game::CityMapData::parse(std::string_view(reinterpret_cast<const char*>(data), size), "(fuzz)");
    } catch (const game::CityMapError&) {
    }
    return 0;
}

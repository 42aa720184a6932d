// libFuzzer target: the autoplay's routes file as `velmor --autoplay` reads it. An
// AutoplayRouteError is the expected answer to a bad input.

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/autoplay/autoplay_route.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        (void)game::parseAutoplayRoutes(std::string(reinterpret_cast<const char*>(data), size), "(fuzz)", 20);
    } catch (const game::AutoplayRouteError&) {
    }
    return 0;
}

// libFuzzer target: sprite recipe text, rendered to pixels as the UI does on first use.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ui/sprite_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        (void)platform::ui::renderSprite(std::string_view(reinterpret_cast<const char*>(data), size), "(fuzz)");
    } catch (const platform::ui::SpriteError&) {
    }
    return 0;
}

// libFuzzer target: sound recipe text. Refused recipes throw SoundRecipeError; accepted ones are
// within the recipe limits, so synthesising them stays bounded.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/audio/sound_recipe.h"
#include "platform/audio/synthesizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto recipe = platform::audio::parseSoundRecipe(
            std::string_view(reinterpret_cast<const char*>(data), size), "(fuzz)");
        (void)platform::audio::synthesize(recipe);
    } catch (const platform::audio::SoundRecipeError&) {
    }
    return 0;
}

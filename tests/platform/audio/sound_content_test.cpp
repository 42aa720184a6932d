// The game's own sound recipes: each one loads and makes a clip that is heard.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/audio/clip_library.h"

namespace platform::audio {
namespace {

class ShippedSound : public ::testing::TestWithParam<const char*> {
protected:
    // The static local is built on first use and shared by all cases, so the library is not set up
    // again for each sound.
    static ClipLibrary& library() {
        static ClipLibrary clips(VELMOR_SOURCE_CONTENT_DIR "/sounds");
        return clips;
    }
};

TEST_P(ShippedSound, LoadsAndIsAudible) {
    const Clip* clip = library().get(GetParam());
    // Fatal, because the lines below dereference the clip.
    ASSERT_NE(clip, nullptr) << GetParam();
    EXPECT_GT(clip->seconds(), 0.03f);
    EXPECT_LT(clip->seconds(), 3.0f);
    double sum = 0;
    for (float v : clip->samples) sum += double(v) * v;
    // The root mean square is taken over the whole clip, so one loud sample in a long silence does
    // not count as audible.
    EXPECT_GT(std::sqrt(sum / double(clip->samples.size())), 0.01) << GetParam();
}

// The list is kept by hand, so a new recipe is tested once its name is added. Names double as test
// names and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Content, ShippedSound,
    ::testing::Values("rifle_shot", "empty_click", "reload", "body_hit", "enemy_shot", "flyby_1",
                      "flyby_2", "flyby_3", "flyby_4", "flyby_5", "death_cry_1", "death_cry_2",
                      "death_cry_3", "body_fall", "explosion", "level_complete", "defuse",
                      "ammo_pickup", "vest_pickup", "jump", "landing", "step_grass_1",
                      "step_grass_2", "step_concrete_1", "step_concrete_2", "step_concrete_3",
                      "step_concrete_4"),
    [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace platform::audio

#pragma once
// Turns a sound recipe into samples. Pure: the same recipe always gives the same samples, so
// a clip sounds the same on every run and every machine build.

#include <vector>

#include "platform/audio/sound_recipe.h"

namespace platform::audio {

constexpr int kSampleRate = 44100;  // Hz, for every clip

// Called by the clip library on a clip's first use. Returns mono samples in [-1, 1] at
// kSampleRate, recipe.length() seconds long (rounded up to whole samples).
std::vector<float> synthesize(const SoundRecipe& recipe);

}  // namespace platform::audio

/*
 * Checks synthesized clips by measuring them, since exact samples would tie the tests to one
 * implementation. Recipes are written as short JSON, parsed by the real parser and synthesized.
 * Pitch is then read from upward zero crossings and level from the root mean square, both over a
 * time window chosen to avoid attacks and ends. Exact comparison is kept for what must be exact:
 * repeatability, length and silence.
 */
#include "platform/audio/synthesizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace platform::audio {
namespace {

// `extra` goes in front of "layers" as it stands, so it must bring its own trailing comma, as in
// "seed": 4, and not just the pair.
SoundRecipe recipe(const std::string& layersJson, const std::string& extra = "") {
    return parseSoundRecipe("{" + extra + R"("layers": [)" + layersJson + "]}", "test.json");
}

// Upward zero crossings per second between two times: the pitch of a plain tone.
double crossingsPerSecond(const std::vector<float>& s, double from, double to) {
    // The end is cut to the clip's length, and the rate uses the window that remains. Counting
    // upward crossings alone gives one per cycle: 300 Hz from 0.05 to 0.95 s makes about 270, and
    // 270 / 0.9 = 300.
    size_t a = size_t(from * kSampleRate), b = std::min(s.size(), size_t(to * kSampleRate));
    int n = 0;
    for (size_t i = a + 1; i < b; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++n;
    return n / (double(b - a) / kSampleRate);
}

double rms(const std::vector<float>& s, double from, double to) {
    // The window must hold at least one sample, or the mean becomes zero divided by zero.
    size_t a = size_t(from * kSampleRate), b = std::min(s.size(), size_t(to * kSampleRate));
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(b - a));
}

TEST(Synthesizer, IsDeterministicAndTheSeedChangesTheNoise) {
    const std::string layers =
        R"({"type": "noise", "color": "pink", "duration": 0.2, "band": [300, 3000]},
           {"type": "tone", "wave": "saw", "from": 400, "to": 100, "duration": 0.2, "drive": 2})";
    auto first = synthesize(recipe(layers, R"("seed": 4,)"));
    EXPECT_EQ(first, synthesize(recipe(layers, R"("seed": 4,)")));
    // The tone layer is the same in both, so the difference must come from the noise.
    EXPECT_NE(first, synthesize(recipe(layers, R"("seed": 5,)")));
}

TEST(Synthesizer, LengthCoversDelaysRepeatsAndTail) {
    auto r = recipe(R"({"type": "noise", "duration": 0.1, "delay": 0.2,
                        "repeat": {"count": 3, "interval": 0.15}})",
                    R"("tail": 0.05,)");
    // Three sounds have two gaps between their starts, so the repeats add 2 * 0.15 = 0.3 s. With
    // delay, sound and tail that makes 0.65 s, rounded up to a whole sample.
    EXPECT_EQ(synthesize(r).size(), size_t(std::ceil((0.2 + 0.3 + 0.1 + 0.05) * kSampleRate)));
}

struct WaveCase {
    const char* wave;
};
class SynthesizerWave : public ::testing::TestWithParam<WaveCase> {};

TEST_P(SynthesizerWave, SoundsAtItsFrequency) {
    auto s = synthesize(recipe(std::string(R"({"type": "tone", "freq": 300, "duration": 1, "wave": ")") +
                               GetParam().wave + "\"}"));
    // All waveforms must cross zero upwards once per cycle. The window leaves out both ends, and 3
    // Hz allows an error of 1%.
    EXPECT_NEAR(crossingsPerSecond(s, 0.05, 0.95), 300, 3);
}

INSTANTIATE_TEST_SUITE_P(Waves, SynthesizerWave,
                         ::testing::Values(WaveCase{"sine"}, WaveCase{"square"}, WaveCase{"saw"},
                                           WaveCase{"triangle"}),
                         [](const auto& info) { return std::string(info.param.wave); });

TEST(Synthesizer, SweepMovesFromStartToEndPitch) {
    auto s = synthesize(recipe(R"({"type": "tone", "from": 800, "to": 200, "duration": 1})"));
    // Without a "curve" the pitch falls by equal ratios, 800 * 0.25^t. The count averages over 0.1
    // s, so it is compared with the pitch at the middle of the window: about 746 Hz at 0.05 s, and
    // about 214 Hz at 0.95 s below. A linear sweep would give 770 and 230.
    EXPECT_NEAR(crossingsPerSecond(s, 0.0, 0.1), 800 * std::pow(0.25, 0.05), 30);
    EXPECT_NEAR(crossingsPerSecond(s, 0.9, 1.0), 200 * std::pow(4.0, 0.05), 15);
}

TEST(Synthesizer, DelayedLayerIsSilentUntilItsDelay) {
    auto s = synthesize(recipe(R"({"type": "noise", "duration": 0.1, "delay": 0.25})"));
    // Silence before the delay is exact. The window stops 1 ms early to stay clear of the first
    // noise sample.
    EXPECT_EQ(rms(s, 0, 0.249), 0.0);
    EXPECT_GT(rms(s, 0.26, 0.34), 0.2);
}

TEST(Synthesizer, EnvelopesShapeTheLevel) {
    // ADSR: full after the attack, then the sustain level until the release.
    auto held = synthesize(recipe(R"({"type": "tone", "freq": 100, "duration": 1,
        "envelope": {"attack": 0.01, "decay": 0.1, "sustain": 0.5, "release": 0.1}})"));
    // The window begins after attack and decay, which end at 0.11 s, and closes before the release
    // at 0.9 s. A sine's root mean square is its amplitude over the square root of 2, here about
    // 0.354.
    EXPECT_NEAR(rms(held, 0.3, 0.8), 0.5 / std::sqrt(2.0), 0.01);
    // Exponential: 60 dB down every `decay` seconds.
    auto decaying = synthesize(recipe(R"({"type": "tone", "freq": 1000, "duration": 1,
        "envelope": {"type": "exp", "attack": 0, "decay": 0.2}})"));
    // The windows lie 0.2 s apart, one full `decay`, so the ratio must be -60 dB. Taking a ratio
    // cancels the starting level.
    EXPECT_NEAR(20 * std::log10(rms(decaying, 0.25, 0.26) / rms(decaying, 0.05, 0.06)), -60, 2);
}

TEST(Synthesizer, LowpassTakesTheHissOutOfNoise) {
    auto bright = synthesize(recipe(R"({"type": "noise", "duration": 0.5})"));
    auto dull = synthesize(recipe(R"({"type": "noise", "duration": 0.5, "lowpass": 500})"));
    // Unfiltered noise changes sign almost at random from sample to sample, so it crosses far more
    // often than noise held below 500 Hz.
    EXPECT_GT(crossingsPerSecond(bright, 0.05, 0.45), 10000);
    EXPECT_LT(crossingsPerSecond(dull, 0.05, 0.45), 1000);
}

TEST(Synthesizer, PeakScalesTheLoudestSampleAndNothingClipsPastOne) {
    auto s = synthesize(recipe(R"({"type": "noise", "duration": 0.2, "gain": 30},
                                  {"type": "click", "gain": 30})",
                               R"("peak": 0.5,)"));
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    // With gains of 30 the raw mix is far above 1, so reaching 0.5 shows that the scaling applies
    // to the finished mix and not to each layer.
    EXPECT_NEAR(peak, 0.5f, 1e-4f);

    // Without a "peak" nothing asks for scaling, yet the samples must still stay within -1 to 1.
    auto loud = synthesize(recipe(R"({"type": "noise", "duration": 0.2, "gain": 30})"));
    EXPECT_TRUE(std::all_of(loud.begin(), loud.end(), [](float v) { return v >= -1 && v <= 1; }));
}

TEST(Synthesizer, ClickRingsAtItsPitch) {
    auto s = synthesize(recipe(R"({"type": "click", "freq": 2000, "ring": 0.2})"));
    // The first 10 ms are skipped so that the onset does not disturb the count, and a ring of 0.2
    // s is still sounding at 0.1 s. About 180 crossings are expected, with 2% allowed.
    EXPECT_NEAR(crossingsPerSecond(s, 0.01, 0.1), 2000, 40);
}

}  // namespace
}  // namespace platform::audio

/*
 * Checks how JSON sound recipes are parsed, and which ones are refused. Two tables of cases feed
 * two parameterised tests: one for malformed recipes, one for well-formed recipes that would cost
 * too much to synthesize. Both expect an exception whose text begins with the file name, then the
 * JSON path of the fault and what was expected there. Further tests call the parser just inside
 * the limits and with a layer that uses many keys at once, and call the file loader on a path
 * where nothing exists.
 */
#include "platform/audio/sound_recipe.h"

#include <gtest/gtest.h>

#include <string>

#include "harness/temp_folder.h"

namespace platform::audio {
namespace {

struct BadRecipe {
    // Becomes the test's name once other characters are turned into underscores, so it must stay
    // unique within the table after that change.
    const char* what;
    const char* json;
    const char* message;  // what the error must say after "broken.json: "
};

class MalformedSoundRecipe : public ::testing::TestWithParam<BadRecipe> {};

// Passes only if the parser throws a SoundRecipeError. A recipe that is accepted reaches FAIL(),
// and any other exception leaves the body and is reported by GoogleTest as a failure.
TEST_P(MalformedSoundRecipe, IsAnErrorNamingFileAndJsonPath) {
    try {
        parseSoundRecipe(GetParam().json, "broken.json");
        FAIL() << "accepted " << GetParam().json;
    } catch (const SoundRecipeError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(std::string("broken.json: ") + GetParam().message, 0), 0u)
            << e.what();
    }
}

// Each recipe is wrong in one place, so the expected path does not depend on the order of the
// parser's checks. "/" stands for the whole document and array items count from 0: the negative
// decay sits in the second layer and is reported under /layers/1.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedSoundRecipe,
    ::testing::Values(
        BadRecipe{"syntax", R"({"layers": [)", "/: parse error at line 1"},
        BadRecipe{"not an object", "[1, 2]", "/: expected an object"},
        BadRecipe{"no layers", R"({"seed": 3})", "/layers: is required"},
        BadRecipe{"empty layers", R"({"layers": []})", "/layers: expected a non-empty array"},
        BadRecipe{"fractional seed", R"({"seed": 1.5, "layers": [{"type": "click"}]})",
                  "/seed: expected a whole number"},
        BadRecipe{"unknown layer type", R"({"layers": [{"type": "chord"}]})",
                  "/layers/0/type: expected one of \"noise\" \"tone\" \"click\""},
        BadRecipe{"missing duration", R"({"layers": [{"type": "noise"}]})",
                  "/layers/0/duration: expected a number from 0.001 to 30 (it is required)"},
        BadRecipe{"tone without pitch", R"({"layers": [{"type": "tone", "duration": 0.1}]})",
                  "/layers/0/freq: expected freq"},
        BadRecipe{"misspelt key",
                  R"({"layers": [{"type": "noise", "duration": 0.1, "colour": "pink"}]})",
                  "/layers/0/colour: unknown key"},
        BadRecipe{"unknown wave",
                  R"({"layers": [{"type": "tone", "wave": "sawtooth", "freq": 99, "duration": 1}]})",
                  "/layers/0/wave: expected one of"},
        BadRecipe{"negative decay", R"({"layers": [{"type": "click"}, {"type": "noise", "duration": 0.1,
                  "envelope": {"type": "exp", "decay": -1}}]})",
                  "/layers/1/envelope/decay: expected a number from 0.0005 to 30"},
        BadRecipe{"sustain above 1", R"({"layers": [{"type": "noise", "duration": 0.1,
                  "envelope": {"sustain": 2}}]})",
                  "/layers/0/envelope/sustain: expected a number from 0 to 1"},
        BadRecipe{"band upside down",
                  R"({"layers": [{"type": "noise", "duration": 0.1, "band": [800, 200]}]})",
                  "/layers/0/band: expected [low Hz, high Hz]"},
        BadRecipe{"formant without q",
                  R"({"layers": [{"type": "noise", "duration": 0.1, "formants": [{"freq": 500, "q": 0}]}]})",
                  "/layers/0/formants/0/q: expected a number from 0.1 to 100"},
        BadRecipe{"zero repeats", R"({"layers": [{"type": "click", "repeat": {"count": 0,
                  "interval": 0.1}}]})",
                  "/layers/0/repeat/count: expected a whole number from 1 to 1000"},
        BadRecipe{"frequency as text",
                  R"({"layers": [{"type": "tone", "freq": "440", "duration": 0.1}]})",
                  "/layers/0/freq: expected a number from 1 to 20000"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a generated name, so "not an
        // object" becomes "not_an_object".
        std::string name = info.param.what;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// Recipes that ask the synthesizer for more work than any sound needs: rejected at load, before
// the first shot would freeze the game synthesizing them.
std::string recipeOf(int layers, const std::string& layer) {
    std::string json = R"({"layers": [)";
    // Puts the separator before each layer but the first, so there is no trailing comma to break
    // the JSON: two layers L give [L, L].
    for (int i = 0; i < layers; ++i) json += (i ? ", " : "") + layer;
    return json + "]}";
}

struct CostlyRecipe {
    const char* what;
    // An owned string, unlike the literal pointer in BadRecipe, because these recipes are
    // assembled at run time.
    std::string json;
    const char* message;  // after "costly.json: "
};

class CostlySoundRecipe : public ::testing::TestWithParam<CostlyRecipe> {};

TEST_P(CostlySoundRecipe, IsRefusedNamingTheLimit) {
    try {
        parseSoundRecipe(GetParam().json, "costly.json");
        // Prints the label and not the JSON, which for 20000 layers runs to about 700,000
        // characters.
        FAIL() << "accepted " << GetParam().what;
    } catch (const SoundRecipeError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(std::string("costly.json: ") + GetParam().message, 0), 0u)
            << e.what();
    }
}

// 29 s is within the 30 s allowed for one duration, so a layer like this is valid alone and only
// the number of layers or the total work can be refused.
const std::string kLongNoise = R"({"type": "noise", "duration": 29})";
// A click needs no duration, and 64 of them stay within the work limit, so 65 can break only the
// limit on layers.
const std::string kClick = R"({"type": "click"})";

// Each single value here is within its own range. The first case breaks both limits and must be
// reported by its count, so the layers are counted before the work is added up. The repeated noise
// lasts only about 21 s as a clip, but its 1000 overlapping runs of 20 s make 20,000 s of sound to
// synthesize, so repeats have to count towards the work.
INSTANTIATE_TEST_SUITE_P(
    Cases, CostlySoundRecipe,
    ::testing::Values(
        CostlyRecipe{"twenty thousand long layers", recipeOf(20000, kLongNoise),
                     "/layers: expected at most 64 layers, found 20000"},
        CostlyRecipe{"one layer too many", recipeOf(65, kClick), "/layers: expected at most 64 layers, found 65"},
        CostlyRecipe{"four layers of 29 s", recipeOf(4, kLongNoise),
                     "/layers: expected at most 8000000 samples of synthesis"},
        CostlyRecipe{"a thousand overlapping repeats",
                     recipeOf(1, R"({"type": "noise", "duration": 20, "repeat": {"count": 1000, "interval": 0.001}})"),
                     "/layers: expected at most 8000000 samples of synthesis"}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(SoundRecipe, WorkWithinTheLimitsIsAccepted) {
    // The limit is inclusive: 64 layers pass here, and 65 are refused in the table above.
    EXPECT_EQ(parseSoundRecipe(recipeOf(64, kClick), "many.json").layers.size(), 64u);
    // Three layers of 29 s, each run over the clip and over its own sound: about 7.7 million
    // samples, just under the limit.
    EXPECT_EQ(parseSoundRecipe(recipeOf(3, kLongNoise), "long.json").layers.size(), 3u);
}

TEST(SoundRecipe, ReadsEveryPartOfALayer) {
    // Pitch is given by "from" and "to" in place of "freq". The repeat count covers all soundings,
    // so 2 adds a single interval of 0.6 s. Neither the 0.2 s sweep nor the 0.2 s release adds to
    // the length, which comes to 1.45 s.
    auto r = parseSoundRecipe(R"({
        "seed": 9, "gain": 0.5, "peak": 0.8, "tail": 0.1,
        "layers": [
          {"type": "tone", "wave": "saw", "from": 300, "to": 150, "curve": "linear", "sweep": 0.2,
           "duration": 0.5, "delay": 0.25, "band": [200, 4000], "drive": 2,
           "vibrato": {"rate": 6, "depth": 0.02},
           "repeat": {"count": 2, "interval": 0.6, "decay": 0.5},
           "envelope": {"type": "adsr", "attack": 0.01, "decay": 0.1, "sustain": 0.6, "release": 0.2},
           "formants": [{"freq": 700, "q": 5, "gain": 0.5}]}
        ]})",
                              "full.json");
    EXPECT_EQ(r.seed, 9u);
    // The peak and both filter edges are dereferenced because a recipe may leave them out.
    EXPECT_DOUBLE_EQ(*r.peak, 0.8);
    ASSERT_EQ(r.layers.size(), 1u);
    const SoundLayer& l = r.layers[0];
    EXPECT_EQ(l.type, SoundLayer::Type::tone);
    EXPECT_EQ(l.wave, SoundLayer::Wave::saw);
    EXPECT_EQ(l.curve, SoundLayer::Curve::linear);
    EXPECT_DOUBLE_EQ(l.fromFreq, 300);
    EXPECT_DOUBLE_EQ(l.toFreq, 150);
    // The two ends of "band" are stored as separate filters: the low one, 200 Hz, as the highpass
    // and the high one, 4000 Hz, as the lowpass.
    EXPECT_DOUBLE_EQ(*l.highpass, 200);
    EXPECT_DOUBLE_EQ(*l.lowpass, 4000);
    EXPECT_DOUBLE_EQ(l.envelope.sustain, 0.6);
    EXPECT_DOUBLE_EQ(l.formants.at(0).q, 5);
    EXPECT_DOUBLE_EQ(l.vibratoDepth, 0.02);
    // 0.25 delay + one repeat 0.6 later + 0.5 of sound, then the tail.
    EXPECT_DOUBLE_EQ(r.length(), 0.25 + 0.6 + 0.5 + 0.1);
}

TEST(SoundRecipe, UnreadableFileIsAnErrorNamingIt) {
    testing_support::TempFolder folder;
    // The folder exists but nothing was written at this path, so the failure comes from reading
    // the file and is reported against the document root, "/".
    std::string path = folder.file("absent.json");
    try {
        loadSoundRecipe(path);
        FAIL();
    } catch (const SoundRecipeError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": /: cannot read the sound recipe file");
    }
}

}  // namespace
}  // namespace platform::audio

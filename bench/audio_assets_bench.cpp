// Load-time costs of the synthesized content (a clip or sprite made on first use) and the
// per-sound cost of the audio module.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/app/engine.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/detail/openal_output.h"
#include "platform/audio/sound_recipe.h"
#include "platform/audio/synthesizer.h"
#include "platform/scene/scene.h"
#include "platform/ui/sprite_library.h"

namespace {

using namespace platform;

// Reads the whole file in one go. A file that cannot be opened is not reported here: the result is
// then an empty string, and the caller gets to deal with it.
std::string readContent(const std::string& relative) {
    std::ifstream in(std::string(VELMOR_SOURCE_CONTENT_DIR) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The recipe is parsed once, before the loop, so only the synthesis is timed. The label carries
// the length of the sound, because the time taken means little without it.
void BM_SynthesizeSound(benchmark::State& state, const char* name) {
    auto recipe = audio::loadSoundRecipe(std::string(VELMOR_SOURCE_CONTENT_DIR) + "/sounds/" + name + ".json");
    for (auto _ : state) benchmark::DoNotOptimize(audio::synthesize(recipe));
    state.SetLabel(std::to_string(recipe.length()) + " s of sound");
}
BENCHMARK_CAPTURE(BM_SynthesizeSound, rifle_shot, "rifle_shot")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeSound, explosion, "explosion")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeSound, death_cry_1, "death_cry_1")->Unit(benchmark::kMillisecond);

// The file is read before the loop to keep disk time out of the figure; the text itself goes into
// each render, so whatever is done with it there is measured.
void BM_RenderSprite(benchmark::State& state, const char* name) {
    std::string text = readContent(std::string("sprites/") + name + ".json");
    for (auto _ : state) benchmark::DoNotOptimize(ui::renderSprite(text, name));
}
BENCHMARK_CAPTURE(BM_RenderSprite, btn_defuse, "btn_defuse")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderSprite, hud_bullet, "hud_bullet")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderSprite, hurt_overlay, "hurt_overlay")->Unit(benchmark::kMillisecond);

// A one-shot at a point and one frame of the module, with 32 other voices sounding.
void BM_PlayOneShotAndFrame(benchmark::State& state) {
    app::Engine engine(nullptr, VELMOR_SOURCE_CONTENT_DIR);
    engine.addModule(std::make_unique<audio::AudioModule>(audio::Backend::recording));
    engine.setScene(std::make_unique<scene::Scene>("bench", 0));
    auto* module = engine.module<audio::AudioModule>();
    // The background voices stand 1 m apart along x, from 0 to 31, and are started before the
    // timing.
    for (int i = 0; i < 32; ++i) module->play({"explosion", Vec3{float(i), 0, 0}});
    for (auto _ : state) {
        module->play({"rifle_shot", Vec3{1, 2, 3}});
        // Called directly rather than through a frame of the engine, so that no other module's
        // work is in the time.
        module->afterRoutines(0.02f);
        // Recorded plays pile up over the passes; emptying the list past 10000 entries bounds the
        // memory and costs next to nothing per pass.
        if (module->recorded().size() > 10000) module->clearRecorded();
    }
}
BENCHMARK(BM_PlayOneShotAndFrame);

// OpenAL mixing 1024 stereo frames (23 ms of sound) with 16 voices in the world.
void BM_OpenAlMix16Voices(benchmark::State& state) {
    std::string why;
    auto output = audio::detail::OpenAlOutput::openLoopback(16, 44100, why);
    if (!output) {
        state.SkipWithError(why.c_str());
        return;
    }
    audio::ClipLibrary clips(std::string(VELMOR_SOURCE_CONTENT_DIR) + "/sounds");
    audio::detail::VoiceStart start;
    start.clip = clips.get("explosion");
    // Looping keeps all 16 voices sounding however many blocks are mixed; a clip that ended would
    // make later passes cheaper.
    start.loop = true;
    for (int i = 0; i < 16; ++i) {
        // One start record serves every voice, with only the position changed: x runs from -8 to 7
        // at z = 5.
        start.position = {float(i) - 8, 0, 5};
        output->start(i, start);
    }
    for (auto _ : state) benchmark::DoNotOptimize(output->render(1024));
}
BENCHMARK(BM_OpenAlMix16Voices);

}  // namespace

// The effects pass at 1280 × 720 on the off-screen GL driver: a small street frame with no
// effects, and with the set full (flashes, tracers and puff particles over the view), so the
// difference is the pass at its worst. Medians of the frames as counters (microseconds).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "harness/temp_folder.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/render/camera.h"
#include "platform/render/effects.h"
#include "platform/render/environment.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_module.h"
#include "platform/render/window.h"
#include "platform/scene/scene.h"

namespace {

using namespace platform;

// Builds 25 static parts, one ground plane and twelve boxes on each side, then the camera and the
// environment. Both effect settings draw this same scene, so it cancels out when they are
// compared.
void addStreet(scene::Scene& s) {
    auto part = [&](const char* mesh, Vec3 at, Vec3 size, Color c) {
        scene::Object* o = s.createObject(mesh);
        o->setPosition(at);
        o->setLocalScale(size);
        auto* r = o->addComponent<render::MeshRenderer>();
        r->mesh = mesh;
        r->color = c;
        r->isStatic = true;
    };
    part("plane", {0, 0, 40}, {10, 1, 10}, {0.45f, 0.43f, 0.4f, 1});
    for (int i = 0; i < 12; ++i) {
        // Boxes are 9 apart, from z = 0 to z = 99, and scaled to 8 along the street.
        float z = float(i) * 9;
        part("box", {-9, 4, z}, {6, 8, 8}, {0.72f, 0.66f, 0.55f, 1});
        part("box", {9, 5, z}, {6, 10, 8}, {0.62f, 0.58f, 0.52f, 1});
    }
    scene::Object* cam = s.createObject("Camera");
    cam->setTag("MainCamera");
    cam->setPosition({0, 1.7f, -2});
    cam->addComponent<render::Camera>();
    s.createObject("Environment")->addComponent<render::Environment>();
}

// Puffs, flashes and tracers in front of the camera until the set is full.
void fill(render::Effects& set) {
    // The size of the set ends the loop; i only varies the kind and the place. Of every four
    // effects one is a tracer, one a sprite and two are puffs.
    for (int i = 0; set.size() < render::Effects::kCapacity; ++i) {
        // Spreads x over -4 to 4, y over 1 to 2.6 and z over 4 to 16. For i = 14 this gives x = 1,
        // y = 2.6 and z = 5, and 14 % 4 = 2 makes it a puff. The cycles of 9, 5 and 13 share no
        // factor, so a place recurs only after 585 steps.
        Vec3 at{float(i % 9) - 4, 1 + float(i % 5) * 0.4f, 4 + float(i % 13)};
        if (i % 4 == 0) {
            render::TracerEffect t;
            t.from = at;
            t.to = at + Vec3{0.5f, 0, 40};
            set.tracer(t);
        } else if (i % 4 == 1) {
            render::SpriteEffect f;
            f.position = at;
            f.size = 0.4f;
            // Far longer than the run, whose 320 frames cover little more than 5 s of game time.
            f.seconds = 1000;
            set.sprite(f);
        } else {
            render::PuffEffect p;
            p.position = at;
            p.normal = {0, 0, -1};
            p.seconds = 1000;
            set.puff(p);
        }
    }
}

void BM_EffectsFrame(benchmark::State& state) {
    log::setThreshold(log::Level::error);
    core::EngineSettings settings;
    settings.window.width = 1280;
    settings.window.height = 720;
    settings.window.vsync = false;
    if (std::string error = render::openWindow(settings); !error.empty()) {
        state.SkipWithError(("skipped, no GL context: " + error).c_str());
        return;
    }
    {
        testing_support::TempFolder content;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the engine is given the folder. It lists no scenes because the scene is built in code
        // below.
        std::ofstream(content.file("build.json")) << R"({"scenes": []})";
        app::Engine engine(nullptr, content.path().string());
        engine.setScene(std::make_unique<scene::Scene>("bench", 0));
        auto module = std::make_unique<render::RenderModule>();
        // Taken before the module is moved into the engine, which owns it from then on. The
        // pointer is used only inside this scope, while the engine is alive.
        render::RenderModule* renderer = module.get();
        engine.addModule(std::move(module));
        addStreet(*engine.scene());
        render::Effects& set = render::Effects::of(*engine.scene());
        set.clear();
        // The set is not ticked here (no effects module): what is filled stays for every frame.
        if (state.range(0) == 1) fill(set);
        // Untimed frames, so that first-use work such as uploads is not in the samples.
        for (int i = 0; i < 20; ++i) engine.frame(1.0f / 60);
        std::vector<double> micros;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            engine.frame(1.0f / 60);
            micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        std::sort(micros.begin(), micros.end());
        // With 300 samples this is index 150, the upper of the two middle values.
        if (!micros.empty()) state.counters["median_us"] = micros[micros.size() / 2];
        // Read after the timed frames, so it shows how many effects the set still held at the end.
        state.counters["effects"] = double(set.size());
        state.counters["draw_calls"] = renderer->lastFrameStats().drawCalls;
        set.clear();
    }
    // The scope above has already destroyed the engine and its renderer, which need the GL context
    // that this closes.
    render::closeWindow();
}
// Argument 0 runs the bare street and 1 the full set; the difference between their medians is the
// cost of the effects.
BENCHMARK(BM_EffectsFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(300)->UseRealTime();

}  // namespace

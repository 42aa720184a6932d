// Rendering: a city street at 1280 × 720 on the off-screen GL driver at each picture quality
// (median and 99th percentile frame, draw calls), the same street with thirty skinned fighters
// in view, and the CPU cost of laying out and batching a HUD canvas.
//
// VELMOR_BENCH_SCREENSHOTS=DIR saves the city's last frame at each quality as
// DIR/city_frame-<quality>.png (DIR/fighters30.png for the fighters), to look at what was
// measured.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/temp_folder.h"
#include "platform/app/engine.h"
#include "platform/core/settings.h"
#include "platform/gui/gui_module.h"
#include "platform/input/input_module.h"
#include "platform/render/camera.h"
#include "platform/render/environment.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_module.h"
#include "platform/render/screen.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/skinned_model.h"
#include "platform/render/window.h"
#include "platform/scene/scene.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_batcher.h"
#include "platform/ui/ui_module.h"

namespace {

using namespace platform;
using scene::Object;

// Holds an engine over a temporary content folder and an empty scene named "bench". Nothing is
// stepped here: a benchmark adds its modules and objects through `engine()` and `scene()`, then
// runs the frames itself.
class BenchEngine {
public:
    BenchEngine() {
        // The stream is a temporary, so build.json is written and closed when this statement ends,
        // before the engine is given the folder.
        std::ofstream(content_.file("build.json")) << R"({"scenes": []})";
        engine_ = std::make_unique<app::Engine>(nullptr, content_.path().string());
        engine_->setScene(std::make_unique<scene::Scene>("bench", 0));
    }
    app::Engine& engine() { return *engine_; }
    scene::Scene& scene() { return *engine_->scene(); }
    const testing_support::TempFolder& content() const { return content_; }
    // Destroys the engine while the folder stays. `engine()` and `scene()` dereference the
    // pointer, so neither may be called afterwards.
    void reset() { engine_.reset(); }

private:
    // Members are destroyed in reverse order, so declaring the folder before the engine keeps it
    // on disk until the engine has gone.
    testing_support::TempFolder content_;
    std::unique_ptr<app::Engine> engine_;
};

// `mesh` serves both as the object's name and as the mesh to draw. `at` and `size` are local to
// `parent`.
Object* meshPart(scene::Scene& s, Object* parent, const char* mesh, Vec3 at, Vec3 size, Color c, bool isStatic,
                 const char* material = "plain") {
    Object* o = s.createObject(mesh, parent);
    o->setLocalPosition(at);
    o->setLocalScale(size);
    auto* r = o->addComponent<render::MeshRenderer>();
    r->mesh = mesh;
    r->color = c;
    r->isStatic = isStatic;
    r->material = material;
    return o;
}

// 320 buildings on a 16 × 20 grid of blocks either side of a long street, and the ground.
void addCity(scene::Scene& s) {
    const Color palette[] = {{0.72f, 0.66f, 0.55f, 1}, {0.62f, 0.58f, 0.52f, 1}, {0.80f, 0.76f, 0.68f, 1},
                             {0.55f, 0.50f, 0.46f, 1}, {0.68f, 0.60f, 0.50f, 1}, {0.75f, 0.72f, 0.70f, 1}};
    Object* city = s.createObject("City");
    const char* walls[] = {"plaster", "brick", "stone", "concrete", "plaster", "plain"};
    meshPart(s, city, "plane", {0, 0, 150}, {40, 1, 40}, {0.45f, 0.43f, 0.40f, 1}, true, "asphalt");
    int n = 0;
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 16; ++col, ++n) {
            // The 6 added on each side opens the street in the middle: columns 7 and 8 stand at x
            // = -13 and 13, 26 apart, while other neighbours are 14 apart.
            float x = (float(col) - 7.5f) * 14 + (col >= 8 ? 6.0f : -6.0f);
            float z = float(row) * 16;
            // Repeatable heights from 4 to 20 without a random generator. Row 0, column 1 gives 13
            // % 11 = 2, so 4 + 2 * 1.6 = 7.2.
            float h = 4 + float((row * 7 + col * 13) % 11) * 1.6f;
            // Colour and wall share the index, so six looks exist in all. A row has 16 buildings,
            // not a multiple of six, so row 1 begins at look 16 % 6 = 4 and the rows don't line
            // up. Placing the centre at h / 2 stands the box on the ground.
            meshPart(s, city, "box", {x, h / 2, z}, {10, h, 12}, palette[n % 6], true, walls[n % 6]);
        }
}

// A fighter's limbs and rifle as enemy_standing.json places them, which the models are bound to.
struct Limb {
    // Slash-separated names from the fighter's root. The last one names the new object and the
    // rest must lead to its parent.
    const char* path;
    Vec3 rest;
    Vec3 euler{};
    Vec3 scale = Vec3::one();
};
// Parents come before their children, because `addFighter` creates the limbs in this order and
// finds each parent among those already made.
const Limb kRig[] = {
    {"Body", {0, 0, 0}},
    {"Body/Pelvis", {0, 1.0f, 0}},
    {"Body/Pelvis/Torso", {0, 0.1f, 0}},
    {"Body/Pelvis/Torso/Head", {0, 0.55f, 0}},
    {"Body/Pelvis/Torso/UpperArmL", {-0.27f, 0.5f, 0}},
    {"Body/Pelvis/Torso/UpperArmL/LowerArmL", {0, -0.3f, 0}},
    {"Body/Pelvis/Torso/UpperArmR", {0.27f, 0.5f, 0}},
    {"Body/Pelvis/Torso/UpperArmR/LowerArmR", {0, -0.3f, 0}},
    {"Body/Pelvis/UpperLegL", {-0.1f, -0.1f, 0}},
    {"Body/Pelvis/UpperLegL/LowerLegL", {0, -0.45f, 0}},
    {"Body/Pelvis/UpperLegR", {0.1f, -0.1f, 0}},
    {"Body/Pelvis/UpperLegR/LowerLegR", {0, -0.45f, 0}},
    {"Rifle", {0.1f, 1.47f, 0.41f}},
    {"Rifle/Magazine", {0, -0.1f, 0.08f}, {-15, 0, 0}, {0.04f, 0.14f, 0.07f}},
};
const char* const kOutfits[] = {"models/fighter_standing_a.glb", "models/fighter_standing_b.glb",
                                "models/fighter_standing_c.glb"};

// Follows `path` one name at a time and gives null as soon as a name is not found. For
// "Body/Pelvis" it looks up characters 0 to 4, then 5 to 11, and stops with `start` at 12.
Object* descendant(Object* o, std::string_view path) {
    for (size_t start = 0; o && start <= path.size();) {
        // Clamping matters for the last name: `find` gives npos there, and npos + 1 would wrap
        // `start` to 0 and walk the path again from the beginning.
        size_t end = std::min(path.find('/', start), path.size());
        o = o->findChild(path.substr(start, end - start));
        start = end + 1;
    }
    return o;
}

// The fighters' and rifle's model files, from the game's content into the bench's.
void copyFighterModels(const BenchEngine& bench) {
    // Both street benchmarks call this before adding fighters, whose model paths are relative
    // ("models/...") and name the files copied here. A missing source file makes `copy_file`
    // throw.
    std::filesystem::path to = bench.content().path() / "models";
    std::filesystem::create_directories(to);
    for (const char* name : {"fighter_standing_a.glb", "fighter_standing_b.glb",
                             "fighter_standing_c.glb", "fighter_rifle.glb"})
        std::filesystem::copy_file(
            std::filesystem::path(VELMOR_SOURCE_CONTENT_DIR) / "models" / name, to / name,
            std::filesystem::copy_options::overwrite_existing);
}

// A standing fighter as the game shows one: its limbs, its outfit's skin and its rifle's.
Object* addFighter(scene::Scene& s, Vec3 at, int outfit) {
    Object* root = s.createObject("Fighter");
    root->setPosition(at);
    for (const Limb& limb : kRig) {
        std::string_view path = limb.path;
        // Splits parent from name at the last slash: "Body/Pelvis/Torso" has it at 11, giving
        // parent "Body/Pelvis" and name "Torso". "Rifle" has none, so it hangs from the root under
        // its whole name.
        size_t cut = path.rfind('/');
        Object* parent =
            cut == std::string_view::npos ? root : descendant(root, path.substr(0, cut));
        Object* o = s.createObject(
            std::string(path.substr(cut == std::string_view::npos ? 0 : cut + 1)), parent);
        o->setLocalPosition(limb.rest);
        o->setLocalEulerAngles(limb.euler);
        o->setLocalScale(limb.scale);
    }
    root->addComponent<render::SkinnedMeshRenderer>()->models = {kOutfits[outfit % 3]};
    // The rifle carries a renderer of its own, on its own object. The result of `findChild` is
    // used unchecked, which relies on `kRig` having a top-level "Rifle".
    root->findChild("Rifle")->addComponent<render::SkinnedMeshRenderer>()->models = {
        "models/fighter_rifle.glb"};
    return root;
}

// Swings a fighter's arms and legs as a march, walking it forward when `walks`.
class Marcher : public scene::Component {
  public:
    // Seconds into the march. A different starting value for each fighter keeps a group from
    // moving in step.
    float phase = 0;
    bool walks = false;
    // Filled by `start` in a fixed order that `frame` relies on. A limb that is not found stays as
    // null, so the others keep their index.
    std::vector<Object*> limbs;
    void start() override {
        // Upper limbs take indices 0 to 3, with left at even and right at odd, and the lower legs
        // take 4 and 5. Reordering the list changes how each limb swings.
        for (const char* path :
             {"Body/Pelvis/Torso/UpperArmL", "Body/Pelvis/Torso/UpperArmR", "Body/Pelvis/UpperLegL",
              "Body/Pelvis/UpperLegR", "Body/Pelvis/UpperLegL/LowerLegL",
              "Body/Pelvis/UpperLegR/LowerLegR"})
            limbs.push_back(descendant(&object(), path));
    }
    void frame() override {
        // Advances by a fixed sixtieth, the same step the benchmarks pass to the engine, so the
        // poses depend on the frame count and not on how fast the machine runs.
        phase += 1.0f / 60.0f;
        // 1.5 units a second along the fighter's own forward axis, which comes to 7.5 over the 300
        // measured frames.
        if (walks) object().translateLocal({0, 0, 1.5f / 60.0f});
        // Between -30 and 30 degrees, with a full swing about every 1.05 seconds (2π / 6).
        float swing = std::sin(phase * 6) * 30;
        // Left and right upper limbs get opposite signs. The lower legs take the absolute value,
        // so they bend to one side only.
        for (size_t i = 0; i < limbs.size(); ++i)
            if (limbs[i])
                limbs[i]->setLocalEulerAngles(
                    {i < 4 ? (i % 2 ? swing : -swing) : std::abs(swing), 0, 0});
    }
};

Object* uiElement(scene::Scene& s, Object* parent, Vec2 anchor, Vec2 at, Vec2 size) {
    Object* o = s.createObject("element", parent);
    auto* rt = o->addComponent<ui::RectTransform>();
    // Both anchors are the same point of the parent, so the element is described by one offset and
    // one size.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return o;
}

void addImage(scene::Scene& s, Object* parent, Vec2 anchor, Vec2 at, Vec2 size, Color c) {
    uiElement(s, parent, anchor, at, size)->addComponent<ui::Image>()->color = c;
}

void addText(scene::Scene& s, Object* parent, Vec2 anchor, Vec2 at, Vec2 size, const char* text, int fontSize) {
    auto* t = uiElement(s, parent, anchor, at, size)->addComponent<ui::Text>();
    t->text = text;
    t->fontSize = fontSize;
}

// A shooter's HUD of `elements` images, texts and buttons.
void addHud(scene::Scene& s, int elements) {
    Object* hud = s.createObject("HUD");
    hud->addComponent<ui::Canvas>();
    const char* labels[] = {"Fire", "Jump", "Reload", "Crouch", "Zoom", "Pause"};
    int made = 0;
    // A button counts as two elements, its image and its label, so the loop stops before a pair
    // would exceed `elements`. There are at most six buttons.
    for (int i = 0; i < 6 && made + 2 <= elements; ++i, made += 2) {
        // Three to a row, moving left from the anchor and then up: button 4 lands at x = -60 - 80
        // = -140, y = 60 + 70 = 130.
        Object* b = uiElement(s, hud, {1, 0}, {-60.0f - float(i % 3) * 80, 60.0f + float(i / 3) * 70}, {70, 60});
        b->addComponent<ui::Image>()->color = {1, 1, 1, 0.35f};
        b->addComponent<ui::Button>();
        addText(s, b, {0.5f, 0.5f}, {}, {70, 60}, labels[i], 14);
    }
    // These three texts are added whatever `elements` is, so a count below 3 is exceeded. Two of
    // them hold UTF-8 bytes outside ASCII.
    addText(s, hud, {0, 1}, {120, -20}, {220, 30}, "Sere Kan\xC3\xAE: 1", 20);
    addText(s, hud, {1, 1}, {-90, -20}, {160, 30}, "\xC5\x9Eingal: 3", 20);
    addText(s, hud, {1, 0}, {-90, 20}, {160, 30}, "Ammo 30 / 90", 18);
    made += 3;
    // Fills up to the requested count, every third element a text and the others small images in
    // rows of eight. With 40 elements, 12 + 3 are already made and 25 remain: 8 texts and 17
    // images.
    for (int i = 0; made < elements; ++i, ++made) {
        if (i % 3 == 2) addText(s, hud, {0, 0}, {40.0f + float(i) * 9, 40}, {60, 20}, "12", 12);
        else addImage(s, hud, {0.5f, 0.5f}, {float(i % 8) * 6 - 21, float(i / 8) * 6 - 10}, {3, 3}, {0.3f, 1, 0.3f, 0.8f});
    }
}

void addCameraAndSky(scene::Scene& s) {
    Object* cam = s.createObject("Camera");
    cam->setTag("MainCamera");
    cam->setPosition({0, 1.7f, -20});
    cam->setEulerAngles({4, 8, 0});
    // The last row of buildings is at z = 304, 324 ahead of the camera, so the whole street lies
    // within this distance.
    cam->addComponent<render::Camera>()->farClipPlane = 500;
    s.createObject("Environment")->addComponent<render::Environment>();
}

// Takes its own copy to sort, leaving the caller's order alone. `v` must not be empty. With 300
// samples, 0.5 reads index 150 and 0.99 reads index 297; the clamp covers p = 1.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Frames of the street at `quality` with what `cast` adds; the last one saved as `shot`.png.
void measureStreet(benchmark::State& state, const char* quality, const std::string& shot,
                   const std::function<void(BenchEngine&)>& cast) {
    log::setThreshold(log::Level::error);
    core::EngineSettings settings;
    settings.window.width = 1280;
    settings.window.height = 720;
    // With vsync on, a frame would wait for the display and the timings would show its refresh
    // rate.
    settings.window.vsync = false;
    // An empty string means the window opened. Otherwise the benchmark is reported as skipped,
    // with the reason, and no frame is run.
    if (std::string error = render::openWindow(settings); !error.empty()) {
        state.SkipWithError(("skipped, no GL context: " + error).c_str());
        return;
    }
    {
        BenchEngine bench;
        // The modules of a windowed run, in the program's order.
        bench.engine().addModule(std::make_unique<input::InputModule>(ui::EventSystem::pointerTarget()));
        auto module = std::make_unique<render::RenderModule>(quality);
        // Kept because ownership moves to the engine below, while the frame statistics are still
        // needed after the loop. It is valid only until `bench.reset()`.
        render::RenderModule* renderer = module.get();
        if (!renderer->ready()) {
            state.SkipWithError(("skipped, the renderer did not start: " + renderer->error()).c_str());
            bench.reset();
            render::closeWindow();
            return;
        }
        bench.engine().addModule(std::move(module));
        bench.engine().addModule(std::make_unique<ui::UiModule>());
        bench.engine().addModule(std::make_unique<gui::GuiModule>());
        scene::Scene& s = bench.scene();
        addCity(s);
        cast(bench);
        addHud(s, 40);
        addCameraAndSky(s);
        for (int i = 0; i < 5; ++i) bench.engine().frame(1.0f / 60.0f);  // merge statics, warm caches
        // Waits for the GPU to finish the warm-up frames, so their work does not spill into the
        // first measured one.
        glFinish();

        std::vector<double> frames;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            bench.engine().frame(1.0f / 60.0f);
            // GL calls may return before the GPU has done the work. Waiting inside the timed span
            // makes the sample cover the whole frame.
            glFinish();
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            frames.push_back(ms);
            // The registrations use manual time, so this value, in seconds, is what the library
            // reports for the iteration.
            state.SetIterationTime(ms / 1000.0);
        }
        state.counters["median_ms"] = percentile(frames, 0.5);
        state.counters["p99_ms"] = percentile(frames, 0.99);
        // Both figures describe the last measured frame alone, not a sum or a mean, and are read
        // before the screenshot adds another frame.
        state.counters["draw_calls"] = renderer->lastFrameStats().drawCalls;
        state.counters["static_cells"] = renderer->lastFrameStats().staticBatches;
        if (const char* dirName = std::getenv("VELMOR_BENCH_SCREENSHOTS")) {
            // One more frame, kept to be read back.
            render::Window::current()->frame().keepFrames(true);
            bench.engine().frame(1.0f / 60.0f);
            render::saveScreenshot(std::string(dirName) + "/" + shot + ".png");
        }
        // The engine and its modules go while the window, and with it the GL context, is still
        // open. `renderer` dangles from here on.
        bench.reset();
    }
    render::closeWindow();
}

void BM_RenderCityFrame(benchmark::State& state, const char* quality) {
    measureStreet(state, quality, std::string("city_frame-") + quality, [](BenchEngine& bench) {
        copyFighterModels(bench);
        // Four abreast and 4 further down the street each time: fighter 10 stands at x = 2 * 3 -
        // 4.5 = 1.5, z = 45. The index also cycles through the three outfits.
        for (int i = 0; i < 11; ++i)
            addFighter(bench.scene(), {float(i % 4) * 3 - 4.5f, 0, 5 + float(i) * 4}, i)
                ->addComponent<Marcher>()
                ->walks = true;
    });
}
// A fixed 300 iterations gives every quality the same number of samples, so their percentiles are
// comparable.
BENCHMARK_CAPTURE(BM_RenderCityFrame, low, "low")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);
BENCHMARK_CAPTURE(BM_RenderCityFrame, medium, "medium")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);
BENCHMARK_CAPTURE(BM_RenderCityFrame, high, "high")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

// Thirty skinned standing fighters marching in view, ten to forty metres from the camera.
void BM_RenderFighters30(benchmark::State& state) {
    measureStreet(state, "high", "fighters30", [&](BenchEngine& bench) {
        copyFighterModels(bench);
        // Five rows of six. With the camera at z = -20, rows at z = -10 to 18 are 10 to 38 ahead
        // of it. `walks` stays false, so they march on the spot and remain in view.
        for (int i = 0; i < 30; ++i) {
            Object* f = addFighter(bench.scene(),
                                   {float(i % 6) * 2.2f - 3.5f, 0, -10 + float(i / 6) * 7}, i);
            // 47 shares no factor with 360, so all thirty headings differ: fighter 8 faces 376 %
            // 360 = 16 degrees.
            f->setEulerAngles({0, float(i * 47 % 360), 0});
            f->addComponent<Marcher>()->phase = float(i) * 0.37f;
        }
    });
    // Read separately, after the measurement, only to count triangles. Outfit A stands for all
    // three.
    std::string models = std::string(VELMOR_SOURCE_CONTENT_DIR) + "/models/";
    auto body =
        render::readSkinnedModel(testing_support::readFile(models + "fighter_standing_a.glb"),
                                 "fighter_standing_a.glb")
            .levels;
    auto rifle = render::readSkinnedModel(testing_support::readFile(models + "fighter_rifle.glb"),
                                          "fighter_rifle.glb")
                     .levels;
    // Three indices make a triangle. The figure is for one fighter, body and rifle together, and
    // needs each model to have at least one level.
    state.counters["lod0_triangles"] =
        double((body.front().indices.size() + rifle.front().indices.size()) / 3);
    state.counters["coarsest_triangles"] =
        double((body.back().indices.size() + rifle.back().indices.size()) / 3);
}
BENCHMARK(BM_RenderFighters30)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

void BM_UiCanvasFrame(benchmark::State& state) {
    log::setThreshold(log::Level::error);
    BenchEngine bench;
    addHud(bench.scene(), 60);
    // No window is opened and no engine frame is run: the loop times only the layout and batching
    // that `build` does on the CPU.
    ui::UiBatcher batcher(ui::Font::shared());
    batcher.build(bench.scene());  // rasterise the glyphs once, as the first frame does
    for (auto _ : state) {
        batcher.build(bench.scene());
        benchmark::DoNotOptimize(batcher.quads().vertices().data());
    }
    // Taken from the last build. The canvas does not change between iterations, so it stands for
    // all of them.
    state.counters["quads"] = double(batcher.quads().quadCount());
    state.counters["batches"] = double(batcher.quads().batches().size());
}
BENCHMARK(BM_UiCanvasFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

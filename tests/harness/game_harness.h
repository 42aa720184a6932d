#pragma once
// A headless game for tests: a real engine with real modules and a preference store in a
// temporary folder, stepped frame by frame at a fixed duration.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/app/engine.h"
#include "platform/math/math.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "harness/temp_folder.h"
#include "platform/store/pref_store.h"

namespace testing_support {

// Headless, or drawing into the window open while the harness is built: input, render and UI
// modules first, as a windowed run has them, with sounds still recorded so that what plays
// follows game time, not the sound card's.
enum class Drawing { headless, inWindow };

class GameHarness {
public:
    explicit GameHarness(std::string contentDir = VELMOR_SOURCE_CONTENT_DIR, Drawing drawing = Drawing::headless);
    ~GameHarness();

    platform::app::Engine& engine() { return *engine_; }
    platform::store::PrefStore& prefs() { return *prefs_; }
    const TempFolder& temp() const { return temp_; }

    // Loads a scene of the build list now (name or build index), or one given as JSON text.
    void load(std::string_view sceneName);
    void load(int buildIndex);
    void loadJson(const std::string& json, std::string name = "test", int buildIndex = 99);

    // Runs frames at a fixed duration (default 1/60 s).
    void step(int frames = 1);
    void stepSeconds(float seconds);
    float dt = 1.0f / 60.0f;

    platform::scene::Scene& scene() { return *engine_->scene(); }
    // The object at a path, failing the test when there is none.
    platform::scene::Object& at(std::string_view path);
    platform::scene::Object* find(std::string_view path);
    template <class T> T& component(std::string_view path) {
        T* c = at(path).getComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + std::string(path));
        return *c;
    }

    // Controls, as the input script drives them.
    void click(std::string_view path);
    void press(std::string_view path);
    void release(std::string_view path);
    void drag(std::string_view path, float fx, float fy);
    void setAxis(std::string_view name, float value);
    void pressKey(std::string_view key);

    std::string text(std::string_view path);
    bool interactable(std::string_view path);

private:
    int pointerFor(std::string_view path) const;

    TempFolder temp_;
    std::shared_ptr<platform::store::PrefStore> prefs_;
    std::unique_ptr<platform::app::Engine> engine_;
};

}  // namespace testing_support

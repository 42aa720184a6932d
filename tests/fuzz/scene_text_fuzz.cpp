// libFuzzer target: scene text as the scene loader reads it, with the game's components
// registered and the real content folder behind it (prefabs, clips and sprites by name).
// Each input is read twice: as a scene file, and as one object of a scene (the body of a
// prefab file), so the prefab corpus reaches the object grammar too. A LoadError is the
// expected answer to a bad input; anything else escaping, or a sanitizer report, is a find.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "game/game_components.h"
#include "platform/app/engine.h"
#include "platform/app/platform_components.h"
#include "platform/core/log.h"
#include "platform/scene/detail/scene_loader.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

namespace {

platform::app::Engine* engine = nullptr;

void load(const std::string& text) {
    try {
        platform::scene::loaderFor(engine->contentDir()).loadSceneText(text, "(fuzz)", "fuzz", 99);
    } catch (const platform::scene::LoadError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::log::setEcho(false);
    platform::app::registerPlatformComponents();
    game::registerComponents();
    // Asset and prefab checks reach the content folder through the current engine.
    static auto kept = std::make_unique<platform::app::Engine>(nullptr, VELMOR_SOURCE_CONTENT_DIR);
    engine = kept.get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    load(text);
    load("{\"objects\": [" + text + "]}");
    return 0;
}

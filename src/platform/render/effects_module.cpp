#include "platform/render/effects_module.h"

#include "platform/render/effects.h"
#include "platform/scene/scene.h"
#include "platform/time/clock.h"

namespace platform::render {

void EffectsModule::sceneLoaded(scene::Scene& scene) { Effects::of(scene).clear(); }

void EffectsModule::sceneUnloading(scene::Scene& scene) { Effects::of(scene).clear(); }

void EffectsModule::beginFrame() {
    // Effects spawned during a frame are drawn at their birth in it and age from the next.
    if (scene::Scene* scene = scene::currentScene()) Effects::of(*scene).tick(time::deltaTime());
}

}  // namespace platform::render

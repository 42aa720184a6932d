#pragma once
// Keeps the scene's effects (render/effects.h) in time: ages them at the start of every frame
// by the frame's scaled duration, and empties them when a scene loads or unloads. Runs with
// or without a window.

#include "platform/core/module.h"

namespace platform::render {

class EffectsModule : public core::Module {
public:
    const char* name() const override { return "effects"; }
    void sceneLoaded(scene::Scene& scene) override;
    void sceneUnloading(scene::Scene& scene) override;
    void beginFrame() override;
};

}  // namespace platform::render

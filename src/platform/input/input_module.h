#pragma once
// The input module: at the start of each frame it reads the window's events (keyboard, mouse,
// fingers, gamepads, focus) and updates the devices, so this frame's input is seen by all that
// follow. The program adds it first, after openWindow succeeded; without a window it does
// nothing.
//
// Pointer presses and bound keys go to `controls` (the UI).

#include <memory>

#include "platform/core/module.h"
#include "platform/core/settings.h"

namespace platform::input {

class PointerTarget;

class InputModule : public core::Module {
public:
    // Takes the input settings (bindings, look) it needs now.
    explicit InputModule(PointerTarget& controls, const core::EngineSettings::Input& settings = {});
    ~InputModule() override;

    const char* name() const override { return "input"; }
    void sceneUnloading(scene::Scene& scene) override;
    void beginFrame() override;
    // Look sensitivity, invert, dead zone and bindings, from the next event on.
    void settingsChanged(const core::EngineSettings& settings) override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace platform::input

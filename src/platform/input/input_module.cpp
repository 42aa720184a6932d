/*
 * Builds the input objects, wires them together and drives them each frame: events are polled
 * first, then the devices turn held keys and sticks into axes and look. New settings go to the
 * devices and the bindings, while an unloading scene makes the bindings and pointers forget their
 * presses.
 */
#include "platform/input/input_module.h"

#include "platform/core/settings.h"
#include "platform/input/bindings.h"
#include "platform/input/devices.h"
#include "platform/input/event_pump.h"
#include "platform/input/input.h"
#include "platform/input/mouse_capture.h"
#include "platform/input/pointer_input.h"
#include "platform/render/window.h"
#include "platform/time/clock.h"

namespace platform::input {
namespace {

DeviceSettings deviceSettings(const core::EngineSettings::Input& in) {
    return {float(in.lookSensitivity), in.invertLook, float(in.gamepadDeadZone)};
}

}  // namespace

struct InputModule::Parts {
    Devices devices;
    Bindings bindings;
    PointerInput pointers;
    // Declared last because it refers to the three members above: it is built after them and
    // destroyed before them.
    EventPump pump{devices, bindings, pointers};

    Parts(const core::EngineSettings::Input& s, PointerTarget& controls)
        : devices(deviceSettings(s)), bindings(controls, s.bindings), pointers(controls) {}
};

InputModule::InputModule(PointerTarget& controls, const core::EngineSettings::Input& settings)
    : parts_(std::make_unique<Parts>(settings, controls)) {
    // A capture wished for before the window opened takes hold now.
    if (render::Window::current() && mouseCaptured()) setMouseCaptured(true);
}

InputModule::~InputModule() = default;

void InputModule::sceneUnloading(scene::Scene&) {
    // A screen that held the bindings goes with its scene.
    holdBindings(false);
    parts_->bindings.forgetHeld();
    parts_->pointers.forgetAll();
}

void InputModule::settingsChanged(const core::EngineSettings& settings) {
    parts_->devices.configure(deviceSettings(settings.input));
    // Any settings change lets go of held bound controls, even if the bindings stayed the same.
    parts_->bindings.replace(settings.input.bindings);
}

void InputModule::beginFrame() {
    render::Window* window = render::Window::current();
    if (!window) return;
    parts_->pump.poll(*window);
    // Unscaled time keeps the stick's turn rate independent of the game's time scale.
    parts_->devices.frame(time::unscaledDeltaTime());
}

}  // namespace platform::input

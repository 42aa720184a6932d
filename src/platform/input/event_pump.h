#pragma once
// Reads the window's pending events once per frame and hands them on: window changes to the
// window, keys and buttons to the devices and the bindings, mouse and fingers to the pointers
// (or, for a captured mouse and look drags, to the view). F11 toggles the fullscreen setting
// (the window follows it), F12 asks the window for a screenshot.

#include <memory>

namespace platform::render {
class Window;
}

namespace platform::input {

class Devices;
class Bindings;
class PointerInput;

class EventPump {
public:
    EventPump(Devices& devices, Bindings& bindings, PointerInput& pointers);
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    // The input module calls this at the start of each frame.
    void poll(render::Window& window);

private:
    struct Dispatch;
    struct Gamepads;
    Devices& devices_;
    Bindings& bindings_;
    PointerInput& pointers_;
    std::unique_ptr<Gamepads> gamepads_;
};

}  // namespace platform::input

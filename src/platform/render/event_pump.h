#pragma once
// Reads the window's pending events once per frame and hands them on: window changes to the
// window, keys and buttons to the devices and the bindings, mouse and fingers to the UI
// pointers (or, for a captured mouse and look drags, to the view). F11 toggles fullscreen,
// F12 asks for a screenshot.

#include <memory>

namespace platform::input {
class Devices;
class Bindings;
}  // namespace platform::input

namespace platform::ui {
class PointerInput;
}

namespace platform::render {

class Window;

class EventPump {
public:
    EventPump(input::Devices& devices, input::Bindings& bindings, ui::PointerInput& pointers);
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    // The render module calls this at the start of each frame.
    void poll(Window& window);
    // True when F12 went down during the last poll.
    bool screenshotRequested() const { return screenshotRequested_; }

private:
    struct Dispatch;
    struct Gamepads;
    input::Devices& devices_;
    input::Bindings& bindings_;
    ui::PointerInput& pointers_;
    std::unique_ptr<Gamepads> gamepads_;
    bool screenshotRequested_ = false;
};

}  // namespace platform::render

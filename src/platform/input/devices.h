#pragma once
// Keyboard, mouse, gamepad and touch-look devices feeding the input state (input.h). The
// window's event pump calls these with each device event in plain units; frame() then writes
// the axes and the stick's look for the frame.
//
//   keyboard   WASD and the arrow keys make the "Horizontal" and "Vertical" device axes;
//              every key is pressed and released in the state by its name
//   mouse      motion in captured (relative) mode turns the view: look sensitivity degrees per
//              pixel, pitch flipped with invert look
//   gamepad    left stick → the axes, right stick → look (kStickLookRate at full tilt); both
//              with the radial dead zone
//   touch      a drag that starts on the right half of the screen, outside every UI control,
//              turns the view like the mouse

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace platform::input {

struct DeviceSettings {
    float lookSensitivity = 0.15f;  // degrees per pixel
    bool invertLook = false;
    float deadZone = 0.2f;  // fraction of a stick's travel
};

class Devices {
public:
    static constexpr float kStickLookRate = 180;  // degrees per second at full tilt

    explicit Devices(DeviceSettings settings = {}) : settings_(settings) {}
    void configure(DeviceSettings settings) { settings_ = settings; }

    // A key (or mouse button) by its name went down or up; repeats are not passed.
    void keyChanged(std::string_view key, bool down);
    // Relative mouse motion in pixels, x right and y down. Only while the mouse is captured.
    void mouseMoved(Vec2 pixels);
    // Stick positions, each axis -1..1 as the pad reports it (y down).
    void leftStick(Vec2 value) { leftStick_ = value; }
    void rightStick(Vec2 value) { rightStick_ = value; }

    // A finger went down at `screen`; `takenByUi` when a control took it.
    void touchBegan(int pointerId, Vec2 screen, bool takenByUi, float screenWidth);
    void touchMoved(int pointerId, Vec2 deltaPixels);
    void touchEnded(int pointerId);

    // After the frame's events: sets the device axes and adds the stick's look.
    void frame(float seconds);
    // Lets go of every key and touch (the window lost the focus).
    void releaseAll();

    // The stick value after the radial dead zone, rescaled so the edge of the zone is 0.
    static Vec2 applyDeadZone(Vec2 stick, float deadZone);

private:
    Vec2 lookFromPixels(Vec2 pixels) const;
    float keyAxis(std::string_view negative1, std::string_view negative2, std::string_view positive1,
                  std::string_view positive2) const;
    bool held(std::string_view key) const;

    DeviceSettings settings_;
    std::vector<std::string> heldKeys_;
    Vec2 leftStick_, rightStick_;
    int lookPointer_ = -100;  // none
};

}  // namespace platform::input

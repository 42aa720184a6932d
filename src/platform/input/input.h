#pragma once
// Player input as the game reads it: named axes, keys that went down this frame, and look
// deltas. Devices (keyboard, mouse, gamepad, touch) and input scripts feed the same state, so
// desktop play, touch play and scripted runs go through one path.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace platform::input {

// "Horizontal" and "Vertical": -1 to 1. Unknown names read 0.
float axis(std::string_view name);
// True in the frame in which the key went down ("O", "R", "Space", "Escape", "F11", ...).
bool keyDown(std::string_view key);
// True while the key is held.
bool key(std::string_view key);
// The view turn requested this frame, degrees (yaw right, pitch down positive).
Vec2 lookDelta();
// The keys and buttons that went down this frame, in order (a screen waiting for a key to bind).
const std::vector<std::string>& keysDownThisFrame();
// While held, bound keys and buttons press no control (a settings screen over a paused game:
// keys are read, not played); releases still go through.
void holdBindings(bool held);
bool bindingsHeld();

// True for a name a keyboard gives ("R", "Space"), not a mouse or gamepad button's.
bool isKeyboardKeyName(std::string_view name);

// True for an axis the devices set: "Horizontal" and "Vertical".
bool isAxisName(std::string_view name);

// Feeding the state (devices, scripts, tests).
class State {
  public:
    static State& instance();

    // A script or device axis holds its value until changed. Device axes and script axes are
    // kept apart; a non-zero script value wins.
    void setScriptAxis(std::string_view name, float value);
    void setDeviceAxis(std::string_view name, float value);
    void pressKey(std::string_view key);  // down this frame, held until released
    void releaseKey(std::string_view key);
    void addLook(Vec2 degrees);
    // Whether a keyboard key went down since this engine started (mouse and gamepad buttons are
    // no keyboard): a phone's screens leave out what only a keyboard could use until one is.
    bool keyboardSeen() const { return keyboardSeen_; }
    // A new engine starts without one; tests start many engines in one process.
    void forgetKeyboard() { keyboardSeen_ = false; }

    // Called by the engine at the end of each frame: clears the per-frame key and look state.
    void endFrame();
    // Forgets everything, and lets bindings press their controls again.
    void reset();

    float axis(std::string_view name) const;
    bool keyDown(std::string_view key) const;
    bool key(std::string_view key) const;
    Vec2 look() const { return look_; }
    const std::vector<std::string>& keysDown() const { return down_; }

  private:
    struct Axis {
        std::string name;
        float script = 0, device = 0;
    };
    std::vector<Axis> axes_;
    std::vector<std::string> down_, held_;
    Vec2 look_;
    bool keyboardSeen_ = false;
};

}  // namespace platform::input

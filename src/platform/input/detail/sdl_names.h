#pragma once
// The names the game uses for SDL's keys and gamepad buttons. Private to the input devices.

#include <SDL.h>

#include <string>
#include <string_view>

namespace platform::input::detail {

// "A".."Z", "0".."9", "F1".."F12", "Space", "Escape", "Enter", "Tab", "Backspace", "Up",
// "Down", "Left", "Right", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt",
// "RightAlt"; other keys by SDL's own name; "" for keys without one.
std::string keyName(SDL_Scancode scancode);

// "mouse_left", "mouse_right", "mouse_middle", "mouse_x1", "mouse_x2"; "" otherwise.
std::string_view mouseButtonName(Uint8 button);

// "gamepad_a", "gamepad_b", "gamepad_x", "gamepad_y", "gamepad_start", "gamepad_back",
// "gamepad_left_shoulder", "gamepad_right_shoulder", "gamepad_dpad_up" (…down, left, right),
// "gamepad_left_stick", "gamepad_right_stick"; "" otherwise.
std::string_view gamepadButtonName(Uint8 button);

}  // namespace platform::input::detail

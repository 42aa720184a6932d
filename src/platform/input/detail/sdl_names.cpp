/*
 * Turns SDL key, mouse and gamepad codes into the short names that key state and bindings go by.
 * Keys are looked up by scancode, the physical position, so a key keeps its name under any
 * keyboard layout. keyName() returns an owned string because it builds some names on the spot; the
 * button functions return views of string literals, which stay valid for the whole run. A button
 * without a name gives "", which Devices::keyChanged ignores.
 */
#include "platform/input/detail/sdl_names.h"

namespace platform::input::detail {

std::string keyName(SDL_Scancode sc) {
    // Relies on SDL numbering the letters without gaps: SDL_SCANCODE_C is A + 2, and 'A' + 2 gives
    // "C".
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return std::string(1, char('A' + (sc - SDL_SCANCODE_A)));
    // SDL puts 0 after 9, so the digits 1 to 9 are computed and 0 has its own case below.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return std::string(1, char('1' + (sc - SDL_SCANCODE_1)));
    static const char* const kFunctionKeys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                "F7", "F8", "F9", "F10", "F11", "F12"};
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return kFunctionKeys[sc - SDL_SCANCODE_F1];
    switch (sc) {
        case SDL_SCANCODE_0: return "0";
        case SDL_SCANCODE_SPACE: return "Space";
        case SDL_SCANCODE_ESCAPE: return "Escape";
        case SDL_SCANCODE_RETURN:
        // Both Enter keys share one name, so a binding or check for "Enter" answers to either.
        case SDL_SCANCODE_KP_ENTER: return "Enter";
        case SDL_SCANCODE_TAB: return "Tab";
        case SDL_SCANCODE_BACKSPACE: return "Backspace";
        case SDL_SCANCODE_UP: return "Up";
        case SDL_SCANCODE_DOWN: return "Down";
        case SDL_SCANCODE_LEFT: return "Left";
        case SDL_SCANCODE_RIGHT: return "Right";
        case SDL_SCANCODE_LSHIFT: return "LeftShift";
        case SDL_SCANCODE_RSHIFT: return "RightShift";
        case SDL_SCANCODE_LCTRL: return "LeftCtrl";
        case SDL_SCANCODE_RCTRL: return "RightCtrl";
        case SDL_SCANCODE_LALT: return "LeftAlt";
        case SDL_SCANCODE_RALT: return "RightAlt";
        case SDL_SCANCODE_AC_BACK: return "Escape";  // the Android back button pauses like Escape
        default: break;
    }
    // The null check matters because building a std::string from a null pointer is undefined.
    const char* name = SDL_GetScancodeName(sc);
    return name ? name : "";
}

std::string_view mouseButtonName(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return "mouse_left";
        case SDL_BUTTON_RIGHT: return "mouse_right";
        case SDL_BUTTON_MIDDLE: return "mouse_middle";
        case SDL_BUTTON_X1: return "mouse_x1";
        case SDL_BUTTON_X2: return "mouse_x2";
        default: return "";
    }
}

// The triggers have no case here: SDL reports them as axes, and the event pump names them itself.
std::string_view gamepadButtonName(Uint8 button) {
    switch (SDL_GameControllerButton(button)) {
        case SDL_CONTROLLER_BUTTON_A: return "gamepad_a";
        case SDL_CONTROLLER_BUTTON_B: return "gamepad_b";
        case SDL_CONTROLLER_BUTTON_X: return "gamepad_x";
        case SDL_CONTROLLER_BUTTON_Y: return "gamepad_y";
        case SDL_CONTROLLER_BUTTON_START: return "gamepad_start";
        case SDL_CONTROLLER_BUTTON_BACK: return "gamepad_back";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "gamepad_left_shoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "gamepad_right_shoulder";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "gamepad_dpad_up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "gamepad_dpad_down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "gamepad_dpad_left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "gamepad_dpad_right";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "gamepad_left_stick";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "gamepad_right_stick";
        default: return "";
    }
}

}  // namespace platform::input::detail

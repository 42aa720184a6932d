// The names input.h lets scripts and bindings use: the ones the devices themselves produce.
#include "platform/input/detail/sdl_names.h"
#include "platform/input/input.h"

namespace platform::input {

bool isButtonName(std::string_view name) {
    if (name.empty()) return false;
    for (Uint8 button = 0; button < 32; ++button)
        if (detail::mouseButtonName(button) == name || detail::gamepadButtonName(button) == name)
            return true;
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code)
        if (detail::keyName(SDL_Scancode(code)) == name) return true;
    return false;
}

bool isAxisName(std::string_view name) {
    return name == "Horizontal" || name == "Vertical";
}

}  // namespace platform::input

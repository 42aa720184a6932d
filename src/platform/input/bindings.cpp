/*
 * Turns a named button going down or up into a press or release on the pointer target. changed()
 * finds the control path, and held_ remembers which pointer id each name pressed with, so the
 * release reaches that same pointer.
 */
#include "platform/input/bindings.h"

#include <algorithm>
#include <set>
#include <string>

#include "platform/input/detail/sdl_names.h"
#include "platform/input/input.h"
#include "platform/input/pointer_target.h"

namespace platform::input {
namespace {

constexpr std::pair<std::string_view, std::string_view> kGamepadStandIns[] = {
    {"gamepad_right_trigger", "mouse_left"},
    {"gamepad_left_trigger", "mouse_right"},
    {"gamepad_a", "Space"},
    {"gamepad_x", "R"},
    {"gamepad_b", "C"},
    {"gamepad_start", "Escape"},
};

std::set<std::string, std::less<>> allButtonNames() {
    std::set<std::string, std::less<>> names;
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code)
        names.insert(detail::keyName(SDL_Scancode(code)));
    for (int button = 1; button <= 5; ++button)
        names.emplace(detail::mouseButtonName(Uint8(button)));
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button)
        names.emplace(detail::gamepadButtonName(Uint8(button)));
    // SDL reports triggers as axes, not buttons, so their names come from the table.
    for (const auto& [trigger, standIn] : kGamepadStandIns) names.emplace(trigger);
    names.erase("");
    return names;
}

}  // namespace

bool isButtonName(std::string_view name) {
    static const std::set<std::string, std::less<>> names = allButtonNames();
    return names.count(name) > 0;
}

std::string_view Bindings::pathFor(std::string_view name) const {
    for (auto& [key, path] : list_)
        if (key == name) return path;
    for (auto& [pad, standsFor] : kGamepadStandIns)
        if (pad == name) return pathFor(standsFor);
    return {};
}

int Bindings::pointerIdFor(std::string_view name) const {
    // One id per bound name: two keys on the same control hold it as two pointers.
    int index = 0;
    for (auto& [key, path] : list_) {
        if (key == name) return kFirstPointerId + index;
        ++index;
    }
    for (auto& [pad, standsFor] : kGamepadStandIns) {
        if (pad == name) return kFirstPointerId + index;
        ++index;
    }
    return kFirstPointerId + index;
}

bool Bindings::changed(std::string_view name, bool down) {
    std::string_view path = pathFor(name);
    if (path.empty()) return false;
    auto it = std::find_if(held_.begin(), held_.end(), [&](auto& h) { return h.first == name; });
    if (!down) {
        // Nothing was pressed for this name, but it is still bound, hence true.
        if (it == held_.end()) return true;
        // The id is copied out because erasing invalidates the iterator.
        int id = it->second;
        held_.erase(it);
        controls_.release(id, true);
        return true;
    }
    // A repeated down must not press twice. The hold on bindings stops new presses only; the
    // release above still works during it.
    if (it != held_.end() || bindingsHeld()) return true;
    int id = pointerIdFor(name);
    // Recorded only when the press took, so a later up releases nothing that was never pressed.
    if (controls_.pressControl(path, id)) held_.push_back({std::string(name), id});
    return true;
}

void Bindings::releaseAll() {
    for (auto& [name, id] : held_) controls_.release(id, false);
    held_.clear();
}

}  // namespace platform::input

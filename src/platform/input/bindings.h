#pragma once
// Keys and buttons bound to UI controls (settings: input.bindings, name → control path such
// as "mouse_left" → "Panel/Button"). Pressing the key presses that control through the pointer
// target (the UI's event system), as a finger on it would; releasing it releases (and so clicks)
// the control. Desktop and touch play thus reach the game through the same controls.
//
// Gamepad buttons without a binding of their own act as the key or mouse button they stand
// for: right trigger = mouse_left, left trigger = mouse_right, A = Space, X = R, B = C,
// start = Escape.
//
// While input::holdBindings(true) is in force a bound name going down presses nothing.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::input {

class PointerTarget;

// Whether the input devices give this name to a key, mouse button or gamepad button ("R",
// "Space", "mouse_left", "gamepad_a"); a binding of any other name could never be pressed.
bool isButtonName(std::string_view name);

class Bindings {
  public:
    // Pointer ids of bound presses start here, clear of the mouse (-1) and fingers (0, 1, …).
    static constexpr int kFirstPointerId = 1000;

    using List = std::vector<std::pair<std::string, std::string>>;
    explicit Bindings(PointerTarget& controls, List list = {})
        : controls_(controls), list_(std::move(list)) {}

    // The event pump calls this when a key, mouse or gamepad button by its name goes down or
    // up. Returns true when the name is bound (whether or not its control is there now).
    bool changed(std::string_view name, bool down);
    // Releases every control held through a binding, without clicking it (focus lost).
    void releaseAll();
    // Forgets held presses without touching the controls (their scene is going).
    void forgetHeld() { held_.clear(); }

    // Takes a new list (the player rebound keys in play); held presses are let go unclicked.
    void replace(List list) {
        releaseAll();
        list_ = std::move(list);
    }

    // The control path bound to `name`, or "".
    std::string_view pathFor(std::string_view name) const;

  private:
    int pointerIdFor(std::string_view name) const;

    PointerTarget& controls_;
    List list_;
    std::vector<std::pair<std::string, int>> held_;  // name, pointer id
};

}  // namespace platform::input

/*
 * Lets the player give a HUD control a new key, one settings row per control. listen marks a row
 * as waiting, frame picks up the next key pressed, and take tries it through rebind and applies
 * the result. A shared reference names the waiting row, so starting one row stops another. The
 * row's text is redrawn by show, which reads listening_, so that flag is set before show is
 * called.
 */
#include "game/flow/key_binding.h"

#include <algorithm>

#include "game/flow/live_setting.h"
#include "platform/input/input.h"
#include "platform/scene/object.h"

namespace game {

namespace {

// The one row waiting for a key, if any.
platform::scene::ComponentRef<KeyBinding>& waitingRow() {
    static platform::scene::ComponentRef<KeyBinding> row;
    return row;
}

// "HUD/Reload" reads "Reload".
std::string_view controlName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string KeyBinding::keyFor(const platform::core::Bindings& bindings, std::string_view control) {
    for (const auto& [key, path] : bindings)
        if (path == control) return key;
    return {};
}

// Returns an empty string on success, or the path of the control that already holds the key, in
// which case nothing is changed. An entry with an empty path counts as free.
std::string KeyBinding::rebind(platform::core::Bindings& bindings, std::string_view control,
                               std::string_view key) {
    auto bound = std::find_if(bindings.begin(), bindings.end(), [&](const auto& b) { return b.first == key; });
    if (bound != bindings.end() && !bound->second.empty() && bound->second != control) return bound->second;
    // The old key keeps its entry with an empty path. Clearing comes before setting, or the loop
    // would wipe the new binding too. Moving HUD/Reload from R to T empties R and adds T; moving
    // it back empties T and refills R.
    for (auto& [name, path] : bindings)
        if (path == control) path.clear();
    if (bound != bindings.end()) bound->second = std::string(control);
    else bindings.emplace_back(std::string(key), std::string(control));
    return {};
}

void KeyBinding::onEnable() {
    listening_ = false;
    show();
}

void KeyBinding::onDisable() {
    listening_ = false;
    // The shared reference outlives this row's enabled state, so the row withdraws itself, but
    // leaves the reference alone if another row is waiting.
    if (waitingRow().get() == this) waitingRow().reset(nullptr);
}

void KeyBinding::listen() {
    if (KeyBinding* other = waitingRow().get(); other && other != this) {
        other->listening_ = false;
        other->show();
    }
    waitingRow().reset(this);
    listening_ = true;
    if (notice) notice->text.clear();
    show();
}

void KeyBinding::frame() {
    if (!listening_) return;
    const auto& keys = platform::input::keysDownThisFrame();
    // If several keys go down in one frame, the first is taken and the rest are ignored.
    if (!keys.empty()) take(keys.front());
}

// Waiting ends whatever the outcome: after a clash the row shows its old key again, and the player
// has to call listen once more to retry.
void KeyBinding::take(const std::string& key) {
    listening_ = false;
    if (waitingRow().get() == this) waitingRow().reset(nullptr);
    platform::core::Bindings* bindings = liveBindings();
    if (!bindings) return show();
    const std::string clash = rebind(*bindings, control, key);
    if (!clash.empty()) {
        if (notice)
            notice->text = key + " is already bound to " + std::string(controlName(clash)) + "; not changed";
        return show();
    }
    if (notice) notice->text.clear();
    // Reached only after a successful rebind, so a refused key applies nothing.
    applyLiveSettings();
    show();
}

void KeyBinding::show() {
    if (!keyText) return;
    if (listening_) {
        keyText->text = "press a key";
        return;
    }
    // Without live bindings, or with no key for this control, the row reads "none".
    const platform::core::Bindings* bindings = liveBindings();
    const std::string key = bindings ? keyFor(*bindings, control) : std::string();
    keyText->text = key.empty() ? "none" : key;
}

void KeyBinding::describe(platform::scene::TypeBuilder<KeyBinding>& t) {
    t.field("control", &KeyBinding::control)
        .field("keyText", &KeyBinding::keyText)
        .field("notice", &KeyBinding::notice)
        .operation("listen", &KeyBinding::listen);
}

}  // namespace game

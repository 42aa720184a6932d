#pragma once
// One row of the key bindings: shows the key bound to a HUD control and, clicked, waits for the
// next key or button to bind instead. A key already bound to another control is refused and
// the clash is shown in the notice; the old binding stays. One row waits at a time.

#include <string>
#include <string_view>

#include "platform/core/settings.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"
#include "platform/ui/graphic.h"

namespace game {

class KeyBinding : public platform::scene::Component {
public:
    std::string control;  // "HUD/Fire"
    platform::scene::ComponentRef<platform::ui::Text> keyText;
    platform::scene::ComponentRef<platform::ui::Text> notice;

    void onEnable() override;
    void onDisable() override;
    void frame() override;
    // Waits for the next key (the label asks for one).
    void listen();
    bool listening() const { return listening_; }

    // The key bound to `control` (the first, when several are), or "".
    static std::string keyFor(const platform::core::Bindings& bindings, std::string_view control);
    // Binds `key` to `control` in place of its keys, which are left bound to nothing (so the
    // game's defaults do not come back from the settings file). Returns "" or, refusing, the
    // control `key` already presses.
    static std::string rebind(platform::core::Bindings& bindings, std::string_view control,
                              std::string_view key);

    static void describe(platform::scene::TypeBuilder<KeyBinding>& t);

private:
    void take(const std::string& key);
    void show();
    bool listening_ = false;
};

}  // namespace game

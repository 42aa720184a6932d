#pragma once
// An on/off button for a boolean setting; a click flips it and puts it in force at once. It
// shows the value in force however it changed (F11 flips the fullscreen setting too).

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"
#include "platform/ui/graphic.h"

namespace game {

class SettingToggle : public platform::scene::Component {
public:
    std::string key;  // "input.invert_look"
    platform::scene::ComponentRef<platform::ui::Text> valueText;  // "on" / "off"

    void onEnable() override;
    void frame() override;
    void toggle();
    // The value in force; false without live settings.
    bool value() const;

    static void describe(platform::scene::TypeBuilder<SettingToggle>& t);

private:
    void show();
    bool shown_ = false;
};

}  // namespace game

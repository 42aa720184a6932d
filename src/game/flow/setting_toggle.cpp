/*
 * Flips a boolean setting through a pointer into the live settings and applies them at once; a
 * check in each frame rewrites the label when the value in force differs from the one last shown.
 */
#include "game/flow/setting_toggle.h"

#include "game/flow/live_setting.h"

namespace game {

void SettingToggle::onEnable() { show(); }

void SettingToggle::frame() {
    if (value() != shown_) show();
}

void SettingToggle::toggle() {
    bool* flag = liveFlag(key);
    if (!flag) return;
    *flag = !*flag;
    applyLiveSettings();
    show();
}

bool SettingToggle::value() const {
    const bool* flag = liveFlag(key);
    return flag && *flag;
}

void SettingToggle::show() {
    shown_ = value();
    if (valueText) valueText->text = shown_ ? "on" : "off";
}

void SettingToggle::describe(platform::scene::TypeBuilder<SettingToggle>& t) {
    t.field("key", &SettingToggle::key)
        .field("valueText", &SettingToggle::valueText)
        .operation("toggle", &SettingToggle::toggle);
}

}  // namespace game

/*
 * Steps a text setting through the values its entry allows. Each click looks the setting up
 * afresh, writes through the live pointer, applies the change and redraws. The label is read back
 * from the setting, so no copy can go stale.
 */
#include "game/flow/setting_choice.h"

#include <algorithm>

#include "game/flow/live_setting.h"

namespace game {

void SettingChoice::onEnable() { show(); }

void SettingChoice::next() {
    const std::vector<std::string>* choices = nullptr;
    std::string* current = liveChoice(key, &choices);
    if (!current || !choices || choices->empty()) return;
    // A value missing from the list restarts at the front: with low, mid and high, both "high" and
    // "other" lead to "low".
    auto at = std::find(choices->begin(), choices->end(), *current);
    *current = (at == choices->end() || at + 1 == choices->end()) ? choices->front() : *(at + 1);
    applyLiveSettings();
    show();
}

std::string SettingChoice::value() const {
    const std::string* current = liveChoice(key, nullptr);
    return current ? *current : std::string();
}

void SettingChoice::show() {
    if (valueText) valueText->text = value();
}

void SettingChoice::describe(platform::scene::TypeBuilder<SettingChoice>& t) {
    t.field("key", &SettingChoice::key)
        .field("valueText", &SettingChoice::valueText)
        .operation("next", &SettingChoice::next);
}

}  // namespace game

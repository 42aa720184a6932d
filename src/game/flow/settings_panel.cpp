#include "game/flow/settings_panel.h"

#include "game/flow/live_setting.h"
#include "platform/core/log.h"
#include "platform/scene/object.h"

namespace game {

void SettingsPanel::open() {
    if (notice) notice->text.clear();
    if (panel) panel->setActive(true);
}

void SettingsPanel::close() {
    if (panel) panel->setActive(false);
    const std::string error = saveLiveSettings();
    if (error.empty()) return;
    platform::log::warning(error);
    if (notice) notice->text = error;
}

bool SettingsPanel::isOpen() const { return panel && panel->activeSelf(); }

void SettingsPanel::describe(platform::scene::TypeBuilder<SettingsPanel>& t) {
    t.field("panel", &SettingsPanel::panel)
        .field("notice", &SettingsPanel::notice)
        .operation("open", &SettingsPanel::open)
        .operation("close", &SettingsPanel::close);
}

}  // namespace game

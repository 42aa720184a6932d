#include "game/flow/settings_panel.h"

#include "game/flow/live_setting.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/scene/object.h"
#include "platform/ui/canvas.h"

namespace game {

void SettingsPanel::frame() {
    if (!isOpen()) return;
    auto* canvas = object().getComponent<platform::ui::Canvas>();
    const int height = platform::render::Screen::height();
    if (!canvas || height <= 0) return;
    const bool wide = float(platform::render::Screen::width()) / float(height) >= kFrameAspect;
    canvas->matchWidthOrHeight = wide ? 1.0f : 0.0f;
}

void SettingsPanel::open() {
    if (notice) notice->text.clear();
    if (panel) panel->setActive(true);
    platform::input::holdBindings(true);
    frame();
}

void SettingsPanel::removed() {
    if (isOpen()) platform::input::holdBindings(false);
}

void SettingsPanel::close() {
    if (panel) panel->setActive(false);
    platform::input::holdBindings(false);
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

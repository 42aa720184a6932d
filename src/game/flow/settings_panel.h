#pragma once
// The settings screen, reached from the level-select screen and the pause menu. It sits on an
// always-active object and shows or hides its panel; the panel's controls (SettingSlider,
// SettingToggle, SettingChoice, KeyBinding) change the values in force at once. Closing the
// panel saves the settings file: a save never runs inside a frame of play, because the panel
// only opens over a menu with game time stopped.

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"
#include "platform/ui/graphic.h"

namespace game {

class SettingsPanel : public platform::scene::Component {
public:
    platform::scene::ObjectRef panel;  // shown while open
    platform::scene::ComponentRef<platform::ui::Text> notice;  // a refused key, a failed save

    // The panel is laid out in an 800 x 500 frame; its canvas follows the screen's height on wide
    // screens and its width on narrow ones, so the frame always fits whole.
    static constexpr float kFrameAspect = 800.0f / 500.0f;

    void frame() override;
    void removed() override;
    // Shows the panel; bound keys press no HUD control while it is open (a key pressed to
    // rebind must not also reload or jump).
    void open();
    // Hides the panel and saves; a failed save is logged and kept in the notice.
    void close();
    bool isOpen() const;

    static void describe(platform::scene::TypeBuilder<SettingsPanel>& t);
};

}  // namespace game

#pragma once
// A slider for a number setting: press or drag along its track to set the value, which goes
// into force at once. Its fill child grows with the value and a text shows it. A drag that
// goes more up or down than along is the list's scroll: the slider lets it go and puts back
// the value it had before the press.

#include <cstdint>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

namespace game {

class SettingSlider : public platform::scene::Component, public platform::ui::PointerHandler {
public:
    std::string key;      // "input.look_sensitivity"
    float minimum = 0;    // the track's ends, inside the setting's own range
    float maximum = 1;
    float step = 0.01f;   // values snap to multiples of it
    std::string display = "number";  // "number" | "percent" | "degrees"
    int32_t decimals = 2;  // of a "number"
    platform::scene::ObjectRef fill;  // stretched from the left to the value
    platform::scene::ComponentRef<platform::ui::Text> valueText;

    void onEnable() override;
    void pointerDown(const platform::ui::PointerEvent& e) override;
    void drag(const platform::ui::PointerEvent& e) override;
    bool yieldsDrag(platform::Vec2 travel) const override;
    void pointerCancel(const platform::ui::PointerEvent& e) override;

    // Puts the value in force (clamped and snapped) and shows it.
    void setValue(double value);
    // The value in force, or the track's minimum without live settings.
    double value() const;
    // The value as the slider shows it ("0.15", "80%", "75°").
    std::string valueLabel(double value) const;

    static void describe(platform::scene::TypeBuilder<SettingSlider>& t);

private:
    void follow(platform::Vec2 screen);
    void show();
    double beforePress_ = 0;
};

}  // namespace game

/*
 * Turns a pointer position on a track into a number setting, and draws that setting as a fill and
 * a label. Press and drag share follow, which computes the value, and setValue, which snaps,
 * limits, stores and applies it. show then redraws from the live setting.
 */
#include "game/flow/setting_slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/flow/live_setting.h"
#include "platform/scene/object.h"
#include "platform/ui/rect_transform.h"

namespace game {

using platform::ui::RectTransform;

void SettingSlider::onEnable() { show(); }

void SettingSlider::pointerDown(const platform::ui::PointerEvent& e) {
    // Kept before follow moves the value, so pointerCancel can restore it.
    beforePress_ = value();
    follow(e.position);
}

// A mostly vertical move is given up: travel (3, 10) yields, while (10, 3) and (5, 5) stay with
// the slider.
bool SettingSlider::yieldsDrag(platform::Vec2 travel) const { return std::abs(travel.y) > std::abs(travel.x); }

void SettingSlider::pointerCancel(const platform::ui::PointerEvent&) { setValue(beforePress_); }

void SettingSlider::drag(const platform::ui::PointerEvent& e) { follow(e.position); }

void SettingSlider::follow(platform::Vec2 screen) {
    auto* rect = object().getComponent<RectTransform>();
    platform::Vec2 local;
    if (!rect || !rect->screenPointToLocal(screen, local)) return;
    const float width = rect->size().x;
    // Written this way round so that a NaN width stops here as well as zero.
    if (!(width > 0)) return;
    // local.x is measured from the pivot: at width 200 and pivot 0.5, a local.x of 50 gives 0.25 +
    // 0.5 = 0.75.
    const float fraction = std::clamp(local.x / width + rect->pivot.x, 0.0f, 1.0f);
    setValue(minimum + double(fraction) * (maximum - minimum));
}

void SettingSlider::setValue(double wanted) {
    NumberSetting setting = liveNumber(key);
    if (!setting.value) return;
    double v = std::clamp(wanted, double(minimum), double(maximum));
    // Steps count from minimum, not from 0: with minimum 0.1 and step 0.25, 0.5 becomes 0.1 + 2 *
    // 0.25 = 0.6.
    if (step > 0) v = double(minimum) + std::round((v - minimum) / step) * step;
    // Snapping to a step must not print as 0.15000000000000002 in the player's file.
    v = std::round(v * 1e6) / 1e6;
    // Snapping can overshoot: from 0 to 1 in steps of 0.6, 1 becomes 1.2 and is brought back here.
    // The slider's range and the table's must overlap, as std::clamp needs low <= high.
    v = std::clamp(v, std::max(setting.min, double(minimum)), std::min(setting.max, double(maximum)));
    // A drag within one step changes nothing, so the settings are not applied again.
    if (*setting.value != v) {
        *setting.value = v;
        applyLiveSettings();
    }
    show();
}

double SettingSlider::value() const {
    NumberSetting setting = liveNumber(key);
    return setting.value ? *setting.value : double(minimum);
}

std::string SettingSlider::valueLabel(double v) const {
    char text[32];
    if (display == "percent") std::snprintf(text, sizeof text, "%d%%", int(std::lround(v * 100)));
    else if (display == "degrees") std::snprintf(text, sizeof text, "%d\u00b0", int(std::lround(v)));
    else std::snprintf(text, sizeof text, "%.*f", std::clamp(int(decimals), 0, 6), v);
    return text;
}

void SettingSlider::show() {
    const double v = value();
    const double span = double(maximum) - double(minimum);
    // An empty range draws an empty bar instead of dividing by zero.
    const float fraction = span > 0 ? float(std::clamp((v - minimum) / span, 0.0, 1.0)) : 0.0f;
    if (auto* rect = fill ? fill->getComponent<RectTransform>() : nullptr) rect->anchorMax.x = fraction;
    if (valueText) valueText->text = valueLabel(v);
}

void SettingSlider::describe(platform::scene::TypeBuilder<SettingSlider>& t) {
    t.field("key", &SettingSlider::key)
        .field("minimum", &SettingSlider::minimum)
        .field("maximum", &SettingSlider::maximum)
        .field("step", &SettingSlider::step)
        .field("display", &SettingSlider::display)
        .field("decimals", &SettingSlider::decimals)
        .field("fill", &SettingSlider::fill)
        .field("valueText", &SettingSlider::valueText);
}

}  // namespace game

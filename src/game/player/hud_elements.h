#pragma once
// The weapon's heads-up display, element by element: icon strips, text labels and images, each
// reached through a scene reference that may be empty (a missing element is skipped).
//
// An icon strip is an object whose first ten children are icons. It shows all ten when full and
// hides icons from the top as its amount falls: icon i (9 down to 0) hides below the i-th
// threshold of the strip's table, and the hiding stops at the first threshold not passed, so a
// strip only ever loses icons between two refills.

#include <array>
#include <cstdint>
#include <string>

#include "platform/math/math.h"
#include "platform/scene/asset.h"
#include "platform/scene/refs.h"

namespace platform::ui {
class Text;
}

namespace game::hud {

constexpr size_t kStripIcons = 10;
using HideBelow = std::array<int32_t, kStripIcons>;

// The ammunition strip, one icon per three bullets; the health strip, one per 10 health.
constexpr HideBelow kAmmoHideBelow = {27, 24, 21, 18, 15, 12, 9, 6, 3, 1};
constexpr HideBelow kHealthHideBelow = {90, 80, 70, 60, 50, 40, 30, 20, 10, 1};

void setActive(const platform::scene::ObjectRef& element, bool active);

// The text label on `element`, or nullptr.
platform::ui::Text* labelOf(const platform::scene::ObjectRef& element);
void setLabel(const platform::scene::ObjectRef& element, std::string text);

// Shows the strip's ten icons.
void showAllIcons(const platform::scene::ObjectRef& strip);
// Hides icons from the top for `amount` by the strip's table.
void hideIconsFromTop(const platform::scene::ObjectRef& strip, int32_t amount,
                      const HideBelow& hideBelow);

void setImageSprite(const platform::scene::ObjectRef& element,
                    const platform::scene::Sprite& sprite);
void setImageColor(const platform::scene::ObjectRef& element, platform::Color color);

}  // namespace game::hud

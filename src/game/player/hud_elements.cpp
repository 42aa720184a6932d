/*
 * Each helper looks up its component at the moment of the call and keeps no state, so an element
 * without the wanted label, image or icon is skipped. The strip functions work as a pair:
 * hideIconsFromTop only takes icons away, so when an amount rises, showAllIcons has to run before
 * it.
 */
#include "game/player/hud_elements.h"

#include "platform/scene/object.h"
#include "platform/ui/graphic.h"

namespace game::hud {

using platform::scene::Object;
using platform::scene::ObjectRef;

void setActive(const ObjectRef& element, bool active) {
    if (element) element->setActive(active);
}

platform::ui::Text* labelOf(const ObjectRef& element) {
    return element ? element->getComponent<platform::ui::Text>() : nullptr;
}

void setLabel(const ObjectRef& element, std::string text) {
    if (auto* label = labelOf(element)) label->text = std::move(text);
}

void showAllIcons(const ObjectRef& strip) {
    if (!strip) return;
    for (size_t i = 0; i < kStripIcons; ++i)
        if (Object* icon = strip->child(i)) icon->setActive(true);
}

void hideIconsFromTop(const ObjectRef& strip, int32_t amount, const HideBelow& hideBelow) {
    for (size_t k = 0; k < kStripIcons; ++k) {
        // The early return relies on a table in descending order. With health 75, the thresholds
        // 90 and 80 hide icons 9 and 8, then 75 >= 70 ends the loop.
        if (amount >= hideBelow[k]) return;
        if (!strip) continue;
        if (Object* icon = strip->child(kStripIcons - 1 - k)) icon->setActive(false);
    }
}

void setImageSprite(const ObjectRef& element, const platform::scene::Sprite& sprite) {
    auto* image = element ? element->getComponent<platform::ui::Image>() : nullptr;
    if (image) image->sprite = sprite;
}

void setImageColor(const ObjectRef& element, platform::Color color) {
    auto* image = element ? element->getComponent<platform::ui::Image>() : nullptr;
    if (image) image->color = color;
}

}  // namespace game::hud

/*
 * Copies fire's ammunition and health amounts onto the HUD, fetching each object through element,
 * which reports an empty reference and still hands it on. Icons are brought back only at a full
 * amount (30 rounds, 100 health) or by showFullMagazine; at any other amount just the hiding step
 * runs.
 */
#include "game/player/hud_strips.h"

#include <string>

#include "game/player/fire.h"
#include "game/player/hud_elements.h"

namespace game {

const platform::scene::ObjectRef& HudStrips::element(const platform::scene::ObjectRef& element,
                                                     const char* name) {
    if (!element) owner_.warnOnce(name, "is missing; that part of the HUD is not shown");
    return element;
}

void HudStrips::showAmmo() {
    const auto& strip = element(owner_.ammoUI, "ammoUI");
    if (owner_.ammoAmount == 30) hud::showAllIcons(strip);
    hud::setLabel(element(owner_.ammoUItext, "ammoUItext"), std::to_string(owner_.ammoAmount));
    hud::setLabel(element(owner_.cartridgeUItext, "cartridgeUItext"),
                  std::to_string(owner_.cartridges));
    hud::hideIconsFromTop(strip, owner_.ammoAmount, hud::kAmmoHideBelow);
}

// Doesn't compare ammoAmount with 30 and hides nothing, so the magazine must be filled before the
// call, as Weapon::reload does.
void HudStrips::showFullMagazine() {
    hud::showAllIcons(element(owner_.ammoUI, "ammoUI"));
    hud::setLabel(element(owner_.ammoUItext, "ammoUItext"), std::to_string(owner_.ammoAmount));
    hud::setLabel(element(owner_.cartridgeUItext, "cartridgeUItext"),
                  std::to_string(owner_.cartridges));
}

void HudStrips::showHealth() {
    const auto& strip = element(owner_.healthUI, "healthUI");
    if (owner_.healthAmount == 100) hud::showAllIcons(strip);
    hud::setLabel(element(owner_.healthUItext, "healthUItext"),
                  std::to_string(owner_.healthAmount));
    hud::hideIconsFromTop(strip, owner_.healthAmount, hud::kHealthHideBelow);
}

}  // namespace game

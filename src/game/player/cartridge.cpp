/*
 * Gives the player's weapon component ammunition or health when the player body enters a pickup's
 * trigger. The weapon is looked up on the main camera, which start() stores, and the pickup's tag
 * picks the gift; takeAway() then marks the pickup as used and removes it.
 */
#include "game/player/cartridge.h"

#include "game/base/game_sound.h"
#include "game/player/fire.h"
#include "platform/physics/collider.h"
#include "platform/scene/object.h"

namespace game {

void cartridge::start() { cameraposition = fire::findMainCamera(); }

void cartridge::triggerEnter(platform::physics::Collider& other) {
    if (!other.object().compareTag("Player") || monkey != 0) return;
    fire* player = fire::onCamera(cameraposition.get());
    // Without a weapon to receive it, the pickup stays and can still be taken later.
    if (!player) return;
    if (object().compareTag("cartridge")) {
        giveAmmunition(*player);
    } else if (object().compareTag("vest")) {
        giveHealth(*player);
    }
}

void cartridge::giveAmmunition(fire& player) {
    playAtCamera(reLoadSound);
    // The magazine is set to 30, not added to: with 12 rounds left it still ends at 30.
    player.ammoAmount = 30;
    player.cartridges += 1;
    player.Ammo();
    takeAway();
}

void cartridge::giveHealth(fire& player) {
    playAtCamera(reLifeSound);
    // A dead player gets no health, but the vest is used up all the same.
    if (player.isDead == 0) {
        player.healthAmount = 100;
        // playerHit() takes no health; it redraws the read-out, and at 100 it brings all the icons
        // back.
        player.playerHit();
    }
    takeAway();
}

void cartridge::playAtCamera(const platform::scene::SoundClip& clip) const {
    if (cameraposition) playGameSound(clip, cameraposition->position());
}

void cartridge::takeAway() {
    monkey = 1;
    object().remove();
}

void cartridge::describe(platform::scene::TypeBuilder<cartridge>& t) {
    t.field("reLoadSound", &cartridge::reLoadSound)
        .field("reLifeSound", &cartridge::reLifeSound)
        .internal("monkey", &cartridge::monkey)
        .internal("cameraposition", &cartridge::cameraposition);
}

}  // namespace game

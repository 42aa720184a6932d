#include "game/player/cartridge.h"

#include "game/flow/progress_keys.h"
#include "game/player/fire.h"
#include "platform/audio/audio.h"
#include "platform/physics/collider.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/store/prefs.h"

namespace game {

namespace {

// The player body's weapon: on child 0 of its child 0.
fire* weaponOf(platform::scene::Object& body) {
    platform::scene::Object* head = body.child(0);
    platform::scene::Object* camera = head ? head->child(0) : nullptr;
    return camera ? camera->getComponent<fire>() : nullptr;
}

}  // namespace

void cartridge::start() { cameraposition = platform::scene::findWithTag("MainCamera"); }

void cartridge::triggerEnter(platform::physics::Collider& other) {
    if (!other.object().compareTag("Player") || monkey != 0) return;
    fire* player = weaponOf(other.object());
    if (!player) return;
    if (object().compareTag("cartridge")) {
        giveAmmunition(*player);
    } else if (object().compareTag("vest")) {
        giveHealth(*player);
    }
}

void cartridge::giveAmmunition(fire& player) {
    playAtCamera(reLoadSound);
    player.ammoAmount = 30;
    player.cartridges += 1;
    player.Ammo();
    takeAway();
}

void cartridge::giveHealth(fire& player) {
    playAtCamera(reLifeSound);
    if (player.isDead == 0) {
        player.healthAmount = 100;
        player.playerHit();
    }
    takeAway();
}

void cartridge::playAtCamera(const platform::scene::SoundClip& clip) const {
    if (!cameraposition) return;
    float volume = float(platform::store::getInt(ProgressKeys::volume));
    platform::audio::playClipAtPoint(clip, cameraposition->position(), volume);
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

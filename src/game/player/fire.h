#pragma once
// The player component: weapon, ammunition, health, death, heads-up display, pause and death
// menu, crouch and zoom. It sits on the main camera object (tag "MainCamera"), child 0 of
// child 0 of the player body (tag "Player").
//
// For now this declares the field set with its defaults; the behaviour comes with the weapon.
// The level set-up (mission) writes `ratskilledText` for a finished level.

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/asset.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"

namespace game {

// The crosshair's spread, in GUI pixels (rates in GUI pixels per second).
struct spreading {
    float spread = 10;             // current gap between the centre and each arm
    float maxSpread = 50;          // upper bound of spread
    float minSpread = 10;          // lower bound of spread
    float spreadPerSecond = 30;    // growth while bullets are fired
    float decreasePerSecond = 25;  // shrink while the trigger is pulled without a bullet

    static void describe(platform::scene::RecordBuilder<spreading>& r);
};

class fire : public platform::scene::Component {
public:
    using ObjectRef = platform::scene::ObjectRef;

    // Ammunition and health display.
    ObjectRef ammoUI;  // first 10 children are bullet icons
    ObjectRef ammoUItext;
    int32_t ammoAmount = 30;  // bullets in the magazine, 0-30
    ObjectRef healthUI;  // first 10 children are health icons
    ObjectRef healthUItext;
    int32_t healthAmount = 100;  // 0-100

    // Weapon.
    platform::scene::Prefab bulletSplat;
    ObjectRef ani;  // hands-and-weapon model with the shot, reload and victory clips
    platform::scene::SoundClip shootSound;
    platform::scene::SoundClip bodyHit;
    platform::scene::SoundClip outofammo;
    int32_t layerMask = -1;
    bool playedShootSound = false;
    bool playedHit = false;  // while true, shots resolve no hits
    int32_t thisLevelPlay = 0;  // 1: the start routine leaves the kill counter alone
    ObjectRef playercameraposition;  // the object tagged "MainCamera", found when created
    int32_t levelComplete = 0;  // 1 after a win: the weapon does not fire
    std::vector<platform::scene::Prefab> bulletHole;  // first two are used
    bool enemyHit = false;

    // Crosshair.
    bool drawCrosshair = true;
    platform::Color crosshairColor = platform::Color::white();
    float width = 3;    // GUI pixels
    float height = 35;  // GUI pixels
    spreading spread;

    // Menu, death and counters.
    ObjectRef shootButton;
    ObjectRef replayButton;
    ObjectRef enemiesKilledText;
    int32_t enemyKilledAmount = 0;
    int32_t pausedOrDead = 0;
    ObjectRef hurtFrame;
    ObjectRef MainMenu;
    ObjectRef blackScreen;
    // Deaths counted towards the sister-app panel: one per process, not saved.
    static inline int32_t adNumber = 0;
    int32_t deathFunctionCall = 0;
    int32_t isDead = 0;
    ObjectRef hurtNow;
    ObjectRef Orvanel;

    // Stance and zoom.
    int32_t crouchState = 0;  // 0: the crouch control crouches next, 1: it stands
    ObjectRef crouchButton;
    platform::scene::Sprite spriteSit;
    platform::scene::Sprite spriteStand;
    ObjectRef ak47;
    ObjectRef zoomButton;

    // Reserve and kill counter.
    int32_t cartridges = 1;
    ObjectRef cartridgeUItext;
    platform::scene::SoundClip reLoadSound;
    ObjectRef ratskilledText;  // the on-screen kill counter's text object
    int32_t ratsInLevel = 0;
    int32_t winned = 0;

    void created() override;

    static void describe(platform::scene::TypeBuilder<fire>& t);
};

}  // namespace game

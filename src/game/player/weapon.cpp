/*
 * Turns the player's aim and trigger into shots: aim sends fire's ray through the middle of the
 * view, shoot spends a round or lets the crosshair close, and resolveHit acts on what was struck.
 * The steps share fire's ray and hit: fireBullet uses the ray aim left behind, so aim must run
 * first for the bullet to go where the view points, and each cast overwrites hit.
 */
#include "game/player/weapon.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "game/player/fire.h"
#include "game/player/shot_target.h"
#include "platform/anim/animation.h"
#include "platform/input/input.h"
#include "platform/random/random.h"
#include "platform/render/camera.h"
#include "platform/scene/object.h"
#include "platform/scene/spawn.h"
#include "platform/time/clock.h"

namespace game {

namespace {

using platform::Color;
using platform::scene::Object;

constexpr std::string_view kShotClip = "Hands.001|Shot";
constexpr std::string_view kReloadClip = "Hands.001|Reload1";
constexpr std::string_view kVictoryClip = "Hands.001|Peace";
// Played over the shot clip, which at ten times its speed is over within a frame: the kick
// and the bolt a player sees.
constexpr std::string_view kKickClip = "Hands_Kick";

bool lists(const platform::anim::Animation& animation, std::string_view clip) {
    for (const auto& c : animation.clips)
        if (c.name == clip) return true;
    return false;
}

bool isEnemyPart(const Object* struck) {
    return struck && (struck->compareTag("Enemy") || struck->compareTag("HeadShot"));
}

}  // namespace

platform::anim::Animation* Weapon::hands() {
    if (!owner_.ani) {
        owner_.warnOnce("ani", "is missing; no shot, reload or victory clip is played");
        return nullptr;
    }
    return owner_.ani->getComponent<platform::anim::Animation>();
}

void Weapon::aim() {
    auto* camera = owner_.playercameraposition
                       ? owner_.playercameraposition->getComponent<platform::render::Camera>()
                       : nullptr;
    // An empty reference and an object without a camera both fall back to the main camera. With
    // neither, the ray keeps its last value.
    if (!camera) camera = platform::render::Camera::main();
    if (camera) owner_.ray = camera->viewportPointToRay({0.5f, 0.5f});

    if (platform::input::keyDown("O")) owner_.winAnim();

    // When nothing is struck, this method leaves the crosshair's colour and enemyHit as they were.
    if (!castAimRay()) return;
    // A collider on a body's child counts by the body's tag.
    if (isEnemyPart(owner_.hit.bodyObject())) {
        owner_.crosshair_.paint(Color::red());
        owner_.enemyHit = true;
    } else {
        owner_.crosshair_.paint(Color::white());
    }
}

// Each call with rounds left, before the level is complete, fires one round, so the caller sets
// the rate of fire. The spread moves by frame time instead: at 60 frames per second a firing call
// adds 30 / 60 = 0.5 pixels. The clamp at the end catches a step past either bound, such as 49.8 +
// 0.5.
void Weapon::shoot() {
    if (owner_.ammoAmount == 0) owner_.playAtCamera(owner_.outofammo);
    spreading& spread = owner_.spread;
    if (owner_.ammoAmount < 1 || owner_.levelComplete != 0) {
        spread.spread -= spread.decreasePerSecond * platform::time::deltaTime();
    } else {
        fireBullet();
    }
    spread.clamp();
}

void Weapon::fireBullet() {
    owner_.spread.spread += owner_.spread.spreadPerSecond * platform::time::deltaTime();
    if (auto* animation = hands()) {
        animation->setSpeed(kShotClip, 10);
        animation->play(kShotClip);
        // Asked first because the model may come without this clip; the shot clip then plays
        // alone.
        if (lists(*animation, kKickClip)) animation->playOver(kKickClip);
    }
    // Taken off before Ammo is called, so that it finds the new amount.
    owner_.ammoAmount -= 1;
    owner_.Ammo();
    owner_.playAtCamera(owner_.shootSound);

    // show needs the fresh hit, so the cast comes first; resolveHit comes last, so the impact is
    // drawn before takeBullet acts on the target.
    bool struck = castAimRay();
    owner_.shotLook_.show(struck);
    if (!struck) return;
    if (owner_.playedHit) return;
    resolveHit();
}

bool Weapon::castAimRay() {
    // Cleared first, so a miss can't leave the previous target in hit.
    owner_.hit = {};
    return platform::physics::raycast(owner_.ray, std::numeric_limits<float>::infinity(),
                                      owner_.hit, uint32_t(owner_.layerMask));
}

void Weapon::resolveHit() {
    const platform::physics::RaycastHit& hit = owner_.hit;
    // Damage goes by the struck collider's own object, not its body as in aim: ShotTarget sits
    // there, and its tag tells head from body.
    Object* struck = hit.object;
    if (!struck) return;
    const platform::Quat splatTurn = platform::Quat::euler(0, 90, 0);
    if (isEnemyPart(struck)) {
        if (owner_.bulletSplat) platform::scene::spawn(owner_.bulletSplat, hit.point, splatTurn);
        if (auto* target = struck->getComponent<ShotTarget>()) {
            // A kill shows as a rise in the tally, 4 before and 5 after, so it must be counted
            // within takeBullet. It is tested before the tag: a deadly head shot is marked as a
            // kill, not a head hit.
            const int32_t killsBefore = owner_.enemyKilledAmount;
            target->takeBullet();
            owner_.marker_.struck(owner_.enemyKilledAmount > killsBefore ? HitKind::kill
                                  : struck->compareTag("HeadShot")       ? HitKind::head
                                                                         : HitKind::body);
        }
    } else if (struck->compareTag("prac")) {
        const auto& holes = owner_.bulletHole;
        size_t index = size_t(platform::random::range(0, 2));
        // The list may be shorter than the index drawn or have an empty entry; then no hole is
        // left.
        if (index < holes.size() && holes[index])
            platform::scene::spawn(holes[index], hit.point,
                                   platform::Quat::fromTo(platform::Vec3::forward(), hit.normal));
    }
}

void Weapon::reload() {
    // A full magazine is refused so that no spare is wasted. Rounds left in a partly used one are
    // not kept: 12 rounds and 3 cartridges become 30 and 2.
    if (owner_.cartridges <= 0 || owner_.ammoAmount == 30) return;
    if (auto* animation = hands()) animation->play(kReloadClip);
    owner_.playAtCamera(owner_.reLoadSound);
    owner_.ammoAmount = 30;
    owner_.cartridges -= 1;
    // Called after both amounts are set, because the labels are written from them.
    owner_.strips_.showFullMagazine();
}

void Weapon::victoryGesture() {
    // Set before the model is looked up, so the win is recorded even when no clip can play.
    owner_.winned = 1;
    if (auto* animation = hands()) {
        animation->play(kVictoryClip);
        animation->setSpeed(kVictoryClip, 1.2f);
    }
}

}  // namespace game

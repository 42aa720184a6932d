#pragma once
// A scripted player for the Sere Kanî runs: it sees the fighters the way the aim ray does, turns
// and pitches onto the nearest one, holds the fire control until it is down and reloads, and
// walks between fights by holding the "Vertical" axis with the body turned toward a point.

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "game/player/fire.h"
#include "game/player/player_look.h"
#include "game/world/enemy.h"
#include "harness/game_harness.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "platform/time/clock.h"

namespace sere_kani_play {

using platform::Vec3;

inline float degrees(float radians) { return radians * 57.29578f; }

inline float signedAngle(float deg) {
    while (deg > 180) deg -= 360;
    while (deg < -180) deg += 360;
    return deg;
}

// Yaw of the body (0 faces +z, 90 faces +x) and the pitch that looks from `from` to `to`.
inline float yawOf(Vec3 direction) { return degrees(std::atan2(direction.x, direction.z)); }
inline float pitchToward(Vec3 from, Vec3 to) {
    Vec3 d = to - from;
    return -degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
}

inline std::vector<game::enemy*> livingFighters(platform::scene::Scene& scene) {
    std::vector<game::enemy*> out;
    for (auto* o : scene.findAllWithTag("Enemy"))
        if (auto* e = o->getComponent<game::enemy>(); e && e->dead == 0) out.push_back(e);
    return out;
}

// The fighter's head zone, standing or lying; its origin lifted to head height if it has none.
inline Vec3 headPoint(const game::enemy& e) {
    platform::scene::Object* part = &e.object();
    for (const char* name : {"Body", "Pelvis", "Torso", "Head"})
        if (auto* next = part->findChild(name)) part = next;
    return part == &e.object() ? e.object().position() + Vec3{0, 1.2f, 0} : part->position();
}

// Turns the body toward the target and pitches the camera onto it, as a player's look would.
inline void aimAt(platform::scene::Object& body, platform::scene::Object& camera, Vec3 target) {
    Vec3 flat = target - body.position();
    flat.y = 0;
    if (flat.sqrLength() > 1e-6f) body.setRotation(platform::Quat::lookRotation(flat));
    camera.lookAt(target);
}

// True when the aim ray from the camera to `aim` reaches a fighter's hit box or head zone first.
inline bool rayReachesFighter(platform::scene::Object& camera, Vec3 aim) {
    platform::physics::RaycastHit hit;
    platform::Ray ray{camera.position(), (aim - camera.position()).normalized()};
    if (!platform::physics::raycast(ray, 200.0f, hit)) return false;
    auto* seen = hit.bodyObject();
    return seen && (seen->compareTag("Enemy") || seen->compareTag("HeadShot"));
}

// Where the player can hit the fighter from here: the head, else the middle of the body, as a
// player aims at what shows over cover. False when neither is in sight.
inline bool aimPoint(platform::scene::Object& camera, const game::enemy& e, Vec3& aim) {
    Vec3 head = headPoint(e);
    Vec3 middle = (head + e.object().position()) * 0.5f;
    for (Vec3 p : {head, middle})
        if (rayReachesFighter(camera, p)) return aim = p, true;
    return false;
}

inline bool canSee(platform::scene::Object& camera, const game::enemy& e) {
    Vec3 aim;
    return aimPoint(camera, e, aim);
}

// The nearest living fighter in sight of the camera, or nullptr. Fighters farther than
// `within` count only once they fight the player: a person far off sees a few pixels of them.
inline game::enemy* nearestVisibleFighter(platform::scene::Scene& scene,
                                          platform::scene::Object& camera,
                                          platform::scene::Object& body, float within = 1e9f) {
    game::enemy* target = nullptr;
    float best = 1e9f;
    for (auto* e : livingFighters(scene)) {
        float d = distance(e->object().position(), body.position());
        if ((d > within && e->lookAtNow == 0) || d >= best || !canSee(camera, *e)) continue;
        best = d, target = e;
    }
    return target;
}

// Holds the fire control on the target for at most half a second, following it while it stays
// in sight, then lets go and reloads when the magazine runs low.
inline void shootAt(testing_support::GameHarness& game, platform::scene::Object& body,
                    platform::scene::Object& camera, game::enemy& target) {
    auto& weapon = *camera.getComponent<game::fire>();
    Vec3 aim;
    if (!aimPoint(camera, target, aim)) return;
    aimAt(body, camera, aim);
    game.press("HUD/Fire");
    for (int i = 0; i < 30 && target.dead == 0 && aimPoint(camera, target, aim); ++i) {
        aimAt(body, camera, aim);
        game.step(1);
    }
    game.release("HUD/Fire");
    if (weapon.ammoAmount < 10) game.click("HUD/Reload");
}

// Walks toward `goal` for up to `seconds` (the "Vertical" axis held, the body turned to it),
// stopping early as soon as a fighter comes into sight.
// A person walking keeps the view's pitch: `pitchView` false turns the body only.
inline void walkToward(testing_support::GameHarness& game, platform::scene::Object& body,
                       platform::scene::Object& camera, Vec3 goal, float seconds,
                       bool pitchView = true, float within = 1e9f) {
    goal.y = body.position().y + 1.0f;
    game.setAxis("Vertical", 1);
    for (int i = 0;
         i < int(seconds / game.dt) && !nearestVisibleFighter(game.scene(), camera, body, within);
         i += 5) {
        if (pitchView) aimAt(body, camera, goal);
        else body.setRotation(platform::Quat::axisAngle(Vec3::up(), yawOf(goal - body.position())));
        game.step(5);
    }
    game.setAxis("Vertical", 0);
}

// The position of the living fighter nearest to the body, or the body's own when none is left.
inline Vec3 nearestFighterPosition(platform::scene::Scene& scene, platform::scene::Object& body) {
    Vec3 goal = body.position();
    float best = 1e9f;
    for (auto* e : livingFighters(scene))
        if (float d = distance(e->object().position(), body.position()); d < best)
            best = d, goal = e->object().position();
    return goal;
}

// A person's hands on the look control: a fighter that comes into sight is answered only after
// a reaction time, the view turns at a limited rate, and the aim wanders around the target.
// The defaults are an unhurried player on a touch screen, not a practised one.
struct HumanPace {
    float reaction = 0.7f;    // seconds from a fighter coming into sight to the first turn
    float turnRate = 120.0f;  // degrees per second, yaw and pitch each
    float wobble = 1.5f;      // degrees of aim error, drawn anew every quarter second
    float onTarget = 2.5f;    // degrees of error within which the fire control is held
    float sightRange = 40.0f; // metres beyond which a fighter is noticed only once it fights
};

class HumanAim {
public:
    HumanAim(HumanPace pace, unsigned seed) : pace_(pace), rng_(seed) {}
    const HumanPace& pace() const { return pace_; }

    // Reacts, then turns onto the target through the look control and holds fire while the
    // aim is close, for at most `seconds` or until the target is down or out of sight.
    void engage(testing_support::GameHarness& game, game::PlayerLook& look,
                platform::scene::Object& camera, game::enemy& target, float seconds = 1.0f) {
        auto& weapon = *camera.getComponent<game::fire>();
        game.stepSeconds(pace_.reaction);
        bool firing = false;
        Vec3 aim;
        for (int i = 0; i < int(seconds / game.dt) && target.dead == 0 && aimPoint(camera, target, aim);
             ++i) {
            if (i % 15 == 0) drawWobble();
            float yawError = signedAngle(yawOf(aim - look.object().position()) + wobbleYaw_ -
                                         yawOf(look.object().forward()));
            float pitchError = pitchToward(camera.position(), aim) + wobblePitch_ - look.pitch;
            float step = pace_.turnRate * game.dt;
            look.turn({std::clamp(yawError, -step, step), std::clamp(pitchError, -step, step)});
            bool close = std::abs(yawError) < pace_.onTarget && std::abs(pitchError) < pace_.onTarget;
            if (close != firing) close ? game.press("HUD/Fire") : game.release("HUD/Fire");
            firing = close;
            game.step(1);
        }
        if (firing) game.release("HUD/Fire");
        if (weapon.ammoAmount < 10) game.click("HUD/Reload");
    }

private:
    void drawWobble() {
        std::uniform_real_distribution<float> d(-pace_.wobble, pace_.wobble);
        wobbleYaw_ = d(rng_);
        wobblePitch_ = d(rng_);
    }

    HumanPace pace_;
    std::mt19937 rng_;
    float wobbleYaw_ = 0, wobblePitch_ = 0;
};

// Where the nearest pickup with this tag ("cartridge" or "vest") lies; false when none is left.
inline bool nearestPickup(platform::scene::Scene& scene, platform::scene::Object& body,
                          const char* tag, Vec3& where) {
    float best = 1e9f;
    for (auto* o : scene.findAllWithTag(tag))
        if (float d = distance(o->position(), body.position()); o->activeInHierarchy() && d < best)
            best = d, where = o->position();
    return best < 1e9f;
}

// A dead player freezes the clock (the death menu), so that ends any run too.
inline bool playerFighting(const game::fire& weapon) {
    return weapon.isDead == 0 && platform::time::scale() > 0;
}

}  // namespace sere_kani_play

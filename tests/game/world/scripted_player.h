#pragma once
// A scripted player for the Sere Kanî runs: it sees the fighters the way the aim ray does, turns
// and pitches onto the nearest one, holds the fire control until it is down and reloads, and
// walks between fights by holding the "Vertical" axis with the body turned toward a point.

#include <vector>

#include "game/player/fire.h"
#include "game/world/enemy.h"
#include "harness/game_harness.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "platform/time/clock.h"

namespace sere_kani_play {

using platform::Vec3;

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

// The nearest living fighter in sight of the camera, or nullptr.
inline game::enemy* nearestVisibleFighter(platform::scene::Scene& scene,
                                          platform::scene::Object& camera,
                                          platform::scene::Object& body) {
    game::enemy* target = nullptr;
    float best = 1e9f;
    for (auto* e : livingFighters(scene)) {
        if (!canSee(camera, *e)) continue;
        float d = distance(e->object().position(), body.position());
        if (d < best) best = d, target = e;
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
inline void walkToward(testing_support::GameHarness& game, platform::scene::Object& body,
                       platform::scene::Object& camera, Vec3 goal, float seconds) {
    goal.y = body.position().y + 1.0f;
    game.setAxis("Vertical", 1);
    for (int i = 0; i < int(seconds / game.dt) && !nearestVisibleFighter(game.scene(), camera, body);
         i += 5) {
        aimAt(body, camera, goal);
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

// A dead player freezes the clock (the death menu), so that ends any run too.
inline bool playerFighting(const game::fire& weapon) {
    return weapon.isDead == 0 && platform::time::scale() > 0;
}

}  // namespace sere_kani_play

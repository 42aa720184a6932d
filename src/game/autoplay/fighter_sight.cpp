/*
 * Answers, from the scene as it stands at the call, which fighters are still up, where one can be
 * hit and which fighter or tagged object is nearest. livingFighters does the filtering for the
 * other fighter searches, and aimPoint joins the head lookup to the ray test. Distance is measured
 * from the body, but sight from the camera. Nothing is kept between calls.
 */
#include "game/autoplay/fighter_sight.h"

#include <cmath>

#include "game/world/enemy.h"
#include "platform/physics/physics.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/math/portable_math.h"

namespace game {

using platform::Vec3;
using platform::scene::Object;

namespace {

float degrees(float radians) { return radians * 57.29578f; }

// The fighter's head zone, standing or lying; its origin lifted to head height if it has none.
Vec3 headPoint(const enemy& fighter) {
    // Each name is looked up under the last part found, and a missing one is skipped. With a Body
    // and Pelvis but no Head, the Pelvis position is returned without the lift.
    Object* part = &fighter.object();
    for (const char* name : {"Body", "Pelvis", "Torso", "Head"})
        if (auto* next = part->findChild(name)) part = next;
    return part == &fighter.object() ? fighter.object().position() + Vec3{0, 1.2f, 0} : part->position();
}

bool rayReachesFighter(Object& camera, Vec3 aim) {
    platform::physics::RaycastHit hit;
    platform::Ray ray{camera.position(), (aim - camera.position()).normalized()};
    if (!platform::physics::raycast(ray, 200.0f, hit)) return false;
    // The test is by tag, so a wall met first gives false, while whichever fighter the ray meets
    // counts.
    auto* seen = hit.bodyObject();
    return seen && (seen->compareTag("Enemy") || seen->compareTag("HeadShot"));
}

}  // namespace

float signedAngle(float deg) {
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 270
    // becomes -90, and -190 becomes 170.
    deg = std::fmod(deg, 360.0f);
    if (deg > 180) deg -= 360;
    if (deg < -180) deg += 360;
    return deg;
}

float yawOf(Vec3 direction) { return degrees(platform::portable::atan2(direction.x, direction.z)); }

float pitchToward(Vec3 from, Vec3 to) {
    Vec3 d = to - from;
    // A target above gives a negative pitch: 1 up over 1 along the ground is -45.
    return -degrees(platform::portable::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
}

float flatDistance(Vec3 a, Vec3 b) {
    a.y = b.y = 0;
    return distance(a, b);
}

std::vector<enemy*> livingFighters(platform::scene::Scene& scene) {
    std::vector<enemy*> out;
    for (auto* o : scene.findAllWithTag("Enemy"))
        if (auto* e = o->getComponent<enemy>(); e && e->dead == 0) out.push_back(e);
    return out;
}

bool anyFighterComing(platform::scene::Scene& scene) {
    for (auto* e : livingFighters(scene))
        if (e->lookAtNow) return true;
    return false;
}

bool aimPoint(Object& camera, const enemy& fighter, Vec3& aim) {
    Vec3 head = headPoint(fighter);
    Vec3 middle = (head + fighter.object().position()) * 0.5f;
    // The head comes first, so the middle is used only when the head is hidden. `aim` is written
    // only on success.
    for (Vec3 p : {head, middle})
        if (rayReachesFighter(camera, p)) return aim = p, true;
    return false;
}

enemy* nearestVisibleFighter(platform::scene::Scene& scene, Object& camera, Object& body, float within) {
    enemy* target = nullptr;
    float best = 1e9f;
    Vec3 aim;
    for (auto* e : livingFighters(scene)) {
        float d = distance(e->object().position(), body.position());
        // The ray is cast last, only for a fighter that would beat the best so far. With `within`
        // at 50, one at 80 is skipped unless its lookAtNow is set.
        if ((d > within && e->lookAtNow == 0) || d >= best || !aimPoint(camera, *e, aim)) continue;
        best = d, target = e;
    }
    return target;
}

Vec3 nearestFighterPosition(platform::scene::Scene& scene, Object& body) {
    Vec3 goal = body.position();
    float best = 1e9f;
    for (auto* e : livingFighters(scene))
        if (float d = distance(e->object().position(), body.position()); d < best)
            best = d, goal = e->object().position();
    return goal;
}

bool nearestTagged(platform::scene::Scene& scene, Object& body, const char* tag, Vec3& where,
                   const std::vector<Vec3>& avoid) {
    // The start value doubles as the mark for nothing found; `where` then keeps what the caller
    // had in it.
    float best = 1e9f;
    // Height is ignored here, although the search itself ranks by full distance.
    auto avoided = [&](Vec3 p) {
        for (Vec3 a : avoid)
            if (flatDistance(a, p) < 1.0f) return true;
        return false;
    };
    for (auto* o : scene.findAllWithTag(tag))
        if (float d = distance(o->position(), body.position()); o->activeInHierarchy() && d < best && !avoided(o->position()))
            best = d, where = o->position();
    return best < 1e9f;
}

}  // namespace game

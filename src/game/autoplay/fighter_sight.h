#pragma once
// What a player on the street sees of the fighters: who is still up, where to aim at one (the
// head, else the middle of the body, as a player aims at what shows over cover), and whether
// the aim ray from the camera reaches it first.

#include <vector>

#include "platform/math/math.h"

namespace platform::scene {
class Object;
class Scene;
}  // namespace platform::scene

namespace game {

class enemy;

// Degrees between -180 and 180; yaw of a direction (0 faces +z, 90 faces +x); the pitch (down
// positive) that looks from `from` to `to`.
float signedAngle(float degrees);
float yawOf(platform::Vec3 direction);
float pitchToward(platform::Vec3 from, platform::Vec3 to);
float flatDistance(platform::Vec3 a, platform::Vec3 b);

std::vector<enemy*> livingFighters(platform::scene::Scene& scene);
bool anyFighterComing(platform::scene::Scene& scene);

// Where the player can hit the fighter from the camera; false when no part of it is in sight.
bool aimPoint(platform::scene::Object& camera, const enemy& fighter, platform::Vec3& aim);

// The nearest living fighter in sight, or nullptr. Fighters farther than `within` count only
// once they fight the player: a person far off sees a few pixels of them.
enemy* nearestVisibleFighter(platform::scene::Scene& scene, platform::scene::Object& camera,
                             platform::scene::Object& body, float within);

// The position of the living fighter nearest to the body, or the body's own when none is left.
platform::Vec3 nearestFighterPosition(platform::scene::Scene& scene, platform::scene::Object& body);

// Where the nearest shown object with this tag ("cartridge", "vest") lies, leaving out those
// within a metre of a place in `avoid`; false when none is.
bool nearestTagged(platform::scene::Scene& scene, platform::scene::Object& body, const char* tag,
                   platform::Vec3& where, const std::vector<platform::Vec3>& avoid = {});

}  // namespace game

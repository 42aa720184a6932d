#pragma once
// What a shot looks like: the muzzle flash and its light, a tracer every third round, the puff
// where it strikes and the view's kick. Nothing here touches the game's state or its random
// numbers, so the look can change without changing a fight.

#include "platform/math/math.h"
#include "platform/scene/refs.h"

namespace platform::render {
class PointLight;
}

namespace game {

class fire;

class ShotLook {
public:
    explicit ShotLook(fire& owner) : owner_(owner) {}

    // The muzzle light is the first point light under the hands-and-weapon model, if any.
    void findMuzzleLight();
    // One round fired; `struck`: its ray hit something (in fire's `hit`).
    void show(bool struck);
    // Each frame: the kick dies away.
    void settle();
    // The view kick of the latest shots, degrees upward.
    float kick() const { return kick_; }

private:
    void showImpact();
    platform::Vec3 muzzlePoint() const;
    void kickView();

    fire& owner_;
    platform::scene::ComponentRef<platform::render::PointLight> muzzleLight_;
    int roundsShown_ = 0;
    float kick_ = 0;
};

}  // namespace game

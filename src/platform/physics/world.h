#pragma once
// The physics world of one engine (owned by its PhysicsModule): Bullet's dynamics world with
// gravity (0, -9.81, 0) stepped in fixed steps of 0.02 s. Components register with it by
// themselves; game code uses physics.h. Tests and tools read the counters below.

#include <cstddef>
#include <memory>

#include "platform/math/math.h"

namespace platform::physics {

namespace detail {
class WorldImpl;
}

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The current engine's world, or nullptr when no engine with a physics module runs.
    static World* current();

    Vec3 gravity() const;
    void setGravity(Vec3 g);

    // Steps simulated since the world was made.
    long stepCount() const;
    // Bullet objects in the broadphase: bodies, triggers, single statics and merged shapes. A
    // kinematic body with no solid collider is left out unless a joint ties it to a dynamic one.
    int collisionObjectCount() const;
    int bodyCount() const;
    // Joints holding two bodies together.
    int constraintCount() const;
    // Collider pairs touching after the last step.
    size_t touchingPairCount() const;

private:
    // The engine side: the module steps the world, components register through WorldImpl.
    friend class PhysicsModule;
    friend class detail::WorldImpl;
    detail::WorldImpl& impl() { return *impl_; }

    std::unique_ptr<detail::WorldImpl> impl_;
};

}  // namespace platform::physics

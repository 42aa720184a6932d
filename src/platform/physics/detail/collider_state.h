#pragma once
// The world's record of one registered collider: where it takes part, and the values it had
// when the world last looked (so that changes made by game code are noticed).

#include <cstdint>
#include <memory>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "platform/physics/detail/bullet_convert.h"
#include "platform/physics/detail/proxy.h"
#include "platform/physics/detail/shape_desc.h"
#include "platform/physics/detail/shape_factory.h"

namespace platform::scene {
class Object;
}

namespace platform::physics {
class Collider;
}

namespace platform::physics::detail {

class WorldImpl;
struct BodyState;
struct StaticGroup;

enum class Placement : uint8_t {
    waiting,       // its Rigidbody is not in the world (disabled); takes no part
    part,          // a solid child of its body's compound
    trigger,       // a trigger object of its own (following its object or body)
    single,        // a static object of its own
    merged,        // inside its layer's merged static shapes
    pendingMerge,  // static, waiting for the scene to start to be merged
};

struct ColliderState {
    Collider* collider = nullptr;
    WorldImpl* world = nullptr;
    scene::Object* object = nullptr;
    uint32_t serial = 0;  // registration order; orders events
    size_t index = 0;     // in the world's list
    Placement placement = Placement::waiting;
    BodyState* body = nullptr;  // part, or trigger on a body

    // Values at the last look.
    ShapeDesc shape;
    ShapeFields fields;
    float fieldValues[3] = {0, 0, 0};
    bool isTrigger = false;
    Vec3 center;
    int layer = 0;
    Vec3 scale{1, 1, 1};
    uint64_t version = 0;
    scene::Object* parent = nullptr;
    Pose pose;  // world pose of the shape's centre

    // part
    int child = -1;
    Pose local;  // pose of the shape in its body object's frame

    // trigger, single
    ShapeHolder holder;
    std::unique_ptr<btCollisionObject> object3d;
    Proxy proxy;

    // merged
    StaticGroup* group = nullptr;
    uint32_t groupSlot = 0;
};

}  // namespace platform::physics::detail

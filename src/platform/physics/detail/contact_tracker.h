#pragma once
// Trigger and collision events. After each step the tracker reads Bullet's contact manifolds
// (never from inside Bullet's callbacks), compares the touching collider pairs with the last
// step's and calls the hooks:
//   triggerEnter   the first step a pair touches; triggerStay every later step it still does;
//   triggerLeave   the step after it stopped touching, or after one of the two was disabled or
//                  its object deactivated (announced then to whoever is still active);
//   collisionEnter the first step two solid colliders touch.
// A collider whose object is removed leaves silently: no event names it again. Hooks go to
// every active, enabled and started component of each collider's object and, when that is a
// child of the collider's body, of the body's object too. Within a step leaves come first,
// then enters, stays and collision enters, each in the order the colliders were registered.
// A hook may remove objects, toggle colliders or spawn: every later event is checked again
// before each call, and a side that never heard a pair enter never hears it leave.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btManifoldPoint.h>

#include "platform/math/math.h"
#include "platform/scene/refs.h"

namespace platform::physics {
class Collider;
}

namespace platform::physics::detail {

struct ColliderState;

class ContactTracker {
public:
    void collect(btDispatcher& dispatcher);
    void deliver();
    // The collider leaves the world. With `announce`, trigger partners that saw it enter get
    // one leave after the next step; without, its pairs go silently.
    void forget(const ColliderState& c, bool announce);
    void clear();
    size_t pairCount() const { return pairs_.size(); }

private:
    enum class Kind : uint8_t { triggerLeave, triggerEnter, triggerStay, collisionEnter };
    struct Pair {
        scene::ComponentRef<Collider> a, b;  // a registered first
        uint32_t serialA = 0, serialB = 0;
        bool trigger = false;
        bool seen = false;       // touching in the step being collected
        bool fresh = true;                // entered in the step being collected
        bool heard[2] = {false, false};   // which side's hooks heard it enter
        Vec3 point, normalOnB;   // normalOnB points from b towards a
    };
    struct Event {
        Kind kind;
        uint64_t key;
        scene::ComponentRef<Collider> a, b;
        Vec3 point, normalOnB;
        bool heard[2] = {true, true};  // leaves go only to the sides that heard the enter
    };

    void touch(ColliderState& x, ColliderState& y, const btManifoldPoint& point);
    Event eventOf(Kind kind, uint64_t key, const Pair& p) const;
    void deliverSide(const Event& e, int side);
    bool stillTouching(const Event& e) const;

    std::unordered_map<uint64_t, Pair> pairs_;
    std::vector<Event> events_;
    std::vector<Event> queued_;  // leaves announced between steps
};

}  // namespace platform::physics::detail

#pragma once
// Physics queries and layer settings on the current engine's world. Game code calls them at
// any time in a frame; each query first brings the world up to date with transforms moved
// since the last step (field changes such as a collider's size wait for the next step).
// Without a running engine with a physics module, queries find nothing.
//
// Layers are the objects' layer() (0..31). Masks are bit sets of layers.

#include <cstdint>
#include <vector>

#include "platform/math/math.h"

namespace platform::scene {
class Object;
}

namespace platform::physics {

class Collider;
class Rigidbody;

constexpr int kIgnoreRaycastLayer = 2;
constexpr uint32_t kAllLayers = ~0u;
constexpr uint32_t kDefaultMask = ~(1u << kIgnoreRaycastLayer);
constexpr uint32_t layerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

struct RaycastHit {
    Vec3 point;                       // world
    Vec3 normal;                      // unit, facing the ray
    float distance = 0;               // metres from the ray's origin
    Collider* collider = nullptr;
    scene::Object* object = nullptr;  // the collider's object
    Rigidbody* body = nullptr;        // the collider's body, or nullptr for static geometry
    // The body's object, or the collider's object when static.
    scene::Object* bodyObject() const;
};

// The closest hit along the ray within maxDistance metres (infinity is fine). Skips triggers,
// colliders on layers outside `mask`, objects pending removal and a collider the ray starts
// inside (so an aim ray from inside the player's capsule sees past it). Returns false, with
// `hit` untouched, when nothing is hit or the ray has no direction.
bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t mask = kDefaultMask);

// Every collider whose shape touches the sphere (exact shapes, not bounds), triggers included,
// on layers in `mask`, each once, in no particular order. Empty for a negative radius.
std::vector<Collider*> overlapSphere(Vec3 centre, float radius, uint32_t mask = kDefaultMask);

// The layer collision matrix (all pairs collide by default). Symmetric; one for the program.
// Takes effect at the next step. Layers outside 0..31 are ignored.
void setLayerCollision(int a, int b, bool collide);
bool layersCollide(int a, int b);

}  // namespace platform::physics

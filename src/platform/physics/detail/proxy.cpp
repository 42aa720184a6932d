/*
 * Finds the collider behind a hit on a Bullet object, from its proxy and the child or triangle
 * index reported with it.
 */
#include "platform/physics/detail/proxy.h"

#include "platform/physics/detail/body_state.h"
#include "platform/physics/detail/collider_state.h"
#include "platform/physics/detail/static_geometry.h"

namespace platform::physics::detail {
namespace {

ColliderState* memberAt(const StaticGroup& g, const MergedPart& part, int index) {
    if (index < 0 || size_t(index) >= part.slots.size()) return nullptr;
    // Two steps: the triangle or child index gives a slot, and the slot gives the collider. An
    // index outside either table yields nullptr.
    uint32_t slot = part.slots[size_t(index)];
    return slot < g.built.size() ? g.built[slot] : nullptr;
}

}  // namespace

ColliderState* resolveCollider(const Proxy& p, int index) {
    switch (p.kind) {
        case ProxyKind::body: {
            const auto& parts = p.body->parts;
            // With a single part the index is not consulted, so even -1 finds it; with several, an
            // index out of range gives nullptr.
            if (parts.size() == 1) return parts.front();
            return index >= 0 && size_t(index) < parts.size() ? parts[size_t(index)] : nullptr;
        }
        case ProxyKind::trigger:
        case ProxyKind::single: return p.collider;
        case ProxyKind::mergedSolid: return memberAt(*p.group, p.group->solid, index);
        case ProxyKind::mergedMesh: return memberAt(*p.group, p.group->mesh, index);
        case ProxyKind::queryMesh: return memberAt(*p.group, p.group->query, index);
    }
    return nullptr;
}

}  // namespace platform::physics::detail

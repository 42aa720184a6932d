#pragma once
// Small placement helpers shared by the parts of WorldImpl. Private to the physics world.

#include <cmath>
#include <cstring>

#include "platform/physics/detail/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/detail/collider_state.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/object.h"

namespace platform::physics::detail {

inline Pose poseOf(const scene::Object& o) { return {o.position(), o.rotation()}; }

inline bool samePose(const Pose& a, const Pose& b) {
    const float kPosition = 1e-5f, kTurn = 1e-7f;
    float d = a.rotation.x * b.rotation.x + a.rotation.y * b.rotation.y +
              a.rotation.z * b.rotation.z + a.rotation.w * b.rotation.w;
    return (a.position - b.position).sqrLength() < kPosition * kPosition && 1 - std::abs(d) < kTurn;
}

// Bitwise, so that a NaN typed into a field does not look like a change at every step.
inline bool sameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

inline Vec3 finiteOr(Vec3 v) { return {finiteOr(v.x, 0), finiteOr(v.y, 0), finiteOr(v.z, 0)}; }

inline bool shapeChanged(const ColliderState& s) {
    if (s.fields.count == 0) return s.collider->shape() != s.shape;
    for (int i = 0; i < s.fields.count; ++i)
        if (std::memcmp(s.fields.values[i], &s.fieldValues[i], sizeof(float)) != 0) return true;
    return false;
}

inline bool finite(const Pose& p) { return detail::finite(p.position) && detail::finite(p.rotation); }

// Where a collider's shape sits: its object's placement moved by the (scaled) centre.
inline Pose shapePoseOf(const scene::Object& o, Vec3 center) {
    Quat r = o.rotation();
    return {o.position() + r * scale(o.lossyScale(), finiteOr(center)), r};
}

inline Rigidbody* nearestBody(const scene::Object& o) {
    for (const scene::Object* a = &o; a; a = a->parent())
        if (auto* r = a->getComponent<Rigidbody>()) return r;
    return nullptr;
}

inline int depthOf(const scene::Object& o) {
    int d = 0;
    for (const scene::Object* a = o.parent(); a; a = a->parent()) ++d;
    return d;
}

}  // namespace platform::physics::detail

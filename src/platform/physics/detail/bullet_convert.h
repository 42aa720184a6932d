/*
 * Converts vectors, quaternions and placements between the engine and Bullet, tests them for
 * finite values, and composes placements through Pose.
 */
#pragma once
// Conversions between the engine's value types and Bullet's.

#include <LinearMath/btTransform.h>

#include "platform/math/math.h"

namespace platform::physics::detail {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(Vec3 position, Quat rotation) {
    return btTransform(toBt(rotation.normalized()), toBt(position));
}

inline bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool finite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
inline Vec3 absolute(Vec3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

// A placement without scale: where an object, body or frame is and how it is turned.
struct Pose {
    Vec3 position;
    Quat rotation;
    Pose operator*(const Pose& local) const {
        // Reads right to left: the local position is turned into this pose's frame before the
        // offset is added, so parent * local gives the child's pose.
        return {position + rotation * local.position, rotation * local.rotation};
    }
    Pose inverse() const {
        Quat inv = rotation.inverse();
        // Undoes the move, then the turn: unturned at (1, 2, 3), the inverse sits at (-1, -2, -3).
        return {inv * -position, inv};
    }
    Vec3 apply(Vec3 p) const { return position + rotation * p; }
    btTransform bt() const { return toBt(position, rotation); }
    // Bullet stores the rotation as a matrix, so the quaternion read back may have the opposite
    // sign for the same turn.
    static Pose of(const btTransform& t) { return {fromBt(t.getOrigin()), fromBt(t.getRotation())}; }
};

}  // namespace platform::physics::detail

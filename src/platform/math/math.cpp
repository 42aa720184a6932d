/*
 * Implements the rotation and matrix operations that are too long for the header. Rotations are
 * built from axis and angle, Euler angles or directions, combined as quaternions, and turned into
 * matrices by Mat4::trs(), which view() also uses. Products apply the right operand first, for
 * quaternions and matrices alike. Rotating a vector, inverting and blending assume unit
 * quaternions. Trigonometry goes through the portable functions, and inputs with no direction or
 * no inverse mostly fall back to identity.
 */
#include "platform/math/math.h"

#include <algorithm>

#include "platform/math/portable_math.h"

namespace platform {

// A quaternion holds the half angle because rotating a vector applies it twice: 90 degrees about
// up gives (0, 0.707, 0, 0.707).
Quat Quat::axisAngle(Vec3 axis, float degrees) {
    Vec3 a = axis.normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = portable::sin(half);
    return {a.x * s, a.y * s, a.z * s, portable::cos(half)};
}

Quat Quat::euler(Vec3 d) {
    // Applied to a vector: roll about z first, then pitch about x, then yaw about y.
    return axisAngle(Vec3::up(), d.y) * axisAngle(Vec3::right(), d.x) *
           axisAngle(Vec3::forward(), d.z);
}

Vec3 Quat::eulerDegrees() const {
    // Inverse of euler(): R = Ry * Rx * Rz.
    Vec3 f = *this * Vec3::forward();
    Vec3 u = *this * Vec3::up();
    Vec3 r = *this * Vec3::right();
    // The turned forward axis has y = -sin(pitch). Rounding can push it slightly past 1, where
    // asin would return NaN, hence the clamp.
    float pitch = portable::asin(std::clamp(-f.y, -1.0f, 1.0f));
    float yaw, roll;
    // Away from the poles, f.x and f.z share the factor cos(pitch), as do r.y and u.y, so it
    // cancels in each atan2.
    if (std::abs(f.y) < 0.9999f) {
        yaw = portable::atan2(f.x, f.z);
        roll = portable::atan2(r.y, u.y);
    } else {
        // Looking straight up or down, yaw and roll turn about the same line and cannot be told
        // apart. Roll is set to 0 and yaw takes the whole turn, read from the right axis.
        yaw = portable::atan2(-r.z, r.x);
        roll = 0;
    }
    // fmod keeps the sign of its input, so a negative angle is lifted by one turn: -30 becomes
    // 330.
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        return deg < 0 ? deg + 360.0f : deg;
    };
    return {wrap(pitch * kRadToDeg), wrap(yaw * kRadToDeg), wrap(roll * kRadToDeg)};
}

Quat Quat::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    // A quaternion of nearly zero length has no rotation to recover, so identity is returned
    // instead of dividing by it.
    if (l < 1e-12f) return {};
    return {x / l, y / l, z / l, w / l};
}

// Hamilton product: (a * b) * v equals a * (b * v), so swapping the operands changes the result.
Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Gives the same result as q * v * inverse(q) with two cross products. It holds for unit q;
// another length would distort the vector.
Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() < 1e-12f) return {};
    Vec3 r = cross(up, f);
    // When up is parallel to forward the cross product vanishes, so +z stands in for up. If
    // forward lies along z as well, the next line takes +x as the right axis.
    if (r.sqrLength() < 1e-10f) r = cross(Vec3::forward(), f);
    if (r.sqrLength() < 1e-10f) r = Vec3::right();
    r = r.normalized();
    Vec3 u = cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times the component it derives from the diagonal, and the tests
    // pick one well away from zero. A half turn about y has trace -1 and w = 0, so the first
    // formula would divide by 0; the m11 branch gets s = 4 and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::fromTo(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    float d = dot(a, b);
    if (d > 0.999999f) return {};
    // Opposite directions have no unique shortest turn and their cross product is zero. Any
    // perpendicular axis serves: one from +x, or from up when a itself lies along x.
    if (d < -0.999999f) {
        Vec3 axis = cross(Vec3::right(), a);
        if (axis.sqrLength() < 1e-6f) axis = cross(Vec3::up(), a);
        return axisAngle(axis, 180.0f);
    }
    // The cross product has length sin(angle) and w is 1 + cos(angle), which is the half-angle
    // quaternion up to scale. At 90 degrees both are 1, and normalizing gives 0.707 each.
    Vec3 c = cross(a, b);
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quat slerp(Quat a, Quat b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // b and -b are the same rotation; flipping the sign makes the blend take the shorter way
    // round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) is close to 0 and the division below would lose
    // precision, so a normalized linear blend is used. A dot product rounded above 1 also lands
    // here and never reaches acos.
    if (d > 0.9995f) {
        Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
               a.w + (b.w - a.w) * t};
        return q.normalized();
    }
    float theta = portable::acos(d);
    float s = portable::sin(theta);
    // The weights follow the arc at constant speed: with theta 60 degrees and t 0.5 both are 0.5 /
    // 0.866 = 0.577.
    float wa = portable::sin((1 - t) * theta) / s, wb = portable::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float angleBetween(Quat a, Quat b) {
    // The dot product is the cosine of half the angle, hence the factor 2. The absolute value
    // treats q and -q as equal.
    float d = std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * portable::acos(std::min(d, 1.0f)) * kRadToDeg;
}

Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
    Vec3 r = q * Vec3{s.x, 0, 0}, u = q * Vec3{0, s.y, 0}, f = q * Vec3{0, 0, s.z};
    Mat4 out;
    // Each group of four is a column: the scaled and rotated x, y and z axes, then the
    // translation.
    out.m = {r.x, r.y, r.z, 0, u.x, u.y, u.z, 0, f.x, f.y, f.z, 0, t.x, t.y, t.z, 1};
    return out;
}

Mat4 Mat4::perspective(float fovY, float aspect, float n, float f) {
    float t = 1.0f / portable::tan(fovY * kDegToRad * 0.5f);
    Mat4 out;
    // The 1 copies view z into w for the later divide. With n = 1 and f = 3 the depth terms are 2
    // and -3, so z = 1 gives -1 and z = 3 gives 3 / 3 = 1.
    out.m = {t / aspect, 0, 0, 0, 0, t, 0, 0, 0, 0, (f + n) / (f - n), 1, 0, 0,
             -2 * f * n / (f - n), 0};
    return out;
}

Mat4 Mat4::orthographic(float l, float r, float b, float t, float n, float f) {
    Mat4 out;
    // Maps each range onto -1..1: with l = 0 and r = 800, x = 0 gives -1 and x = 800 gives 1.
    out.m = {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, 2 / (f - n), 0,
             -(r + l) / (r - l), -(t + b) / (t - b), -(f + n) / (f - n), 1};
    return out;
}

Mat4 Mat4::view(Vec3 position, Quat rotation) {
    Quat inv = rotation.inverse();
    // trs() rotates before it translates, so the negated eye position must first be turned by the
    // inverse rotation.
    Vec3 t = inv * (-position);
    return trs(t, inv, Vec3::one());
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // Divides for projective matrices; a w near zero has no finite point, and the undivided values
    // are returned.
    if (std::abs(w) > 1e-12f && w != 1.0f) return {x / w, y / w, z / w};
    return {x, y, z};
}

// Leaves out the translation column and the w divide, as a direction has no position.
Vec3 Mat4::transformDirection(Vec3 d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z,
            at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.at(r, k) * b.at(k, c);
            out.at(r, c) = s;
        }
    return out;
}

Mat4 Mat4::inverse() const {
    // Cofactor expansion; good enough for view and projection matrices.
    const auto& a = m;
    std::array<float, 16> inv{};
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] +
             a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] +
             a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] -
              a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] +
              a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // inv holds the transposed cofactors here, so four of them with the first column give the
    // determinant.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 out;
    // A matrix with almost no determinant yields identity, so callers cannot tell it from a real
    // identity inverse.
    if (std::abs(det) < 1e-20f) return out;
    for (int i = 0; i < 16; ++i) out.m[i] = inv[i] / det;
    return out;
}

}  // namespace platform

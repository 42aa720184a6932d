#include "platform/render/shadow_fit.h"

#include <algorithm>
#include <cmath>

#include "platform/math/portable_math.h"

namespace platform::render {
namespace {

struct LightBasis {
    Vec3 right, up, forward;
};

// Fixed for a given sun, whatever the camera does: only the centre of a cascade moves.
LightBasis lightBasis(Vec3 sunDirection) {
    Vec3 f = sunDirection.normalized();
    Vec3 reference = std::abs(f.y) < 0.99f ? Vec3::up() : Vec3::forward();
    Vec3 r = cross(reference, f).normalized();
    return {r, cross(f, r), f};
}

Vec3 toLight(const LightBasis& b, Vec3 p) { return {dot(p, b.right), dot(p, b.up), dot(p, b.forward)}; }

bool isEmpty(const Aabb& box) { return box.min.x > box.max.x; }

}  // namespace

std::array<Vec3, 8> sliceCorners(const ViewSlice& s) {
    float tanHalf = portable::tan(s.fieldOfView * kDegToRad * 0.5f);
    std::array<Vec3, 8> out;
    size_t i = 0;
    for (float d : {s.nearDistance, s.farDistance})
        for (float sy : {-1.0f, 1.0f})
            for (float sx : {-1.0f, 1.0f})
                out[i++] = s.eye + s.rotation * Vec3{sx * d * tanHalf * s.aspect, sy * d * tanHalf, d};
    return out;
}

ShadowCascade fitShadowCascade(const ViewSlice& s, Vec3 sunDirection, int mapSize,
                               const Aabb& casters) {
    // The smallest sphere around the slice has its centre on the view axis; its radius depends
    // only on the lens and the depths, never on where the camera points.
    float tanHalf = portable::tan(s.fieldOfView * kDegToRad * 0.5f);
    float k2 = tanHalf * tanHalf * (1 + s.aspect * s.aspect);
    float n = s.nearDistance, f = s.farDistance;
    float centreDepth = std::min(f, 0.5f * (f + n) * (1 + k2));
    float radius = std::sqrt((f - centreDepth) * (f - centreDepth) + f * f * k2);
    radius = std::ceil(radius * 16) / 16;  // keeps the texel size exact from frame to frame
    float texel = 2 * radius / float(mapSize);

    LightBasis b = lightBasis(sunDirection);
    Vec3 centre = toLight(b, s.eye + s.rotation * Vec3{0, 0, centreDepth});
    centre.x = std::floor(centre.x / texel) * texel;
    centre.y = std::floor(centre.y / texel) * texel;

    float zNear = centre.z - radius, zFar = centre.z + radius;
    if (!isEmpty(casters))
        for (int i = 0; i < 8; ++i) {
            Vec3 corner{i & 1 ? casters.max.x : casters.min.x, i & 2 ? casters.max.y : casters.min.y,
                        i & 4 ? casters.max.z : casters.min.z};
            zNear = std::min(zNear, toLight(b, corner).z);
        }
    zNear -= 1;  // a margin for casters that stand exactly at the edge

    Mat4 m;
    float depthScale = 2 / (zFar - zNear);
    for (int c = 0; c < 3; ++c) {
        float rc[3] = {b.right.x, b.right.y, b.right.z};
        float uc[3] = {b.up.x, b.up.y, b.up.z};
        float fc[3] = {b.forward.x, b.forward.y, b.forward.z};
        m.at(0, c) = rc[c] / radius;
        m.at(1, c) = uc[c] / radius;
        m.at(2, c) = fc[c] * depthScale;
        m.at(3, c) = 0;
    }
    m.at(0, 3) = -centre.x / radius;
    m.at(1, 3) = -centre.y / radius;
    m.at(2, 3) = -zNear * depthScale - 1;
    m.at(3, 3) = 1;
    return {m, radius, texel, f};
}

std::vector<float> cascadeSplits(float nearDistance, float farDistance, int count) {
    // Half logarithmic, half even: the near cascade stays sharp without starving the far one.
    constexpr float kLogShare = 0.6f;
    std::vector<float> out(size_t(std::max(count, 0)) + 1);
    for (int i = 0; i <= count; ++i) {
        float t = float(i) / float(count);
        float logSplit = nearDistance * portable::pow(farDistance / nearDistance, t);
        float evenSplit = nearDistance + (farDistance - nearDistance) * t;
        out[size_t(i)] = kLogShare * logSplit + (1 - kLogShare) * evenSplit;
    }
    out.front() = nearDistance;
    out.back() = farDistance;
    return out;
}

}  // namespace platform::render

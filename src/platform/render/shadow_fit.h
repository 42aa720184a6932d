#pragma once
// Where the sun's shadow maps look: each cascade is a square orthographic view along the sun
// that holds one depth slice of the camera's view. The square is sized by the slice's bounding
// sphere, so turning the camera never changes its size, and its centre moves in whole shadow
// texels, so a scene that stands still casts the same shadow texels while the player turns and
// edges do not crawl.

#include <array>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/aabb.h"

namespace platform::render {

// A depth slice of a perspective view looking down the eye's +z.
struct ViewSlice {
    Vec3 eye;
    Quat rotation;
    float fieldOfView = 60;  // vertical, degrees
    float aspect = 16.0f / 9.0f;
    float nearDistance = 0.1f, farDistance = 50;
};

struct ShadowCascade {
    Mat4 viewProjection;    // world to the cascade's clip space (-1..1 on every axis)
    float radius = 0;       // half side of the square covered, metres
    float texelSize = 0;    // metres per shadow-map texel
    float farDistance = 0;  // the view depth up to which this cascade serves
};

// The eight corners of the slice in world space: near plane first.
std::array<Vec3, 8> sliceCorners(const ViewSlice& slice);

// Fits a cascade of `mapSize` texels to `slice` for sunlight travelling along `sunDirection`.
// Everything in `casters` towards the sun stays inside the depth range, so tall things out of
// view still cast into it (an empty box adds nothing).
ShadowCascade fitShadowCascade(const ViewSlice& slice, Vec3 sunDirection, int mapSize,
                               const Aabb& casters);

// View depths splitting [near, far] into `count` slices, finer near the eye; count + 1 values.
std::vector<float> cascadeSplits(float nearDistance, float farDistance, int count);

}  // namespace platform::render

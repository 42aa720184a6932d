// Fitting the sun's shadow cascades to the view: the light's box holds the whole view slice and
// the casters towards the sun, and a still scene keeps its shadow texels while the camera turns.

#include "platform/render/shadow_fit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace platform;
using render::Aabb;
using render::fitShadowCascade;
using render::ViewSlice;

// Tests the shadow fitting as plain maths, without a window. The CascadeFitting cases send
// different views and sun directions through fitShadowCascade and project points with the
// resulting matrix to see whether they land in the light's box. The snapping tests fit again after
// the camera has turned or walked and compare where fixed world points fall within their texels.
// Every fit here uses the same map size, without which texel positions from two fits could not be
// compared. The last test covers the distances at which the view is cut into slices.
constexpr int kMapSize = 1024;

// Clip space runs from -1 to 1 on all three axes, depth included. The slack absorbs float rounding
// for points that lie right on a face of the box.
bool insideClip(const Mat4& m, Vec3 p, float slack = 1e-4f) {
    Vec3 c = m.transformPoint(p);
    return std::abs(c.x) <= 1 + slack && std::abs(c.y) <= 1 + slack && std::abs(c.z) <= 1 + slack;
}

// Where a world point lands on the shadow map, in texels.
Vec2 texelOf(const render::ShadowCascade& cascade, Vec3 p) {
    // Maps clip -1 to texel 0, 0 to 512 and 1 to 1024; the result keeps its fraction, which the
    // snapping tests depend on.
    Vec3 c = cascade.viewProjection.transformPoint(p);
    return {(c.x * 0.5f + 0.5f) * kMapSize, (c.y * 0.5f + 0.5f) * kMapSize};
}

struct SliceCase {
    const char* name;
    Vec3 eye;
    Vec3 euler;  // camera pitch, yaw, roll in degrees
    float nearDistance, farDistance;
    // The way the light travels, so y is negative. It need not have unit length: {0.6, -0.5, -0.2}
    // is about 0.81 long.
    Vec3 sunDirection;
};

class CascadeFitting : public ::testing::TestWithParam<SliceCase> {};

TEST_P(CascadeFitting, TheLightBoxHoldsTheWholeSlice) {
    const SliceCase& c = GetParam();
    ViewSlice slice{c.eye, Quat::euler(c.euler), 60, 16.0f / 9.0f, c.nearDistance, c.farDistance};
    auto cascade = fitShadowCascade(slice, c.sunDirection, kMapSize, Aabb::empty());
    for (Vec3 corner : render::sliceCorners(slice))
        EXPECT_TRUE(insideClip(cascade.viewProjection, corner))
            << c.name << ": corner " << corner.x << ", " << corner.y << ", " << corner.z;
    // The map spans the cascade's diameter: a radius of 20.48 would give 40.96 / 1024 = 0.04 units
    // a texel.
    EXPECT_NEAR(cascade.texelSize * kMapSize, 2 * cascade.radius, 1e-3f);
}

TEST_P(CascadeFitting, TallCastersTowardsTheSunStayInTheDepthRange) {
    const SliceCase& c = GetParam();
    ViewSlice slice{c.eye, Quat::euler(c.euler), 60, 16.0f / 9.0f, c.nearDistance, c.farDistance};
    // A tower far up the sun's ray from the slice's middle: out of view, but its shadow falls in it.
    Vec3 middle = c.eye + Quat::euler(c.euler) * Vec3{0, 0, (c.nearDistance + c.farDistance) * 0.5f};
    // Goes against the light, towards the sun. Normalising makes the 400 a true distance for every
    // row of the table.
    Vec3 towerTop = middle - c.sunDirection.normalized() * 400;
    Aabb casters{towerTop - Vec3{1, 1, 1}, towerTop + Vec3{1, 1, 1}};
    auto withTower = fitShadowCascade(slice, c.sunDirection, kMapSize, casters);
    EXPECT_TRUE(insideClip(withTower.viewProjection, towerTop, 1e-3f)) << c.name;
    auto without = fitShadowCascade(slice, c.sunDirection, kMapSize, Aabb::empty());
    // The counter-check: with no casters given, the same point must fall outside, which proves
    // that the caster box is what extended the depth range above.
    EXPECT_FALSE(insideClip(without.viewProjection, towerTop)) << c.name << ": the tower was inside anyway";
}

INSTANTIATE_TEST_SUITE_P(
    Views, CascadeFitting,
    ::testing::Values(SliceCase{"street", {0, 1.7f, 0}, {0, 0, 0}, 0.1f, 20, {-0.35f, -0.85f, 0.4f}},
                      SliceCase{"far slice", {12, 1.7f, -30}, {5, 140, 0}, 20, 70, {-0.35f, -0.85f, 0.4f}},
                      SliceCase{"looking up", {-40, 3, 80}, {-35, 250, 0}, 0.1f, 30, {0.6f, -0.5f, -0.2f}},
                      SliceCase{"noon sun", {5, 1.7f, 5}, {10, 45, 0}, 0.1f, 50, {0, -1, 0}},
                      SliceCase{"low sun", {0, 1.7f, 0}, {0, 300, 0}, 5, 60, {0.95f, -0.1f, 0.2f}}),
    [](const auto& info) {
        // gtest allows only letters, digits and underscores in a test name, so "far slice" becomes
        // "far_slice".
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(ShadowTexelSnapping, AStillSceneKeepsItsTexelsWhileTheCameraTurns) {
    const Vec3 sun{-0.35f, -0.85f, 0.4f};
    const Vec3 eye{13.37f, 1.7f, -42.6f};
    // Points of a still scene around the player.
    const Vec3 points[] = {{15.1f, 0, -35.2f}, {8.3f, 2.5f, -40.9f}, {20.7f, 0.4f, -47.3f}};
    ViewSlice slice{eye, Quat::identity(), 60, 16.0f / 9.0f, 0.1f, 20};
    auto first = fitShadowCascade(slice, sun, kMapSize, Aabb::empty());
    for (float yaw = 0; yaw < 360; yaw += 7.5f)
        for (float pitch : {-20.0f, 0.0f, 15.0f}) {
            slice.rotation = Quat::euler(pitch, yaw, 0);
            auto turned = fitShadowCascade(slice, sun, kMapSize, Aabb::empty());
            // Fatal, because another radius means another texel size, and the comparison of
            // fractions below would then say nothing. The size of the fit therefore must not
            // depend on where the camera looks.
            ASSERT_FLOAT_EQ(turned.radius, first.radius) << "yaw " << yaw << " pitch " << pitch;
            for (Vec3 p : points) {
                // The map moved by whole texels, so each point keeps its place within its texel.
                Vec2 a = texelOf(first, p), b = texelOf(turned, p);
                // Takes off the nearest whole number, leaving -0.5 to 0.5: a shift of 3.004 texels
                // leaves 0.004 and passes, one of 3.4 leaves 0.4 and fails.
                float dx = (b.x - a.x) - std::round(b.x - a.x), dy = (b.y - a.y) - std::round(b.y - a.y);
                EXPECT_NEAR(dx, 0, 0.01f) << "yaw " << yaw << " pitch " << pitch;
                EXPECT_NEAR(dy, 0, 0.01f) << "yaw " << yaw << " pitch " << pitch;
            }
        }
}

TEST(ShadowTexelSnapping, WalkingMovesTheMapInWholeTexelsToo) {
    const Vec3 sun{0.2f, -0.9f, 0.3f};
    const Vec3 p{3, 0, 9};
    ViewSlice slice{{0, 1.7f, 0}, Quat::euler(0, 30, 0), 60, 16.0f / 9.0f, 0.1f, 20};
    auto first = fitShadowCascade(slice, sun, kMapSize, Aabb::empty());
    // Moves the eye in small uneven steps up to about 1.93 units along x and half that along z. A
    // map that followed the eye without snapping would shift by fractions of a texel.
    for (float step = 0.013f; step < 2; step += 0.137f) {
        slice.eye = Vec3{step, 1.7f, step * 0.5f};
        auto moved = fitShadowCascade(slice, sun, kMapSize, Aabb::empty());
        Vec2 a = texelOf(first, p), b = texelOf(moved, p);
        EXPECT_NEAR((b.x - a.x) - std::round(b.x - a.x), 0, 0.01f) << "step " << step;
        EXPECT_NEAR((b.y - a.y) - std::round(b.y - a.y), 0, 0.01f) << "step " << step;
    }
}

TEST(CascadeSplits, RiseFromNearToFarAndFavourTheNearSlice) {
    for (int count : {1, 2, 3}) {
        auto splits = render::cascadeSplits(0.1f, 70, count);
        // n cascades have n + 1 borders, with the near and far distances themselves as the first
        // and last.
        ASSERT_EQ(splits.size(), size_t(count) + 1);
        EXPECT_FLOAT_EQ(splits.front(), 0.1f);
        EXPECT_FLOAT_EQ(splits.back(), 70);
        for (size_t i = 1; i < splits.size(); ++i) {
            EXPECT_GT(splits[i], splits[i - 1]) << count << " cascades";
            // Leaves out the last border, which equals the far distance and so cannot lie below
            // the even split. With two cascades the even split is 35.05, and the one inner border
            // must come before it; a single cascade has none.
            if (i + 1 < splits.size()) {
                float even = 0.1f + (70 - 0.1f) * float(i) / float(count);
                EXPECT_LT(splits[i], even) << count << " cascades, split " << i;
            }
        }
    }
}

}  // namespace

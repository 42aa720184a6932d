// Frustum culling: what a camera at the origin looking down +z can and cannot see.

#include "platform/render/frustum.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace platform;
using render::Aabb;

// Checks culling as plain maths, with no window open. One frustum, built from a fixed projection
// and view, is asked about every box in a table of named cases, and a separate test checks that a
// box put through a transform still encloses the turned shape. Case names serve as test names and
// as failure text.
struct CullCase {
    const char* name;
    Aabb box;
    bool visible;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would print as raw
// bytes.
void PrintTo(const CullCase& c, std::ostream* os) { *os << c.name; }

class FrustumCulling : public ::testing::TestWithParam<CullCase> {};

TEST_P(FrustumCulling, KeepsWhatTheCameraSees) {
    Mat4 projection = Mat4::perspective(60, 16.0f / 9.0f, 0.1f, 100);
    Mat4 view = Mat4::view({}, Quat::identity());
    render::Frustum frustum(projection * view);
    EXPECT_EQ(frustum.intersects(GetParam().box), GetParam().visible);
}

// JustInsideRightEdge is only partly in view: at z = 9 the edge lies at x = 9.2, short of the
// box's 10, so its far side decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrustumCulling,
    ::testing::Values(CullCase{"Ahead", {{-1, -1, 9}, {1, 1, 11}}, true},
                      CullCase{"Behind", {{-1, -1, -11}, {1, 1, -9}}, false},
                      CullCase{"BeyondFarPlane", {{-1, -1, 120}, {1, 1, 130}}, false},
                      CullCase{"FarLeft", {{-60, -1, 9}, {-50, 1, 11}}, false},
                      // At z = 11 the view reaches x = 11 · tan 30° · 16 / 9 = 11.3.
                      CullCase{"JustInsideRightEdge", {{10, -1, 9}, {11, 1, 11}}, true},
                      CullCase{"JustOutsideRightEdge", {{12, -1, 9}, {13, 1, 11}}, false},
                      CullCase{"AboveTheView", {{-1, 30, 9}, {1, 40, 11}}, false},
                      CullCase{"AroundTheCamera", {{-5, -5, -5}, {5, 5, 5}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AabbTransform, RotatedAndScaledBoxStaysAroundTheShape) {
    Aabb unit{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    // Scale comes first, then the turn, then the move, so the doubled side turns with the box.
    Aabb moved = unit.transformed(Mat4::trs({10, 0, 0}, Quat::euler(0, 45, 0), {2, 1, 1}));
    EXPECT_NEAR(moved.min.y, -0.5f, 1e-4f);
    EXPECT_NEAR(moved.max.y, 0.5f, 1e-4f);
    // A 2 × 1 footprint turned 45°: half extent (2 + 1) / 2 · cos 45° on x and z.
    EXPECT_NEAR(moved.max.x - 10, 1.5f * 0.70711f, 1e-3f);
    EXPECT_NEAR(moved.min.z, -1.5f * 0.70711f, 1e-3f);
}

}  // namespace

// The built-in meshes: the sizes scenes are authored against, and triangles that face out.

#include "platform/render/mesh_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string_view>
#include <vector>

namespace {

using namespace platform;

struct MeshCase {
    const char* name;
    Vec3 size;  // bounds, scene units
};

bool isRound(const MeshCase& c) {
    const std::string_view name = c.name;
    return name == "sphere" || name == "capsule" || name == "cylinder";
}

// Every mesh has at least its finest level, and a round one coarser levels besides: a check
// looping over an empty list would pass without looking at anything.
void expectLevels(const MeshCase& c, const std::vector<render::MeshLevel>& levels) {
    ASSERT_FALSE(levels.empty()) << c.name;
    if (isRound(c)) {
        ASSERT_GT(levels.size(), 1u) << c.name;
    }
}

void PrintTo(const MeshCase& c, std::ostream* os) {
    *os << c.name;
}

class BuiltInMesh : public ::testing::TestWithParam<MeshCase> {};

TEST_P(BuiltInMesh, HasItsDocumentedSizeCentredOnTheOrigin) {
    const render::MeshData* mesh = render::primitiveMesh(GetParam().name);
    ASSERT_NE(mesh, nullptr);
    Vec3 size = mesh->boundsMax - mesh->boundsMin,
         centre = (mesh->boundsMax + mesh->boundsMin) * 0.5f;
    EXPECT_NEAR(size.x, GetParam().size.x, 1e-4f);
    EXPECT_NEAR(size.y, GetParam().size.y, 1e-4f);
    EXPECT_NEAR(size.z, GetParam().size.z, 1e-4f);
    EXPECT_NEAR(centre.length(), 0, 1e-4f);
}

// Front faces wind counter-clockwise on screen: in these left-handed axes the right-handed
// cross product of a triangle's edges points into the mesh, against its normals.
void expectFacesOut(const render::MeshData* mesh) {
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    int wrong = 0;
    for (size_t i = 0; i < mesh->indices.size(); i += 3) {
        const auto& a = mesh->vertices[mesh->indices[i]];
        const auto& b = mesh->vertices[mesh->indices[i + 1]];
        const auto& c = mesh->vertices[mesh->indices[i + 2]];
        Vec3 facing = cross(b.position - a.position, c.position - a.position);
        if (dot(facing, a.normal + b.normal + c.normal) >= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    for (const auto& v : mesh->vertices) EXPECT_NEAR(v.normal.length(), 1, 1e-4f);
}

TEST_P(BuiltInMesh, EveryTriangleWindsAsAFrontFaceSeenFromOutside) {
    const auto& levels = render::primitiveLevels(GetParam().name);
    ASSERT_NO_FATAL_FAILURE(expectLevels(GetParam(), levels));
    for (const render::MeshLevel& level : levels) expectFacesOut(level.mesh);
}

// A coarser level stands in for the finest where it is small: same height, never wider, and
// no narrower than its outline error allows.
TEST_P(BuiltInMesh, CoarserLevelsKeepTheShapeWithFewerTriangles) {
    const auto& levels = render::primitiveLevels(GetParam().name);
    ASSERT_NO_FATAL_FAILURE(expectLevels(GetParam(), levels));
    EXPECT_EQ(levels.front().mesh, render::primitiveMesh(GetParam().name));
    for (size_t i = 1; i < levels.size(); ++i) {
        const render::MeshData& coarse = *levels[i].mesh;
        const render::MeshData& finer = *levels[i - 1].mesh;
        EXPECT_LT(levels[i].segments, levels[i - 1].segments);
        EXPECT_LT(coarse.indices.size(), finer.indices.size());
        Vec3 size = coarse.boundsMax - coarse.boundsMin;
        float least = 1 - render::outlineError(levels[i].segments) - 1e-4f;
        EXPECT_NEAR(size.y, GetParam().size.y, 1e-4f) << "level " << i;
        for (float across : {size.x, size.z}) {
            EXPECT_LE(across, GetParam().size.x + 1e-4f) << "level " << i;
            EXPECT_GE(across, GetParam().size.x * least) << "level " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuiltInMesh,
    ::testing::Values(MeshCase{"box", {1, 1, 1}}, MeshCase{"sphere", {1, 1, 1}},
                      MeshCase{"capsule", {1, 2, 1}}, MeshCase{"cylinder", {1, 2, 1}},
                      MeshCase{"plane", {10, 0, 10}}, MeshCase{"quad", {1, 1, 0}},
                      MeshCase{"clump", {1, 1, 1}}, MeshCase{"hill", {1, 1, 1}},
                      MeshCase{"field", {1, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuiltInMeshNames, UnknownNameHasNoMesh) {
    EXPECT_EQ(render::primitiveMesh("teapot"), nullptr);
    EXPECT_EQ(render::primitiveMesh(""), nullptr);
    EXPECT_TRUE(render::primitiveLevels("teapot").empty());
    EXPECT_EQ(render::primitiveNames().size(), 9u);
}

TEST(BuiltInMeshLevels, OnlyRoundMeshesHaveCoarserLevels) {
    for (const char* flat : {"box", "plane", "quad", "clump", "hill", "field"})
        EXPECT_EQ(render::primitiveLevels(flat).size(), 1u) << flat;
    for (const char* round : {"sphere", "capsule", "cylinder"})
        EXPECT_GT(render::primitiveLevels(round).size(), 1u) << round;
}

// The level for a size is the coarsest whose outline stays within the tolerance; a flat mesh,
// or a round one large on screen, keeps its finest.
TEST(BuiltInMeshLevels, TheLevelForASizeIsTheCoarsestThatStaysWithinTheTolerance) {
    const auto& levels = render::primitiveLevels("capsule");
    const float tolerance = 0.5f;
    size_t previous = levels.size();
    for (float radius : {0.1f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 100.0f, 1e6f}) {
        size_t level = render::levelForRadius(levels, radius, tolerance);
        ASSERT_LT(level, levels.size());
        if (level > 0) {
            EXPECT_LE(render::outlineError(levels[level].segments) * radius, tolerance) << radius;
        }
        if (level + 1 < levels.size()) {
            EXPECT_GT(render::outlineError(levels[level + 1].segments) * radius, tolerance)
                << radius;
        }
        EXPECT_LE(level, previous) << "a larger radius never takes a coarser level";
        previous = level;
    }
    EXPECT_EQ(render::levelForRadius(levels, 0.1f, tolerance), levels.size() - 1);
    EXPECT_EQ(render::levelForRadius(levels, 1e6f, tolerance), 0u);
    EXPECT_EQ(render::levelForRadius(render::primitiveLevels("box"), 0.1f, tolerance), 0u);
}

}  // namespace

namespace {

// The land meshes lie on the country: lit from above on every slope, a hill's rim flat at its
// foot so that it sinks into the land all round, and a field plain along its edges so that its
// neighbours meet it without a step in colour.
TEST(BuiltInLandMeshes, FaceTheSkyAndMeetTheLandCleanly) {
    const render::MeshData* hill = render::primitiveMesh("hill");
    const render::MeshData* field = render::primitiveMesh("field");
    ASSERT_NE(hill, nullptr);
    ASSERT_NE(field, nullptr);
    for (const render::MeshData* mesh : {hill, field})
        for (const auto& v : mesh->vertices)
            EXPECT_GT(v.normal.y, 0.05f) << v.position.x << "," << v.position.z;
    int rim = 0, tops = 0;
    for (const auto& v : hill->vertices) {
        if (v.position.y < -0.5f + 1e-4f) ++rim;
        if (v.position.y > 0.2f) ++tops;
    }
    EXPECT_GE(rim, 8) << "the outer ring lies on the land";
    EXPECT_GE(tops, 2) << "more than one point stands high: not a cone";
    bool varied = false;
    for (const auto& v : field->vertices) {
        const bool edge =
            std::abs(v.position.x) > 0.5f - 1e-4f || std::abs(v.position.z) > 0.5f - 1e-4f;
        if (edge) {
            EXPECT_EQ(v.tint, Color::white()) << v.position.x << "," << v.position.z;
        } else {
            varied = varied || !(v.tint == Color::white());
        }
    }
    EXPECT_TRUE(varied) << "the field carries patches inside its border";
}

}  // namespace

// The built-in meshes: the sizes scenes are authored against, and triangles that face out.

#include "platform/render/mesh_data.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace platform;

struct MeshCase {
    const char* name;
    Vec3 size;  // bounds, scene units
};

void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }

class BuiltInMesh : public ::testing::TestWithParam<MeshCase> {};

TEST_P(BuiltInMesh, HasItsDocumentedSizeCentredOnTheOrigin) {
    const render::MeshData* mesh = render::primitiveMesh(GetParam().name);
    ASSERT_NE(mesh, nullptr);
    Vec3 size = mesh->boundsMax - mesh->boundsMin, centre = (mesh->boundsMax + mesh->boundsMin) * 0.5f;
    EXPECT_NEAR(size.x, GetParam().size.x, 1e-4f);
    EXPECT_NEAR(size.y, GetParam().size.y, 1e-4f);
    EXPECT_NEAR(size.z, GetParam().size.z, 1e-4f);
    EXPECT_NEAR(centre.length(), 0, 1e-4f);
}

// Front faces wind counter-clockwise on screen: in these left-handed axes the right-handed
// cross product of a triangle's edges points into the mesh, against its normals.
TEST_P(BuiltInMesh, EveryTriangleWindsAsAFrontFaceSeenFromOutside) {
    const render::MeshData* mesh = render::primitiveMesh(GetParam().name);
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

INSTANTIATE_TEST_SUITE_P(Cases, BuiltInMesh,
                         ::testing::Values(MeshCase{"box", {1, 1, 1}}, MeshCase{"sphere", {1, 1, 1}},
                                           MeshCase{"capsule", {1, 2, 1}}, MeshCase{"cylinder", {1, 2, 1}},
                                           MeshCase{"plane", {10, 0, 10}}, MeshCase{"quad", {1, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BuiltInMeshNames, UnknownNameHasNoMesh) {
    EXPECT_EQ(render::primitiveMesh("teapot"), nullptr);
    EXPECT_EQ(render::primitiveMesh(""), nullptr);
    EXPECT_EQ(render::primitiveNames().size(), 6u);
}

}  // namespace

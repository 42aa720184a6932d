// Merging static renderers: world placement baked into vertices, cells by ground position,
// colour changes patched in place, and the shadow maps' lean copy of each cell.

#include "platform/render/static_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

#include "harness/engine_fixture.h"
#include "platform/render/mesh_data.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/packed_color.h"

namespace {

using namespace platform;

class StaticBatchTest : public testing_support::EngineFixture {
  protected:
    const render::MeshRenderer* add(Vec3 at, Vec3 scale, Color c, const char* mesh = "box") {
        auto* o = scene().createObject("static");
        o->setPosition(at);
        o->setLocalScale(scale);
        auto* r = o->addComponent<render::MeshRenderer>();
        r->mesh = mesh;
        r->color = c;
        r->isStatic = true;
        return r;
    }
    render::StaticBatch batch;
};

TEST_F(StaticBatchTest, VerticesCarryTheWorldPlacementAndColour) {
    auto* r = add({3, 1, 2}, {2, 4, 6}, Color::red());
    batch.build({r});
    ASSERT_EQ(batch.chunks().size(), 1u);
    const auto& chunk = batch.chunks()[0];
    EXPECT_EQ(chunk.vertices.size(), render::primitiveMesh("box")->vertices.size());
    EXPECT_NEAR(chunk.bounds.min.x, 2, 1e-4f);
    EXPECT_NEAR(chunk.bounds.max.y, 3, 1e-4f);
    EXPECT_NEAR(chunk.bounds.max.z, 5, 1e-4f);
    for (const auto& v : chunk.vertices) {
        EXPECT_EQ(v.color, render::packColor(Color::red()));
        EXPECT_NEAR(v.normal.length(), 1, 1e-4f);
    }
}

TEST_F(StaticBatchTest, RenderersGroupByGroundCell) {
    const float cell = render::StaticBatch::kCellSize;
    batch.build({add({1, 0, 1}, Vec3::one(), Color::red()),
                 add({cell - 2, 30, 2}, Vec3::one(), Color::green()),
                 add({cell + 1, 0, 1}, Vec3::one(), Color::red()),
                 add({1, 0, -cell + 1}, Vec3::one(), Color::red())});
    ASSERT_EQ(batch.chunks().size(), 3u);
    EXPECT_EQ(batch.chunks()[0].indices.size(), 2 * render::primitiveMesh("box")->indices.size());
}

// Land that casts no shadow never shares a chunk with what does, even in one cell: the shadow
// pass skips whole chunks.
TEST_F(StaticBatchTest, CastersAndTheRestKeepToChunksOfTheirOwn) {
    auto* caster = add({1, 0, 1}, Vec3::one(), Color::red());
    auto* land = const_cast<render::MeshRenderer*>(add({2, 0, 2}, Vec3::one(), Color::red()));
    land->castsShadow = false;
    // Two cells apart, the land still shares one broad cell.
    const float cell = render::StaticBatch::kCellSize;
    auto* more = const_cast<render::MeshRenderer*>(add({2 * cell + 2, 0, 2}, Vec3::one(), Color::red()));
    more->castsShadow = false;
    batch.build({caster, land, add({3, 0, 3}, Vec3::one(), Color::red()), more});
    ASSERT_EQ(batch.chunks().size(), 2u);
    const size_t boxIndices = render::primitiveMesh("box")->indices.size();
    for (const auto& chunk : batch.chunks())
        EXPECT_EQ(chunk.indices.size(), 2 * boxIndices);
}

// A mesh's own tints shade the renderer's colour vertex by vertex, and keep doing so when it
// is recoloured.
TEST_F(StaticBatchTest, MeshTintsShadeTheColourAndSurviveARecolour) {
    auto* r = const_cast<render::MeshRenderer*>(add({0, 0, 0}, {100, 10, 100}, Color::white(), "field"));
    batch.build({r});
    const auto& mesh = render::primitiveMesh("field")->vertices;
    const auto expectTinted = [&](Color c) {
        const auto& vertices = batch.chunks()[0].vertices;
        ASSERT_EQ(vertices.size(), mesh.size());
        bool varied = false;
        for (size_t i = 0; i < mesh.size(); ++i) {
            const Color t = mesh[i].tint;
            EXPECT_EQ(vertices[i].color, render::packColor({c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a}));
            varied = varied || vertices[i].color != vertices[0].color;
        }
        EXPECT_TRUE(varied);
    };
    expectTinted(Color::white());
    r->setColor({0.5f, 0.4f, 0.3f, 1});
    EXPECT_EQ(batch.updateColors(), 1);
    expectTinted({0.5f, 0.4f, 0.3f, 1});
}

TEST_F(StaticBatchTest, RecolouringRewritesOnlyThatRenderersVertices) {
    auto* a = add({0, 0, 0}, Vec3::one(), Color::red());
    auto* b = add({2, 0, 0}, Vec3::one(), Color::red());
    batch.build({a, b});
    EXPECT_EQ(batch.updateColors(), 0);
    const_cast<render::MeshRenderer*>(b)->setColor(Color::green());
    EXPECT_EQ(batch.updateColors(), 1);
    const auto& v = batch.chunks()[0].vertices;
    size_t perBox = render::primitiveMesh("box")->vertices.size();
    EXPECT_EQ(v.front().color, render::packColor(Color::red()));
    EXPECT_EQ(v[perBox].color, render::packColor(Color::green()));
    EXPECT_TRUE(batch.chunks()[0].colorsChanged);
    EXPECT_EQ(batch.updateColors(), 0);
}

// The shader reads material, occlusion and height in the mesh from each vertex's surface bytes.
TEST_F(StaticBatchTest, VerticesCarryMaterialAndOcclusionFadingUpTheMesh) {
    auto* wall = const_cast<render::MeshRenderer*>(add({0, 3, 0}, {4, 6, 0.2f}, Color::red()));
    wall->material = "brick";
    wall->occlusion = 0.6f;
    auto* tilted = const_cast<render::MeshRenderer*>(add({9, 1, 0}, {2, 2, 2}, Color::red()));
    tilted->object().setEulerAngles({0, 0, 90});  // its lowest vertices are found in world space
    tilted->occlusion = 1;
    batch.build({wall, tilted});
    const auto& v = batch.chunks()[0].vertices;
    size_t perBox = render::primitiveMesh("box")->vertices.size();
    const int brick = wall->materialIndex();
    for (size_t i = 0; i < 2 * perBox; ++i) {
        uint32_t s = v[i].surface;
        float height = float((s >> 16) & 0xff) / 255;
        const auto* r = i < perBox ? wall : tilted;
        float low = r->object().position().y - r->object().localScale().y * 0.5f;
        float expected = (v[i].position.y - low) / r->object().localScale().y;
        EXPECT_EQ(int(s & 0xff), i < perBox ? brick : 0) << i;
        EXPECT_NEAR(float((s >> 8) & 0xff) / 255, r->occlusion, 0.003f) << i;
        EXPECT_NEAR(height, expected, 0.003f) << "vertex " << i << " at y " << v[i].position.y;
    }
}

// The cell's parts split it by finer ground cells; the shadow copy draws the very triangles of
// the cell, wound the same way, from each member's distinct corners, in the same parts.
TEST_F(StaticBatchTest, ShadowCopyDrawsTheCellsTrianglesFromSharedCorners) {
    const float part = render::StaticBatch::kPartSize;
    const size_t box = render::primitiveMesh("box")->indices.size();
    auto* a = add({1, 0.5f, 1}, {2, 1, 2}, Color::red());
    auto* b = add({part + 1, 0, 1}, Vec3::one(), Color::red(), "cylinder");
    auto* rod = add({2, 1, 1}, {0.02f, 0.6f, 0.02f}, Color::red());
    auto* c = add({3, 2, 2}, {1, 4, 1}, Color::red());
    batch.build({a, b, rod, c});
    ASSERT_EQ(batch.chunks().size(), 1u);
    const auto& chunk = batch.chunks()[0];
    ASSERT_EQ(chunk.shadowIndices.size(), chunk.indices.size());
    EXPECT_LT(chunk.shadowPositions.size(), chunk.vertices.size());
    // The view's parts: the boxes and the rod in one, the cylinder in the next.
    ASSERT_EQ(chunk.parts.size(), 2u);
    EXPECT_EQ(chunk.parts[0].indexCount, 3 * box);
    EXPECT_EQ(chunk.parts[1].firstIndex, 3 * box);
    EXPECT_GT(chunk.parts[1].bounds.min.x, part);
    // The shadows' parts the same without the rod, which comes last on its own.
    ASSERT_EQ(chunk.shadowParts.size(), 2u);
    EXPECT_EQ(chunk.shadowParts[0].indexCount, 2 * box);
    EXPECT_EQ(chunk.shadowParts[1].firstIndex, 2 * box);
    EXPECT_EQ(chunk.shadowParts[1].indexCount, render::primitiveMesh("cylinder")->indices.size());
    EXPECT_GT(chunk.shadowParts[1].bounds.min.x, part);
    ASSERT_EQ(chunk.fineShadowParts.size(), 1u);
    EXPECT_EQ(chunk.fineShadowParts[0].firstIndex + box, chunk.shadowIndices.size());
    EXPECT_NEAR(chunk.fineShadowParts[0].bounds.max.y, 1.3f, 1e-4f);

    auto triangle = [](auto corner, size_t t) {
        return std::array<Vec3, 3>{corner(3 * t), corner(3 * t + 1), corner(3 * t + 2)};
    };
    std::vector<std::array<Vec3, 3>> drawn, shadowed;
    for (size_t t = 0; t < chunk.indices.size() / 3; ++t) {
        drawn.push_back(
            triangle([&](size_t i) { return chunk.vertices[chunk.indices[i]].position; }, t));
        shadowed.push_back(
            triangle([&](size_t i) { return chunk.shadowPositions[chunk.shadowIndices[i]]; }, t));
    }
    auto less = [](const auto& x, const auto& y) {
        return std::lexicographical_compare(
            x.begin(), x.end(), y.begin(), y.end(),
            [](Vec3 p, Vec3 q) { return std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z); });
    };
    std::sort(drawn.begin(), drawn.end(), less);
    std::sort(shadowed.begin(), shadowed.end(), less);
    EXPECT_TRUE(drawn == shadowed);
}

TEST_F(StaticBatchTest, KnowsWhichSetItWasBuiltFrom) {
    auto* a = add({0, 0, 0}, Vec3::one(), Color::red());
    auto* b = add({2, 0, 0}, Vec3::one(), Color::red());
    batch.build({a, b});
    EXPECT_TRUE(batch.builtFrom({a, b}));
    EXPECT_FALSE(batch.builtFrom({a}));
    EXPECT_FALSE(batch.builtFrom({b, a}));
}

}  // namespace

// Merging static renderers: world placement baked into vertices, cells by ground position,
// colour changes patched in place.

#include "platform/render/static_batch.h"

#include <gtest/gtest.h>

#include "harness/engine_fixture.h"
#include "platform/render/mesh_data.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/packed_color.h"

namespace {

using namespace platform;

class StaticBatchTest : public testing_support::EngineFixture {
protected:
    // Defaults matter here: `castsShadow` is left alone and is on, so a test wanting a renderer
    // without a shadow clears it itself. The scene owns the object and component; the pointer is
    // only borrowed.
    render::MeshRenderer* add(Vec3 at, Vec3 scale, Color c, const char* mesh = "box") {
        auto* o = scene().createObject("static");
        o->setPosition(at);
        o->setLocalScale(scale);
        auto* r = o->addComponent<render::MeshRenderer>();
        r->mesh = mesh;
        r->color = c;
        r->isStatic = true;
        return r;
    }
    // The test framework makes a new fixture for each test, so every batch starts unbuilt.
    render::StaticBatch batch;
};

TEST_F(StaticBatchTest, VerticesCarryTheWorldPlacementAndColour) {
    auto* r = add({3, 1, 2}, {2, 4, 6}, Color::red());
    batch.build({r});
    ASSERT_EQ(batch.chunks().size(), 1u);
    const auto& chunk = batch.chunks()[0];
    EXPECT_EQ(chunk.vertices.size(), render::primitiveMesh("box")->vertices.size());
    // The box reaches 0.5 each way before scaling. That gives 3 - 2/2 = 2 for the least x, 1 + 4/2
    // = 3 for the greatest y and 2 + 6/2 = 5 for the greatest z.
    EXPECT_NEAR(chunk.bounds.min.x, 2, 1e-4f);
    EXPECT_NEAR(chunk.bounds.max.y, 3, 1e-4f);
    EXPECT_NEAR(chunk.bounds.max.z, 5, 1e-4f);
    for (const auto& v : chunk.vertices) {
        EXPECT_EQ(v.color, render::packColor(Color::red()));
        // The scale differs by axis, so normals have to be brought back to unit length after the
        // transform.
        EXPECT_NEAR(v.normal.length(), 1, 1e-4f);
    }
}

TEST_F(StaticBatchTest, RenderersGroupByGroundCell) {
    const float cell = render::StaticBatch::kCellSize;
    // The first two share a cell although one is 30 up and has another colour, since height and
    // colour play no part. The last has z = 1 - cell, which must round down to cell -1; rounding
    // toward zero would put it in the first cell and leave two chunks.
    batch.build({add({1, 0, 1}, Vec3::one(), Color::red()), add({cell - 2, 30, 2}, Vec3::one(), Color::green()),
                 add({cell + 1, 0, 1}, Vec3::one(), Color::red()), add({1, 0, -cell + 1}, Vec3::one(), Color::red())});
    ASSERT_EQ(batch.chunks().size(), 3u);
    EXPECT_EQ(batch.chunks()[0].indices.size(), 2 * render::primitiveMesh("box")->indices.size());
}

TEST_F(StaticBatchTest, RecolouringRewritesOnlyThatRenderersVertices) {
    auto* a = add({0, 0, 0}, Vec3::one(), Color::red());
    auto* b = add({2, 0, 0}, Vec3::one(), Color::red());
    batch.build({a, b});
    // Building records the colours it baked, so nothing counts as changed straight afterwards.
    EXPECT_EQ(batch.updateColors(), 0);
    const_cast<render::MeshRenderer*>(b)->setColor(Color::green());
    EXPECT_EQ(batch.updateColors(), 1);
    const auto& v = batch.chunks()[0].vertices;
    size_t perBox = render::primitiveMesh("box")->vertices.size();
    EXPECT_EQ(v.front().color, render::packColor(Color::red()));
    EXPECT_EQ(v[perBox].color, render::packColor(Color::green()));
    EXPECT_TRUE(batch.chunks()[0].colorsChanged);
    // The change was taken over by the call before, so it is not counted twice.
    EXPECT_EQ(batch.updateColors(), 0);
}

// The shader reads material, occlusion and height in the mesh from each vertex's surface bytes.
TEST_F(StaticBatchTest, VerticesCarryMaterialAndOcclusionFadingUpTheMesh) {
    auto* wall = const_cast<render::MeshRenderer*>(add({0, 3, 0}, {4, 6, 0.2f}, Color::red()));
    wall->material = "brick";
    wall->occlusion = 0.6f;
    auto* tilted = const_cast<render::MeshRenderer*>(add({9, 1, 0}, {2, 2, 2}, Color::red()));
    // A quarter turn leaves the cube's world extent at 0 to 2, but other vertices are now the
    // lowest.
    tilted->object().setEulerAngles({0, 0, 90});  // its lowest vertices are found in world space
    tilted->occlusion = 1;
    batch.build({wall, tilted});
    const auto& v = batch.chunks()[0].vertices;
    size_t perBox = render::primitiveMesh("box")->vertices.size();
    const int brick = wall->materialIndex();
    for (size_t i = 0; i < 2 * perBox; ++i) {
        // The bytes from the lowest up are material, occlusion and height. One step of a byte is
        // 1/255, about 0.0039, so rounding is off by at most 0.002 and fits the tolerance of
        // 0.003.
        uint32_t s = v[i].surface;
        float height = float((s >> 16) & 0xff) / 255;
        const auto* r = i < perBox ? wall : tilted;
        // The wall is centred at 3 and 6 tall, so its foot is at 0 and a vertex at y 6 has height
        // 1. The tilted cube is centred at 1 and 2 tall, with its foot at 0 too.
        float low = r->object().position().y - r->object().localScale().y * 0.5f;
        float expected = (v[i].position.y - low) / r->object().localScale().y;
        EXPECT_EQ(int(s & 0xff), i < perBox ? brick : 0) << i;
        EXPECT_NEAR(float((s >> 8) & 0xff) / 255, r->occlusion, 0.003f) << i;
        EXPECT_NEAR(height, expected, 0.003f) << "vertex " << i << " at y " << v[i].position.y;
    }
}

// The shadow pass draws a chunk's first casterIndexCount indices: every caster's triangles
// and none of the others', whatever order they were added in, over the casters' vertices only.
TEST_F(StaticBatchTest, CastersTrianglesComeFirst) {
    // The pebble is added first on purpose: in plain order of adding, its triangles would lead.
    auto* pebble = add({1, 0, 1}, {0.2f, 0.2f, 0.2f}, Color::red());
    pebble->castsShadow = false;
    auto* wall = add({2, 1, 1}, {4, 2, 0.3f}, Color::green());
    batch.build({pebble, wall});
    ASSERT_EQ(batch.chunks().size(), 1u);
    const auto& chunk = batch.chunks()[0];
    const size_t box = render::primitiveMesh("box")->indices.size();
    ASSERT_EQ(chunk.indices.size(), 2 * box);
    ASSERT_EQ(chunk.casterIndexCount, box);
    // The wall's vertices first too, though the pebble was added first: the casters' draw
    // touches no vertex of the pebble's.
    const uint32_t wallEnd = uint32_t(render::primitiveMesh("box")->vertices.size());
    // One comparison checks both halves: indices before `box` must point below `wallEnd`, and
    // those from `box` on must not.
    for (size_t i = 0; i < chunk.indices.size(); ++i)
        EXPECT_EQ(chunk.indices[i] < wallEnd, i < box) << i;
    EXPECT_EQ(chunk.vertices.front().color, render::packColor(Color::green()));
    EXPECT_EQ(chunk.vertices.back().color, render::packColor(Color::red()));
    // Recolouring the pebble finds its vertices where they went.
    pebble->color = Color::black();
    // The colour field was set directly, without `setColor`, and the change is still found.
    // `chunk` stays a valid reference because colours are patched in place.
    EXPECT_EQ(batch.updateColors(), 1);
    EXPECT_EQ(chunk.vertices.back().color, render::packColor(Color::black()));
    EXPECT_EQ(chunk.vertices.front().color, render::packColor(Color::green()));
}

TEST_F(StaticBatchTest, KnowsWhichSetItWasBuiltFrom) {
    auto* a = add({0, 0, 0}, Vec3::one(), Color::red());
    auto* b = add({2, 0, 0}, Vec3::one(), Color::red());
    batch.build({a, b});
    // Membership and order both count: a part of the set, or the same two swapped, is not the set
    // the batch was built from.
    EXPECT_TRUE(batch.builtFrom({a, b}));
    EXPECT_FALSE(batch.builtFrom({a}));
    EXPECT_FALSE(batch.builtFrom({b, a}));
}

}  // namespace

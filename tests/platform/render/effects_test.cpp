// Flashes, tracers and puffs: their bookkeeping (bounded, aged, emptied with their scene, lights
// put out, the game's random numbers left alone) and how they look on the frame (glowing over
// the view, hidden behind walls, not hiding each other, in at most two draw calls).

#include <gtest/gtest.h>

#include <string>

#include "harness/game_harness.h"
#include "platform/random/random.h"
#include "platform/render/effects.h"
#include "platform/render/point_light.h"
#include "platform/render/render_fixture.h"
#include "platform/render/render_module.h"
#include "platform/scene/scene.h"

namespace {

using namespace platform;
using render::EffectKind;
using render::Effects;

render::SpriteEffect glowAt(Vec3 p, float seconds = 1, float size = 0.25f) {
    render::SpriteEffect e;
    e.position = p;
    e.seconds = seconds;
    e.size = size;
    return e;
}

class EffectSet : public ::testing::Test {
protected:
    void SetUp() override { set.clear(); }  // a scene at a freed one's address finds its set
    scene::Scene scene{"effects", 0};
    Effects& set = Effects::of(scene);
    std::vector<render::EffectQuad> quads() const {
        std::vector<render::EffectQuad> q;
        set.quads(q);
        return q;
    }
};

TEST_F(EffectSet, HoldsABoundedNumberAndDropsTheOldestFirst) {
    const size_t extra = 10;
    for (size_t i = 0; i < Effects::kCapacity + extra; ++i) set.sprite(glowAt({float(i), 0, 0}));
    EXPECT_EQ(set.size(), Effects::kCapacity);
    auto q = quads();
    EXPECT_EQ(q.front().centre.x, float(extra));
    EXPECT_EQ(q.back().centre.x, float(Effects::kCapacity + extra - 1));
    // A puff that overflows the set keeps its newest particles.
    render::PuffEffect puff;
    puff.particles = int(Effects::kCapacity) + 5;
    set.puff(puff);
    EXPECT_EQ(set.count(EffectKind::puff), Effects::kCapacity);
}

TEST_F(EffectSet, EachKindLivesItsTimeThenGoes) {
    set.sprite(glowAt({}, 0.05f));
    render::TracerEffect tracer;
    tracer.to = {0, 0, 25};  // 25 m at 250 m/s: 0.1 s until the tail arrives
    set.tracer(tracer);
    render::PuffEffect puff;
    puff.seconds = 0.4f;  // each particle 0.3 to 0.5 s
    set.puff(puff);
    EXPECT_EQ(set.count(EffectKind::sprite), 1u);
    EXPECT_EQ(set.count(EffectKind::tracer), 1u);
    EXPECT_EQ(set.count(EffectKind::puff), size_t(puff.particles));
    set.tick(0.06f);
    EXPECT_EQ(set.count(EffectKind::sprite), 0u);
    EXPECT_EQ(set.count(EffectKind::tracer), 1u);
    set.tick(0.05f);
    EXPECT_EQ(set.count(EffectKind::tracer), 0u);
    EXPECT_EQ(set.count(EffectKind::puff), size_t(puff.particles));
    set.tick(0.4f);
    EXPECT_EQ(set.size(), 0u);
}

TEST_F(EffectSet, ATracerFliesAlongItsPathAndStopsAtTheFarEnd) {
    render::TracerEffect tracer;
    tracer.from = {0, 1, 0};
    tracer.to = {0, 1, 20};
    tracer.length = 2;
    tracer.speed = 100;
    set.tracer(tracer);
    auto first = quads().at(0);
    EXPECT_NEAR(first.centre.z, 1, 1e-4) << "it shows whole from its first frame";
    EXPECT_NEAR(first.length, 2, 1e-4);
    EXPECT_NEAR(first.axis.z, 1, 1e-5);
    set.tick(0.1f);
    EXPECT_NEAR(quads().at(0).centre.z, 11, 1e-3);
    set.tick(0.095f);  // the head is held at the end while the tail closes in
    auto last = quads().at(0);
    EXPECT_NEAR(last.centre.z + last.length / 2, 20, 1e-3);
    EXPECT_LT(last.length, 1);
}

TEST_F(EffectSet, PuffParticlesSpreadFromTheSurfaceRiseAndFade) {
    render::PuffEffect puff;
    puff.position = {0, 0, 10};
    puff.normal = {0, 0, -1};
    puff.particles = 12;
    puff.speed = 0.3f;
    set.puff(puff);
    auto born = quads();
    set.tick(0.25f);
    auto later = quads();
    ASSERT_EQ(born.size(), later.size());
    float meanZ = 0, meanY = 0;
    for (size_t i = 0; i < later.size(); ++i) {
        meanZ += later[i].centre.z / float(later.size());
        meanY += later[i].centre.y / float(later.size());
        EXPECT_GT(later[i].size, born[i].size);
        EXPECT_LE(later[i].color.a, born[i].color.a);
    }
    EXPECT_LT(meanZ, 9.95f) << "out of the wall, toward the shooter";
    EXPECT_GT(meanY, 0.02f) << "rising";
}

TEST_F(EffectSet, AFlashedLightGoesOutOnTimeAndAGoneLightIsForgotten) {
    auto* lamp = scene.createObject("Lamp")->addComponent<render::PointLight>();
    lamp->intensity = 0;
    set.flashLight(*lamp, 3, 0.05f);
    EXPECT_EQ(lamp->intensity, 3);
    set.tick(0.03f);
    set.flashLight(*lamp, 3, 0.05f);  // flashed again while on: one light, the later end
    EXPECT_EQ(set.lightsOn(), 1u);
    set.tick(0.03f);
    EXPECT_EQ(lamp->intensity, 3);
    set.tick(0.03f);
    EXPECT_EQ(lamp->intensity, 0);
    EXPECT_EQ(set.lightsOn(), 0u);

    auto* other = scene.createObject("Other")->addComponent<render::PointLight>();
    set.flashLight(*other, 2, 1);
    set.clear();
    EXPECT_EQ(other->intensity, 0) << "clearing puts lights out";
}

TEST_F(EffectSet, ParticleJitterLeavesTheGamesRandomNumbersAlone) {
    random::seed(5);
    const float first = random::value();
    random::seed(5);
    render::PuffEffect puff;
    puff.particles = 20;
    set.puff(puff);
    EXPECT_EQ(random::value(), first);
}

TEST_F(EffectSet, AnotherSceneStartsEmpty) {
    set.sprite(glowAt({}));
    scene::Scene next{"next", 1};
    EXPECT_EQ(Effects::of(next).size(), 0u);
}

// In a running game: the effects module ages them by game time and empties them on a load.
TEST(EffectsInAGame, TickWithGameTimeAndAreClearedWhenASceneLoads) {
    testing_support::GameHarness game;
    game.loadJson(R"({"objects": [{"name": "A"}]})", "a", 90);
    render::effects().sprite(glowAt({}, 0.1f));
    game.step(3);
    EXPECT_EQ(render::effects().size(), 1u);
    game.step(4);
    EXPECT_EQ(render::effects().size(), 0u);

    render::effects().sprite(glowAt({}, 10));
    time::setScale(0);
    game.step(10);
    EXPECT_EQ(render::effects().size(), 1u) << "a paused game holds its effects still";
    time::setScale(1);
    game.loadJson(R"({"objects": [{"name": "B"}]})", "b", 91);
    EXPECT_EQ(render::effects().size(), 0u);
}

// Drawn on a real frame: a camera at the origin looking down +z over black.
class EffectsOnTheFrame : public testing_support::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        if (!IsSkipped()) set().clear();
    }
    Effects& set() { return Effects::of(scene()); }
    float brightness(const render::PixelImage& f) const {
        Color c = f.pixel(160, 120);
        return c.r + c.g + c.b;
    }
};

TEST_F(EffectsOnTheFrame, AGlowLightsThePixelsItCovers) {
    addCamera();
    EXPECT_LT(brightness(drawFrame()), 0.05f);
    set().sprite(glowAt({0, 0, 3}, 10, 1));
    render::PixelImage frame = drawFrame();
    EXPECT_GT(brightness(frame), 0.5f);
    EXPECT_TRUE(testing_support::isBlack(frame.pixel(5, 5)));
}

TEST_F(EffectsOnTheFrame, WallsHideThemAndTheyDoNotHideEachOther) {
    addCamera();
    addMesh("box", {0, 0, 5}, Color{0.2f, 0.2f, 0.2f, 1});
    const float wall = brightness(drawFrame());
    set().sprite(glowAt({0, 0, 8}, 10, 1));  // behind the box
    EXPECT_NEAR(brightness(drawFrame()), wall, 0.02f);
    set().clear();
    set().sprite(glowAt({0, 0, 3}, 10, 1));
    const float one = brightness(drawFrame());
    // A second glow further away, spawned after the near one: with depth writes it would fail
    // the depth test where they overlap.
    set().sprite(glowAt({0, 0, 3.5f}, 10, 1));
    EXPECT_GT(brightness(drawFrame()), one + 0.1f);
}

TEST_F(EffectsOnTheFrame, AllOfThemTakeOneDrawCallPerBlendAndShowInTheFrameStats) {
    addCamera();
    drawFrame();
    const int without = module().lastFrameStats().drawCalls;
    EXPECT_EQ(render::frameStats().drawCalls, without);
    for (int i = 0; i < 50; ++i) set().sprite(glowAt({float(i % 5) - 2, 0, 4}, 10));
    drawFrame();
    EXPECT_EQ(module().lastFrameStats().drawCalls, without + 1);
    render::PuffEffect puff;
    puff.position = {0, 0, 4};
    set().puff(puff);
    render::TracerEffect tracer;
    tracer.from = {-1, 0, 3};
    tracer.to = {1, 0, 40};
    set().tracer(tracer);
    drawFrame();
    EXPECT_EQ(module().lastFrameStats().drawCalls, without + 2);
    EXPECT_EQ(render::frameStats().drawCalls, without + 2);
}

}  // namespace

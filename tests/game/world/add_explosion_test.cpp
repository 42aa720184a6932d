// The blast and the self-removing effects, on real physics.

#include "game/world/add_explosion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "harness/game_harness.h"
#include "platform/audio/audio.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/spawn.h"

namespace {

using platform::Vec3;
using testing_support::GameHarness;

// Two crates 2 m from the blast: one with its own body; one whose collider sits on a child of
// a body-carrying parent that lies out of reach. Gravity is off so only the blast moves them.
const char* kYard = R"({"objects": [
  {"name": "Crate", "position": [2, 1, 0], "components": [
    {"type": "BoxCollider"}, {"type": "Rigidbody", "useGravity": false}]},
  {"name": "Cart", "position": [0, 1, 30], "components": [{"type": "Rigidbody", "useGravity": false}],
   "children": [{"name": "Load", "position": [-2, 0, -30], "components": [{"type": "BoxCollider"}]}]}
]})";

class BlastTest : public ::testing::Test {
protected:
    BlastTest() {
        h.dt = platform::time::kFixedStep;
        h.loadJson(kYard);
        h.step(1);
        platform::audio::clearRecorded();
    }
    GameHarness h;
};

TEST_F(BlastTest, PushesBodiesOnTheCollidersOwnObjectsOnlyAndSoundsAtFullVolume) {
    h.prefs().setInt("volume", 0);
    ASSERT_NE(platform::scene::spawn({"explosion"}, {0, 1, 0}), nullptr);
    h.step(3);
    EXPECT_GT(h.component<platform::physics::Rigidbody>("Crate").velocity().x, 0.1f);
    EXPECT_LT(h.component<platform::physics::Rigidbody>("Cart").velocity().length(), 1e-4f);
    auto& r = platform::audio::recorded();
    auto blast = std::find_if(r.begin(), r.end(), [](auto& s) { return s.clip == "explosion"; });
    ASSERT_NE(blast, r.end());
    EXPECT_EQ(blast->volume, 1.0f);
}

struct LifetimeCase {
    const char* prefab;
    const char* root;
    float lifetime;
};

class EffectLifetimeTest : public BlastTest, public ::testing::WithParamInterface<LifetimeCase> {};

TEST_P(EffectLifetimeTest, RemovesItselfAfterItsLifetime) {
    ASSERT_NE(platform::scene::spawn({GetParam().prefab}, {0, 5, 0}), nullptr);
    h.stepSeconds(GetParam().lifetime - 0.06f);
    EXPECT_NE(h.find(GetParam().root), nullptr);
    h.stepSeconds(0.1f);
    EXPECT_EQ(h.find(GetParam().root), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectLifetimeTest,
                         ::testing::Values(LifetimeCase{"explosion", "Explosion", 3.0f},
                                           LifetimeCase{"bullet_splat", "BulletSplat", 0.2f}));

}  // namespace

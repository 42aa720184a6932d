// A scripted player wins Sere Kanî level 1 from start to end: the fighters notice the player and
// fight, the player shoots each of them down, and the win is recorded.

#include <gtest/gtest.h>

#include <vector>

#include "game/flow/mission.h"
#include "game/flow/progress_keys.h"
#include "game/player/fire.h"
#include "game/world/enemy.h"
#include "harness/game_harness.h"
#include "platform/physics/physics.h"
#include "platform/random/random.h"
#include "platform/scene/scene.h"
#include "platform/store/prefs.h"
#include "platform/time/clock.h"

namespace {

using game::ProgressKeys;
using platform::Vec3;

std::vector<game::enemy*> livingFighters(platform::scene::Scene& scene) {
    std::vector<game::enemy*> out;
    for (auto* o : scene.findAllWithTag("Enemy"))
        if (auto* e = o->getComponent<game::enemy>(); e && e->dead == 0) out.push_back(e);
    return out;
}

// Turns the body toward the target and pitches the camera onto it, as a player's look would.
void aimAt(platform::scene::Object& body, platform::scene::Object& camera, Vec3 target) {
    Vec3 flat = target - body.position();
    flat.y = 0;
    if (flat.sqrLength() > 1e-6f) body.setRotation(platform::Quat::lookRotation(flat));
    camera.lookAt(target);
}

TEST(SereKaniLevel1, AScriptedPlayerWinsIt) {
    testing_support::GameHarness game;
    // The fight depends on the fighters' drawn check rates and the drops: fix the draws.
    platform::random::seed(20261222);
    platform::store::setInt(ProgressKeys::levelCity, 1);
    platform::store::setInt(ProgressKeys::levelClick, 1);
    game.load(1);
    game.stepSeconds(3.2f);
    auto& camera = *game.scene().findWithTag("MainCamera");
    auto& body = *game.scene().findWithTag("Player");
    auto& weapon = *camera.getComponent<game::fire>();
    EXPECT_EQ(game.text("HUD/KillCount").find("0 /4"), 0u) << game.text("HUD/KillCount");

    int engaged = 0;
    for (auto* e : livingFighters(game.scene())) engaged += e->lookAtNow;
    EXPECT_GT(engaged, 0) << "no fighter noticed the player";

    float limit = platform::time::now() + 90.0f;
    // A dead player freezes the clock (the death menu), so that ends the fight too.
    while (weapon.enemyKilledAmount < 4 && platform::time::now() < limit &&
           weapon.isDead == 0 && platform::time::scale() > 0) {
        game::enemy* target = nullptr;
        float best = 1e9f;
        for (auto* e : livingFighters(game.scene())) {
            // Only fighters the player can see: the aim ray must reach their hit box first.
            Vec3 aim = e->object().position() + Vec3{0, 1.2f, 0};
            platform::physics::RaycastHit hit;
            platform::Ray ray{camera.position(), (aim - camera.position()).normalized()};
            if (!platform::physics::raycast(ray, 200.0f, hit)) continue;
            auto* seen = hit.bodyObject();
            if (!seen || !(seen->compareTag("Enemy") || seen->compareTag("HeadShot"))) continue;
            float d = distance(e->object().position(), body.position());
            if (d < best) best = d, target = e;
        }
        if (!target) {
            game.step(5);
            continue;
        }
        aimAt(body, camera, target->object().position() + Vec3{0, 1.2f, 0});
        game.press("HUD/Fire");
        for (int i = 0; i < 30 && target->dead == 0; ++i) {
            aimAt(body, camera, target->object().position() + Vec3{0, 1.2f, 0});
            game.step(1);
        }
        game.release("HUD/Fire");
        if (weapon.ammoAmount < 10) game.click("HUD/Reload");
    }
    ASSERT_EQ(weapon.enemyKilledAmount, 4)
        << "fighters left: " << livingFighters(game.scene()).size() << ", player health " << weapon.healthAmount;
    EXPECT_GT(weapon.healthAmount, 0) << "the fighters shot the player down first";
    EXPECT_EQ(weapon.levelComplete, 1) << "the fourth kill wins at once";

    game.stepSeconds(2.0f);
    EXPECT_EQ(weapon.levelComplete, 1);
    EXPECT_TRUE(game.at("HUD/SuccessMenu").activeSelf());
    EXPECT_EQ(game.text("HUD/SuccessMenu/Kills"), "Rats killed: 4");
    EXPECT_EQ(platform::time::scale(), 0.0f);
    EXPECT_EQ(platform::store::getInt(ProgressKeys::levelFinished(1)), 1);
    EXPECT_EQ(platform::store::getInt(ProgressKeys::level(2)), 1);
    EXPECT_EQ(platform::store::getInt(ProgressKeys::bestScore), 300);
    platform::time::setScale(1);
}

}  // namespace

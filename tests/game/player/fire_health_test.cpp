// Hurts, the death sequence with the sister-app panel's cadence, the level start's routine and
// the kill alert.

#include <gtest/gtest.h>

#include <string>

#include "game/flow/mission.h"
#include "game/player/fire.h"
#include "game/world/enemy.h"
#include "platform/input/mouse_capture.h"
#include "platform/physics/capsule_collider.h"
#include "platform/time/clock.h"
#include "platform/ui/graphic.h"
#include "player_range.h"

namespace {

using testing_support::PlayerRange;

// The death counter belongs to the process: every case starts it from 0 and leaves it so.
struct FreshDeathCount {
    // Clearing on both sides matters: the constructor guards a case against a count left by
    // earlier code in the process, and the destructor keeps this case's deaths from reaching the
    // next one.
    FreshDeathCount() { game::fire::adNumber = 0; }
    ~FreshDeathCount() { game::fire::adNumber = 0; }
};

const std::string kShooter =
    PlayerRange::box("Shooter", "Untagged", 10, R"({"type": "enemy"})", 40);
// The trigger is 3 wide around x 20, so it spans 18.5 to 21.5 and cannot touch the player until
// moveVolume brings it to x 0.
const std::string kHurtVolume =
    R"({"name": "Fire pit", "tag": "hurt", "position": [20, 1, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [3, 4, 3]}]})";

// Each case gets its own scene holding one enemy, which serves only to run the bullet's routine,
// and one hurt volume parked out of reach.
class Health : public ::testing::Test {
protected:
    void SetUp() override { range.load(kShooter + ", " + kHurtVolume); }
    game::fire& weapon() { return range.weapon(); }
    bool active(const std::string& hudPath) { return range.hud(hudPath).activeSelf(); }
    // One enemy bullet, run (as enemies run it) on the shooter.
    void shoot() {
        // The routine runs up to its first wait inside this call, which is why the cases can check
        // health and sound straight after shoot() without a step.
        range.game().component<game::enemy>("Shooter").startRoutine(weapon().shotByEnemy());
    }
    void moveVolume(float x) { range.game().at("Fire pit").setPosition({x, 1, 0}); }
    // Declared before range, so the count is cleared before the scene exists and cleared again
    // only after the scene is gone.
    FreshDeathCount deaths;
    PlayerRange range;
};

TEST_F(Health, AnEnemyBulletTakes10PlaysTheHitAndFlashesTheOverlayFor02Seconds) {
    shoot();
    // One bullet takes 100 to 90, and the HUD text follows in the same call.
    EXPECT_EQ(weapon().healthAmount, 90);
    EXPECT_EQ(range.game().text("HUD/HealthText"), "90");
    EXPECT_EQ(range.played("body_hit"), 1);
    EXPECT_FLOAT_EQ(platform::audio::recorded().back().volume, 1);  // "volume", set by the start
    EXPECT_TRUE(active("HurtFrame"));
    // The two waits bracket the 0.2 s flash: 0.15 s is still inside it, and 0.25 s in total is
    // past it.
    range.game().stepSeconds(0.15f);
    EXPECT_TRUE(active("HurtFrame"));
    range.game().stepSeconds(0.1f);
    EXPECT_FALSE(active("HurtFrame"));
}

TEST_F(Health, AHurtVolumeHurtsOncePerEntryAndOtherVolumesNotAtAll) {
    moveVolume(0);
    range.game().stepSeconds(1.0f);  // staying inside does not hurt again
    EXPECT_EQ(weapon().healthAmount, 90);
    // Moving the volume off and letting time pass is what ends the stay. Only then does bringing
    // it back count as a new entry, taking 90 to 80.
    moveVolume(20);
    range.game().stepSeconds(0.1f);
    moveVolume(0);
    range.game().stepSeconds(0.1f);
    EXPECT_EQ(weapon().healthAmount, 80);
    // With the tag gone, the same exit and entry must leave health at 80, which shows that the tag
    // and not the trigger alone causes the hurt.
    range.game().at("Fire pit").setTag("Untagged");
    moveVolume(20);
    range.game().stepSeconds(0.1f);
    moveVolume(0);
    range.game().stepSeconds(0.1f);
    EXPECT_EQ(weapon().healthAmount, 80);
}

TEST_F(Health, TenHitsKillAndTheDeathMenuOpensInReplayMode) {
    for (int i = 0; i < 9; ++i) {
        shoot();
        // A wait of 0.25 s outlasts the 0.2 s flash, so each hurt's routine has ended before the
        // next bullet starts one.
        range.game().stepSeconds(0.25f);
    }
    EXPECT_EQ(weapon().healthAmount, 10);
    EXPECT_EQ(weapon().isDead, 0);
    // At 10 health two icons are still visible. The tenth hit clears the strip at once, before
    // isDead changes.
    EXPECT_EQ(range.visibleIcons("HealthStrip"), 2);
    shoot();
    EXPECT_EQ(range.visibleIcons("HealthStrip"), 0);
    EXPECT_EQ(range.game().text("HUD/HealthText"), "0");
    EXPECT_EQ(weapon().isDead, 0);  // dying until the hurt's wait is over
    range.game().stepSeconds(0.25f);
    EXPECT_EQ(weapon().isDead, 1);
    EXPECT_EQ(weapon().deathFunctionCall, 1);
    EXPECT_EQ(weapon().pausedOrDead, 1);
    EXPECT_EQ(game::fire::adNumber, 1);
    EXPECT_TRUE(active("HurtFrame"));  // kept on after death
    auto& capsule = range.game().component<platform::physics::CapsuleCollider>("Player");
    // Death also shrinks the player's capsule, so a change to its height shows up here as well as
    // in the crouch test.
    EXPECT_FLOAT_EQ(capsule.height, 0.6f);
    // The menu comes later than the death: still closed 0.25 s after the last hit, open by 1.75 s.
    EXPECT_FALSE(active("MainMenu"));
    range.game().stepSeconds(1.5f);
    EXPECT_TRUE(active("MainMenu"));
    EXPECT_EQ(range.game().text("HUD/MainMenu/Replay/Label"), "replay");
    EXPECT_FLOAT_EQ(platform::time::scale(), 0);
    EXPECT_FALSE(platform::input::mouseCaptured());
}

TEST_F(Health, AHitAtZeroTakesNothingButStillFlashesAndCanTurnTheDeathOverlayOff) {
    // Leaves exactly one bullet's worth of health, so the next hit kills without nine earlier
    // ones.
    weapon().healthAmount = 10;
    shoot();
    range.game().stepSeconds(0.25f);
    ASSERT_EQ(weapon().isDead, 1);
    // Drops the sound of the killing hit, so the count below covers only the hit taken at zero
    // health.
    platform::audio::clearRecorded();
    shoot();
    EXPECT_EQ(weapon().healthAmount, 0);
    EXPECT_EQ(range.played("body_hit"), 0);
    EXPECT_TRUE(active("HurtFrame"));
    // The death left the overlay on. This extra hit's routine ends its own flash as usual and so
    // switches off the overlay that the death had kept.
    range.game().stepSeconds(0.25f);
    EXPECT_FALSE(active("HurtFrame"));
    EXPECT_EQ(game::fire::adNumber, 1);  // the death is handled once
}

TEST_F(Health, AVestWhileDyingCancelsTheDeath) {
    weapon().healthAmount = 10;
    shoot();
    // Health is restored within the 0.2 s wait. The routine looks at health again after the wait,
    // finds 100 and does not go on to the death.
    weapon().healthAmount = 100;
    // Two seconds is longer than the 1.75 s in which a real death would have opened the menu, so a
    // late death would be caught.
    range.game().stepSeconds(2.0f);
    EXPECT_EQ(weapon().isDead, 0);
    EXPECT_FALSE(active("MainMenu"));
}

// Deaths in a row, each in a freshly loaded scene, with the connection on or off.
class SisterAppPanel : public ::testing::Test {
protected:
    // Dies, waits for the death menu and reports what showed. Replays afterwards.
    struct Seen {
        // The two flags are read at different moments: hurtNow 0.25 s after the fatal hit, panel
        // 1.5 s later, once the menu is open.
        bool hurtNow, panel;
    };
    // The connection is set before the hit because the death reads it. The range and its
    // preferences live on between calls, so only the scene is new for the next death.
    Seen dieAndReplay(bool online) {
        range.game().prefs().setInt("InternetOn", online ? 1 : 0);
        range.weapon().healthAmount = 10;
        range.game().component<game::enemy>("Shooter").startRoutine(range.weapon().shotByEnemy());
        range.game().stepSeconds(0.25f);
        Seen seen{range.hud("hurtNow").activeSelf(), false};
        range.game().stepSeconds(1.5f);
        seen.panel = range.hud("Orvanel").activeSelf();
        EXPECT_TRUE(range.hud("MainMenu").activeSelf());
        // After a death replay() reloads the scene, and the step lets that load happen. The next
        // call must fetch the weapon again through range, as the old one is gone.
        range.weapon().replay();
        range.game().step();
        return seen;
    }
    void SetUp() override { range.load(kShooter); }
    FreshDeathCount deaths;
    PlayerRange range;
};

TEST_F(SisterAppPanel, OnlineEverySecondDeathShowsItAndStartsTheCountAgain) {
    // The count goes to 1 and shows nothing, then reaches 2, shows the panel and falls back to 0,
    // so the third death is a first one again.
    Seen first = dieAndReplay(true);
    EXPECT_FALSE(first.hurtNow);
    EXPECT_FALSE(first.panel);
    EXPECT_EQ(game::fire::adNumber, 1);
    Seen second = dieAndReplay(true);
    EXPECT_TRUE(second.hurtNow);
    EXPECT_TRUE(second.panel);
    EXPECT_EQ(game::fire::adNumber, 0);
    // The preference is stored along with the panel. The offline case below leaves it at 0.
    EXPECT_EQ(range.game().prefs().getInt("ShowAd"), 2);
    Seen third = dieAndReplay(true);
    EXPECT_FALSE(third.panel);
}

TEST_F(SisterAppPanel, OfflineDeathsKeepCountingUntilTheFirstOnlineOne) {
    dieAndReplay(false);
    Seen second = dieAndReplay(false);
    EXPECT_FALSE(second.hurtNow);
    EXPECT_FALSE(second.panel);
    EXPECT_EQ(game::fire::adNumber, 2);
    EXPECT_EQ(range.game().prefs().getInt("ShowAd"), 0);
    // The count is 3 here, so the panel needs a count of at least 2, not exactly 2 or an even
    // number.
    Seen third = dieAndReplay(true);
    EXPECT_TRUE(third.hurtNow);
    EXPECT_TRUE(third.panel);
    EXPECT_EQ(game::fire::adNumber, 0);
}

TEST_F(SisterAppPanel, ConnectionLostDuringTheWaitShowsHurtNowWithoutThePanel) {
    // Brings the count to 1. The second death is written out by hand because dieAndReplay cannot
    // change the connection halfway through.
    dieAndReplay(true);
    range.game().prefs().setInt("InternetOn", 1);
    range.weapon().healthAmount = 10;
    range.game().component<game::enemy>("Shooter").startRoutine(range.weapon().shotByEnemy());
    range.game().stepSeconds(0.25f);
    EXPECT_TRUE(range.hud("hurtNow").activeSelf());
    range.game().prefs().setInt("InternetOn", 0);
    range.game().stepSeconds(1.5f);
    EXPECT_FALSE(range.hud("Orvanel").activeSelf());
    // The connection is read again when the panel is due. Without the panel the count is not
    // reset, so it stays at 2 for the next death.
    EXPECT_EQ(game::fire::adNumber, 2);
}

// The level's start: sound on, time running, the kill counter after 3 s.
const std::string kLevel =
    R"({"name": "Level", "tag": "level", "components": [{"type": "mission", "isisInLevel": 8,
        "enemySection": ["Level/S", "Level/S", "Level/S", "Level/S", "Level/S"],
        "levelActivation": ["Level/S", "Level/S", "Level/S"]}],
       "children": [{"name": "S", "active": false}]})";

struct StartCase {
    const char* name;
    bool finishedBefore;
    // 0 is a normal run and 1 is practice, which keeps the counter from being written.
    int32_t thisLevelPlay;
    const char* counter;  // nullptr: the text is left as it was
};

class LevelStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(LevelStart, WritesTheKillCounterAfter3SecondsUnlessFinishedOrPractice) {
    const StartCase& c = GetParam();
    PlayerRange range;
    range.game().prefs().setInt("levelClick", 3);
    // The key ends in the level number held in levelClick, here 3.
    range.game().prefs().setInt("levelFinished3", c.finishedBefore ? 1 : 0);
    // Volume and time scale start at 0 so that the values of 1 checked below can only come from
    // the level's start.
    range.game().prefs().setInt("volume", 0);
    platform::time::setScale(0);
    range.load(kLevel);
    // Setting this after the load still works, because the start looks at it only when its 3 s are
    // over.
    range.weapon().thisLevelPlay = c.thisLevelPlay;
    EXPECT_EQ(range.game().prefs().getInt("volume"), 1);
    EXPECT_FLOAT_EQ(platform::time::scale(), 1);
    EXPECT_TRUE(platform::input::mouseCaptured());
    range.game().stepSeconds(2.9f);
    // What the scene or the level set-up wrote stands until then, and afterwards when kept.
    const std::string early = range.game().text("HUD/KillCount");
    // Guards the cases that keep the text: if it already read like the counter, comparing it with
    // itself later would prove nothing.
    EXPECT_NE(early, "0 /8 terrorists killed");
    range.game().stepSeconds(0.2f);
    EXPECT_EQ(range.game().text("HUD/KillCount"), c.counter ? std::string(c.counter) : early);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelStart,
    ::testing::Values(StartCase{"Unfinished", false, 0, "0 /8 terrorists killed"},
                      StartCase{"FinishedBefore", true, 0, nullptr},
                      StartCase{"Practice", false, 1, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A fighter down before the counter's first 3 s, or in the replay of a level finished before
// (whose counter is never written at the start), counts against the level's own number.
TEST_P(LevelStart, AKillBeforeTheCounterIsWrittenCountsAgainstTheLevelsNumber) {
    const StartCase& c = GetParam();
    PlayerRange range;
    range.game().prefs().setInt("levelClick", 3);
    range.game().prefs().setInt("levelFinished3", c.finishedBefore ? 1 : 0);
    range.load(kLevel);
    range.weapon().thisLevelPlay = c.thisLevelPlay;
    range.game().stepSeconds(1.0f);
    auto& level = range.game().at("Level");
    // The 8 comes from the mission passed in (isisInLevel), so the total is right 1 s into the
    // level, and also in practice, where the start writes no counter.
    range.weapon().countKill(*level.getComponent<game::mission>(), &level);
    EXPECT_EQ(range.game().text("HUD/KillCount"), "1 /8 terrorists killed");
}

TEST(KillAlert, RewritesTheCounterAndShowsItRedFor15Seconds) {
    PlayerRange range;
    range.load(kShooter);
    auto& weapon = range.weapon();
    weapon.enemyKilledAmount = 3;
    weapon.ratsInLevel = 8;
    // The text and the red colour are set before the routine's first wait, so they are checked
    // without a step.
    range.game().component<game::enemy>("Shooter").startRoutine(weapon.alerts());
    auto& label = range.game().component<platform::ui::Text>("HUD/KillCount");
    EXPECT_EQ(label.text, "3 /8 terrorists killed");
    EXPECT_EQ(label.color, platform::Color::red());
    // 1.4 s and then 1.6 s in total bracket the 1.5 s for which the counter stays red.
    range.game().stepSeconds(1.4f);
    EXPECT_EQ(label.color, platform::Color::red());
    range.game().stepSeconds(0.2f);
    EXPECT_EQ(label.color, platform::Color::white());
}

}  // namespace

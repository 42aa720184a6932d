/*
 * Counts kills and keeps the on-screen counter in step with fire's enemyKilledAmount and
 * ratsInLevel. levelStart prepares sound, time and mouse, waits, then takes the enemy count from
 * the LevelGoal; countKill raises the tally, starts the flash and last of all the completion test.
 * A kill can come while levelStart still waits, so both can fill in ratsInLevel.
 */
#include "game/player/kill_tally.h"

#include "game/base/progress_keys.h"
#include "game/player/fire.h"
#include "game/player/hud_elements.h"
#include "game/player/level_goal.h"
#include "platform/input/mouse_capture.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/store/prefs.h"
#include "platform/time/clock.h"
#include "platform/ui/graphic.h"

namespace game {

namespace {

LevelGoal* levelGoalOn(const platform::scene::Object* level) {
    return level ? level->getComponent<LevelGoal>() : nullptr;
}

}  // namespace

std::string KillTally::counterText() const {
    return std::to_string(owner_.enemyKilledAmount) + " /" + std::to_string(owner_.ratsInLevel) +
           " terrorists killed";
}

platform::time::Routine KillTally::levelStart() {
    fire& f = owner_;
    platform::store::setInt(ProgressKeys::volume, 1);
    platform::time::setScale(1);
    platform::input::setMouseCaptured(true);
    co_await platform::time::seconds(3);
    int levelNumber = platform::store::getInt(ProgressKeys::levelClick);
    // Leaving here keeps ratsInLevel and the label as they are; if the count is still 0, countKill
    // fills it in at the next kill.
    if (platform::store::getInt(ProgressKeys::levelFinished(levelNumber)) == 1 ||
        f.thisLevelPlay == 1)
        co_return;
    LevelGoal* goal = levelGoalOn(platform::scene::findWithTag("level"));
    if (!goal) co_return;
    f.ratsInLevel = goal->enemiesToKill();
    if (!f.ratskilledText) f.warnOnce("ratskilledText", "is missing; no kill counter is shown");
    hud::setLabel(f.ratskilledText, counterText());
}

void KillTally::countKill(platform::scene::Component& killer,
                          const platform::scene::Object* level) {
    fire& f = owner_;
    // Raised before alerts is started, so the text includes this kill: the third of 8 reads "3 /8
    // terrorists killed".
    f.enemyKilledAmount += 1;
    // A kill before the counter's 3 s, or in the replay of a finished level, would read "1 /0".
    if (LevelGoal* goal = levelGoalOn(level); goal && f.ratsInLevel == 0)
        f.ratsInLevel = goal->enemiesToKill();
    killer.startRoutine(f.alerts());
    // The first kill ever counts at once; the level's kills are added when it is won.
    if (platform::store::getInt(ProgressKeys::tkilled) <= 0)
        platform::store::setInt(ProgressKeys::tkilled, 1);
    if (LevelGoal* goal = levelGoalOn(level)) goal->testCompletion(killer);
}

platform::time::Routine KillTally::alerts() {
    fire& f = owner_;
    auto* label = hud::labelOf(f.ratskilledText);
    // No label has two causes: an empty reference, which is reported, or an object without a
    // usable label, which ends the routine quietly.
    if (!label) {
        if (!f.ratskilledText) f.warnOnce("ratskilledText", "is missing; no kill counter is shown");
        co_return;
    }
    label->text = counterText();
    label->color = platform::Color::red();
    co_await platform::time::seconds(1.5f);
    // The counter may have gone with its scene objects while we waited.
    if (auto* still = hud::labelOf(f.ratskilledText)) still->color = platform::Color::white();
}

}  // namespace game

/*
 * Two paths set the level's bomb flag: the stored mark read at start, and the press of the button.
 * Both look the level goal up anew through levelGoal() and go on without it when there is none.
 * The press also stores the mark together with the raised score, and that mark decides in a later
 * play whether the bomb vanishes and whether the bonus is still due. The trigger volume does no
 * more than show and hide the button.
 */
#include "game/world/defuse.h"

#include "game/base/game_sound.h"
#include "game/base/progress_keys.h"
#include "game/base/score.h"
#include "game/player/fire.h"
#include "game/player/level_goal.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/object.h"
#include "platform/store/prefs.h"
#include "platform/store/transaction.h"
#include "platform/time/clock.h"

namespace game {

namespace store = platform::store;

void defuse::start() {
    startRoutine(vanishIfDefusedBefore());
}

platform::time::Routine defuse::vanishIfDefusedBefore() {
    if (store::getInt(ProgressKeys::defusedBomb1) != 1) co_return;
    if (LevelGoal* goal = levelGoal()) goal->markBombDefused();
    co_await platform::time::seconds(1);
    object().setActive(false);
}

void defuse::triggerEnter(platform::physics::Collider& other) {
    if (other.object().compareTag("Player")) showButton(true);
}

void defuse::triggerLeave(platform::physics::Collider& other) {
    if (other.object().compareTag("Player")) showButton(false);
}

// The flag is set before testCompletion runs at the end, so the test sees this bomb as defused.
// The other steps work without a goal, and a further press repeats them without paying again.
void defuse::defuseIt() {
    if (auto* body = object().getComponent<platform::physics::Rigidbody>()) body->useGravity = true;
    LevelGoal* goal = levelGoal();
    if (goal) goal->markBombDefused();
    if (auto* camera = fire::findMainCamera()) playGameSound(defuseSound, camera->position());
    payFirstDefusal();
    showButton(false);
    if (defusedNotice) startRoutine(showNotice());
    if (goal) goal->testCompletion(*this);
}

// The flag and the raised score are one commit: a crash between them could otherwise pay the
// bonus again in the next play, or keep the flag without the points.
void defuse::payFirstDefusal() {
    // Opened before the mark is read, so the read and both writes belong together; the early
    // return leaves with nothing written.
    const store::Transaction firstDefusal;
    if (store::getInt(ProgressKeys::defusedBomb1) == 1) return;
    store::setInt(ProgressKeys::bestScore,
                  Score::added(store::getInt(ProgressKeys::bestScore), Score::bombBonus));
    store::setInt(ProgressKeys::defusedBomb1, 1);
}

void defuse::showButton(bool shown) {
    if (bombButton) bombButton->setActive(shown);
}

platform::time::Routine defuse::showNotice() {
    // Each notice keeps its own number. With noticeSeconds 2 and presses at 0 s and 1 s, the first
    // wakes at 2 s holding 1 against a count of 2 and hides nothing; the second hides the notice
    // at 3 s.
    const int shown = ++noticesShown_;
    defusedNotice->setActive(true);
    co_await platform::time::seconds(noticeSeconds);
    if (shown == noticesShown_ && defusedNotice) defusedNotice->setActive(false);
}

// Null when level is unset or its object has no LevelGoal; both log the same warning, and callers
// must test the result.
LevelGoal* defuse::levelGoal() const {
    LevelGoal* goal = level ? level->getComponent<LevelGoal>() : nullptr;
    if (!goal)
        platform::log::warning("defuse: level carries no level goal; the bomb flag is not set");
    return goal;
}

void defuse::describe(platform::scene::TypeBuilder<defuse>& t) {
    t.field("bombButton", &defuse::bombButton)
        .field("level", &defuse::level)
        .field("defuseSound", &defuse::defuseSound)
        .field("bombSuccess", &defuse::bombSuccess)
        .field("defusedNotice", &defuse::defusedNotice)
        .field("noticeSeconds", &defuse::noticeSeconds, {0, 60})
        .operation("defuseIt", &defuse::defuseIt);
}

}  // namespace game

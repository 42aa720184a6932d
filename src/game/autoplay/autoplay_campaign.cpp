/*
 * Plays city levels unattended by tapping the game's own menus and putting an `Autoplayer` on the
 * player's body. `sceneSetUp` resets the state of a play whenever a scene is ready, and
 * `beginFrame` then passes each frame to the handler for the screen that is up: level select, city
 * completed or a level. Two members pace the handlers: `tapAfter_` holds back the next tap, and
 * `leaving_` stops further ones once a scene change has been asked for, until the next
 * `sceneSetUp`. Each finished level goes into `results_`, from which `finish` prints the totals
 * and `exitStatus` derives the process result.
 */
#include "game/autoplay/autoplay_campaign.h"

#include <cstdio>
#include <iostream>

#include "game/base/level_start.h"
#include "game/base/level_table.h"
#include "game/base/progress_keys.h"
#include "game/base/scene_names.h"
#include "game/flow/mission.h"
#include "game/player/fire.h"
#include "platform/core/log.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/time/clock.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"

namespace game {

namespace clock = platform::time;
using platform::scene::Object;

namespace {

constexpr float kMenuPause = 0.5f;  // seconds of real time before a menu is tapped
constexpr int kTapFinger = 7201;

// Keeps `sceneSetUp` from counting a try or adding a player in menu scenes.
bool isCityLevel(platform::scene::Scene& scene) {
    Object* level = scene.findWithTag("level");
    return level && level->getComponent<mission>();
}

}  // namespace

AutoplayCampaign::AutoplayCampaign(Plan plan, AutoplayRoutes routes)
    : plan_(std::move(plan)), routes_(std::move(routes)) {
    // Tests the member, since the parameter has already been moved from. Without a trace file,
    // whatever stream the plan came with stays in use.
    if (plan_.traceFile.empty()) return;
    traceFile_.open(plan_.traceFile, std::ios::trunc);
    if (!traceFile_)
        throw platform::scene::LoadError("--autoplay-trace: " + plan_.traceFile +
                                         ": cannot be written");
    // Points into this object, so the campaign must stay where it was constructed for as long as
    // the trace is written.
    plan_.trace = &traceFile_;
}

void AutoplayCampaign::sceneSetUp(platform::scene::Scene& scene) {
    tapAfter_ = clock::unscaledTime() + kMenuPause;
    leaving_ = false;
    if (!isCityLevel(scene)) return;
    Object* body = scene.findWithTag("Player");
    if (!body) return;
    const int level = platform::store::getInt(ProgressKeys::levelClick);
    // Tries count successive plays of one level. A different level starts again from 0, and the
    // increment below makes its first play try 1.
    if (level != level_) level_ = level, tries_ = 0;
    ++tries_;
    recorded_ = false;
    killsSeen_ = 0;
    tracedSeconds_ = 0;
    defusalShot_ = false;
    auto* player = body->addComponent<Autoplayer>();
    player->pace = plan_.pace;
    player->runLimit = plan_.runLimit;
    // Gives each level and try its own seed, yet the same one on a repeated run: seed 1, level 2,
    // try 3 gives 7919 + 62 + 3 = 7984.
    player->seed = plan_.seed * 7919u + unsigned(level) * 31u + unsigned(tries_);
    if (auto found = routes_.find(level); found != routes_.end()) player->route = found->second;
    player_ = player;
}

void AutoplayCampaign::beginFrame() {
    if (finished_) return;
    auto* scene = platform::scene::currentScene();
    if (!scene) return;
    if (platform::scene::activeName() == SceneNames::levelMenu) return onLevelSelect();
    if (platform::scene::activeBuildIndex() == levelTable().cityCompletedScene())
        return onCityCompleted();
    if (player_) onLevel();
}

// The first level not finished yet; the whole campaign is done when there is none.
void AutoplayCampaign::onLevelSelect() {
    if (clock::unscaledTime() < tapAfter_ || leaving_) return;
    // The Reset button only asks; the answer is what wipes the progress.
    if (shown("ResetConfirm/Panel")) {
        // `leaving_` takes the tap's result, so a control that could not be tapped is tried again
        // on the next frame.
        leaving_ = tap("ResetConfirm/Panel/Box/Confirm");
        return;
    }
    // A plan for one level returns here only to retry it. A whole campaign searches from level 1
    // each time, so the stored progress decides what comes next and a level left unfinished is
    // found again.
    int next = level_;
    if (plan_.wholeCampaign) {
        next = 0;
        for (int n = 1; n <= levelTable().levelCount() && next == 0; ++n)
            if (platform::store::getInt(ProgressKeys::levelFinished(n)) != 1) next = n;
    }
    if (next == 0 && round_ < plan_.rounds) {
        // Starting over, as a player who wants the campaign again would.
        if (!tap("Canvas/Reset")) {
            say("the level-select screen has no Reset to start round " +
                std::to_string(round_ + 1) + " with");
            return finish();
        }
        // The round is counted when the reset is asked for. The confirmation is answered on a
        // later frame by the branch above, and clearing `level_` makes the first level count its
        // tries afresh.
        ++round_;
        level_ = 0;
        return;
    }
    if (next == 0) return finish();
    if (!tap("Canvas/Level" + std::to_string(next))) {
        say("level " + std::to_string(next) + ": cannot be started from the level-select screen");
        return finish();
    }
    leaving_ = true;
}

void AutoplayCampaign::onLevel() {
    // Comes before the early returns below, so the trace goes on while taps are being held back.
    trace();
    if (fire* weapon = fire::onCamera(fire::findMainCamera())) {
        // `killsSeen_` still holds the previous frame's count, so the picture is taken once, when
        // the first kill of the play shows up.
        if (weapon->enemyKilledAmount > 0 && killsSeen_ == 0)
            shoot(levelShot("fight"));
        killsSeen_ = weapon->enemyKilledAmount;
    }
    if (!defusalShot_ && shown("HUD/DefusedNotice")) {
        defusalShot_ = true;
        shoot(levelShot("defused"));
    }
    const auto outcome = player_->outcome();
    if (leaving_ || clock::unscaledTime() < tapAfter_) return;
    if (outcome == Autoplayer::Outcome::playing) {
        // Paused from outside (the window lost the focus): play on, as a person coming back would.
        const bool paused = shown("HUD/MainMenu");
        // Works over two sightings: the first starts the pause and sets `pauseSeen_`, the next one
        // allowed by `tapAfter_` taps Replay and clears it. If the menu is still up after that,
        // the cycle starts again.
        if (paused && !pauseSeen_) tapAfter_ = clock::unscaledTime() + kMenuPause;
        else if (paused) tap("HUD/MainMenu/Replay");
        pauseSeen_ = paused && !pauseSeen_;
        return;
    }
    const bool triesLeft = tries_ < plan_.tries;
    switch (outcome) {
    case Autoplayer::Outcome::won:
        if (!shown("HUD/SuccessMenu")) {
            // Never expected; a player stuck on a won level's death menu would hang the run.
            if (!shown("HUD/MainMenu")) return;
            platform::log::warning("autoplay: level " + std::to_string(level_) + " won but the death menu is up");
            return record(false), finish();
        }
        record(true);
        if (!plan_.wholeCampaign) return finish();
        // If this tap fails, the case runs again on the next frame. `record` ignores the second
        // call, so the win is counted once.
        leaving_ = tap("HUD/SuccessMenu/NextLevel");
        return;
    case Autoplayer::Outcome::lost:
        // The play can be lost before the menu is up, so this waits for the menu that has the
        // Replay button.
        if (!shown("HUD/MainMenu")) return;
        logPlay("lost");
        if (!triesLeft) return record(false), finish();
        // Replay brings the level up again, and `sceneSetUp` then counts the next try.
        leaving_ = tap("HUD/MainMenu/Replay");
        return;
    case Autoplayer::Outcome::outOfTime:
        // The pause menu is opened below, so requiring it to be hidden keeps later passes from
        // logging the same play again.
        if (!recorded_ && !shown("HUD/MainMenu")) logPlay("out of time");
        if (!triesLeft) return record(false), finish();
        // Through the pause menu back to level select, where the same level is tapped again.
        if (!shown("HUD/MainMenu")) {
            // The menu is dealt with on a later frame, after the usual pause, when the check above
            // finds it shown.
            tap("HUD/Pause");
            tapAfter_ = clock::unscaledTime() + kMenuPause;
            return;
        }
        if (plan_.wholeCampaign) {
            leaving_ = tap("HUD/MainMenu/LevelMenu");
        } else if (auto* scenes = platform::scene::sceneManager()) {
            // The level may be locked on the level-select screen: start it again as --level did.
            startLevel(*scenes, levelTable().cityOfLevel(level_), level_, CityLoad::atFrameEnd);
            leaving_ = true;
        }
        return;
    case Autoplayer::Outcome::playing: return;
    }
}

void AutoplayCampaign::trace() {
    if (!plan_.trace || !player_->started() || player_->outcome() != Autoplayer::Outcome::playing)
        return;
    // One line for each whole second of play, catching up if a frame crossed several. With
    // `tracedSeconds_` at 1 and 2.3 seconds played, it writes t 1 and t 2 with the same state and
    // leaves 3 for later.
    for (; float(tracedSeconds_) <= player_->playedSeconds(); ++tracedSeconds_)
        *plan_.trace << "level " << level_ << " try " << tries_ << " t " << tracedSeconds_ << ": "
                     << player_->stateLine() << '\n';
}

void AutoplayCampaign::onCityCompleted() {
    if (clock::unscaledTime() < tapAfter_ || leaving_) return;
    leaving_ = tap("Canvas/LevelMenu");
}

void AutoplayCampaign::record(bool won) {
    // The handlers can reach this on several frames of one ended play; only the first call adds a
    // result.
    if (recorded_) return;
    recorded_ = true;
    LevelResult r;
    r.level = level_;
    r.won = won;
    r.seconds = player_ ? player_->playedSeconds() : 0;
    if (fire* weapon = fire::onCamera(fire::findMainCamera())) r.health = weapon->healthAmount, r.kills = weapon->enemyKilledAmount;
    r.tries = tries_;
    results_.push_back(r);
    char line[160];
    std::snprintf(line, sizeof line, "level %d: %s in %.1f s, health %d, kills %d, tries %d", r.level,
                  won ? "won" : "lost", r.seconds, r.health, r.kills, r.tries);
    say(line);
    if (won) logPlay("won");  // a lost play was logged as it ended
    shoot(levelShot(won ? "won" : "lost"));
}

// What the player did in this play, for whoever wants to see why a level went the way it did.
void AutoplayCampaign::logPlay(const char* how) {
    if (!player_) return;
    platform::log::debug("autoplay: level " + std::to_string(level_) + " " + how + ", try " + std::to_string(tries_) +
                         ":\n" + player_->diary());
}

std::string AutoplayCampaign::levelShot(const char* what) const {
    char name[32];
    // Level 7 won gives "level07-won.png". The try is not part of the name, so a retry asks for
    // the same file names again.
    std::snprintf(name, sizeof name, "level%02d-%s.png", level_, what);
    return name;
}

void AutoplayCampaign::finish() {
    int won = 0, kills = 0;
    float seconds = 0;
    // A level's result holds only the play that ended it, so the time and kills of earlier failed
    // tries are not in these sums.
    for (const auto& r : results_) won += r.won, kills += r.kills, seconds += r.seconds;
    const int played = int(results_.size());
    char line[200];
    std::snprintf(line, sizeof line, "total: %d level%s played, %d won, %d lost, %.1f s of game time, %d kills",
                  played, played == 1 ? "" : "s", won, played - won, seconds, kills);
    say(line);
    shoot("end.png");
    if (plan_.trace) plan_.trace->flush();
    // From here `beginFrame` returns at once, so nothing more is tapped or recorded.
    finished_ = true;
}

int AutoplayCampaign::exitStatus() const {
    // A run that recorded no level counts as failed, as does one with any lost level. Only a run
    // of wins gives 0.
    if (results_.empty()) return 1;
    for (const auto& r : results_)
        if (!r.won) return 1;
    return 0;
}

// Moving the list out leaves it empty, so each request is handed over once.
std::vector<std::string> AutoplayCampaign::takeScreenshotRequests() { return std::move(shots_); }

// Returns false, without delaying the next tap, when the control is absent, hidden or a disabled
// button. A control with no Button component is still clicked.
bool AutoplayCampaign::tap(const std::string& path) {
    Object* control = platform::scene::active().find(path);
    if (!control || !control->activeInHierarchy()) return false;
    if (auto* button = control->getComponent<platform::ui::Button>(); button && !button->interactable) return false;
    platform::ui::EventSystem::click(*control, kTapFinger);
    tapAfter_ = clock::unscaledTime() + kMenuPause;
    return true;
}

bool AutoplayCampaign::shown(const std::string& path) const {
    Object* o = platform::scene::active().find(path);
    return o && o->activeInHierarchy();
}

void AutoplayCampaign::shoot(const std::string& name) {
    // Without a screenshots folder the request is dropped, so callers need not check.
    if (!plan_.shotsFolder.empty()) shots_.push_back(plan_.shotsFolder + "/" + name);
}

void AutoplayCampaign::say(const std::string& line) {
    std::ostream& out = plan_.report ? *plan_.report : std::cout;
    // `endl` flushes, so each result can be read as soon as its level ends, even if the run stops
    // later.
    out << line << std::endl;
}

}  // namespace game

namespace game {

std::unique_ptr<AutoplayCampaign> makeAutoplay(const AutoplayCampaign::Plan& plan, const std::string& contentDir) {
    try {
        return std::make_unique<AutoplayCampaign>(
            plan, readAutoplayRoutes(contentDir, levelCountOf(contentDir)));
    } catch (const AutoplayRouteError& e) {
        // Turns a route error into the `LoadError` the constructor also throws, so callers handle
        // one type for a bad route and an unwritable trace.
        throw platform::scene::LoadError(e.what());
    }
}

}  // namespace game

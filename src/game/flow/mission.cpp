/*
 * Runs one level from the stored city and level numbers. On start it writes the label, places the
 * player and sets the level's objects and enemies. During play testCompletion launches
 * FinishLevel, which compares the weapon's kills and the bomb flag with what the level asks and,
 * on a win, records it, retries a refused save and opens the success panel with time stopped.
 * NextLevel then moves the stored level on. The win is recorded under the levelClick read at that
 * moment, so the key must not change while the level is played.
 */
#include "game/flow/mission.h"

#include <algorithm>
#include <string>

#include "game/base/game_sound.h"
#include "game/base/level_table.h"
#include "game/base/progress_keys.h"
#include "game/base/store_links.h"
#include "game/flow/pending_win.h"
#include "game/player/fire.h"
#include "platform/core/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/store/transaction.h"
#include "platform/time/clock.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace game {

namespace {

using platform::Vec3;
using platform::scene::Object;
using platform::scene::ObjectRef;
namespace store = platform::store;

constexpr size_t kEnemySections = 5;
constexpr size_t kMinActivations = 3;

// A refused win is tried again while the success panel waits, this many times this far apart,
// without waiting for the store's lock: the gaps add up to the panel's 1.5 s.
constexpr int kWinRetries = 5;
constexpr float kWinRetryGap = 0.3f;

constexpr const char* kProgressNotSaved =
    "Progress could not be saved; it will be saved when the store is free";

// Missing references are reported once each, with the mission's path (Component::warnOnce).
void setActive(const platform::scene::Component& owner, const ObjectRef& ref, bool active,
               const char* what, size_t index) {
    if (ref) {
        ref->setActive(active);
        return;
    }
    owner.warnOnce(std::string(what) + " " + std::to_string(index), "is missing; left as it is");
}

void setText(const platform::scene::Component& owner, const ObjectRef& ref, const std::string& text,
             const char* what) {
    auto* label = ref ? ref->getComponent<platform::ui::Text>() : nullptr;
    if (label)
        label->text = text;
    else
        owner.warnOnce(what, "has no text; not written");
}

}  // namespace

// Answers nullptr unless the level belongs to that city. A stored pair that disagrees thus leaves
// the scene's own kill target and player position in place.
const LevelRow* mission::levelRow(int city, int levelNumber) {
    const LevelTable& table = levelTable();
    if (!table.isCity(city) || table.cityOfLevel(levelNumber) != city) return nullptr;
    return table.level(levelNumber);
}

void mission::start() {
    // An earlier win of this run that the store refused comes before anything read below.
    savePendingWins(store::BusyWait::timeout);
    // Looked up before anything that calls weapon(), which searches this camera.
    cameraposition = fire::findMainCamera();
    const int city = store::getInt(ProgressKeys::levelCity);
    const int levelNumber = store::getInt(ProgressKeys::levelClick);
    writeLabel(city, levelNumber);
    // Comes before the finished check because showFullKillCount prints the isisInLevel set here.
    if (const LevelRow* r = levelRow(city, levelNumber)) applyRow(*r);
    // The finished flag and the enemy section follow the level alone, whatever the city.
    if (store::getInt(ProgressKeys::levelFinished(levelNumber)) == 1)
        showFullKillCount();
    else if (const LevelRow* r = levelTable().level(levelNumber))
        activateEnemySection(r->enemySection);
}

void mission::writeLabel(int city, int levelNumber) {
    const LevelTable& table = levelTable();
    const CityRow* row = table.findCity(city);
    if (!row) return;
    setText(*this, cityandlevel,
            row->label + std::to_string(table.levelWithinCity(*row, levelNumber)), "cityandlevel");
}

void mission::applyRow(const LevelRow& r) {
    isisInLevel = r.isisInLevel;
    placePlayer(r.position, r.yaw);
    // Walks the table's row, not the scene's list: a slot the scene lacks becomes an empty
    // reference and a warning instead of a read past the end, and extra scene objects are left as
    // they are.
    for (size_t i = 0; i < r.activation.size(); ++i)
        setActive(*this, i < levelActivation.size() ? levelActivation[i] : ObjectRef(),
                  r.activation[i], "levelActivation", i);
    // Only a bomb level sets bombDefused here. Elsewhere it keeps the value it came with, and
    // FinishLevel needs that to be 1.
    if (r.bomb) {
        bombDefused = store::getInt(ProgressKeys::defusedBomb1) == 1 ? 1 : 0;
        startRoutine(findanddefuseFunction());
    }
}

// The body (the parent of `player`, tagged "Player") carries the collider, the walker and the
// camera: turning and moving it keeps the rig together, where moving `player` alone would
// leave the body at the scene's start point.
void mission::placePlayer(Vec3 position, float yawDegrees) {
    Object* head = player.get();
    if (!head) {
        warnOnce("player", "is missing; the player stays where it is");
        return;
    }
    const platform::Quat facing = platform::Quat::euler(0, yawDegrees, 0);
    Object* body = head->parent();
    if (!body || !body->compareTag("Player")) {
        head->setRotation(facing);
        head->setPosition(position);
        return;
    }
    // The head's world rotation is the body's times its own local one, so the local turn is taken
    // out: for yaw 90 with the head at local yaw 10, the body gets 80.
    body->setRotation(facing * head->localRotation().inverse());
    // Must follow the turn, which swings the head around the body. The body moves by what the head
    // still lacks: a head at (1,2,1) and a target of (5,2,3) shift it by (4,0,2), so it is the
    // head that lands on the target, not the body's origin.
    body->setPosition(body->position() + (position - head->position()));
}

void mission::showFullKillCount() {
    fire* shooter = weapon();
    if (!shooter) {
        warnOnce("fire", "is not on the main camera; kill count not shown");
        return;
    }
    const std::string count = std::to_string(isisInLevel);
    setText(*this, shooter->ratskilledText, count + " /" + count + " rats killed",
            "fire.ratskilledText");
}

// With section 2 the loop covers max(5, 3) = 5 groups and leaves only index 2 active; with section
// 6 it covers 7, up to index 6.
void mission::activateEnemySection(int section) {
    // A city of more levels has more groups: every group up to the level's own is set.
    for (size_t k = 0; k < std::max(kEnemySections, size_t(section) + 1); ++k)
        setActive(*this, k < enemySection.size() ? enemySection[k] : ObjectRef(), int(k) == section,
                  "enemySection", k);
}

platform::time::Routine mission::findanddefuseFunction() {
    if (store::getInt(ProgressKeys::defusedBomb1) == 1) co_return;
    setActive(*this, findanddefuse, true, "findanddefuse", 0);
    co_await platform::time::seconds(2);
    setActive(*this, findanddefuse, false, "findanddefuse", 0);
}

fire* mission::weapon() const {
    return fire::onCamera(cameraposition.get());
}

// The routine is started on `runner`, so that component, not the mission, carries it through the
// waits.
void mission::testCompletion(platform::scene::Component& runner) {
    runner.startRoutine(FinishLevel());
}

platform::time::Routine mission::FinishLevel() {
    fire* shooter = weapon();
    if (!shooter) {
        warnOnce("fire", "is not on the main camera; no completion");
        co_return;
    }
    // The kills that won stay on the panel and the win's keys are raised once.
    if (won_) co_return;
    isisRatsKilled = shooter->enemyKilledAmount;
    // The test is for equality, not "at least": with 12 asked, 11 kills end the routine, and a
    // later call with 12 goes on, provided bombDefused is 1.
    if (isisInLevel != isisRatsKilled || bombDefused != 1) co_return;
    // Set before the first wait, so that another routine started during the waits stops at the
    // won_ test.
    won_ = true;

    shooter->levelComplete = 1;
    shooter->winAnim();
    playGameSound(endSound, cameraposition->position());
    co_await platform::time::seconds(0.2f);

    bool kept = recordWin();
    // Each gap is waited out even when the win is already kept, so the panel opens about 0.2 + 5 ×
    // 0.3 = 1.7 s after the win either way.
    for (int retry = 0; retry < kWinRetries; ++retry) {
        co_await platform::time::seconds(kWinRetryGap);
        if (!kept) kept = savePendingWins(store::BusyWait::none);
    }
    if (!kept) tellProgressNotSaved();

    setActive(*this, successMenu, true, "successMenu", 0);
    platform::time::setScale(0);
}

// One commit (pending_win.h): a level finished without the next one unlocked could never be
// unlocked again. The win is taken from the store now; a refused one is kept as it was won.
bool mission::recordWin() {
    const int levelNumber = store::getInt(ProgressKeys::levelClick);
    setActive(*this, replay, false, "replay", 0);
    setActive(*this, nextLevel, true, "nextLevel", 0);
    setText(*this, isisKilled, "Rats killed: " + std::to_string(isisRatsKilled), "isisKilled");
    nextLevelValue = levelNumber + 1;
    const CityRow* city = completedCity();
    // The qualifier is needed: inside the class the plain name finds the member itself. The city
    // is 0 unless this level is the last of the stored city.
    return game::recordWin(Win{levelNumber, isisInLevel, city ? city->city : 0});
}

void mission::tellProgressNotSaved() {
    setText(*this, isisKilled,
            "Rats killed: " + std::to_string(isisRatsKilled) + "\n" + kProgressNotSaved,
            "isisKilled");
}

// Tells only that the stored level is the last of the stored city, not that it was won.
const CityRow* mission::completedCity() {
    const CityRow* city = levelTable().findCity(store::getInt(ProgressKeys::levelCity));
    if (!city || store::getInt(ProgressKeys::levelClick) != city->lastLevel) return nullptr;
    return city;
}

void mission::AchieveCity() {
    if (const CityRow* city = completedCity())
        store::setInt(ProgressKeys::cityCompletedKey(city->city), 1);
}

void mission::NextLevel() {
    const LevelTable& table = levelTable();
    const int levelNumber = store::getInt(ProgressKeys::levelClick);
    // The level alone decides, whatever city was chosen.
    const CityRow* city = table.findCity(table.cityOfLevel(levelNumber));
    if (city && levelNumber == city->lastLevel) {
        // levelClick stays on the finished level, which CitySummary reads to find the city it
        // reports.
        platform::scene::load(table.cityCompletedScene());
        return;
    }
    // Stored before the load, because start reads it when the scene comes up again. The next level
    // is in the same city, so the active scene is loaded once more and levelCity stays as it is.
    store::setInt(ProgressKeys::levelClick, levelNumber + 1);
    platform::scene::load(platform::scene::activeBuildIndex());
}

void mission::refillAd() {
    auto* button = adButton ? adButton->getComponent<platform::ui::Button>() : nullptr;
    if (button)
        button->interactable = false;
    else
        warnOnce("adButton", "has no button; not disabled");

    const int32_t online = store::getInt(ProgressKeys::internetOn);
    if (online == 1 && refilmonkey == 0) {
        if (fire* shooter = weapon()) {
            // For example, 7 ammo, 2 cartridges and 40 health become 30, 3 and 100. Ammo() and
            // playerHit() are called after their values are set, so they run with the new ones.
            shooter->ammoAmount = 30;
            shooter->cartridges += 1;
            shooter->Ammo();
            shooter->healthAmount = 100;
            shooter->playerHit();
        } else {
            warnOnce("fire", "is not on the main camera; nothing refilled");
        }
        // Set even when no weapon was found, so a later call refills nothing.
        refilmonkey = 1;
    }
    if (online == 0) setActive(*this, notOnline, true, "notOnline", 0);
}

void mission::rategame() {
    openStorePage(StorePage::game);
}

void mission::Orvanel() {
    openStorePage(StorePage::sisterGame);
}

std::string mission::validate() const {
    // This is a minimum only: a longer list is accepted, and activateEnemySection reaches into it
    // for higher sections. The 5 in the text is written by hand and must follow kEnemySections.
    if (enemySection.size() < kEnemySections)
        return "enemySection: expected at least 5 objects, got " +
               std::to_string(enemySection.size());
    if (levelActivation.size() < kMinActivations)
        return "levelActivation: expected at least 3 objects, got " +
               std::to_string(levelActivation.size());
    return {};
}

void mission::describe(platform::scene::TypeBuilder<mission>& t) {
    t.field("successMenu", &mission::successMenu)
        .field("isisKilled", &mission::isisKilled)
        .field("replay", &mission::replay)
        .field("nextLevel", &mission::nextLevel)
        .field("isisRatsKilled", &mission::isisRatsKilled)
        .field("isisInLevel", &mission::isisInLevel, {0, 1000})
        .internal("nextLevelValue", &mission::nextLevelValue)
        .field("enemySection", &mission::enemySection)
        .field("player", &mission::player)
        .field("cityandlevel", &mission::cityandlevel)
        .field("bombDefused", &mission::bombDefused)
        .field("levelActivation", &mission::levelActivation)
        .field("findanddefuse", &mission::findanddefuse)
        .field("cameraposition", &mission::cameraposition)
        .field("endSound", &mission::endSound)
        .internal("refilmonkey", &mission::refilmonkey)
        .field("notOnline", &mission::notOnline)
        .field("adButton", &mission::adButton)
        .operation("findanddefuseFunction", &mission::findanddefuseFunction)
        .operation("FinishLevel", &mission::FinishLevel)
        .operation("NextLevel", &mission::NextLevel)
        .operation("AchieveCity", &mission::AchieveCity)
        .operation("refillAd", &mission::refillAd)
        .operation("rategame", &mission::rategame)
        .operation("Orvanel", &mission::Orvanel);
}

}  // namespace game

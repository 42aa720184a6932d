#pragma once
// The level of a city scene. Sits on the object tagged "level". When it starts it reads the
// chosen city and level from the store ("levelCity", "levelClick"), writes the level label,
// applies the level's row of the level table (content/levels.json: kill target, player start,
// level-specific objects, the bomb) and switches on the level's enemy section unless the level was
// finished before. Enemies and the weapon find it through the "level" tag; to the weapon it is
// the level's goal (the kill target and the completion test after each kill).

#include <cstdint>
#include <vector>

#include "game/base/level_table.h"
#include "game/player/level_goal.h"
#include "platform/math/math.h"
#include "platform/scene/asset.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"
#include "platform/time/routine.h"

namespace game {

class fire;

class mission : public platform::scene::Component, public LevelGoal {
public:
    using ObjectRef = platform::scene::ObjectRef;

    ObjectRef successMenu;
    ObjectRef isisKilled;  // text: the kills on completion
    ObjectRef replay;
    ObjectRef nextLevel;
    int32_t isisRatsKilled = 0;
    int32_t isisInLevel = 0;  // set from the level table; the scene's value stands otherwise

private:
    int32_t nextLevelValue = 0;

public:
    std::vector<ObjectRef> enemySection;  // the enemy groups; the level table picks one per level
    ObjectRef player;  // the player body's first child; set-up places and turns the rig by it
    ObjectRef cityandlevel;  // text: the level label
    int32_t bombDefused = 1;  // 0 while a bomb is armed
    std::vector<ObjectRef> levelActivation;  // level-specific objects
    ObjectRef findanddefuse;  // the notice of the bomb level
    ObjectRef cameraposition;  // the object tagged "MainCamera", found at set-up
    platform::scene::SoundClip endSound;

private:
    int32_t refilmonkey = 0;

public:
    ObjectRef notOnline;
    ObjectRef adButton;

    // Set-up, in this order: camera, label, table row, finished level or enemy section.
    void start() override;

    // Shows the bomb notice for 2 s of game time unless "DefusedBomb1" reads 1. Started by
    // set-up on the bomb level.
    platform::time::Routine findanddefuseFunction();

    // The completion test, started after each kill (through testCompletion) and by the bomb
    // after its defusal, on the dying enemy or the bomb (the routine lives as long as its starter's object). When the
    // kills equal isisInLevel and no bomb is armed: the weapon stops and the victory gesture and
    // sound play; 0.2 s later the win is recorded ("levelFinished" + N, "level" + (N + 1),
    // "Tkilled", "BestScore", the city flag) and the buttons swap; 1.5 s later the success
    // panel shows and the time scale becomes 0. A win the store refuses (busy, full) is tried
    // again during those 1.5 s, then kept in memory (pending_win.h) and the kill line says so. Otherwise it ends at once, changing only
    // isisRatsKilled. Each start tests afresh until one wins; once won, the level stays won for
    // this play and later starts (a kill in the win's moment, a second defusal) do nothing.
    platform::time::Routine FinishLevel();
    // The next-level button: after a city's last level loads the level table's city-completed
    // scene; otherwise raises "levelClick" and loads this scene again. Loads happen at
    // the end of the frame; the time scale is left as it is.
    void NextLevel();
    // Called by the win: writes the completion flag of the city whose last level this is
    // ("levelCity" and "levelClick" name it); any other pair writes nothing.
    void AchieveCity();
    // The advert-refill button: disables itself for the rest of the scene; online, and once
    // per scene, fills the magazine (30), adds a spare magazine and restores health (100);
    // offline it shows the notOnline notice instead.
    void refillAd();
    // Rate and sister-app buttons: open the store's app-details page of the game's own package
    // or of the sister app (settings: store.host, store.gamePackage, store.sisterPackage).
    void rategame();
    void Orvanel();

    // The weapon's view: isisInLevel; FinishLevel started on `runner`.
    int32_t enemiesToKill() const override { return isisInLevel; }
    void testCompletion(platform::scene::Component& runner) override;
    void markBombDefused() override { bombDefused = 1; }

    // The row of a level chosen in a city, or nullptr when the level lies outside the city.
    static const LevelRow* levelRow(int city, int levelNumber);

    std::string validate() const override;
    static void describe(platform::scene::TypeBuilder<mission>& t);

private:
    void writeLabel(int city, int levelNumber);
    void applyRow(const LevelRow& row);
    void placePlayer(platform::Vec3 position, float yawDegrees);
    void showFullKillCount();
    void activateEnemySection(int section);
    // The player's weapon on cameraposition; nullptr when absent.
    fire* weapon() const;
    // The win's keys, through pending_win.h; false when the store refused them for now.
    bool recordWin();
    // Adds to the success panel's kill line that the win waits in memory.
    void tellProgressNotSaved();
    // The city whose last level "levelCity" and "levelClick" name, or nullptr.
    static const CityRow* completedCity();

    bool won_ = false;  // a FinishLevel passed its test in this play
};

}  // namespace game

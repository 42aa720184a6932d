#pragma once
// `velmor --autoplay`: the human-paced player plays the campaign as a person would. From the
// level-select screen it taps the first unfinished level, plays it (an Autoplayer on the
// player's body), taps "Next level" on the success panel, passes the city-completed screens
// and goes on until every level is finished. A lost level is replayed from the death menu,
// up to `tries` plays in all; a level that runs out of time is left through the pause menu
// and started again. Each round after the first starts over with the level-select screen's
// Reset. With --level N it plays that level only (started again, when out of
// time, as --level started it: it may be locked on the level-select screen).
//
// Each finished level prints one line, and the end one total:
//
//   level 3: won in 52.4 s, health 70, kills 8, tries 1
//   total: 20 levels played, 20 won, 0 lost, 1034.2 s of game time, 142 kills
//
// With a trace stream, every whole second of each play also writes the level's state there
// (Autoplayer::stateLine), so two builds or two processors can be compared step by step:
//
//   level 8 try 1 t 12: health 100 ammo 20+3 kills 2 at (0x1.2p+3, ...) fighters 5 (...) ...
//
// Menus are tapped after half a second of real time, so a person watching can follow.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/autoplay/autoplay_route.h"
#include "game/autoplay/autoplayer.h"
#include "platform/core/autoplay.h"
#include "platform/scene/refs.h"

namespace game {

class AutoplayCampaign : public platform::core::Autoplay {
public:
    struct Plan {
        bool wholeCampaign = true;
        int tries = 3;
        int rounds = 1;  // the whole campaign this many times, with Reset between
        unsigned seed = 1;
        HumanPace pace;
        float runLimit = 180.0f;
        std::string shotsFolder;
        std::ostream* report = nullptr;  // nullptr: standard output
        std::ostream* trace = nullptr;   // nullptr: no trace, unless traceFile names one
        std::string traceFile;           // created (emptied) by the campaign
    };

    struct LevelResult {
        int level = 0;
        bool won = false;
        float seconds = 0;  // game time of the last play
        int health = 0, kills = 0, tries = 0;
    };

    AutoplayCampaign(Plan plan, AutoplayRoutes routes);

    const char* name() const override { return "autoplay"; }
    void sceneSetUp(platform::scene::Scene& scene) override;
    void beginFrame() override;

    bool finished() const override { return finished_; }
    int exitStatus() const override;
    bool takesScreenshots() const override { return !plan_.shotsFolder.empty(); }
    std::vector<std::string> takeScreenshotRequests() override;

    const std::vector<LevelResult>& results() const { return results_; }
    // The player of the level being played, or nullptr.
    Autoplayer* player() const { return player_.get(); }

private:
    void onLevelSelect();
    void onLevel();
    void onCityCompleted();
    void trace();
    void record(bool won);
    void logPlay(const char* how);
    std::string levelShot(const char* what) const;
    void finish();
    bool tap(const std::string& path);
    bool shown(const std::string& path) const;
    void shoot(const std::string& name);
    void say(const std::string& line);

    Plan plan_;
    AutoplayRoutes routes_;
    platform::scene::ComponentRef<Autoplayer> player_;
    std::vector<LevelResult> results_;
    std::vector<std::string> shots_;
    std::ofstream traceFile_;
    int level_ = 0, tries_ = 0, round_ = 1;
    int killsSeen_ = 0;
    int tracedSeconds_ = 0;  // whole seconds of this play already traced
    bool defusalShot_ = false;
    bool recorded_ = false, leaving_ = false, finished_ = false, pauseSeen_ = false;
    double tapAfter_ = 0;  // unscaled time before which no menu is tapped
};

// The program's `--autoplay`: the plan's campaign or level on the content's routes. Throws
// platform::scene::LoadError when the routes file is bad or the trace file cannot be written.
std::unique_ptr<AutoplayCampaign> makeAutoplay(const AutoplayCampaign::Plan& plan, const std::string& contentDir);

}  // namespace game

// Şingal's bomb level as a new user runs the program: the planned acceptance run defuses the
// bomb and wins level 8 from the level-select screen, and the state dump of a level-8 start
// shows the armed bomb and its notice on a fresh prefs file and neither after that defusal.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game/base/score.h"
#include "harness/content_levels.h"
#include "harness/program_run.h"
#include "harness/temp_folder.h"
#include "platform/store/pref_store.h"

namespace {

using testing_support::objectAt;
using testing_support::ProgramRun;
using testing_support::runVelmor;

class SingalProgram : public ::testing::Test {
protected:
    testing_support::TempFolder dir;
    std::string prefs() const { return dir.file("p.db"); }
    std::string common() const { return "--headless --prefs " + prefs() + " --settings " + dir.file("none.toml"); }
    void SetUp() override { std::ofstream(dir.file("none.toml")) << "# defaults\n"; }

    nlohmann::json levelEightAfter(int frames) {
        const ProgramRun r = runVelmor(common() + " --level 8 --frames " + std::to_string(frames) + " --dump-state -");
        EXPECT_EQ(r.status, 0) << r.err;
        return r.dump();
    }

    // The planned run, on a prefs file where level 8 is open as after winning level 7; with
    // `quitAfterDefusal`, only up to a moment after the defuse button's press.
    nlohmann::json replayTheBombRun(bool quitAfterDefusal = false) {
        platform::store::PrefStore::open(prefs()).setInt("level8", 1);
        std::filesystem::path script = std::filesystem::path(VELMOR_SOURCE_CONTENT_DIR).parent_path() /
                                       "tools" / "acceptance" / "singal_level8.input";
        EXPECT_TRUE(std::filesystem::exists(script)) << script;
        if (quitAfterDefusal) script = untilTheDefusal(script, dir.file("until_defusal.input"));
        const ProgramRun r = runVelmor(common() + " --seed 1 --dt 0.0166667 --scene levelMenu --input " +
                                       script.string() + " --dump-state -");
        EXPECT_EQ(r.status, 0) << r.err;
        return r.dump();
    }

    // The script's lines up to the press of the defuse button, then a quit half a second later.
    static std::string untilTheDefusal(const std::filesystem::path& script, const std::string& cut) {
        std::ifstream in(script);
        std::ofstream out(cut);
        std::string line;
        while (std::getline(in, line)) {
            out << line << "\n";
            if (line.find("click HUD/DefuseButton") != std::string::npos) {
                out << std::stod(line) + 0.5 << " quit\n";
                break;
            }
        }
        return cut;
    }
};

const std::string kReplan = "; plan the script again: tools/acceptance/README.md";

TEST_F(SingalProgram, ThePlannedBombRunDefusesAndWinsLevelEight) {
    const auto dump = replayTheBombRun();
    EXPECT_EQ(dump["prefs"]["DefusedBomb1"], 1) << "the bomb was not defused" << kReplan;
    EXPECT_EQ(dump["prefs"]["levelFinished8"], 1) << "level 8 was not won" << kReplan;
    EXPECT_EQ(dump["prefs"]["level9"], 1);
    const int kills = testing_support::bombLevel().isisInLevel;
    EXPECT_EQ(dump["prefs"]["BestScore"], game::Score::pointsPerKill * kills + game::Score::bombBonus);
    EXPECT_EQ(objectAt(dump, "HUD/SuccessMenu")["active"], true);
    EXPECT_EQ(objectAt(dump, "HUD/SuccessMenu/Kills")["text"], "Rats killed: " + std::to_string(kills));
}

TEST_F(SingalProgram, ALevelEightDumpShowsTheBombArmedOnlyUntilItIsDefused) {
    const auto fresh = levelEightAfter(90);
    EXPECT_EQ(objectAt(fresh, "Level")["components"]["mission"]["bombDefused"], 0);
    EXPECT_EQ(objectAt(fresh, "HUD/FindAndDefuse")["active"], true) << "the notice shows for 2 s";
    EXPECT_EQ(objectAt(fresh, "Enemies/Enemies3/Bomb")["activeInHierarchy"], true);

    const auto won = replayTheBombRun();
    ASSERT_EQ(won["prefs"]["DefusedBomb1"], 1) << kReplan;
    const int score = won["prefs"]["BestScore"];

    const auto used = levelEightAfter(90);
    EXPECT_EQ(objectAt(used, "Level")["components"]["mission"]["bombDefused"], 1);
    EXPECT_EQ(objectAt(used, "HUD/FindAndDefuse")["active"], false);
    // Won before, level 8 starts with its section as the scene has it: no bomb in sight.
    EXPECT_EQ(objectAt(used, "Enemies/Enemies3/Bomb")["activeInHierarchy"], false);
    EXPECT_EQ(used["prefs"]["BestScore"], score) << "no bonus the second time";
    EXPECT_EQ(used["prefs"]["DefusedBomb1"], 1);
}

// Defused, then the player left before winning: the next start finds the flag set at once, no
// notice, and the bomb there for its last second only.
TEST_F(SingalProgram, ADefusalInAnUnwonPlayLeavesTheBombGoneASecondIntoTheNext) {
    const auto left = replayTheBombRun(/*quitAfterDefusal=*/true);
    ASSERT_EQ(left["prefs"]["DefusedBomb1"], 1) << kReplan;
    ASSERT_FALSE(left["prefs"].contains("levelFinished8"));
    const int score = left["prefs"]["BestScore"];
    EXPECT_EQ(score, game::Score::bombBonus);
    const auto early = levelEightAfter(30);
    EXPECT_EQ(objectAt(early, "Level")["components"]["mission"]["bombDefused"], 1);
    EXPECT_EQ(objectAt(early, "HUD/FindAndDefuse")["active"], false);
    EXPECT_EQ(objectAt(early, "Enemies/Enemies3/Bomb")["active"], true);
    const auto later = levelEightAfter(90);
    EXPECT_EQ(objectAt(later, "Enemies/Enemies3/Bomb")["active"], false) << "gone 1 s after the start";
    EXPECT_EQ(objectAt(later, "HUD/FindAndDefuse")["active"], false);
    EXPECT_EQ(later["prefs"]["BestScore"], score) << "no bonus the second time";
}

}  // namespace

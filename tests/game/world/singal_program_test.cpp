// Şingal's bomb level as a new user runs the program: the planned acceptance run defuses the
// bomb and wins level 8 from the level-select screen, and the state dump of a level-8 start
// shows the armed bomb and its notice on a fresh prefs file and neither after that defusal.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>

#include "game/base/score.h"
#include "harness/content_levels.h"
#include "harness/temp_dir.h"
#include "platform/store/pref_store.h"

namespace {

struct RunResult {
    int status = -1;
    std::string out;
};

RunResult velmor(const std::string& args, const std::string& errFile) {
    const std::string cmd = std::string(VELMOR_BINARY) + " " + args + " 2>" + errFile;
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string slurp(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const nlohmann::json& object(const nlohmann::json& dump, const std::string& path) {
    for (auto& o : dump["objects"])
        if (o["path"] == path) return o;
    throw std::runtime_error("no " + path + " in the dump");
}

class SingalProgram : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    std::string prefs() const { return dir.file("p.db"); }
    std::string err() const { return dir.file("err.txt"); }
    std::string common() const { return "--headless --prefs " + prefs() + " --settings " + dir.file("none.toml"); }
    void SetUp() override { std::ofstream(dir.file("none.toml")) << "# defaults\n"; }

    nlohmann::json levelEightAfter(int frames) {
        RunResult r = velmor(common() + " --level 8 --frames " + std::to_string(frames) + " --dump-state -", err());
        EXPECT_EQ(r.status, 0) << slurp(err());
        return nlohmann::json::parse(r.out);
    }

    // The planned run, on a prefs file where level 8 is open as after winning level 7; with
    // `quitAfterDefusal`, only up to a moment after the defuse button's press.
    nlohmann::json replayTheBombRun(bool quitAfterDefusal = false) {
        platform::store::PrefStore::open(prefs()).setInt("level8", 1);
        std::filesystem::path script = std::filesystem::path(VELMOR_SOURCE_CONTENT_DIR).parent_path() /
                                       "tools" / "acceptance" / "singal_level8.input";
        EXPECT_TRUE(std::filesystem::exists(script)) << script;
        if (quitAfterDefusal) script = untilTheDefusal(script, dir.file("until_defusal.input"));
        RunResult r = velmor(common() + " --seed 1 --dt 0.0166667 --scene levelMenu --input " + script.string() +
                                 " --dump-state -",
                             err());
        EXPECT_EQ(r.status, 0) << slurp(err());
        return nlohmann::json::parse(r.out);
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
    EXPECT_EQ(object(dump, "HUD/SuccessMenu")["active"], true);
    EXPECT_EQ(object(dump, "HUD/SuccessMenu/Kills")["text"], "Rats killed: " + std::to_string(kills));
}

TEST_F(SingalProgram, ALevelEightDumpShowsTheBombArmedOnlyUntilItIsDefused) {
    const auto fresh = levelEightAfter(90);
    EXPECT_EQ(object(fresh, "Level")["components"]["mission"]["bombDefused"], 0);
    EXPECT_EQ(object(fresh, "HUD/FindAndDefuse")["active"], true) << "the notice shows for 2 s";
    EXPECT_EQ(object(fresh, "Enemies/Enemies3/Bomb")["activeInHierarchy"], true);

    const auto won = replayTheBombRun();
    ASSERT_EQ(won["prefs"]["DefusedBomb1"], 1) << kReplan;
    const int score = won["prefs"]["BestScore"];

    const auto used = levelEightAfter(90);
    EXPECT_EQ(object(used, "Level")["components"]["mission"]["bombDefused"], 1);
    EXPECT_EQ(object(used, "HUD/FindAndDefuse")["active"], false);
    // Won before, level 8 starts with its section as the scene has it: no bomb in sight.
    EXPECT_EQ(object(used, "Enemies/Enemies3/Bomb")["activeInHierarchy"], false);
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
    EXPECT_EQ(object(early, "Level")["components"]["mission"]["bombDefused"], 1);
    EXPECT_EQ(object(early, "HUD/FindAndDefuse")["active"], false);
    EXPECT_EQ(object(early, "Enemies/Enemies3/Bomb")["active"], true);
    const auto later = levelEightAfter(90);
    EXPECT_EQ(object(later, "Enemies/Enemies3/Bomb")["active"], false) << "gone 1 s after the start";
    EXPECT_EQ(object(later, "HUD/FindAndDefuse")["active"], false);
    EXPECT_EQ(later["prefs"]["BestScore"], score) << "no bonus the second time";
}

}  // namespace

// Kobanî as the program plays it headless: each level 240 frames in (the state dump shows the
// level's label, its kill counter and the player's body standing on the ground), and the planned
// acceptance run of level 15 from the level-select screen to the city-completed scene.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <nlohmann/json.hpp>
#include <string>

#include "harness/content_levels.h"
#include "harness/program_run.h"
#include "harness/temp_folder.h"
#include "platform/store/pref_store.h"

namespace {

// Kobanî's levels; the label, the kill target and the start come from the level table.
struct Row {
    int level;
    float groundY;  // the top of what the start stands on
};

const Row kRows[] = {{11, 0.0f}, {12, 2.0f}, {13, 0.0f}, {14, 5.7f}, {15, 11.0f}};

void PrintTo(const Row& r, std::ostream* os) { *os << "level " << r.level; }

using testing_support::findObject;
using testing_support::ProgramRun;
using testing_support::runVelmor;

class KobaniDumpState : public ::testing::TestWithParam<Row> {};

TEST_P(KobaniDumpState, ShowsTheLabelTheCounterAndThePlayerOnTheGround) {
    const Row& row = GetParam();
    testing_support::TempFolder dir;
    std::ofstream(dir.file("none.toml")) << "# defaults\n";
    const ProgramRun r = runVelmor("--headless --prefs " + dir.file("p.db") + " --settings " + dir.file("none.toml") +
                                   " --level " + std::to_string(row.level) + " --frames 240 --dump-state -");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dump = r.dump();
    EXPECT_EQ(dump["scene"]["name"], "Kobanî");

    const auto* label = findObject(dump, "HUD/LevelLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ((*label)["text"], testing_support::levelLabel(row.level));
    const auto* counter = findObject(dump, "HUD/KillCount");
    ASSERT_NE(counter, nullptr);
    const int kills = testing_support::contentLevels().level(row.level)->isisInLevel;
    EXPECT_EQ((*counter)["text"], "0 /" + std::to_string(kills) + " terrorists killed");

    const auto* body = findObject(dump, "Player");
    ASSERT_NE(body, nullptr);
    const auto& walker = (*body)["components"]["FPSWalkerEnhanced"];
    EXPECT_EQ(walker["IsGrounded"], true);
    // The capsule is 2 m tall: standing, its centre is a metre over the ground.
    EXPECT_NEAR((*body)["position"][1].get<float>(), row.groundY + 1, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, KobaniDumpState, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// The script fits level 15's content and the program exactly; when either changes, plan it
// again (tools/acceptance/README.md). It starts where winning level 14 leaves a player: level 15
// open on the level-select screen.
TEST(KobaniAcceptance, ThePlannedRunWinsLevelFifteenFromTheHillAndCompletesTheCity) {
    const auto script = std::filesystem::path(VELMOR_SOURCE_CONTENT_DIR).parent_path() / "tools" /
                        "acceptance" / "kobani_level15.input";
    ASSERT_TRUE(std::filesystem::exists(script)) << script;
    testing_support::TempFolder dir;
    std::ofstream(dir.file("none.toml")) << "# defaults\n";
    platform::store::PrefStore::open(dir.file("p.db")).setInt("level15", 1);
    const ProgramRun r = runVelmor("--headless --prefs " + dir.file("p.db") + " --settings " + dir.file("none.toml") +
                                   " --seed 1 --dt 0.0166667 --scene levelMenu --input " + script.string() +
                                   " --dump-state -");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dump = r.dump();
    const std::string replan = "; plan the script again: tools/acceptance/README.md";
    EXPECT_EQ(dump["prefs"]["levelFinished15"], 1) << "level 15 was not won" << replan;
    EXPECT_EQ(dump["prefs"][testing_support::cityOf(15).completedKey], 1);
    EXPECT_EQ(dump["scene"]["name"], "cityComplete") << "\"Next level\" did not complete the city" << replan;
    EXPECT_EQ(dump["scene"]["buildIndex"], testing_support::contentLevels().cityCompletedScene());
}

}  // namespace

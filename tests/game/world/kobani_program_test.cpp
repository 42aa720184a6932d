// Kobanî as the program plays it headless: each level 240 frames in (the state dump shows the
// level's label, its kill counter and the player's body standing on the ground), and the planned
// acceptance run of level 15 from the level-select screen to the city-completed scene.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>

#include "harness/content_levels.h"
#include "harness/temp_dir.h"
#include "platform/store/pref_store.h"

namespace {

// Kobanî's levels; the label, the kill target and the start come from the level table.
struct Row {
    int level;
    float groundY;  // the top of what the start stands on
};

const Row kRows[] = {{11, 0.0f}, {12, 2.0f}, {13, 0.0f}, {14, 5.7f}, {15, 11.0f}};

void PrintTo(const Row& r, std::ostream* os) { *os << "level " << r.level; }

std::string run(const std::string& args, int& status) {
    std::string out;
    FILE* p = popen((std::string(VELMOR_BINARY) + " " + args).c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int st = pclose(p);
    status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

const nlohmann::json* object(const nlohmann::json& dump, const std::string& path) {
    for (auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

class KobaniDumpState : public ::testing::TestWithParam<Row> {};

TEST_P(KobaniDumpState, ShowsTheLabelTheCounterAndThePlayerOnTheGround) {
    const Row& row = GetParam();
    testing_support::TempDir dir;
    std::ofstream(dir.file("none.toml")) << "# defaults\n";
    int status = -1;
    const std::string out = run("--headless --prefs " + dir.file("p.db") + " --settings " + dir.file("none.toml") +
                                    " --level " + std::to_string(row.level) + " --frames 240 --dump-state - 2>" +
                                    dir.file("err.txt"),
                                status);
    ASSERT_EQ(status, 0) << std::ifstream(dir.file("err.txt")).rdbuf();
    const auto dump = nlohmann::json::parse(out);
    EXPECT_EQ(dump["scene"]["name"], "Kobanî");

    const auto* label = object(dump, "HUD/LevelLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ((*label)["text"], testing_support::levelLabel(row.level));
    const auto* counter = object(dump, "HUD/KillCount");
    ASSERT_NE(counter, nullptr);
    const int kills = testing_support::contentLevels().level(row.level)->isisInLevel;
    EXPECT_EQ((*counter)["text"], "0 /" + std::to_string(kills) + " terrorists killed");

    const auto* body = object(dump, "Player");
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
    testing_support::TempDir dir;
    std::ofstream(dir.file("none.toml")) << "# defaults\n";
    platform::store::PrefStore::open(dir.file("p.db")).setInt("level15", 1);
    int status = -1;
    const std::string out = run("--headless --prefs " + dir.file("p.db") + " --settings " + dir.file("none.toml") +
                                    " --seed 1 --dt 0.0166667 --scene levelMenu --input " + script.string() +
                                    " --dump-state - 2>" + dir.file("err.txt"),
                                status);
    ASSERT_EQ(status, 0) << std::ifstream(dir.file("err.txt")).rdbuf();
    const auto dump = nlohmann::json::parse(out);
    const std::string replan = "; plan the script again: tools/acceptance/README.md";
    EXPECT_EQ(dump["prefs"]["levelFinished15"], 1) << "level 15 was not won" << replan;
    EXPECT_EQ(dump["prefs"][testing_support::cityOf(15).completedKey], 1);
    EXPECT_EQ(dump["scene"]["name"], "cityComplete") << "\"Next level\" did not complete the city" << replan;
    EXPECT_EQ(dump["scene"]["buildIndex"], testing_support::contentLevels().cityCompletedScene());
}

}  // namespace

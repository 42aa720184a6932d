// A seeded autoplay level traced every second of game time, against the trace checked in beside
// this test (level8_seed1.trace): every build on every processor plays the same game to the bit.
// After a deliberate change to what the level plays, write it again with
//   build/release/velmor --headless --autoplay --level 8 --seed 1 --prefs /tmp/t.db
//       --autoplay-trace tests/game/autoplay/level8_seed1.trace
// (with an empty XDG_CACHE_HOME), and say in the commit why the game moved.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/program_run.h"
#include "harness/temp_folder.h"

namespace {

std::vector<std::string> linesOf(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(AutoplayTrace, LevelEightOfSeedOnePlaysAsRecorded) {
    const testing_support::TempFolder dir;
    std::ofstream(dir.file("none.toml")) << "# defaults\n";
    // A navigation cache of its own: one baked elsewhere would hide a difference in the bake.
    const testing_support::ProgramRun run = testing_support::runVelmor(
        "--headless --autoplay --level 8 --seed 1 --settings " + dir.file("none.toml") +
            " --prefs " + dir.file("p.db") + " --autoplay-trace " + dir.file("trace.txt"),
        "env XDG_CACHE_HOME=" + dir.path().string() + " ");
    ASSERT_EQ(run.status, 0) << run.err << run.out;

    const std::vector<std::string> recorded =
        linesOf(VELMOR_SOURCE_DIR "/tests/game/autoplay/level8_seed1.trace");
    const std::vector<std::string> played = linesOf(dir.file("trace.txt"));
    ASSERT_GT(recorded.size(), 10u) << "the recorded trace is missing";
    for (size_t i = 0; i < std::min(recorded.size(), played.size()); ++i)
        ASSERT_EQ(played[i], recorded[i]) << "the game parts from the recording at line " << i + 1;
    EXPECT_EQ(played.size(), recorded.size()) << "the level ended at another second";
}

}  // namespace

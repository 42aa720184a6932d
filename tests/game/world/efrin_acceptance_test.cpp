// The planned acceptance run of the truck level, replayed headless as tools/acceptance planned
// it: from the level-select screen level 19 is walked, ridden and won, and "Next level" opens
// level 20. The script fits the level's content and the program exactly; when either changes,
// plan it again (tools/acceptance/plan_efrin19.py).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "harness/program_run.h"
#include "harness/temp_folder.h"
#include "platform/store/pref_store.h"

namespace {

using testing_support::findObject;
using testing_support::ProgramRun;
using testing_support::runVelmor;

TEST(EfrinAcceptance, ThePlannedTruckRunWinsLevelNineteenAndOpensLevelTwenty) {
    const auto script = std::filesystem::path(VELMOR_SOURCE_CONTENT_DIR).parent_path() / "tools" /
                        "acceptance" / "efrin_level19.input";
    ASSERT_TRUE(std::filesystem::exists(script)) << script;
    testing_support::TempFolder dir;
    const std::string prefs = dir.file("prefs.db");
    {
        // Levels 16 to 19 open, as plan_efrin19.py --make-prefs writes the store.
        auto store = platform::store::PrefStore::open(prefs);
        for (int level = 16; level <= 19; ++level) store.setInt("level" + std::to_string(level), 1);
    }
    const ProgramRun r = runVelmor("--headless --seed 1 --dt 0.0166667 --prefs " + prefs + " --scene levelMenu --input " +
                                   script.string() + " --dump-state -");
    ASSERT_EQ(r.status, 0) << r.err;

    const auto dump = r.dump();
    const std::string replan = "; plan the script again: tools/acceptance/plan_efrin19.py";
    EXPECT_EQ(dump["prefs"]["levelFinished19"], 1) << "level 19 was not won" << replan;
    EXPECT_EQ(dump["prefs"]["level20"], 1);
    EXPECT_EQ(dump["prefs"]["levelClick"], 20) << "\"Next level\" did not open level 20" << replan;
    EXPECT_EQ(dump["scene"]["buildIndex"], 4);
    const auto* label = findObject(dump, "HUD/LevelLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ((*label)["text"], "Efrîn: 5");
}

}  // namespace

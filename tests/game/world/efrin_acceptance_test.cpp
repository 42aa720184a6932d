// The planned acceptance run of the truck level, replayed headless as tools/acceptance planned
// it: from the level-select screen level 19 is walked, ridden and won, and "Next level" opens
// level 20. The script fits the level's content and the program exactly; when either changes,
// plan it again (tools/acceptance/plan_efrin19.py).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "harness/temp_dir.h"
#include "platform/store/pref_store.h"

namespace {

const nlohmann::json* object(const nlohmann::json& dump, const std::string& path) {
    for (auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

TEST(EfrinAcceptance, ThePlannedTruckRunWinsLevelNineteenAndOpensLevelTwenty) {
    const auto script = std::filesystem::path(VELMOR_SOURCE_CONTENT_DIR).parent_path() / "tools" /
                        "acceptance" / "efrin_level19.input";
    ASSERT_TRUE(std::filesystem::exists(script)) << script;
    testing_support::TempDir dir;
    const std::string prefs = dir.file("prefs.db");
    {
        // Levels 16 to 19 open, as plan_efrin19.py --make-prefs writes the store.
        auto store = platform::store::PrefStore::open(prefs);
        for (int level = 16; level <= 19; ++level) store.setInt("level" + std::to_string(level), 1);
    }
    const std::string cmd = std::string(VELMOR_BINARY) +
                            " --headless --seed 1 --dt 0.0166667 --prefs " + prefs +
                            " --scene levelMenu --input " + script.string() + " --dump-state - 2>" +
                            dir.file("err.txt");
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::array<char, 4096> buf;
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
    const int status = pclose(p);
    std::ifstream err(dir.file("err.txt"));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << std::string(std::istreambuf_iterator<char>(err), {});

    const auto dump = nlohmann::json::parse(out);
    const std::string replan = "; plan the script again: tools/acceptance/plan_efrin19.py";
    EXPECT_EQ(dump["prefs"]["levelFinished19"], 1) << "level 19 was not won" << replan;
    EXPECT_EQ(dump["prefs"]["level20"], 1);
    EXPECT_EQ(dump["prefs"]["levelClick"], 20) << "\"Next level\" did not open level 20" << replan;
    EXPECT_EQ(dump["scene"]["buildIndex"], 4);
    const auto* label = object(dump, "HUD/LevelLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ((*label)["text"], "Efrîn: 5");
}

}  // namespace

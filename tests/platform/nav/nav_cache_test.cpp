/*
 * Exercises the on-disk cache of baked navigation meshes: when it is used, when it is passed over
 * and where it lives. The scene tests start nearly the same scene several times in one world and
 * read two running counters, bakes and cache loads, to learn which way each start went. Between
 * starts they alter the scene or damage the cache file. The remaining tests check the choice of
 * cache folder, the handling of bad settings and the limit on grid size.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_settings.h"
#include "platform/nav/nav_test_world.h"
#include "platform/store/log_capture.h"

namespace platform::nav {
namespace {

using testing::NavTestWorld;
using testing_support::TempFolder;

// Two calls build equal scenes, which is what lets a second start find the first one's cache file;
// a test that wants a miss edits the result before starting it. The pillar stands on the straight
// line from the agent to the goal at (6, 0, 0).
std::unique_ptr<scene::Scene> smallScene(NavTestWorld& world, Vec3 pillar = {3, 1, 0}) {
    auto s = world.newScene();
    NavTestWorld::addGround(*s, 20);
    NavTestWorld::addBox(*s, pillar, {2, 2, 2}, 0, "pillar");
    NavTestWorld::addAgent(*s, {-5, 0, 0});
    return s;
}

// The one cache file a single bake wrote.
std::string onlyCacheFile(const NavTestWorld& world) {
    // Stays empty if nothing was written, which the caller has to check.
    std::string found;
    for (const auto& e : std::filesystem::directory_iterator(world.cacheDir())) {
        EXPECT_TRUE(found.empty()) << "more than one file in the cache";
        found = e.path().string();
    }
    return found;
}

// The file is named after its key in hexadecimal: a stem of 1f gives 31. A stem that does not
// start with a hex number makes stoull throw.
uint64_t keyOf(const std::string& file) {
    return std::stoull(std::filesystem::path(file).stem().string(), nullptr, 16);
}

// Finds the agent again after the scene was moved into the world, since smallScene does not hand
// out its pointer. Returns null if there is none.
NavAgent* firstAgent(scene::Scene& s) {
    std::vector<NavAgent*> agents;
    for (auto& r : s.roots()) r->getComponentsInChildren(agents, false);
    return agents.empty() ? nullptr : agents.front();
}

TEST(NavCache, SecondLoadOfTheSameSceneUsesTheCache) {
    NavTestWorld world;
    world.start(smallScene(world));
    EXPECT_EQ(world.nav().bakeCount(), 1);
    EXPECT_EQ(world.nav().cacheLoadCount(), 0);
    world.start(smallScene(world));
    // The counters add up over the world's life, so an unchanged bake count together with one load
    // means the second start did not bake.
    EXPECT_EQ(world.nav().bakeCount(), 1);
    EXPECT_EQ(world.nav().cacheLoadCount(), 1);
    // The cached mesh works like the baked one.
    NavAgent* agent = firstAgent(world.scene());
    ASSERT_TRUE(agent->setDestination({6, 0, 0}));
    world.run(5);
    EXPECT_LT(distance(agent->object().position(), {6, 0, 0}), 0.3f);
}

TEST(NavCache, ChangedInputBakesAgain) {
    struct Case {
        const char* what;
        std::function<void(scene::Scene&)> change;
    };
    const Case cases[] = {
        {"moved box",
         [](scene::Scene& s) {
             s.find("pillar")->setPosition({3, 1, 1});
         }},
        {"other settings",
         [](scene::Scene& s) {
             s.createObject("settings")->addComponent<NavSettings>()->agentRadius = 0.6f;
         }},
        {"extra box",
         [](scene::Scene& s) {
             NavTestWorld::addBox(s, {-3, 0.5f, 3}, {1, 1, 1});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case starts the counters at zero.
        NavTestWorld world;
        world.start(smallScene(world));
        auto changed = smallScene(world);
        c.change(*changed);
        world.start(std::move(changed));
        // One bake for each start and no load: the change alone was enough to miss the stored
        // mesh.
        EXPECT_EQ(world.nav().bakeCount(), 2);
        EXPECT_EQ(world.nav().cacheLoadCount(), 0);
    }
}

TEST(NavCache, BadCacheFileIsBakedAgainAndRewritten) {
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> spoil;
    };
    // Turns an edit of the bytes into one of the file. The edit is captured by value because the
    // returned function outlives this call.
    auto editBytes = [](std::function<void(std::string&)> edit) {
        return [edit](const std::string& file) {
            std::string bytes = testing_support::readFile(file);
            edit(bytes);
            testing_support::writeFile(file, bytes);
        };
    };
    const Case cases[] = {
        {"empty", editBytes([](std::string& b) { b.clear(); })},
        {"truncated", editBytes([](std::string& b) { b.resize(b.size() / 2); })},
        {"one byte flipped in the mesh",
         editBytes([](std::string& b) { b[b.size() / 2] ^= 0x5a; })},
        {"other magic", editBytes([](std::string& b) { b[0] = 'X'; })},
        {"other file version", editBytes([](std::string& b) { b[8] ^= 0x7f; })},
        {"longer than its header says", editBytes([](std::string& b) { b += "tail"; })},
        {"tiles Detour refuses",
         [](const std::string& file) {
             // A well-formed file, checksum and all, whose first tile is not Detour data.
             std::string problem;
             // Loading and saving through NavCache gives the altered mesh a matching checksum, so
             // the damage gets past the file checks and is met only when Detour is handed the
             // tile.
             auto mesh = NavCache::load(keyOf(file), problem);
             ASSERT_TRUE(mesh) << problem;
             // A Detour tile begins with its magic number and version, four bytes each; zeroing
             // both makes Detour reject it.
             std::fill(mesh->tiles[0].begin(), mesh->tiles[0].begin() + 8, 0);
             ASSERT_TRUE(NavCache::save(keyOf(file), *mesh, problem)) << problem;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavTestWorld world;
        world.start(smallScene(world));
        std::string file = onlyCacheFile(world);
        ASSERT_FALSE(file.empty());
        c.spoil(file);
        TempFolder logs;
        {
            // The capture covers just the start that meets the bad file, so the path found in the
            // log comes from that load.
            testing::LogCapture capture(logs);
            world.start(smallScene(world));
            EXPECT_NE(capture.text().find(file), std::string::npos) << capture.text();
        }
        EXPECT_EQ(world.nav().bakeCount(), 2);
        EXPECT_EQ(world.nav().cacheLoadCount(), 0);
        EXPECT_TRUE(world.nav().hasMesh());
        // A third start shows that the new bake replaced the bad file; otherwise it would bake
        // again and the load count would stay at 0.
        world.start(smallScene(world));
        EXPECT_EQ(world.nav().cacheLoadCount(), 1) << "the rebaked mesh was written back";
    }
}

TEST(NavCache, UnwritableFolderStillGivesAMesh) {
    NavTestWorld world;
    TempFolder blocker;
    testing_support::writeFile(blocker.file("file"), "not a folder");
    // No folder can be created beneath a regular file, whatever the user's rights, so this fails
    // even for root, where a read-only folder would not.
    setCacheDir(blocker.file("file") + "/nav");
    TempFolder logs;
    testing::LogCapture capture(logs);
    world.start(smallScene(world));
    EXPECT_TRUE(world.nav().hasMesh());
    EXPECT_NE(capture.text().find("navigation cache not written"), std::string::npos)
        << capture.text();
}

TEST(NavCacheDir, FollowsXdgThenHomeUnlessOverridden) {
    // Saves a variable and puts it back when the test ends. An unset variable is remembered apart
    // from an empty one, and the value is copied because setenv may invalidate what getenv
    // returned.
    struct Env {
        const char* name;
        std::string saved;
        bool had;
        explicit Env(const char* n) : name(n) {
            const char* v = std::getenv(n);
            had = v != nullptr;
            if (had) saved = v;
        }
        ~Env() {
            if (had)
                setenv(name, saved.c_str(), 1);
            else
                unsetenv(name);
        }
    } xdg("XDG_CACHE_HOME"), home("HOME");
    // An override would hide the environment, so it is cleared first.
    setCacheDir("");
    setenv("XDG_CACHE_HOME", "/tmp/xdg", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(cacheDir(), "/tmp/xdg/velmor/nav");
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(cacheDir(), "/home/someone/.cache/velmor/nav");
    // An override is used as it stands, with no velmor/nav added.
    setCacheDir("/elsewhere");
    EXPECT_EQ(cacheDir(), "/elsewhere");
    setCacheDir("");
}

TEST(NavSettingsValidate, BadSettingsInASceneBakeWithTheDefaultsAndSaySo) {
    NavTestWorld world;
    auto s = smallScene(world);
    // Below the smallest allowed value, 0.05; the warning must name the object, the component and
    // the field.
    s->createObject("settings")->addComponent<NavSettings>()->cellSize = 0;
    TempFolder logs;
    testing::LogCapture capture(logs);
    world.start(std::move(s));
    EXPECT_TRUE(world.nav().hasMesh());
    EXPECT_NE(
        capture.text().find("settings: NavSettings: cellSize: expected a value from 0.05 to 2"),
        std::string::npos)
        << capture.text();
}

TEST(NavBake, OversizedGridIsRefusedWithAReason) {
    NavGeometry geometry;
    geometry.addBox(Mat4::trs({0, -0.5f, 0}, Quat::identity(), {5000, 1, 5000}));
    NavBakeConfig config;
    // 5000 m at 0.05 m is 100000 cells a side, or 10^10 in all, more than a 32-bit count can hold.
    // The cell size itself is still within its allowed range, so it is the grid that gets refused.
    config.cellSize = 0.05f;
    NavBakeResult r = NavMeshBaker::bake(geometry, config);
    EXPECT_TRUE(r.mesh.tiles.empty());
    EXPECT_NE(r.error.find("cells at cell size"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace platform::nav

// The velmor program as a new user runs it: headless runs, the state dump, exit statuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "harness/content_archive.h"
#include "harness/program_run.h"
#include "harness/temp_folder.h"

namespace {

using testing_support::findObject;
using testing_support::ProgramRun;
using testing_support::runVelmor;

// GoogleTest builds a new fixture object for each test, so each starts with its own empty folder
// and nothing stored by one test reaches another. Runs within one test share that folder, and this
// is how the tests see what a finished run left behind: a first run writes the store, and a later
// one dumps it.
class Program : public ::testing::Test {
protected:
    testing_support::TempFolder dir;
    // Only names the path. The file does not exist until a run of the program creates it, and the
    // test of unusable options relies on that to see that no store was opened.
    std::string prefs() const { return dir.file("p.db"); }
    // The result has no trailing space, so callers begin what they append with one. The paths go
    // into the shell command unquoted, so the temp folder's own path must hold no spaces or other
    // characters the shell would act on.
    std::string common() const {
        return "--headless --prefs " + prefs() + " --settings " + dir.file("none.toml");
    }
    // A file holding just a comment sets no key, so the run uses the program's defaults. Naming it
    // on the command line also keeps the runs away from settings of the person running the tests.
    void SetUp() override { std::ofstream(dir.file("none.toml")) << "# defaults\n"; }
};

// No scene or level is asked for, so the run has to get from its first scene to the menu by itself
// within the 200 frames.
TEST_F(Program, IntroLeadsToTheLevelMenuWithTheFirstLevelOfEachCityOpen) {
    ProgramRun r = runVelmor(common() + " --frames 200 --dump-state -");
    // Checked before parsing: a failed run prints no dump, and parse would then throw without
    // showing the program's own message, which is printed here.
    ASSERT_EQ(r.status, 0) << r.err;
    auto dump = nlohmann::json::parse(r.out);
    EXPECT_EQ(dump["scene"]["name"], "levelMenu");
    for (int level = 1; level <= 20; ++level) {
        auto* button = findObject(dump, "Canvas/Level" + std::to_string(level));
        ASSERT_NE(button, nullptr) << level;
        // Levels go five to a city, so the first ones are 1, 6, 11 and 16. The comparison below
        // works both ways: those four must be clickable, and the other sixteen must not be.
        bool open = level == 1 || level == 6 || level == 11 || level == 16;
        EXPECT_EQ((*button)["interactable"], open) << "level " << level;
    }
}

// Level 12 in cities of five: (12 - 1) / 5 = 2 whole cities come before it, so it is in the third,
// and (12 - 1) % 5 = 1 makes it the second level there. Hence levelCity 3 and the label's 2, while
// levelClick keeps the number across all cities, 12.
TEST_F(Program, LevelOptionStartsTheCityAsItsButtonWould) {
    ProgramRun r = runVelmor(common() + " --frames 5 --level 12 --dump-state -");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dump = nlohmann::json::parse(r.out);
    EXPECT_EQ(dump["scene"]["buildIndex"], 3);
    EXPECT_EQ(dump["prefs"]["levelCity"], 3);
    EXPECT_EQ(dump["prefs"]["levelClick"], 12);
    bool labelled = false;
    // The label is sought among all objects by its text, so the test does not depend on where it
    // sits in the scene. Objects without text are passed over by the contains check.
    for (auto& o : dump["objects"]) labelled = labelled || (o.contains("text") && o["text"] == "Kobanî: 2");
    EXPECT_TRUE(labelled) << "no object shows the label \"Kobanî: 2\"";
}

// Every UI element's rectangle in screen pixels (x, y, width, height from the top left), at the
// window size the settings ask for even with no window: the joystick sits in the bottom-left
// corner, 30 canvas units from each edge, whatever the shape.
TEST_F(Program, StateDumpGivesEachUiElementItsRectangleOnTheScreen) {
    struct Shape {
        int width, height;
    };
    // One shape for each way the canvas can be fitted: two where the height limits the scale, the
    // second of them very wide, and an upright one where the width does.
    for (Shape shape : {Shape{1280, 720}, Shape{800, 360}, Shape{720, 1280}}) {
        const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
        // Each turn overwrites the same file. The stream is a temporary, closed at the end of this
        // statement, so the text is on disk before the program starts.
        std::ofstream(dir.file("window.toml"))
            << "[window]\nwidth = " << shape.width << "\nheight = " << shape.height << "\n";
        ProgramRun r = runVelmor("--headless --prefs " + prefs() + " --settings " +
                                 dir.file("window.toml") + " --frames 5 --level 1 --dump-state -");
        ASSERT_EQ(r.status, 0) << size << ": " << r.err;
        auto dump = nlohmann::json::parse(r.out);
        // The canvas is 800 by 500 units, and the smaller ratio wins so that it fits both ways.
        // For 1280x720 that is min(1.6, 1.44) = 1.44, for 800x360 min(1, 0.72) = 0.72, and for
        // 720x1280 min(0.9, 2.56) = 0.9. At 1.44 the margin of 30 becomes 43.2 pixels and the
        // stick's side of 170 becomes 244.8.
        const float scale = std::min(shape.width / 800.0f, shape.height / 500.0f);
        auto* stick = findObject(dump, "HUD/Joystick");
        ASSERT_NE(stick, nullptr) << size;
        ASSERT_TRUE(stick->contains("screenRect")) << size;
        const auto& rect = (*stick)["screenRect"];
        EXPECT_NEAR(rect[0].get<float>(), 30 * scale, 0.5f) << size;
        // Rectangles count y downwards, so the bottom edge is y plus height. At 1280x720 it should
        // lie at 720 - 43.2 = 676.8.
        EXPECT_NEAR(rect[1].get<float>() + rect[3].get<float>(), shape.height - 30 * scale, 0.5f)
            << size;
        EXPECT_NEAR(rect[2].get<float>(), 170 * scale, 0.5f) << size;
        EXPECT_NEAR(rect[3].get<float>(), 170 * scale, 0.5f) << size;
    }
}

// One damaged content file ends the run with one line naming the file and the place, status 2.
TEST_F(Program, DamagedContentExitsTwoWithOneLineNamingTheFileAndThePlace) {
    // Balanced brackets make this well-formed JSON, so the depth alone is what the program has to
    // refuse. A reader that calls itself for each level could run out of stack here instead of
    // ending with a message.
    const std::string deep = std::string(20000, '[') + std::string(20000, ']');
    std::string twentyThousandLayers = R"({"layers": [)";
    // The comma goes before each layer but the first, which keeps the list valid JSON. Each layer
    // has the duration whose absence another case tests, so the number of layers is the thing to
    // be reported.
    for (int i = 0; i < 20000; ++i) twentyThousandLayers += std::string(i ? "," : "") + R"({"type": "noise", "duration": 29})";
    twentyThousandLayers += "]}";
    // Paths in files are relative to the content folder, and a case may write several, such as a
    // scene and the prefab it uses. The message is looked for anywhere in the error output, so it
    // may be just the start of the line, as in the case of the deep prefab.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // written over content/; "" makes a folder
        std::string args;
        std::string message;
    };
    // A message reads as file, then place, then reason. The place is a path of keys and indexes
    // from zero: /objects/0/position/1 is the second coordinate of the first object, and a lone /
    // is the whole file. The args must make the program load the damaged file: they are empty for
    // files checked at start, and name a scene or level for the others. A new case should hold one
    // fault only, since the run stops with a single line and another fault could be the one
    // reported.
    const Case cases[] = {
        {"build list is a folder", {{"build.json", ""}}, "", "build.json: /: is a folder, not a build list file"},
        {"number too large in the build list", {{"build.json", R"({"scenes": [{"name": "intro", "file": 1e400}]})"}},
         "", "build.json: /scenes/0/file: number out of range"},
        {"scene is a folder", {{"scenes/city_complete.json", ""}}, "--scene cityComplete",
         "scenes/city_complete.json: /: is a folder, not a scene file"},
        {"number too large in a scene",
         {{"scenes/city_complete.json", R"({"objects": [{"name": "A", "position": [0, 1e400, 0]}]})"}},
         "--scene cityComplete", "scenes/city_complete.json: /objects/0/position/1: number out of range"},
        {"prefab nested 20000 deep",
         {{"scenes/city_complete.json", R"({"objects": [{"prefab": "deep"}]})"},
          {"prefabs/deep.json", "{\"name\": \"Deep\", \"children\": " + deep + "}"}},
         "--scene cityComplete", "prefabs/deep.json: /children/0/0/0/0/0"},
        {"button bound to a null target",
         {{"scenes/city_complete.json", R"({"objects": [{"name": "A", "components": [{"type": "RectTransform"},
            {"type": "Image"}, {"type": "Button", "onClick": [{"target": null, "call": "Button.Press"}]}]}]})"}},
         "--scene cityComplete", "scenes/city_complete.json: /objects/0/components/2/onClick/0/target: expected the path"},
        {"map is a folder", {{"maps/sere_kani.json", ""}}, "--level 1", "maps/sere_kani.json: /: is a folder, not a map file"},
        // Files a scene needs that headless runs never drew or played, checked when it loads.
        {"damaged sprite", {{"sprites/btn_fire.json", R"({"size": [8, 8], "shapes": [{}]})"}}, "--level 1",
         "sprites/btn_fire.json: /shapes/0/type: is required"},
        {"damaged sound", {{"sounds/rifle_shot.json", R"({"layers": [{"type": "noise"}]})"}}, "--level 1",
         "sounds/rifle_shot.json: /layers/0/duration: expected a number"},
        {"sound of 20000 layers", {{"sounds/explosion.json", twentyThousandLayers}}, "--level 1",
         "sounds/explosion.json: /layers: expected at most 64 layers, found 20000"},
        {"damaged clip", {{"clips/Run.json", R"({"length": 1, "tracks": [{"node": 3}]})"}}, "--level 1",
         "clips/Run.json: /tracks/0/node: expected a node path"},
        // Values that were infinite, wrapped or of the wrong kind once converted.
        {"position 1e308", {{"scenes/city_complete.json", R"({"objects": [{"name": "A", "position": [0, 1e308, 0]}]})"}},
         "--scene cityComplete", "scenes/city_complete.json: /objects/0/position/1: expected a number within float range"},
        {"layer 4294967296", {{"scenes/city_complete.json", R"({"objects": [{"name": "A", "layer": 4294967296}]})"}},
         "--scene cityComplete", "scenes/city_complete.json: /objects/0/layer: expected a layer from 0 to 31"},
        {"scene name of the wrong type", {{"scenes/city_complete.json", R"({"name": ["x"], "objects": []})"}},
         "--scene cityComplete", "scenes/city_complete.json: /name: expected a string, found an array"},
        {"unknown key in a build entry",
         {{"build.json", R"({"scenes": [{"name": "intro", "file": "scenes/intro.json", "index": 0}]})"}}, "",
         "build.json: /scenes/0/index: unknown key"},
        {"unknown key in the build list", {{"build.json", R"({"scenes": [], "start": 1})"}}, "",
         "build.json: /start: unknown key"},
        {"level table is a folder", {{"levels.json", ""}}, "", "levels.json: /: is a folder, not a level table file"},
        {"level of no kills",
         {{"levels.json", R"({"cityCompletedScene": 6, "cities": [{"scene": 1, "label": "A: ", "completedKey": "k",
            "levels": [{"level": 1, "kills": "many"}]}]})"}},
         "--level 1", "levels.json: /cities/0/levels/0/kills: expected a whole number from 1 to 1000"},
        {"map block of size 1e30", {{"maps/sere_kani.json", R"({"blocks": [{"at": [0, 0], "size": [1e30, 4], "height": 2}]})"}},
         "--level 1", "maps/sere_kani.json: /blocks/0/size/0: expected a number from -1000 to 1000"},
        // Prefabs the code spawns by name are checked at start, as a scene's are when it loads.
        {"damaged banner prefab", {{"prefabs/ad_banner.json", R"({"name": "B", "components": [{"type": "Text", "fontSize": "big"}]})"}},
         "", "prefabs/ad_banner.json: /components/0/fontSize: expected an integer"},
        {"damaged advert prefab", {{"prefabs/ad_interstitial.json", "{"}}, "", "prefabs/ad_interstitial.json: /: parse error"},
        {"missing services panel", {{"prefabs/services_panel.json", ""}}, "",
         "prefabs/services_panel.json: /: is a folder, not a prefab file"},
        // Values that fit their type yet mean nothing in play.
        {"mass 2^31 on the player", {{"scenes/city_complete.json",
            R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody", "mass": 2147483648}]}]})"}},
         "--scene cityComplete", "scenes/city_complete.json: /objects/0/components/0/mass: expected a number from 0 to 1000000"},
        {"position 1e6", {{"scenes/city_complete.json", R"({"objects": [{"name": "A", "position": [1e6, 0, 0]}]})"}},
         "--scene cityComplete", "scenes/city_complete.json: /objects/0/position/0: expected a number from -100000 to 100000"},
        {"route waypoint 1e308",
         {{"autoplay/routes.json", R"({"levels": [{"level": 1, "route": [[1e308, 9]]}]})"}}, "--autoplay --level 1",
         "autoplay/routes.json: /levels/0/route/0/0: expected a number from -100000 to 100000"},
        // The map of a level's city may not stand over its start (level 1: [-12, 1.5, 9]).
        {"block over the start of level 1",
         {{"maps/sere_kani.json", R"({"blocks": [{"at": [0, 0], "size": [4, 4], "height": 3}, {"at": [-12, 9], "size": [6, 6], "height": 4}]})"}},
         "--level 1", "maps/sere_kani.json: /blocks/1: stands over the start of level 1 (levels.json)"},
        {"twin blocks",
         {{"maps/sere_kani.json", R"({"blocks": [{"at": [30, 0], "size": [4, 4], "height": 3}, {"at": [30, 0], "size": [4, 4], "height": 3}]})"}},
         "--level 1", "maps/sere_kani.json: /blocks/1: stands exactly where /blocks/0"},
        // Each thing once.
        {"siblings of one name", {{"scenes/city_complete.json", R"({"objects": [{"name": "A"}, {"name": "A"}]})"}},
         "--scene cityComplete", "scenes/city_complete.json: /objects/1: a second object named \"A\""},
        {"scene listed twice",
         {{"build.json", R"({"scenes": [{"name": "intro", "file": "scenes/intro.json"}, {"name": "intro", "file": "scenes/training.json"}]})"}},
         "", "build.json: /scenes/1/name: the scene \"intro\" is listed already (at 0)"},
        {"achievement listed twice",
         {{"services/achievements.json", R"({"leaderboards": [], "achievements": [
            {"name": "achievement_first_terrorist_eliminated", "title": "A", "description": "B"},
            {"name": "achievement_first_terrorist_eliminated", "title": "C", "description": "D"}]})"}},
         "", "services/achievements.json: /achievements/1/name: \"achievement_first_terrorist_eliminated\" is listed already"},
        {"level without a route", {{"autoplay/routes.json", R"({"levels": [{"level": 1, "route": [[0, 9]]}]})"}},
         "--autoplay --level 1", "autoplay/routes.json: /levels: expected a route for level 2"},
        // What an advert opens is one of our store pages, never an address from the file.
        {"advert opening a script",
         {{"ads/house_ads.json", R"x({"banners": [{"title": "T", "text": "X", "opens": "javascript:alert(1)"}], "interstitials": []})x"}},
         "", "ads/house_ads.json: /banners/0/opens: expected \"game\" or \"sister\""},
    };
    // Numbers the folders content0, content1 and so on. The copy below has no overwrite option and
    // would throw on files already there, and a shared folder would carry one case's damage into
    // the next.
    int n = 0;
    for (const Case& c : cases) {
        const std::string content = dir.file("content" + std::to_string(n++));
        std::filesystem::copy(VELMOR_SOURCE_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
        for (const auto& [file, text] : c.files) {
            // The copied file has to go first, because a folder cannot be created where a regular
            // file stands. For a file the content does not have, such as prefabs/deep.json, remove
            // just returns false.
            std::filesystem::remove(content + "/" + file);
            if (text.empty())
                std::filesystem::create_directories(content + "/" + file);
            else
                std::ofstream(content + "/" + file) << text;
        }
        // The same damage inside the archive a package holds says the same line.
        testing_support::archiveFolder(content, content + ".zip");
        // Both roots are held to the same message, which works because it starts at the path
        // inside the content and not at the root. The archive is packed after the damage is
        // written, so it holds the same files.
        for (const std::string& root : {content, content + ".zip"}) {
            ProgramRun r = runVelmor(common() + " --frames 1 --content " + root + " " + c.args);
            EXPECT_EQ(r.status, 2) << c.what << " in " << root;
            const std::string& e = r.err;
            EXPECT_NE(e.find(c.message), std::string::npos) << c.what << " in " << root << ": " << e.substr(0, 300);
            // Exactly one line break rules out both an empty error output and a second message
            // after the first. The text shown on failure is cut to 300 characters, so a long
            // output does not flood the test log.
            EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << c.what << " in " << root << ": " << e.substr(0, 300);
        }
    }
}

// The content as a package holds it: the campaign's first level plays from the archive the
// build makes, and an archive that is not one ends the run with one line naming it.
TEST_F(Program, PlaysFromTheContentArchiveAndRefusesABrokenOne) {
    // The archive's path is a macro joined to the literal before it, so it must itself be a string
    // literal. The seed is fixed to make the fight repeatable, and no --frames is given: the run
    // has to end by itself, since runVelmor reads until the program closes its output.
    ProgramRun won = runVelmor(common() + " --autoplay --seed 1 --level 1 --content " VELMOR_CONTENT_ARCHIVE);
    ASSERT_EQ(won.status, 0) << won.err;
    EXPECT_NE(won.out.find("level 1: won"), std::string::npos) << won.out;

    const std::string whole = testing_support::readFile(VELMOR_CONTENT_ARCHIVE);
    // A zip file keeps its directory and the record that locates it at the end, so losing the last
    // 100 bytes makes it unreadable as an archive though most of its data is intact.
    testing_support::writeFile(dir.file("cut.zip"), whole.substr(0, whole.size() - 100));
    // The second archive is a well-formed zip that lacks build.json. It shows that the program
    // tells a file it cannot open from one that opens but holds something else.
    std::filesystem::create_directories(dir.file("other/scenes"));
    testing_support::writeFile(dir.file("other/scenes/intro.json"), "{}");
    testing_support::archiveFolder(dir.file("other"), dir.file("other.zip"));
    const std::pair<std::string, std::string> cases[] = {
        {"cut.zip", ": cannot open the content archive: not a zip archive, or a damaged one"},
        {"other.zip", ": not a content archive (expected build.json in it)"},
    };
    for (const auto& [name, message] : cases) {
        const ProgramRun r = runVelmor(common() + " --frames 1 --content " + dir.file(name));
        EXPECT_EQ(r.status, 2) << name;
        // The message begins with a colon, so joining it to the path checks that the archive's
        // full path stands directly before the reason.
        EXPECT_NE(r.err.find(dir.file(name) + message), std::string::npos) << name << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(Program, BadInputExitsTwoWithOneLineAndLeavesTheStoreAlone) {
    // A store with one key, which no failing run may touch.
    const ProgramRun first = runVelmor(common() + " --frames 1 --level 3");
    ASSERT_EQ(first.status, 0) << first.err;
    // Zero frames in the first scene with no level chosen: the run reads the store and dumps it
    // without choosing a level itself. The same command at the end gives the state to compare
    // with.
    std::string before = runVelmor(common() + " --frames 0 --scene-index 0 --dump-state -").out;

    std::filesystem::copy(VELMOR_SOURCE_CONTENT_DIR, dir.file("content"),
                          std::filesystem::copy_options::recursive);
    // Only the Kobanî scene is damaged. Level 12 below is in that city, so its run has to load
    // this file.
    std::ofstream(dir.file("content/scenes/kobani.json")) << "{ \"objects\": [ oops ] }";
    std::ofstream(dir.file("bad.toml")) << "[window]\nwidth = \"wide\"\n";

    struct Case {
        std::string args;
        std::string message;
    };
    // A broken scene, a bad value and an unknown option are found at different stages of a start,
    // yet each must give status 2 and one line.
    const Case cases[] = {
        {"--frames 1 --level 12 --content " + dir.file("content"), "scenes/kobani.json: /: parse error"},
        {"--frames x", "--frames: expected"},
        {"--bogus", "unknown option --bogus"},
    };
    for (const Case& c : cases) {
        ProgramRun r = runVelmor(common() + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        const std::string& e = r.err;
        EXPECT_NE(e.find(c.message), std::string::npos) << e;
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    }
    // Written out in full because common() already passes --settings with the harmless file.
    ProgramRun bad = runVelmor("--headless --prefs " + prefs() + " --settings " + dir.file("bad.toml") + " --frames 1");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("window.width"), std::string::npos) << bad.err;

    // Just the stored values are compared, as the rest of the dump describes the scene and not the
    // store. If either dump run failed, parse throws on its output and the test fails.
    auto prefsOf = [](const std::string& dumpText) { return nlohmann::json::parse(dumpText)["prefs"]; };
    std::string after = runVelmor(common() + " --frames 0 --scene-index 0 --dump-state -").out;
    EXPECT_EQ(prefsOf(before), prefsOf(after));
}

// A file that is not what it claims ends the run at once with one printable line naming it.
TEST_F(Program, OutsideFilesThatAreNoPlainFilesExitTwoWithOneLine) {
    // Reading /dev/zero never reaches an end, so the program must look at the kind of file before
    // it reads. If it did not, this test would hang or run out of memory.
    std::filesystem::create_symlink("/dev/zero", dir.file("endless"));
    // A link's relative target is resolved in the link's own folder, so this one points to itself
    // and opening it fails.
    std::filesystem::create_symlink("loop", dir.file("loop"));
    std::filesystem::create_directories(dir.file("content"));
    // An empty scene list is enough to get past build.json, so the run reaches levels.json, the
    // link to itself made on the next line.
    std::ofstream(dir.file("content/build.json")) << R"({"scenes": []})";
    std::filesystem::create_symlink("levels.json", dir.file("content/levels.json"));
    struct Case {
        std::string args;
        std::string message;
    };
    // In the last two cases the shell's double quotes pass a real line break and a control
    // character on to the program. The expected text has a backslash followed by n or x01 instead,
    // so a strange file name can neither split the line nor reach the terminal raw. The escape
    // \x01 ends before y because y is no hex digit; a letter from a to f there would become part
    // of it.
    const Case cases[] = {
        {common() + " --input " + dir.file("endless"),
         dir.file("endless") + ": is not a regular file"},
        {"--headless --prefs " + prefs() + " --settings " + dir.file("endless"),
         dir.file("endless") + ": is not a regular file"},
        {common() + " --content " + dir.file("loop"), dir.file("loop") + ": not a content folder"},
        {common() + " --content " + dir.file("content"),
         "levels.json: /: cannot read the level table file: Too many levels of symbolic links"},
        {common() + " --input \"" + dir.file("new\nline") + "\"",
         dir.file("new") + "\\nline: cannot read the input script"},
        {common() + " --input \"" + dir.file("x\x01y") + "\"",
         dir.file("x") + "\\x01y: cannot read the input script"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = runVelmor(c.args + " --frames 1");
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// Options that cannot be used end the run before the store is opened: neither the file given
// nor the player's own store in the XDG folder is created or changed.
TEST_F(Program, UnusableOptionsExitTwoBeforeAnyStoreIsOpened) {
    // Both folders lie in the test's own, so a run that falls back to the default store cannot
    // touch the real one. The closing space is needed because runVelmor puts the prefix directly
    // before the binary.
    const std::string xdg = "env XDG_DATA_HOME=" + dir.file("data") + " XDG_CONFIG_HOME=" + dir.file("config") + " ";
    // --prefs is left out on purpose: one case gives it an empty value, and the last run does
    // without it. Starting a level stores the choice, so a run that got that far would leave a
    // file behind.
    const std::string run = "--headless --settings " + dir.file("none.toml") + " --frames 1 --level 3 ";
    std::filesystem::create_directories(dir.file("folder"));
    struct Case {
        std::string args;
        std::string message;
    };
    // The escaped quotes reach the shell as an empty argument. Without them the option would have
    // no value there, and would take the next word on the command line instead.
    const Case cases[] = {
        {"--prefs \"\"", "--prefs: expected a value, got an empty one"},
        {"--prefs " + prefs() + " --content \"\"", "--content: expected a value, got an empty one"},
        {"--prefs " + prefs() + " --input \"\"", "--input: expected a value, got an empty one"},
        {"--prefs " + prefs() + " --input " + dir.file("folder"), dir.file("folder") + ": is a folder, not an input script"},
        {"--prefs " + prefs() + " --dump-state " + dir.file("folder"), "--dump-state: " + dir.file("folder") + " is a folder"},
    };
    for (const Case& c : cases) {
        ProgramRun r = runVelmor(run + c.args, xdg);
        EXPECT_EQ(r.status, 2) << c.args;
        const std::string& e = r.err;
        EXPECT_NE(e.find(c.message), std::string::npos) << c.args << ": " << e;
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
        // The whole data folder must be missing, so even preparing a place for the store counts as
        // a failure. The next line checks the same for the file named by --prefs, though the first
        // case does not name it.
        EXPECT_FALSE(std::filesystem::exists(dir.file("data"))) << c.args << " made the XDG store";
        EXPECT_FALSE(std::filesystem::exists(prefs())) << c.args << " opened the store";
    }
    // The same run without --prefs does use the XDG folder, so the checks above can see it.
    const ProgramRun withoutPrefs = runVelmor(run, xdg);
    ASSERT_EQ(withoutPrefs.status, 0) << withoutPrefs.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("data/velmor/prefs.db")));
}

// A click on a level whose city scene is broken ends the run with the file's one line, before
// the choice of city and level is stored.
TEST_F(Program, ALevelButtonWhoseCityIsBrokenExitsTwoAndStoresNothing) {
    const std::string content = dir.file("content");
    std::filesystem::copy(VELMOR_SOURCE_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    // Level 1 is in this city. The menu scene stays intact, so the run starts normally and meets
    // the broken file only when the button is clicked.
    std::ofstream(content + "/scenes/sere_kani.json") << "{ \"objects\": [ oops ] }";
    std::ofstream(dir.file("click.input")) << "0.1 click Canvas/Level1\n";
    const std::string menu = common() + " --content " + content + " --scene levelMenu";
    // Reads the store with the good content, not the damaged copy, so that reading it back does
    // not depend on the files under test.
    auto storedPrefs = [&] {
        ProgramRun r = runVelmor(common() + " --frames 0 --scene-index 0 --dump-state -");
        return nlohmann::json::parse(r.out)["prefs"];
    };
    // The menu's own unlock flags, written before any click.
    const ProgramRun unlocking = runVelmor(menu + " --frames 3");
    ASSERT_EQ(unlocking.status, 0) << unlocking.err;
    // Taken after the menu has run once. Taken earlier, it would lack the unlock flags, and the
    // comparison at the end would fail for a reason that has nothing to do with the click.
    const auto before = storedPrefs();

    ProgramRun r = runVelmor(menu + " --frames 30 --input " + dir.file("click.input"));
    EXPECT_EQ(r.status, 2);
    const std::string& e = r.err;
    EXPECT_NE(e.find("scenes/sere_kani.json: /: parse error"), std::string::npos) << e;
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    const auto after = storedPrefs();
    EXPECT_EQ(before, after);
    // Equality shows that nothing changed; this shows that the choice was not in the store
    // beforehand either, which would have made the comparison pass for the wrong reason.
    EXPECT_FALSE(after.contains("levelClick")) << after;
}

TEST_F(Program, WithoutHeadlessAndWithoutADisplayItSaysSoAndExitsTwo) {
    // No X display and the X11 video driver: as on a machine without a desktop.
    ProgramRun r = runVelmor("--prefs " + prefs() + " --frames 1", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ");
    EXPECT_EQ(r.status, 2);
    // The message has to name the option that lets the program run without a display, so the user
    // learns what to do next.
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

// The acceptance run, as tools/acceptance planned it: from the level-select screen, level 1 is
// fought and won, "Next level" opens level 2, and level 2 is unlocked. The script fits level 1's
// content and the program exactly; when either changes, plan it again (tools/acceptance).
TEST_F(Program, ThePlannedAcceptanceRunWinsLevelOneAndOpensLevelTwo) {
    // The script lies beside the content folder, in the parent's tools folder.
    // VELMOR_SOURCE_CONTENT_DIR must not end in a slash: parent_path would then remove just the
    // slash and give the content folder itself.
    const auto script = std::filesystem::path(VELMOR_SOURCE_CONTENT_DIR).parent_path() /
                        "tools" / "acceptance" / "sere_kani_level1.input";
    ASSERT_TRUE(std::filesystem::exists(script)) << script;
    // A recorded input script replays the same fight only with the same random numbers and the
    // same time steps, so the seed and the step, about a sixtieth of a second, are both fixed.
    // Changing either makes the script miss.
    ProgramRun r = runVelmor(common() + " --seed 1 --dt 0.0166667 --scene levelMenu --input " +
                             script.string() + " --dump-state -");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dump = nlohmann::json::parse(r.out);
    const std::string replan = "; plan the script again: tools/acceptance/README.md";
    EXPECT_EQ(dump["prefs"]["levelFinished1"], 1) << "level 1 was not won" << replan;
    EXPECT_EQ(dump["prefs"]["level2"], 1);
    EXPECT_EQ(dump["prefs"]["levelClick"], 2) << "\"Next level\" did not open level 2" << replan;
    // Level 2 is in the first city, as (2 - 1) / 5 = 0, so the city's scene stays the same and
    // only the label's number moves on to 2.
    EXPECT_EQ(dump["scene"]["buildIndex"], 1);
    auto* label = findObject(dump, "HUD/LevelLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ((*label)["text"], "Sere Kanî: 2");
}

// The settings screen as a player uses it: sensitivity, volume and a key changed through its
// controls hold after a restart, and the player's own lines in the file are still there.
TEST_F(Program, SettingsChangedOnTheScreenHoldAfterARestartWithThePlayersLinesKept) {
    const std::string settings = dir.file("settings.toml");
    // Comments on their own line and after a value, a blank line and two tables: the parts that
    // would be lost if the program wrote the file anew from its parsed values.
    const std::string players = "# my settings: keep this line\n[store]\nhost = \"example.org\"  # my mirror\n\n"
                                "# the window I like\n[window]\nwidth = 1024\n";
    std::ofstream(settings) << players;
    // A key pressed first: the player has a keyboard, so the screen lists the key rows.
    std::ofstream(dir.file("change.input")) << "0.1 key K\n"
                                               "0.2 click Canvas/Settings\n"
                                               "0.3 drag Settings/Panel/Sensitivity/Control 0.3 0\n"
                                               "0.35 up Settings/Panel/Sensitivity/Control\n"
                                               "0.4 drag Settings/Panel/MasterVolume/Control -0.2 0\n"
                                               "0.45 up Settings/Panel/MasterVolume/Control\n"
                                               "0.5 click Settings/Panel/JumpKey/Control\n"
                                               "0.55 key J\n"
                                               "0.6 click Settings/Panel/Back\n"
                                               "0.7 quit\n";
    // The second script only opens the screen and changes nothing, so what it shows was read from
    // the files.
    std::ofstream(dir.file("look.input")) << "0.2 click Canvas/Settings\n";
    const std::string run = "--headless --prefs " + prefs() + " --settings " + settings + " --scene levelMenu";

    // This run has no --frames and ends through the script's quit. The next is a new process
    // sharing only the files with it, which makes it the restart.
    ProgramRun change = runVelmor(run + " --input " + dir.file("change.input"));
    ASSERT_EQ(change.status, 0) << change.err;
    ProgramRun again = runVelmor(run + " --input " + dir.file("look.input") + " --frames 30 --dump-state -");
    ASSERT_EQ(again.status, 0) << again.err;

    auto dump = nlohmann::json::parse(again.out);
    // Returns a text naming the path when the object or its text is missing, so the comparisons
    // fail with a readable message instead of following a null pointer.
    auto shown = [&](const std::string& path) -> std::string {
        const nlohmann::json* o = findObject(dump, path);
        return o && o->contains("text") ? (*o)["text"].get<std::string>() : "(no " + path + ")";
    };
    // The drag of 0.3 starts from the middle of the track: 0.5 + 0.3 = 0.8, and 0.02 + 0.8 * (0.6
    // - 0.02) = 0.484, shown with two decimals.
    EXPECT_EQ(shown("Settings/Panel/Sensitivity/Value"), "0.48");  // 0.8 of the track's 0.02..0.6
    // Likewise from the middle: 0.5 - 0.2 = 0.3 of the full volume.
    EXPECT_EQ(shown("Settings/Panel/MasterVolume/Value"), "30%");
    EXPECT_EQ(shown("Settings/Panel/JumpKey/Control/Label"), "J");
    const std::string text = testing_support::readFile(settings);
    // The first four are the player's own lines; the others are what the screen added. Giving the
    // jump to J writes two bindings: J gets the button, and Space, which had it by default, is set
    // to an empty one, or it would still jump after the restart.
    for (const char* line : {"# my settings: keep this line\n", "host = \"example.org\"  # my mirror\n",
                             "# the window I like\n", "[window]\nwidth = 1024\n", "J = \"HUD/Jump\"",
                             "Space = \"\"", "look_sensitivity = 0.48", "master_volume = 0.3"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // file begins with the player's text unchanged, and that new lines were added after it.
    EXPECT_EQ(text.rfind(players, 0), 0u) << "the player's lines come first, as they were:\n" << text;
}

// --help lists the engine's settings and the game's with their defaults; the listing is itself
// a settings file the program takes, and a bad game setting names its file, place and key.
TEST_F(Program, HelpListsEverySettingAsASettingsFileTheProgramReads) {
    ProgramRun help = runVelmor("--help");
    ASSERT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find("--level N            start level N (1-20)"), std::string::npos) << help.out;
    const std::string heading = "):\n";
    // Finds the settings heading first, then the end of that heading line, where the listing
    // begins. If the heading is missing, the inner search gives npos, the outer one then finds
    // nothing either, and the check below reports it.
    const size_t start = help.out.find(heading, help.out.find("\nsettings ("));
    ASSERT_NE(start, std::string::npos) << help.out;
    // Starts with a line break so that the first key, too, has one before it. The search below
    // looks for a break plus the key, which matches only at the start of a line and not inside a
    // longer name or a comment.
    std::string listing = "\n";
    listing.append(help.out, start + heading.size());
    // Entries ending in an equals sign check that the key is listed, whatever its default is; the
    // others fix the default too.
    for (const char* key : {"window.width = 1280", "audio.master_volume = 1.0", "input.invert_look = false",
                            "input.bindings = { mouse_left = \"HUD/Fire\"", "store.host = \"play.google.com\"",
                            "store.game_package = ", "store.sister_package = ",
                            "network.ping_address = \"127.0.0.1\"", "gpgs.leaderboard_velmor_leaders = ",
                            "ads.interstitial_unit = \"ca-app-pub-", "render.quality = \"high\""})
        EXPECT_NE(listing.find(std::string("\n") + key), std::string::npos) << key << " in\n" << listing;
    for (const char* dropped : {"game_services.", "connectivity."})
        EXPECT_EQ(listing.find(dropped), std::string::npos) << dropped;

    // The listing is written back unchanged, so this run fails if --help prints a key the program
    // does not know, a default it would refuse or a line that is not TOML.
    std::ofstream(dir.file("listed.toml")) << listing;
    ProgramRun listed = runVelmor("--headless --prefs " + prefs() + " --settings " + dir.file("listed.toml") +
                                  " --frames 1");
    EXPECT_EQ(listed.status, 0) << listed.err;

    std::ofstream(dir.file("bad_store.toml")) << "[store]\nhost = [\"a\"]\n";
    ProgramRun bad = runVelmor("--headless --prefs " + prefs() + " --settings " + dir.file("bad_store.toml") +
                               " --frames 1");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find(dir.file("bad_store.toml") + ":2:8: store.host: expected a string, found an array"),
              std::string::npos)
        << bad.err;
}

}  // namespace

// The game's part of the settings file, read with the engine's as the program reads them.

#include "game/base/game_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/app/settings.h"
#include "platform/input/bindings.h"
#include "harness/temp_folder.h"
#include "platform/ui/event_system.h"

namespace game {
namespace {

using testing_support::TempFolder;
using testing_support::writeFile;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The whole table, over defaults, as the program builds it.
struct AllSettings {
    // Reading through the table fills engine and game, so both must live as long as the table is
    // in use.
    platform::core::EngineSettings engine;
    GameSettings game;
    platform::core::SettingsTable table;
    AllSettings() {
        // The game's bindings are the starting values. A file's entries are laid over them: a key
        // already bound gets its new control, and a new key is added.
        engine.input.bindings = defaultBindings();
        platform::core::addEngineSettings(table, engine);
        addGameSettings(table, game);
    }
};

TEST(GameSettings, DefaultBindingsPressTheHudControls) {
    // Looks up each default by the name of its key or mouse button, so a default that is renamed
    // or dropped shows up here as a wrong path.
    platform::input::Bindings bindings(platform::ui::EventSystem::pointerTarget(), defaultBindings());
    EXPECT_EQ(bindings.pathFor("mouse_left"), "HUD/Fire");
    EXPECT_EQ(bindings.pathFor("mouse_right"), "HUD/Zoom");
    EXPECT_EQ(bindings.pathFor("R"), "HUD/Reload");
    EXPECT_EQ(bindings.pathFor("C"), "HUD/Crouch");
    EXPECT_EQ(bindings.pathFor("Space"), "HUD/Jump");
    EXPECT_EQ(bindings.pathFor("Escape"), "HUD/Pause");
}

TEST(GameSettings, FileOverridesTheStoreAndRebindsHudControls) {
    TempFolder folder;
    const std::string path = folder.file("settings.toml");
    writeFile(path, R"(
[store]
host = "store.example"
sister_package = "com.example.other"
[input.bindings]
R = "HUD/Melee"
G = "HUD/Grenade"
)");
    // Starts from the defaults, so whatever the file leaves out, such as game_package, must still
    // hold its default afterwards.
    AllSettings loaded;
    platform::app::readSettings(loaded.table, path, true);

    // Only the two values in the file are changed here. Comparing the whole struct then also
    // proves that reading touched no other game setting.
    GameSettings expected;
    expected.store.host = "store.example";
    expected.store.sisterPackage = "com.example.other";
    EXPECT_EQ(loaded.game, expected);
    // The order counts in this comparison. R keeps its third place and changes from HUD/Reload to
    // HUD/Melee, while G, which had no default, goes to the end.
    EXPECT_EQ(loaded.engine.input.bindings,
              (platform::core::Bindings{{"mouse_left", "HUD/Fire"}, {"mouse_right", "HUD/Zoom"},
                                        {"R", "HUD/Melee"},         {"C", "HUD/Crouch"},
                                        {"Space", "HUD/Jump"},      {"Escape", "HUD/Pause"},
                                        {"G", "HUD/Grenade"}}));
}

TEST(GameSettings, DescriptionReadsBackAsTheDefaults) {
    TempFolder folder;
    const std::string path = folder.file("settings.toml");
    // The temporary AllSettings lives until the end of this statement, so the text is finished
    // before the values behind the table go away.
    const std::string description = platform::app::describeSettings(AllSettings().table);
    writeFile(path, description);
    AllSettings loaded;
    // Blanks the store first, so that the defaults found after reading must have come from the
    // description and not from the constructor.
    loaded.game.store = {"", "", ""};
    platform::app::readSettings(loaded.table, path, true);
    EXPECT_EQ(loaded.game, GameSettings{});
    // The bindings were not cleared beforehand, so this shows that reading the same keys again
    // neither doubles nor reorders them.
    EXPECT_EQ(loaded.engine.input.bindings, defaultBindings());
    // The leading newline pins the setting to the start of a line, under its full dotted name and
    // with a comment after the value.
    EXPECT_THAT(description, HasSubstr("\nstore.host = \"play.google.com\"  # "));
    EXPECT_THAT(description, HasSubstr("\nstore.sister_package = \"com.velmor.orvanel\"  # "));
}

TEST(GameSettings, BadStoreValuesNameTheFilePlaceAndKey) {
    struct Case {
        const char* text;
        const char* message;  // what follows "<file>:"
    };
    const Case cases[] = {
        {"[store]\nhost = [\"a\"]\n", "2:8: store.host: expected a string, found an array"},
        {"[store]\nhost = \"play\n", "2:"},
        {"[store]\nhomepage = \"x\"\n", "2:1: unknown setting store.homepage"},
    };
    // Each case gets its own folder and fresh defaults, so nothing read in one can carry over into
    // the next.
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string path = folder.file("settings.toml");
        writeFile(path, c.text);
        AllSettings loaded;
        try {
            platform::app::readSettings(loaded.table, path, true);
            ADD_FAILURE() << "loaded " << c.text;
        } catch (const platform::app::SettingsError& error) {
            EXPECT_THAT(std::string(error.what()), StartsWith(path + ":" + c.message));
        }
    }
}

// Values that go into links and requests: none may be empty, hold a control character, a NUL, a
// newline or a megabyte, and the error shows a cut, escaped copy on one line.
TEST(GameSettings, IdentifiersAndHostsOfNoSenseAreRefused) {
    // 1 << 20 is 1,048,576 characters, all of them letters, so length is the only thing wrong with
    // a value made of it.
    const std::string megabyte(1 << 20, 'a');
    struct Case {
        // Holds std::string because some texts are joined with the megabyte at run time, and a
        // plain pointer into such a temporary would dangle.
        std::string text;
        std::string message;  // what follows "<file>:"
    };
    const Case cases[] = {
        {"[store]\nhost = \"\"\n", "2:8: store.host: \"\" is not a host name"},
        {"[store]\nhost = \"a/b\"\n", "2:8: store.host: \"a/b\" is not a host name"},
        {"[store]\nhost = \"" + megabyte + "\"\n", "2:8: store.host: \"aaaa"},
        {"[store]\ngame_package = \"com.velmor\\ngame\"\n",
         "2:16: store.game_package: \"com.velmor\\u000agame\" is not a package name"},
        {"[store]\nsister_package = \"\"\n", "2:18: store.sister_package: \"\" is not a package name"},
        {"[gpgs]\nleaderboard_velmor = \"\"\n", "2:22: gpgs.leaderboard_velmor: \"\" is not an identifier"},
        {"[gpgs]\nachievement_hese_saved = \"Cgk\\u0000I\"\n",
         "2:26: gpgs.achievement_hese_saved: \"Cgk\\u0000I\" is not an identifier"},
        {"[gpgs]\nleaderboard_velmor = \"" + megabyte + "\"\n", "2:22: gpgs.leaderboard_velmor: \"aaaa"},
        {"[ads]\nbanner_unit = \"ca app\"\n", "2:15: ads.banner_unit: \"ca app\" is not an identifier"},
        {"[ads]\ninterstitial_unit = \"\\u001b[2J\"\n", "2:21: ads.interstitial_unit: \"\\u001b[2J\" is not"},
    };
    for (const Case& c : cases) {
        // The failure text below does not say which case it was, and printing a megabyte of input
        // would not help, so the expected message labels the case.
        SCOPED_TRACE(c.message);
        TempFolder folder;
        const std::string path = folder.file("settings.toml");
        writeFile(path, c.text);
        AllSettings loaded;
        try {
            platform::app::readSettings(loaded.table, path, true);
            ADD_FAILURE() << "loaded it";
        } catch (const platform::app::SettingsError& error) {
            const std::string what = error.what();
            EXPECT_THAT(what, StartsWith(path + ":" + c.message));
            EXPECT_EQ(what.find('\n'), std::string::npos);
            // The limit covers the whole error including the file's path, so a megabyte value has
            // to be cut to pass.
            EXPECT_LT(what.size(), 400u);
        }
    }
}

TEST(GameSettings, TheShippedIdentifiersAndAMirrorsHostAreTaken) {
    TempFolder folder;
    const std::string path = folder.file("settings.toml");
    // The other side of the refusals above: a host may carry a port, and a package name may hold
    // digits and an underscore.
    writeFile(path, "[store]\nhost = \"localhost:8080\"\ngame_package = \"com.example.game_2\"\n");
    AllSettings loaded;
    platform::app::readSettings(loaded.table, path, true);
    EXPECT_EQ(loaded.game.store.host, "localhost:8080");
    EXPECT_EQ(loaded.game.store.gamePackage, "com.example.game_2");
}

}  // namespace
}  // namespace game

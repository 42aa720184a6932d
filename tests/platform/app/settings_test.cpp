#include "platform/app/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/store/scoped_env.h"
#include "platform/store/temp_folder.h"

namespace platform::app {
namespace {

using platform::testing::ScopedEnv;
using platform::testing::TempFolder;
using platform::testing::writeFile;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(SettingsLoad, AbsentDefaultFileGivesDefaults) {
    TempFolder folder;
    EXPECT_EQ(loadSettings(folder.file("settings.toml"), false), Settings{});
}

TEST(SettingsLoad, FileOverridesOnlyTheKeysItNames) {
    TempFolder folder;
    const std::string path = folder.file("settings.toml");
    writeFile(path, R"(
window.width = 1920
[audio]
master_volume = 0   # an integer is fine for a real number
[input]
invert_look = true
[input.bindings]
R = "HUD/Melee"
G = "HUD/Grenade"
[game_services]
achievement_koban_saved = "CgkI_velmor_ach_koban_v2"
)");
    Settings expected;
    expected.window.width = 1920;
    expected.audio.masterVolume = 0.0;
    expected.input.invertLook = true;
    expected.input.bindings = {{"mouse_left", "HUD/Fire"}, {"mouse_right", "HUD/Zoom"},
                               {"R", "HUD/Melee"},         {"C", "HUD/Crouch"},
                               {"Space", "HUD/Jump"},      {"Escape", "HUD/Pause"},
                               {"G", "HUD/Grenade"}};
    expected.gameServices.achievementKobanSaved = "CgkI_velmor_ach_koban_v2";
    EXPECT_EQ(loadSettings(path, true), expected);
}

// The listing is meant to be pasted into a settings file; it must read back as the defaults.
TEST(SettingsLoad, DescriptionReadsBackAsTheDefaults) {
    TempFolder folder;
    const std::string path = folder.file("settings.toml");
    const std::string description = describeSettings();
    writeFile(path, description);
    EXPECT_EQ(loadSettings(path, true), Settings{});
    EXPECT_THAT(description, HasSubstr("\nwindow.height = 720  # "));
    EXPECT_THAT(description, HasSubstr("\naudio.master_volume = 1.0  # "));
    EXPECT_THAT(description, HasSubstr("\nads.menu_banner_unit = \"ca-app-pub-"));
}

TEST(SettingsPath, FollowsXdgConfigHomeWhenAbsolute) {
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/config");
        EXPECT_EQ(defaultSettingsPath(), "/config/velmor/settings.toml");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ(defaultSettingsPath(), "/home/player/.config/velmor/settings.toml");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(defaultSettingsPath(), "/home/player/.config/velmor/settings.toml");
    }
}

struct BadFile {
    const char* name;
    const char* text;
    // What follows "<file>:", e.g. "2:9: window.width: expected ...". A syntax error is only
    // checked up to the position, as its wording is the parser's.
    const char* message;
};
void PrintTo(const BadFile& file, std::ostream* out) {
    *out << file.name;
}

class SettingsErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(SettingsErrors, NameTheFilePlaceAndKey) {
    TempFolder folder;
    const std::string path = folder.file("settings.toml");
    writeFile(path, GetParam().text);
    try {
        loadSettings(path, true);
        FAIL() << "loaded " << GetParam().text;
    } catch (const SettingsError& error) {
        const std::string what = error.what();
        EXPECT_THAT(what, StartsWith(path + ":" + GetParam().message));
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SettingsErrors,
    ::testing::Values(
        BadFile{"StringForInteger", "[window]\nwidth = \"wide\"\n",
                "2:9: window.width: expected an integer, found a string"},
        BadFile{"RealForInteger", "window.height = 720.5\n",
                "1:17: window.height: expected an integer, found a floating-point number"},
        BadFile{"IntegerForBoolean", "[window]\nvsync = 1\n",
                "2:9: window.vsync: expected a boolean, found an integer"},
        BadFile{"ArrayForString", "[store]\nhost = [\"a\"]\n",
                "2:8: store.host: expected a string, found an array"},
        BadFile{"ValueForTable", "ads = 3\n", "1:7: ads: expected a table, found an integer"},
        BadFile{"BindingNotAString", "[input.bindings]\nR = 5\n",
                "2:5: input.bindings.R: expected a string, found an integer"},
        BadFile{"BindingsNotATable", "input.bindings = \"R\"\n",
                "1:18: input.bindings: expected a table, found a string"},
        BadFile{"UnknownKey", "[ads]\nload_delay = 1\ncolour = \"red\"\n",
                "3:1: unknown setting ads.colour"},
        BadFile{"UnknownNestedTable", "[window.extra]\nx = 1\n",
                "1:9: unknown setting window.extra"},
        BadFile{"UnknownTable", "\n[video]\nwidth = 3\n", "2:2: unknown settings table video"},
        BadFile{"NegativeWidth", "[window]\nwidth = -640\n",
                "2:9: window.width: -640 is out of range, expected 1..16384"},
        BadFile{"HugeWidth", "window.width = 9999999999999\n",
                "1:16: window.width: 9999999999999 is out of range, expected 1..16384"},
        BadFile{"VolumeAboveOne", "[audio]\nmaster_volume = 1.5\n",
                "2:17: audio.master_volume: 1.5 is out of range, expected 0..1"},
        BadFile{"VolumeNotANumber", "[audio]\nmaster_volume = nan\n",
                "2:17: audio.master_volume: nan is out of range, expected 0..1"},
        BadFile{"MissingBracket", "[window\nwidth = 3\n", "1:"},
        BadFile{"DuplicateKey", "[window]\nwidth = 3\nwidth = 4\n", "3:"},
        BadFile{"UnclosedString", "[store]\nhost = \"play\n", "2:"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsLoadFailures, ExplicitMissingFileIsAnError) {
    TempFolder folder;
    const std::string path = folder.file("missing.toml");
    try {
        loadSettings(path, true);
        FAIL() << "loaded " << path;
    } catch (const SettingsError& error) {
        EXPECT_EQ(std::string(error.what()), path + ": no such settings file");
    }
}

TEST(SettingsLoadFailures, FolderInPlaceOfTheFileIsAnErrorEvenByDefault) {
    TempFolder folder;
    EXPECT_THROW(loadSettings(folder.path().string(), false), SettingsError);
}

}  // namespace
}  // namespace platform::app

/*
 * Checks how a TOML settings file is laid over the engine's defaults, and what the player is told
 * when it cannot be. Most tests write a small file into a temporary folder and pass it to
 * loadSettings, which registers an EngineSettings in a table, has readSettings fill it through
 * that table and returns the result. Keys the file leaves out keep their starting values. Errors
 * arrive as SettingsError, and those about the file's contents begin with path, line and column.
 * The listing of all settings is fed back through the same reader to show that the two agree.
 */
#include "platform/app/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/store/scoped_env.h"
#include "harness/temp_folder.h"

namespace platform::app {
namespace {

using platform::testing::ScopedEnv;
using testing_support::TempFolder;
using testing_support::writeFile;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Bindings a game might give; the engine itself binds nothing.
const core::Bindings kGameBindings = {{"mouse_left", "Panel/Shoot"}, {"R", "Panel/Reload"},
                                      {"Escape", "Panel/Pause"}};

// With no argument this gives engine settings without bindings, so a test can tell bindings read
// from a file from those it started with.
core::EngineSettings defaults(core::Bindings bindings = {}) {
    core::EngineSettings settings;
    settings.input.bindings = std::move(bindings);
    return settings;
}

// Reads a file into engine settings that start from `start`.
core::EngineSettings loadSettings(const std::string& path, bool explicitPath,
                                  core::EngineSettings start = {}) {
    // The table writes into `start`, this function's own copy, so the caller's settings are
    // untouched and the filled copy is returned.
    core::SettingsTable table;
    core::addEngineSettings(table, start);
    readSettings(table, path, explicitPath);
    return start;
}

// Shares its name with the function it tests. The app:: in the call is needed: an unqualified name
// would find this overload first, which does not take a table.
std::string describeSettings(core::EngineSettings settings = {}) {
    core::SettingsTable table;
    core::addEngineSettings(table, settings);
    return app::describeSettings(table);
}

TEST(SettingsLoad, AbsentDefaultFileGivesDefaults) {
    TempFolder folder;
    EXPECT_EQ(loadSettings(folder.file("settings.toml"), false, defaults(kGameBindings)),
              defaults(kGameBindings));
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
R = "Panel/Melee"
G = "Panel/Grenade"
)");
    // Starts without bindings and lists them in full, because their order is compared too: the
    // changed R keeps its place and the new G goes to the end.
    core::EngineSettings expected = defaults();
    expected.window.width = 1920;
    expected.audio.masterVolume = 0.0;
    expected.input.invertLook = true;
    expected.input.bindings = {{"mouse_left", "Panel/Shoot"}, {"R", "Panel/Melee"},
                               {"Escape", "Panel/Pause"},     {"G", "Panel/Grenade"}};
    EXPECT_EQ(loadSettings(path, true, defaults(kGameBindings)), expected);
}

// The listing is meant to be pasted into a settings file; it must read back as the defaults.
TEST(SettingsLoad, DescriptionReadsBackAsTheDefaults) {
    TempFolder folder;
    const std::string path = folder.file("settings.toml");
    const std::string description = describeSettings(defaults(kGameBindings));
    writeFile(path, description);
    // Starting from the same bindings, this alone would also pass if the listing's bindings were
    // ignored. The next load starts with none, so there they can only come from the file.
    EXPECT_EQ(loadSettings(path, true, defaults(kGameBindings)), defaults(kGameBindings));
    // Bindings the listing names are read too (a table's keys come back sorted).
    EXPECT_THAT(loadSettings(path, true).input.bindings,
                ::testing::UnorderedElementsAreArray(kGameBindings));
    // The leading newline in the pattern makes sure that the setting starts its line and is not
    // commented out.
    EXPECT_THAT(description, HasSubstr("\nwindow.height = 720  # "));
    EXPECT_THAT(description, HasSubstr("\naudio.master_volume = 1.0  # "));
    EXPECT_THAT(description,
                HasSubstr("\ninput.bindings = { mouse_left = \"Panel/Shoot\", R = \"Panel/Reload\""));
}

// The folder follows the XDG rule (user_folders_test.cpp); the file is velmor/settings.toml in it.
TEST(SettingsPath, IsVelmorSettingsTomlInThePlayersConfigFolder) {
    ScopedEnv config("XDG_CONFIG_HOME", "/config");
    EXPECT_EQ(defaultSettingsPath(), "/config/velmor/settings.toml");
}

// `message` is compared as a prefix, so a syntax error can give as little as "1:", its line alone.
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

// The error must start with the file's path and place, and must stay on one line even when the
// offending text holds a newline.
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
        BadFile{"ValueForTable", "audio = 3\n", "1:9: audio: expected a table, found an integer"},
        BadFile{"BindingNotAString", "[input.bindings]\nR = 5\n",
                "2:5: input.bindings.R: expected a string, found an integer"},
        BadFile{"BindingsNotATable", "input.bindings = \"R\"\n",
                "1:18: input.bindings: expected a table, found a string"},
        BadFile{"UnknownKey", "[audio]\nmaster_volume = 1\ncolour = \"red\"\n",
                "3:1: unknown setting audio.colour"},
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
        BadFile{"QualityNotAChoice", "[render]\nquality = \"ultra\"\n",
                "2:11: render.quality: \"ultra\" is not one of \"low\", \"medium\", \"high\""},
        BadFile{"MissingBracket", "[window\nwidth = 3\n", "1:"},
        BadFile{"DuplicateKey", "[window]\nwidth = 3\nwidth = 4\n", "3:"},
        BadFile{"UnclosedString", "[input.bindings]\nR = \"Panel\n", "2:"},
        BadFile{"BindingOfNoKey", "[input.bindings]\nNoSuchKey = \"Panel/Fire\"\n",
                "2:1: input.bindings: \"NoSuchKey\" is not a key or button name"},
        BadFile{"BindingOfAnEmptyKey", "[input.bindings]\n\"\" = \"Panel/Fire\"\n",
                "2:1: input.bindings: a binding needs a key or button name"},
        BadFile{"BindingOfAControlCharacter", "[input.bindings]\n\"\\u0007\" = \"Panel/Fire\"\n",
                "2:1: input.bindings: \"\\u0007\" is not a key or button name"},
        BadFile{"BindingToNoPath", "[input.bindings]\nR = \"Panel//Fire\"\n",
                "2:5: input.bindings.R: \"Panel//Fire\" is not a control path"},
        BadFile{"BindingToANewline", "[input.bindings]\nR = \"Panel\\nFire\"\n",
                "2:5: input.bindings.R: \"Panel\\u000aFire\" is not a control path"}),
    [](const auto& info) { return std::string(info.param.name); });

// Thousands of bindings are no keyboard's; every name a device gives can be bound.
TEST(SettingsLoadFailures, TooManyBindingsAreAnErrorAndEveryDevicesNameIsABindingName) {
    TempFolder folder;
    const std::string path = folder.file("settings.toml");
    std::string many = "[input.bindings]\n";
    // The names k0 to k19999 would be refused as unknown keys one by one; the expected message is
    // about their number, so the count is checked before the names.
    for (int i = 0; i < 20000; ++i) many += "\"k" + std::to_string(i) + "\" = \"Panel/Fire\"\n";
    writeFile(path, many);
    try {
        loadSettings(path, true);
        ADD_FAILURE() << "took 20000 bindings";
    } catch (const SettingsError& error) {
        EXPECT_THAT(std::string(error.what()),
                    StartsWith(path + ":1:1: input.bindings: 20000 bindings, expected at most 200"));
    }
    // Valid but for the last key: a bare TOML key may not contain a space. The second text differs
    // only in the quotes around it.
    writeFile(path,
              "[input.bindings]\nA = \"P/A\"\nF12 = \"P/B\"\nLeftShift = \"P/C\"\nmouse_x2 = \"P/D\"\n"
              "gamepad_dpad_left = \"P/E\"\ngamepad_right_trigger = \"P/F\"\nKeypad 5 = \"\"\n");
    EXPECT_THROW(loadSettings(path, true), SettingsError) << "a bare key with a space is no TOML";
    writeFile(path,
              "[input.bindings]\nA = \"P/A\"\nF12 = \"P/B\"\nLeftShift = \"P/C\"\nmouse_x2 = \"P/D\"\n"
              "gamepad_dpad_left = \"P/E\"\ngamepad_right_trigger = \"P/F\"\n\"Keypad 5\" = \"\"\n");
    // Seven includes "Keypad 5", which is bound to an empty path: such an entry is kept, not
    // dropped.
    EXPECT_EQ(loadSettings(path, true).input.bindings.size(), 7u);
}

// A name shown to other players: printable, trimmed and of a sane length, never refused.
TEST(SettingsLoad, ThePlayersNameIsMadePrintable) {
    struct Case {
        std::string written;  // TOML string text
        std::string name;
    };
    // The doubled backslashes leave the escapes for the TOML parser to decode. Control characters
    // are removed even inside the name, and one made of nothing else becomes empty without an
    // error. In the case of 31 x, a space and two accented letters, the letters are cut off for
    // length and the space then left at the end goes too, so trimming must also follow the cut.
    const Case cases[] = {
        {"\"Rojda\"", "Rojda"},
        {"\"  Ro\\u0000j\\nda\\u001b  \"", "Rojda"},
        {"\"\\u0007\\t\"", ""},
        {"\"" + std::string(1 << 20, 'x') + "\"", std::string(core::kLongestPlayerName, 'x')},
        {"\"" + std::string(31, 'x') + " \u00e9\u00e9\"", std::string(31, 'x')},
        {"\"\u00c7\u00ee\u00e7\u00eak\"", "\u00c7\u00ee\u00e7\u00eak"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string path = folder.file("settings.toml");
        writeFile(path, "[services]\nplayer_name = " + c.written + "\n");
        // Only the first 40 characters are shown on failure, as one of the names is over a million
        // characters long.
        EXPECT_EQ(loadSettings(path, true).services.playerName, c.name) << c.written.substr(0, 40);
    }
}

TEST(SettingsLoadFailures, ExplicitMissingFileIsAnError) {
    TempFolder folder;
    const std::string path = folder.file("missing.toml");
    try {
        // True marks a path the player gave, so a missing file is an error here, while the default
        // path may be absent. The message has no line or column, since there is no text to point
        // into.
        loadSettings(path, true);
        FAIL() << "loaded " << path;
    } catch (const SettingsError& error) {
        EXPECT_EQ(std::string(error.what()), path + ": no such settings file");
    }
}

TEST(SettingsLoadFailures, FolderInPlaceOfTheFileIsAnErrorEvenByDefault) {
    TempFolder folder;
    // False excuses only an absent file: something that exists at the path but cannot be read as a
    // file is still reported.
    EXPECT_THROW(loadSettings(folder.path().string(), false), SettingsError);
}

}  // namespace
}  // namespace platform::app

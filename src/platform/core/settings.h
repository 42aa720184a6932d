#pragma once
// Settings as the floors see them: the engine's own values (window, audio, input), handed to
// each module when it is built, and the table of every key the settings file may hold. The
// engine adds its keys to the table, the game adds its own at start-up, and the program reads
// the file into the values the table points at (the file format lives with the program).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform::core {

// Key or mouse button name -> control path, in the order they were first defined.
using Bindings = std::vector<std::pair<std::string, std::string>>;

struct EngineSettings {
    struct Window {
        int width = 1280;  // pixels
        int height = 720;  // pixels
        bool fullscreen = false;
        bool vsync = true;
        bool operator==(const Window&) const = default;
    };
    struct Audio {
        double masterVolume = 1.0;   // 0..1
        double effectsVolume = 1.0;  // 0..1, on top of the master volume
        bool operator==(const Audio&) const = default;
    };
    struct Input {
        double lookSensitivity = 0.15;  // degrees per mouse pixel
        bool invertLook = false;
        double gamepadDeadZone = 0.2;  // fraction of the stick's travel
        bool touchControls = true;
        // The on-screen controls: mirrored for the left hand, scaled, and how opaque.
        bool leftHanded = false;
        double controlSize = 1.0;     // times the layout's size
        double controlOpacity = 1.0;  // 0..1
        Bindings bindings;            // the game gives the defaults
        bool operator==(const Input&) const = default;
    };

    struct Render {
        std::string quality = "high";  // "low" | "medium" | "high"
        std::string api = "gl";        // "gl" (desktop OpenGL 3.3) | "gles" (OpenGL ES 3.0)
        double fieldOfView = 60;       // vertical degrees of the main camera, unzoomed
        bool operator==(const Render&) const = default;
    };

    struct Services {
        std::string playerName;    // "" = the desktop account's name
        bool signInFails = false;  // the local game services refuse sign-in
        bool adsFail = false;      // every advert fails to load
        bool operator==(const Services&) const = default;
    };

    struct Log {
        std::string level = "info";  // "debug" | "info" | "warning" | "error"
        bool operator==(const Log&) const = default;
    };

    Window window;
    Audio audio;
    Input input;
    Render render;
    Services services;
    Log log;
    bool operator==(const EngineSettings&) const = default;
};

class SettingsTable {
  public:
    struct Range {
        double min;
        double max;
    };
    using Value = std::variant<int*, bool*, double*, std::string*, Bindings*>;
    struct Entry {
        std::string key;  // "table.key" as written in the file
        Value value;      // where the file's value goes; it must outlive the reading
        std::string comment;
        std::optional<Range> range;
        std::vector<std::string> choices;  // for a string: the values allowed (empty: any)
        std::function<bool(std::string_view)> accepts;  // for a string: its form, when checked
        std::string expected;                           // what `accepts` wants, for the error
        std::function<std::string(std::string)> tidy;   // for a string: made fit, never refused
    };

    void add(std::string key, int& value, std::string comment, std::optional<Range> range = {});
    void add(std::string key, double& value, std::string comment, std::optional<Range> range = {});
    void add(std::string key, bool& value, std::string comment);
    void add(std::string key, std::string& value, std::string comment,
             std::vector<std::string> choices = {});
    // A string of a checked form; `expected` names it ("a dotted-decimal IPv4 address").
    void add(std::string key, std::string& value, std::string comment,
             std::function<bool(std::string_view)> accepts, std::string expected);
    // A string the file may spell loosely: `tidy` makes any text fit (a name shown to players).
    void addTidied(std::string key, std::string& value, std::string comment,
                   std::function<std::string(std::string)> tidy);
    // A table of bindings: listed names replace the current ones one by one, new names add.
    void add(std::string key, Bindings& value, std::string comment);

    // In the order they were added.
    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(std::string_view key) const;
    // Whether some key lies in the table of this name ("window" for "window.width").
    bool hasTable(std::string_view name) const;

  private:
    std::vector<Entry> entries_;
};

// A player's name as it can be shown: control characters dropped, the spaces around it trimmed,
// cut to kLongestPlayerName code points.
inline constexpr size_t kLongestPlayerName = 32;
std::string printablePlayerName(std::string name);

// The engine's keys, pointing into `settings`.
void addEngineSettings(SettingsTable& table, EngineSettings& settings);

// The settings in force while a program runs, for screens that change them in play: the
// engine's values, the table of every key (engine's and game's) pointing at the values, and
// the way to keep them. After changing values, call settingsChanged() so the running engine's
// modules apply them; call save() when the screen closes (never per frame: it writes a file).
struct LiveSettings {
    EngineSettings* engine = nullptr;
    const SettingsTable* table = nullptr;
    // Writes the file; returns "" or one line saying why it could not (nothing is lost then).
    std::function<std::string()> save;
};

// The program's live settings, or nullptr (tests and tools that set none).
LiveSettings* liveSettings();
void setLiveSettings(LiveSettings* settings);
// Hands the live engine settings to every module of the running engine.
void settingsChanged();

}  // namespace platform::core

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
        double masterVolume = 1.0;  // 0..1
        bool operator==(const Audio&) const = default;
    };
    struct Input {
        double lookSensitivity = 0.15;  // degrees per mouse pixel
        bool invertLook = false;
        double gamepadDeadZone = 0.2;  // fraction of the stick's travel
        bool touchControls = true;
        Bindings bindings;  // the game gives the defaults
        bool operator==(const Input&) const = default;
    };

    struct Render {
        std::string quality = "high";  // "low" | "medium" | "high"
        std::string api = "gl";        // "gl" (desktop OpenGL 3.3) | "gles" (OpenGL ES 3.0)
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
    };

    void add(std::string key, int& value, std::string comment, std::optional<Range> range = {});
    void add(std::string key, double& value, std::string comment, std::optional<Range> range = {});
    void add(std::string key, bool& value, std::string comment);
    void add(std::string key, std::string& value, std::string comment,
             std::vector<std::string> choices = {});
    // A string of a checked form; `expected` names it ("a dotted-decimal IPv4 address").
    void add(std::string key, std::string& value, std::string comment,
             std::function<bool(std::string_view)> accepts, std::string expected);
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

// The engine's keys, pointing into `settings`.
void addEngineSettings(SettingsTable& table, EngineSettings& settings);

}  // namespace platform::core

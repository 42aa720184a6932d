#include "platform/app/program.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <utility>

#include "platform/app/crash_report.h"
#include "platform/app/engine.h"
#include "platform/app/input_script.h"
#include "platform/app/options.h"
#include "platform/app/own_files.h"
#include "platform/app/platform_components.h"
#include "platform/app/settings.h"
#include "platform/app/settings_file.h"
#include "platform/app/standard_modules.h"
#include "platform/app/state_dump.h"
#include "platform/app/stop_signals.h"
#include "platform/core/content_mount.h"
#include "platform/core/text_file.h"
#include "platform/random/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/ad_plugin.h"
#include "platform/services/app_services.h"
#include "platform/services/house_ads.h"
#include "platform/services/services_panel.h"
#include "platform/core/data_document.h"
#include "platform/core/log.h"
#include "platform/core/one_line.h"
#include "platform/store/pref_store.h"
#include "platform/store/store_lock.h"
#include "platform/render/screen.h"
#include "platform/render/window.h"

#ifndef VELMOR_VERSION
#define VELMOR_VERSION "0"
#endif
#ifndef VELMOR_SOURCE_CONTENT_DIR
// Used when the build names no folder; being relative, it is looked up from the working folder.
#define VELMOR_SOURCE_CONTENT_DIR "content"
#endif

namespace platform::app {
namespace fs = std::filesystem;

namespace {

int failWith(const std::string& line) {
    // The line names files and values from outside: it must stay one printable line.
    std::fprintf(stderr, "velmor: %s\n", core::oneLine(line).c_str());
    return 2;
}

// The settings in force, open to the game's settings screens for the program's run. Values
// changed in play and not saved yet are saved as the program ends (never inside a frame).
class LiveSettingsScope {
public:
    LiveSettingsScope(core::EngineSettings& settings, const core::SettingsTable& table, SettingsFile& file)
        : file_(file) {
        live_.engine = &settings;
        live_.table = &table;
        live_.save = [this] { return save(); };
        core::setLiveSettings(&live_);
    }
    ~LiveSettingsScope() {
        saveChanges();
        core::setLiveSettings(nullptr);
    }
    // Called while the player's log is still open, so that a save that fails is in it; once.
    void saveChanges() {
        if (std::exchange(saved_, true) || !file_.hasChanges()) return;
        if (std::string error = save(); !error.empty()) log::error(error);
    }
    LiveSettingsScope(const LiveSettingsScope&) = delete;
    LiveSettingsScope& operator=(const LiveSettingsScope&) = delete;

private:
    std::string save() {
        try {
            file_.save();
            return "";
        } catch (const SettingsError& e) {
            return e.what();
        }
    }
    SettingsFile& file_;
    core::LiveSettings live_;
    bool saved_ = false;
};

// The folder beside the program first (a developer's build), then the archive beside it (an
// installed game), then the checkout's folder.
std::string findContentDir(const std::string& option, const std::string& programPath) {
    if (!option.empty()) return option;
    const fs::path dir = fs::path(programPath).parent_path();
    if (core::anythingAt((dir / "content" / "build.json").string())) return (dir / "content").string();
    if (core::anythingAt((dir / "content.zip").string())) return (dir / "content.zip").string();
    return VELMOR_SOURCE_CONTENT_DIR;
}

std::string servicesPathFor(const std::string& prefsPath) {
    return fs::path(prefsPath).replace_extension("").string() + "-services.db";
}

// "" or one line when the store or an output names another of the run's own files.
std::string ownFileClash(const Options& o, const std::string& settingsPath, const std::string& prefsPath,
                         const std::vector<ScriptEvent>& script) {
    const std::string services = servicesPathFor(prefsPath);
    std::vector<OwnFile> own = {{"the settings file (--settings)", settingsPath},
                                {"the input script (--input)", o.inputScript},
                                {"the log", (fs::path(prefsPath).parent_path() / "velmor.log").string()}};
    for (const std::string& store : {prefsPath, services})
        if (std::string clash = clashWithOwnFiles("--prefs", store, own); !clash.empty()) return clash;
    own.push_back({"the store (--prefs)", prefsPath});
    own.push_back({"the store's services file", services});
    std::string clash = clashWithOwnFiles("--dump-state", o.dumpState, own);
    if (clash.empty()) clash = clashWithOwnFiles("--screenshot", o.screenshot, own);
    for (const ScriptEvent& e : script)
        if (clash.empty() && e.verb == "screenshot")
            clash = clashWithOwnFiles(o.inputScript + ":" + std::to_string(e.line) + ": screenshot", e.path, own);
    return clash;
}

// The loop's end by a signal is an ordinary end; the log says why it came.
bool stoppedBySignal() {
    if (stopSignal() == 0) return false;
    log::info(std::string("stopping: ") + stopSignalName(stopSignal()));
    return true;
}

// The game's options may have chosen it; at most one option chooses (see core/option_table.h).
void startFirstScene(scene::SceneManager& scenes, const Options& o, const GameHooks& hooks) {
    if (hooks.startScene && hooks.startScene(scenes)) return;
    if (!o.sceneName.empty())
        scenes.loadNow(o.sceneName);
    else
        scenes.loadNow(o.sceneIndex.value_or(0));
}

}  // namespace

int runProgram(const std::vector<std::string>& args, const std::string& programPath,
               const GameHooks& hooks) {
    // The content folder comes first: the game's options may read from it (the level count).
    const std::string contentDir = findContentDir(contentOption(args), programPath);
    if (std::string problem = core::mountContent(contentDir); !problem.empty()) return failWith(problem);
    if (!core::anythingAt((fs::path(contentDir) / "build.json").string()))
        return failWith(contentDir +
                        (core::isMountedArchive(contentDir) ? ": not a content archive" : ": not a content folder") +
                        " (expected build.json in it)");
    AddOptions addGameOptions;
    if (hooks.addOptions)
        addGameOptions = [&](core::OptionTable& t) { hooks.addOptions(t, contentDir); };
    Options options;
    try {
        options = parseOptions(args, addGameOptions);
    } catch (const core::DataError& e) {
        return failWith(e.what());
    } catch (const OptionsError& e) {
        return failWith(e.what());
    }
    core::EngineSettings settings;
    settings.input.bindings = hooks.defaultBindings;
    core::SettingsTable table;
    core::addEngineSettings(table, settings);
    if (hooks.addSettings) hooks.addSettings(table);
    if (options.help) {
        std::cout << usage(addGameOptions) << "\nsettings (" << defaultSettingsPath() << "):\n"
                  << describeSettings(table);
        return 0;
    }
    if (options.version) {
        std::cout << "velmor " << VELMOR_VERSION << "\n";
        return 0;
    }
    // The dump on stdout must stay clean JSON.
    if (options.dumpState == "-") log::setEcho(false);

    const bool explicitSettings = !options.settingsPath.empty();
    SettingsFile settingsFile(table, explicitSettings ? options.settingsPath : defaultSettingsPath());
    try {
        settingsFile.read(explicitSettings);
    } catch (const SettingsError& e) {
        return failWith(e.what());
    }
    // Before the live settings, so that a signal during their last save is still only a request.
    const StopSignalsScope stopSignals;
    LiveSettingsScope live(settings, table, settingsFile);

    log::setThreshold(settings.log.level == "debug"     ? log::Level::debug
                      : settings.log.level == "warning" ? log::Level::warning
                      : settings.log.level == "error"   ? log::Level::error
                                                        : log::Level::info);

    // Read before the store opens, so that a bad script leaves the store as it was.
    std::vector<ScriptEvent> script;
    if (!options.inputScript.empty()) {
        try {
            script = readInputScript(options.inputScript);
        } catch (const ScriptError& e) {
            return failWith(e.what());
        }
    }
    const std::string prefsPath = options.prefsPath.empty() ? store::defaultPrefsPath() : options.prefsPath;
    if (std::string clash = ownFileClash(options, settingsFile.path(), prefsPath, script); !clash.empty())
        return failWith(clash);

    // Settings only now: the window honours their size and fullscreen flag.
    render::Screen::setSize(settings.window.width, settings.window.height);
    std::string windowProblem;
    if (!options.headless && !windowAvailable(settings, windowProblem))
        return failWith(windowProblem + "; run with --headless to play without a window");

    // Before anything touches the store or its folder: a second game on it only says so.
    std::optional<store::StoreLock> storeLock;
    try {
        storeLock.emplace(store::StoreLock::take(prefsPath));
    } catch (const store::StoreError& e) {
        return failWith(e.what());
    }
    std::shared_ptr<store::PrefStore> prefs;
    // The log first: the player's log must say where a damaged store was set aside.
    const std::string storeFolder = fs::path(prefsPath).parent_path().string();
    log::openFile((fs::path(storeFolder) / "velmor.log").string());
    installCrashReport(storeFolder);
    try {
        prefs = std::make_shared<store::PrefStore>(store::PrefStore::open(prefsPath));
    } catch (const store::StoreError& e) {
        return failWith(e.what());
    }

    registerPlatformComponents();
    if (hooks.registerComponents) hooks.registerComponents();
    if (options.seed) random::seed(*options.seed);
    services::setUrlOpening(!options.headless);

    std::unique_ptr<services::LocalGameServices> gameServices;
    try {
        services::ServicesCatalogue catalogue;
        if (hooks.servicesCatalogue) catalogue = hooks.servicesCatalogue(contentDir);
        gameServices = std::make_unique<services::LocalGameServices>(
            services::LocalServicesConfig{servicesPathFor(prefsPath),
                                          settings.services.playerName, settings.services.signInFails},
            std::move(catalogue));
    } catch (const std::exception& e) {
        return failWith(e.what());
    }
    services::setGameServices(gameServices.get());
    try {
        services::loadHouseAds(contentDir);
    } catch (const core::DataError& e) {
        return failWith(e.what());
    }
    services::houseAds().failLoads = settings.services.adsFail;
    struct Uninstall {
        ~Uninstall() { services::setGameServices(nullptr); }
    } uninstall;

    std::unique_ptr<Engine> engine;
    try {
        engine = std::make_unique<Engine>(prefs, contentDir);
    } catch (const scene::LoadError& e) {
        return failWith(e.what());
    }
    InputScriptPlayer* player = nullptr;
    if (!script.empty()) {
        auto p = std::make_unique<InputScriptPlayer>(std::move(script));
        player = p.get();
        engine->addModule(std::move(p));
    }
    core::Autoplay* autoplay = nullptr;
    if (hooks.autoplay) {
        try {
            if (auto a = hooks.autoplay(contentDir, options.seed.value_or(1))) {
                autoplay = a.get();
                engine->addModule(std::move(a));
            }
        } catch (const scene::LoadError& e) {
            return failWith(e.what());
        }
    }
    if (hooks.optionModule)
        if (auto m = hooks.optionModule()) engine->addModule(std::move(m));
    addStandardModules(*engine, options.headless, settings);
    // Screenshots are taken after a frame was shown, so such runs keep their frames.
    if (auto* window = render::Window::current())
        window->frame().keepFrames(player || (autoplay && autoplay->takesScreenshots()) ||
                                   !options.screenshot.empty());

    try {
        // Scenes check the prefabs they name as they load; these the code spawns by name.
        for (const char* prefab : {services::kBannerPrefab, services::kInterstitialPrefab,
                                   services::kServicesPanelPrefab})
            engine->scenes().checkPrefab(prefab);
        startFirstScene(engine->scenes(), options, hooks);
    } catch (const scene::LoadError& e) {
        return failWith(e.what());
    }

    float fixedDt = options.dt.value_or(1.0f / 60.0f);
    bool realTime = !options.headless && !options.dt;
    auto last = std::chrono::steady_clock::now();
    long frames = 0;
    try {
        while (!services::quitRequested() && !render::quitRequested() &&
               (!options.frames || frames < *options.frames) && !(autoplay && autoplay->finished()) &&
               !stoppedBySignal()) {
            float dt = fixedDt;
            if (realTime) {
                auto now = std::chrono::steady_clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
            }
            noteCrashScene(scene::activeName());
            noteCrashFrame(frames);
            engine->frame(dt);
            if (player)
                for (auto& file : player->takeScreenshotRequests()) saveScreenshot(*engine, file);
            if (autoplay)
                for (auto& file : autoplay->takeScreenshotRequests()) saveScreenshot(*engine, file);
            ++frames;
        }
    } catch (const scene::LoadError& e) {
        return failWith(e.what());
    }

    int status = autoplay && autoplay->finished() ? autoplay->exitStatus() : 0;
    if (!options.dumpState.empty() && !writeStateDump(*engine, options.dumpState))
        status = failWith("cannot write the state dump to " + options.dumpState);
    if (!options.screenshot.empty() && !saveScreenshot(*engine, options.screenshot))
        status = failWith("cannot save a screenshot to " + options.screenshot);
    engine.reset();
    render::closeWindow();
    live.saveChanges();
    log::closeFile();
    return status;
}

}  // namespace platform::app

#pragma once
// Loads scenes by name or build index, replacing the whole current scene at the end of the
// frame in which the load was requested. Objects kept across loads move to the new scene.
//
// The build list (content/build.json) gives each scene's build index and file.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::scene {

class Scene;

// A scene, prefab or build-list file that cannot be used. The message is one line:
// "<file>: <json path>: <what was expected>".
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BuildEntry {
    int index = 0;
    std::string name;  // as scenes are loaded by name ("menu")
    std::string file;  // relative to content/
};

class SceneManager {
public:
    // Makes a built scene current (the engine's, which tells its modules).
    using Replace = std::function<void(std::unique_ptr<Scene>)>;
    // Reads content/build.json; throws LoadError.
    SceneManager(std::string contentDir, Replace replace);
    ~SceneManager();

    const std::vector<BuildEntry>& buildList() const { return build_; }
    const BuildEntry* entry(std::string_view name) const;
    const BuildEntry* entry(int buildIndex) const;

    // Requests a load at the end of this frame (a later request in the same frame wins).
    // An unknown name or index logs an error and keeps the current scene.
    void request(std::string_view name);
    void request(int buildIndex);
    // The same for a scene built beforehand (by build()), which replaces the current one at the
    // end of this frame without reading its file again.
    void request(std::unique_ptr<Scene> built);
    bool pending() const { return pending_.has_value() || pendingBuilt_ != nullptr; }

    // Builds a scene from its file without making it current; throws LoadError.
    std::unique_ptr<Scene> build(const BuildEntry& entry) const;
    // Builds a prefab that code spawns by name once, as a scene's prefabs are checked at its
    // load, so that a damaged one fails at start rather than at first use; throws LoadError.
    void checkPrefab(const std::string& name) const;
    // Replaces the current scene with this built one now.
    void replaceWith(std::unique_ptr<Scene> scene);
    // Loads now (used at start and by tests); throws LoadError.
    void loadNow(std::string_view name);
    void loadNow(int buildIndex);
    // Engine: performs a pending request; throws LoadError.
    void processRequest();

private:
    Replace replace_;
    std::string contentDir_;
    std::vector<BuildEntry> build_;
    std::optional<int> pending_;
    std::unique_ptr<Scene> pendingBuilt_;
};

// Game-facing operations on the current engine's scene manager.
void load(std::string_view name);
void load(int buildIndex);
// The current engine's scene manager; null while no engine runs.
SceneManager* sceneManager();
int activeBuildIndex();
const std::string& activeName();

}  // namespace platform::scene

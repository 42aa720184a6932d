/*
 * Reads the build list once, at construction, and turns load requests into replacements of the
 * current scene. A request only records its target; processRequest later builds the scene and
 * hands it to the replace callback, so the scene that asked stays in place until then. At most one
 * of pending_ and pendingBuilt_ is set, because each kind of request clears the other. The free
 * load functions forward to the current manager, while spawn bypasses it and builds a prefab
 * straight into the current scene.
 */
#include "platform/scene/scene_manager.h"

#include <filesystem>

#include "platform/core/current.h"
#include "platform/core/services.h"
#include "platform/core/data_document.h"
#include "platform/scene/detail/scene_loader.h"
#include "platform/scene/detail/scene_passes.h"
#include "platform/scene/scene.h"
#include "platform/scene/spawn.h"
#include "platform/core/log.h"

namespace platform::scene {

namespace {

// Entries are numbered in file order. A DataError from reading or checking is rethrown as
// LoadError with the same text, so callers handle one error type for all scene files.
std::vector<BuildEntry> readBuildList(const std::string& contentDir) {
    const std::string file = "build.json";
    try {
        auto doc = core::DataDocument::read((std::filesystem::path(contentDir) / file).string(), file,
                                            "build list");
        if (!doc.root().isObject()) doc.root().fail("expected an object with \"scenes\"");
        core::DataObject list(doc.root());
        core::DataNode scenes = list.optionalMember("scenes");
        list.rejectUnknown();
        if (!scenes.isArray()) core::failAt(file, "/scenes", "expected an array of {\"name\", \"file\"}");
        std::vector<BuildEntry> out;
        for (core::DataNode e : scenes) {
            core::DataNode name = e.find("name"), path = e.find("file");
            if (!name.isString() || !path.isString()) e.fail("expected {\"name\": TEXT, \"file\": PATH}");
            core::DataObject entry(e);
            // The two members were read through the node, not through this object, so they are
            // named here before unknown ones are rejected.
            entry.allow({"name", "file"});
            entry.rejectUnknown();
            // Names and files pick one scene each; a repeat would leave one index unreachable.
            for (const BuildEntry& earlier : out) {
                if (earlier.name == name.text())
                    name.fail("the scene \"" + name.text() + "\" is listed already (at " + std::to_string(earlier.index) + ")");
                if (earlier.file == path.text())
                    path.fail("the file \"" + path.text() + "\" is listed already (at " + std::to_string(earlier.index) + ")");
            }
            // The size before the append is the new entry's index: the first scene gets 0, the
            // second 1.
            out.push_back({int(out.size()), name.text(), path.text()});
        }
        return out;
    } catch (const core::DataError& e) {
        throw LoadError(e.what());
    }
}

}  // namespace

// The members are initialised in their declared order, so build_ must stay declared after
// contentDir_: it reads the member, as the parameter has been moved from by then.
SceneManager::SceneManager(std::string contentDir, Replace replace)
    : replace_(std::move(replace)), contentDir_(std::move(contentDir)), build_(readBuildList(contentDir_)) {}

// Defined here because destroying pendingBuilt_ needs the complete Scene type, which the header
// only declares.
SceneManager::~SceneManager() = default;

// The result points into build_, which does not change after construction, so it stays valid while
// the manager lives.
const BuildEntry* SceneManager::entry(std::string_view name) const {
    for (auto& e : build_)
        if (e.name == name) return &e;
    return nullptr;
}

const BuildEntry* SceneManager::entry(int buildIndex) const {
    for (auto& e : build_)
        if (e.index == buildIndex) return &e;
    return nullptr;
}

// An unknown name leaves an earlier pending request in force.
void SceneManager::request(std::string_view name) {
    if (const BuildEntry* e = entry(name)) {
        pending_ = e->index;
        pendingBuilt_.reset();
    } else {
        log::error("no scene named \"" + std::string(name) + "\" in the build list");
    }
}

void SceneManager::request(int buildIndex) {
    if (entry(buildIndex)) {
        pending_ = buildIndex;
        pendingBuilt_.reset();
    } else {
        log::error("no scene with build index " + std::to_string(buildIndex));
    }
}

// A null scene cancels whatever was pending.
void SceneManager::request(std::unique_ptr<Scene> built) {
    pending_.reset();
    pendingBuilt_ = std::move(built);
}

std::unique_ptr<Scene> SceneManager::build(const BuildEntry& e) const {
    return loaderFor(contentDir_).loadScene(e.file, e.name, e.index);
}

void SceneManager::checkPrefab(const std::string& name) const { loaderFor(contentDir_).checkPrefab(name); }

void SceneManager::replaceWith(std::unique_ptr<Scene> scene) { replace_(std::move(scene)); }

// The new scene is built in full before the replacement, so a file that fails to load leaves the
// current scene in place. A pending request is not cleared and still runs at the next
// processRequest.
void SceneManager::loadNow(std::string_view name) {
    const BuildEntry* e = entry(name);
    if (!e) throw LoadError("build.json: /scenes: no scene named \"" + std::string(name) + "\"");
    replaceWith(build(*e));
}

void SceneManager::loadNow(int buildIndex) {
    const BuildEntry* e = entry(buildIndex);
    if (!e) throw LoadError("build.json: /scenes: no scene with build index " + std::to_string(buildIndex));
    replaceWith(build(*e));
}

void SceneManager::processRequest() {
    if (pendingBuilt_) {
        replaceWith(std::move(pendingBuilt_));
        return;
    }
    if (!pending_) return;
    int index = *pending_;
    // Cleared before the load, so a load that throws is not tried again at the next call, and a
    // request made during the replacement is kept.
    pending_.reset();
    loadNow(index);
}

static SceneManager* manager() { return core::Current<SceneManager>::get(); }

SceneManager* sceneManager() { return manager(); }

void load(std::string_view name) {
    if (auto* m = manager()) m->request(name);
}

void load(int buildIndex) {
    if (auto* m = manager()) m->request(buildIndex);
}

int activeBuildIndex() { return active().buildIndex(); }
const std::string& activeName() { return active().name(); }

Object* spawn(const Prefab& prefab, Vec3 position, Quat rotation) {
    if (!core::services() || !currentScene() || prefab.empty()) {
        log::error("spawn: no scene or no prefab");
        return nullptr;
    }
    try {
        Scene& scene = *currentScene();
        Object* root = loaderFor(core::contentDir()).instantiate(prefab, scene, position, rotation);
        // Activation happens here only in a scene that has finished loading, and only for a root
        // that is itself active.
        if (scene.loaded() && root->activeSelf()) detail::ScenePasses::activateSubtree(scene, *root);
        return root;
    } catch (const LoadError& err) {
        log::error(std::string("spawn: ") + err.what());
        return nullptr;
    }
}

}  // namespace platform::scene

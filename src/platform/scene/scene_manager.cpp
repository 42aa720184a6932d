#include "platform/scene/scene_manager.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/app/engine.h"
#include "platform/scene/detail/scene_loader.h"
#include "platform/scene/scene.h"
#include "platform/scene/spawn.h"
#include "platform/services/log.h"

namespace platform::scene {

using nlohmann::json;

namespace {

std::vector<BuildEntry> readBuildList(const std::string& contentDir) {
    const std::string file = "build.json";
    std::ifstream in(std::filesystem::path(contentDir) / file);
    if (!in) throw LoadError(file + ": /: cannot read " + (std::filesystem::path(contentDir) / file).string());
    json j;
    try {
        j = json::parse(in);
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        auto pos = what.find("parse error");
        throw LoadError(file + ": /: " + (pos == std::string::npos ? what : what.substr(pos)));
    }
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        throw LoadError(file + ": /scenes: expected an array of {\"name\", \"file\"}");
    std::vector<BuildEntry> out;
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        const json& e = j["scenes"][i];
        std::string where = "/scenes/" + std::to_string(i);
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
            !e["file"].is_string())
            throw LoadError(file + ": " + where + ": expected {\"name\": TEXT, \"file\": PATH}");
        out.push_back({int(i), e["name"].get<std::string>(), e["file"].get<std::string>()});
    }
    return out;
}

}  // namespace

SceneManager::SceneManager(app::Engine& engine, std::string contentDir)
    : engine_(engine), contentDir_(std::move(contentDir)), build_(readBuildList(contentDir_)) {}

SceneManager::~SceneManager() = default;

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

void SceneManager::request(std::string_view name) {
    if (const BuildEntry* e = entry(name))
        pending_ = e->index;
    else
        log::error("no scene named \"" + std::string(name) + "\" in the build list");
}

void SceneManager::request(int buildIndex) {
    if (entry(buildIndex))
        pending_ = buildIndex;
    else
        log::error("no scene with build index " + std::to_string(buildIndex));
}

std::unique_ptr<Scene> SceneManager::build(const BuildEntry& e) const {
    return loaderFor(contentDir_).loadScene(e.file, e.name, e.index);
}

void SceneManager::replaceWith(std::unique_ptr<Scene> scene) { engine_.setScene(std::move(scene)); }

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
    if (!pending_) return;
    int index = *pending_;
    pending_.reset();
    loadNow(index);
}

static SceneManager* manager() {
    app::Engine* e = app::Engine::current();
    return e ? &e->scenes() : nullptr;
}

void load(std::string_view name) {
    if (auto* m = manager()) m->request(name);
}

void load(int buildIndex) {
    if (auto* m = manager()) m->request(buildIndex);
}

int activeBuildIndex() { return active().buildIndex(); }
const std::string& activeName() { return active().name(); }

Object* spawn(const Prefab& prefab, Vec3 position, Quat rotation) {
    app::Engine* e = app::Engine::current();
    if (!e || !currentScene() || prefab.empty()) {
        log::error("spawn: no scene or no prefab");
        return nullptr;
    }
    try {
        Scene& scene = *currentScene();
        Object* root = loaderFor(e->contentDir()).instantiate(prefab, scene, position, rotation);
        if (scene.loaded() && root->activeSelf()) scene.activateSubtree(*root);
        return root;
    } catch (const LoadError& err) {
        log::error(std::string("spawn: ") + err.what());
        return nullptr;
    }
}

}  // namespace platform::scene

#pragma once
// A loaded scene: its root objects and the components that get hook calls.
//
// Hook order within a pass is creation order. Objects spawned during a pass get their first
// hooks in the next pass. Removals are deferred to the end of the frame (flushRemovals).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/object.h"

namespace platform::scene {

namespace detail {
struct ScenePasses;
}

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    // Creates an object (a root when parent is null). No hooks run until it is activated into
    // a live scene; during loading, hooks wait for finishLoading().
    Object* createObject(std::string name, Object* parent = nullptr);
    const std::vector<std::shared_ptr<Object>>& roots() const { return roots_; }

    // The first active object (in depth-first scene order) with this tag, or nullptr.
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    // The object at a '/'-joined path of names from the root, or nullptr.
    Object* find(std::string_view path) const;

    // Whether the scene's created hooks have run (spawned objects then come alive at once).
    bool loaded() const { return loaded_ && !holding_; }
    size_t liveComponentCount() const { return live_.size(); }

private:
    // The engine reaches these through detail::ScenePasses; Object through friendship.
    friend class Object;
    friend struct detail::ScenePasses;

    // Runs created and onEnable hooks of every active component, in scene order. Called once
    // the whole scene (or a spawned prefab) is built and its fields are set.
    void finishLoading();
    // While a prefab is built into a running scene no hook runs, so that its created hooks see
    // it whole (fields set, children there, placed); spawn activates it once built.
    void holdActivation(bool hold) { holding_ = hold; }
    void activateSubtree(Object& root);

    // Engine passes.
    void runPendingStarts();
    // Calls f on every started, active and enabled component whose type has one of `hooks`.
    template <class F> void forEachLive(uint32_t hooks, F&& f);
    void flushRemovals();
    // Removes every object that is not kept across loads; returns the kept roots.
    std::vector<std::shared_ptr<Object>> unload();
    void adopt(std::shared_ptr<Object> keptRoot);

    // Bookkeeping used by Object.
    void componentCreated(Component& c);
    void queueRemoval(Object& o);
    void addRoot(std::shared_ptr<Object> o);
    std::shared_ptr<Object> takeRoot(Object& o);

    void removeNow(Object& o);
    void callRemoved(Object& o);

    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    bool holding_ = false;
    std::vector<std::shared_ptr<Object>> roots_;
    std::vector<Component*> live_;  // created, in creation order; null once removed
    // Indices into live_ of the components with any per-pass hook, in order: passes never
    // visit the many that have none (a city's static renderers and colliders).
    std::vector<size_t> hooked_;
    std::vector<Component*> pendingStart_;
    std::vector<Object*> pendingRemoval_;
    bool liveHasHoles_ = false;
};

template <class F> void Scene::forEachLive(uint32_t hooks, F&& f) {
    size_t n = hooked_.size();
    for (size_t k = 0; k < n; ++k) {
        Component* c = live_[hooked_[k]];
        if (!c || !(c->hookBits_ & hooks)) continue;
        if (!c->started_ || c->object().removalPending()) continue;
        if (!c->isActiveAndEnabled()) continue;
        f(*c);
    }
}

// The scene being played, or nullptr.
Scene* currentScene();
Scene& active();
inline Object* findWithTag(std::string_view tag) { return active().findWithTag(tag); }

}  // namespace platform::scene

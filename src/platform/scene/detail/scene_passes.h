#pragma once
// The engine's hold on a scene: the loading steps, frame passes and removals that run the
// lifecycle. Game code never calls these; the engine, the scene manager and tests do.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/scene.h"

namespace platform::scene::detail {

struct ScenePasses {
    static void finishLoading(Scene& s) { s.finishLoading(); }
    static void activateSubtree(Scene& s, Object& root) { s.activateSubtree(root); }
    static void holdActivation(Scene& s, bool hold) { s.holdActivation(hold); }
    static void runPendingStarts(Scene& s) { s.runPendingStarts(); }
    template <class F> static void forEachLive(Scene& s, uint32_t hooks, F&& f) {
        s.forEachLive(hooks, std::forward<F>(f));
    }
    static void flushRemovals(Scene& s) { s.flushRemovals(); }
    static std::vector<std::shared_ptr<Object>> unload(Scene& s) { return s.unload(); }
    static void adopt(Scene& s, std::shared_ptr<Object> keptRoot) { s.adopt(std::move(keptRoot)); }
};

}  // namespace platform::scene::detail

#pragma once
// The advert components that serve the whole run (the banner, the full-screen advert): the
// first of a kind to be created is the one and keeps its object across scene loads; a copy
// that a later load brings removes its object. Weak: the one goes with the engine that held it.

#include "platform/scene/object.h"
#include "platform/scene/refs.h"

namespace game {

template <class T> class OnePerRun {
public:
    // In the component's created hook: true when `c` is the one; otherwise its object goes.
    static bool claim(T& c) {
        if (one() && one().get() != &c) {
            c.object().remove();
            return false;
        }
        one() = &c;
        c.object().keepAcrossLoads();
        return true;
    }
    // In the component's removed hook.
    static void release(T& c) {
        if (one().get() == &c) one().reset(nullptr);
    }
    static T* live() { return one().get(); }

private:
    static platform::scene::ComponentRef<T>& one() {
        static platform::scene::ComponentRef<T> theOne;
        return theOne;
    }
};

}  // namespace game

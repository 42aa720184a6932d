/*
 * Finds the environment that applies to a scene by walking its object tree afresh on each call,
 * and lists and checks the component's fields.
 */
#include "platform/render/environment.h"

#include "platform/scene/scene.h"

namespace platform::render {
namespace {

// Depth first, an object before its children: an Environment on the first root wins over one on
// its child, and that over one on the second root.
const Environment* findIn(scene::Object& o) {
    // Skips the whole subtree, so an enabled Environment below an inactive object is not found
    // either.
    if (!o.activeSelf() || o.removalPending()) return nullptr;
    // A disabled component does not end the search; the children are still tried.
    if (auto* e = o.getComponent<Environment>(); e && e->enabled()) return e;
    for (auto& c : o.children())
        if (auto* e = findIn(*c)) return e;
    return nullptr;
}

}  // namespace

const Environment* Environment::of(scene::Scene& scene) {
    for (auto& root : scene.roots())
        if (auto* e = findIn(*root)) return e;
    return nullptr;
}

void Environment::describe(scene::TypeBuilder<Environment>& t) {
    t.field("sunDirection", &Environment::sunDirection, {-1, 1})
        .field("sunColor", &Environment::sunColor)
        .field("sunIntensity", &Environment::sunIntensity, {0, 100})
        .field("ambientColor", &Environment::ambientColor)
        .field("skyLight", &Environment::skyLight, {0, 1})
        .field("fog", &Environment::fog)
        .field("fogColor", &Environment::fogColor)
        .field("fogStart", &Environment::fogStart, {0, 1e5})
        .field("fogEnd", &Environment::fogEnd, {0, 1e5})
        .field("sky", &Environment::sky)
        .field("skyTopColor", &Environment::skyTopColor)
        .field("skyHorizonColor", &Environment::skyHorizonColor)
        .field("groundColor", &Environment::groundColor)
        .field("clouds", &Environment::clouds, {0, 1})
        .field("cloudColor", &Environment::cloudColor)
        .field("wind", &Environment::wind, {-100, 100});
}

std::string Environment::validate() const {
    // Compares the squared length, so anything shorter than 0.0001 counts as zero.
    if (sunDirection.sqrLength() < 1e-8f) return "sunDirection: expected a non-zero direction";
    // Negated so that NaN, for which >= is false, is refused too.
    if (!(sunIntensity >= 0)) return "sunIntensity: expected a value of 0 or more";
    // Equal distances fail (60 and 60), 60 and 300 pass; with fog off neither is checked.
    if (fog && !(fogStart >= 0 && fogEnd > fogStart))
        return "fogStart, fogEnd: expected 0 <= fogStart < fogEnd";
    return {};
}

}  // namespace platform::render

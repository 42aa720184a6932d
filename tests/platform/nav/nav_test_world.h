#pragma once
// An engine with the navigation module, a temporary content folder and a temporary navigation
// cache, for navigation tests and benchmarks. Scenes are built in code.

#include <memory>
#include <string>
#include <vector>

#include "platform/app/engine.h"
#include "platform/math/math.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_cache.h"
#include "platform/nav/nav_city.h"
#include "platform/nav/nav_module.h"
#include "platform/nav/nav_surface.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/core/log.h"
#include "harness/temp_folder.h"

namespace platform::testing {

// Walks its object round a loop of points at `speed` metres per second (a player running the
// streets), carrying what is left of a step into the next leg.
class StreetRunner : public scene::Component {
public:
    std::vector<Vec3> loop;
    float speed = 4;
    void frame() override {
        float step = speed / 60.0f;
        while (step > 0) {
            Vec3 next = loop[(leg_ + 1) % loop.size()], at = object().position();
            float left = distance(at, next);
            if (left > step) {
                object().setPosition(at + (next - at) * (step / left));
                return;
            }
            object().setPosition(next);
            step -= left;
            leg_ = (leg_ + 1) % loop.size();
        }
    }

private:
    size_t leg_ = 0;
};

// Heads for its target every frame, as an enemy chasing the player does.
class Chaser : public scene::Component {
public:
    scene::Object* target = nullptr;
    void frame() override { object().getComponent<nav::NavAgent>()->setDestination(target->position()); }
};

class NavTestWorld {
public:
    NavTestWorld() {
        testing_support::writeFile(content_.file("build.json"), R"({"scenes": []})");
        nav::setCacheDir(cache_.file("nav"));
        nav::registerNavComponents();
        engine_ = std::make_unique<app::Engine>(nullptr, content_.path().string());
        auto module = std::make_unique<nav::NavModule>();
        nav_ = module.get();
        engine_->addModule(std::move(module));
    }
    NavTestWorld(const NavTestWorld&) = delete;
    NavTestWorld& operator=(const NavTestWorld&) = delete;
    ~NavTestWorld() {
        engine_.reset();
        nav::setCacheDir("");
    }

    app::Engine& engine() { return *engine_; }
    nav::NavModule& nav() { return *nav_; }
    std::string cacheDir() const { return cache_.file("nav"); }

    // A new scene to fill; hand it to start(), which also runs its first, empty frame: the mesh
    // is baked there, once the start hooks have run.
    std::unique_ptr<scene::Scene> newScene(std::string name = "navtest") {
        return std::make_unique<scene::Scene>(std::move(name), 0);
    }
    void start(std::unique_ptr<scene::Scene> scene) {
        engine_->setScene(std::move(scene));
        engine_->frame(0);
    }
    scene::Scene& scene() { return *engine_->scene(); }

    // A solid walkable box centred at `center`, turned by `yaw` degrees.
    static scene::Object* addBox(scene::Scene& s, Vec3 center, Vec3 size, float yaw = 0,
                                 const std::string& name = "box") {
        scene::Object* o = s.createObject(name);
        o->setLocalPosition(center);
        o->setLocalEulerAngles({0, yaw, 0});
        o->addComponent<nav::NavSurface>()->size = size;
        return o;
    }
    // A square ground slab of `side` metres whose top is at y = 0.
    // A static box collider, for scenes that bake from colliders.
    static physics::BoxCollider* addCollider(scene::Scene& s, const std::string& name, Vec3 at,
                                             Vec3 size) {
        scene::Object* o = s.createObject(name);
        o->setLocalPosition(at);
        auto* box = o->addComponent<physics::BoxCollider>();
        box->size = size;
        return box;
    }
    static scene::Object* addGround(scene::Scene& s, float side) {
        return addBox(s, {0, -0.5f, 0}, {side, 1, side}, 0, "ground");
    }
    static void addCity(scene::Scene& s, const CityLayout& layout) {
        for (const CityBox& b : makeCity(layout)) addBox(s, b.position, b.size, b.yaw, "building");
    }
    static nav::NavAgent* addAgent(scene::Scene& s, Vec3 position,
                                   const std::string& name = "agent") {
        scene::Object* o = s.createObject(name);
        o->setLocalPosition(position);
        return o->addComponent<nav::NavAgent>();
    }

    // Runs `seconds` of frames of 1/60 s.
    void run(float seconds) {
        for (int i = 0, n = int(seconds * 60.0f + 0.5f); i < n; ++i) engine_->frame(1.0f / 60.0f);
    }

private:
    testing_support::TempFolder content_;
    testing_support::TempFolder cache_;
    std::unique_ptr<app::Engine> engine_;
    nav::NavModule* nav_ = nullptr;
};

}  // namespace platform::testing

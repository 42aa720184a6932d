#pragma once
// An engine with the physics module and a scene built in code, for physics tests and
// benchmarks. Fill scene() before start(); afterwards scene() is the running scene.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/engine.h"
#include "platform/math/math.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/world.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "harness/temp_folder.h"

namespace platform::testing {

class PhysicsTestWorld {
public:
    PhysicsTestWorld() {
        std::string content = VELMOR_SOURCE_CONTENT_DIR;
        if (!std::filesystem::exists(std::filesystem::path(content) / "build.json")) {
            testing_support::writeFile(temp_.file("build.json"), R"({"scenes": []})");
            content = temp_.path().string();
        }
        physics::registerPhysicsComponents();
        engine_ = std::make_unique<app::Engine>(nullptr, content);
        auto module = std::make_unique<physics::PhysicsModule>();
        module_ = module.get();
        engine_->addModule(std::move(module));
        building_ = std::make_unique<scene::Scene>("physics test", 0);
    }
    PhysicsTestWorld(const PhysicsTestWorld&) = delete;
    PhysicsTestWorld& operator=(const PhysicsTestWorld&) = delete;

    app::Engine& engine() { return *engine_; }
    physics::World& world() { return module_->world(); }
    scene::Scene& scene() { return building_ ? *building_ : *engine_->scene(); }

    void start() { engine_->setScene(std::move(building_)); }
    // Loads a fresh, empty scene (objects kept across loads come along).
    void loadEmptyScene() { engine_->setScene(std::make_unique<scene::Scene>("next", 1)); }

    // Runs frames of 1/60 s until `n` more physics steps have run.
    void steps(long n) {
        long target = world().stepCount() + n;
        while (world().stepCount() < target) engine_->frame(1.0f / 60.0f);
    }
    void seconds(float s) { steps(long(s / 0.02f + 0.5f)); }

    scene::Object* object(const std::string& name, Vec3 position, scene::Object* parent = nullptr) {
        scene::Object* o = scene().createObject(name, parent);
        o->setLocalPosition(position);
        return o;
    }
    physics::BoxCollider* box(const std::string& name, Vec3 position, Vec3 size,
                              scene::Object* parent = nullptr) {
        auto* b = object(name, position, parent)->addComponent<physics::BoxCollider>();
        b->size = size;
        return b;
    }
    // A 40 × 40 m slab whose top is at y = 0.
    physics::BoxCollider* ground() { return box("ground", {0, -0.5f, 0}, {40, 1, 40}); }
    physics::Rigidbody* ball(const std::string& name, Vec3 position, float radius = 0.5f) {
        scene::Object* o = object(name, position);
        o->addComponent<physics::SphereCollider>()->radius = radius;
        return o->addComponent<physics::Rigidbody>();
    }
    // A standing capsule body whose origin is at its feet.
    physics::Rigidbody* walker(const std::string& name, Vec3 feet, float height = 2, float radius = 0.5f) {
        scene::Object* o = object(name, feet);
        auto* c = o->addComponent<physics::CapsuleCollider>();
        c->height = height;
        c->radius = radius;
        c->center = {0, height / 2, 0};
        auto* r = o->addComponent<physics::Rigidbody>();
        r->freezeRotation = true;
        return r;
    }

private:
    testing_support::TempFolder temp_;
    std::unique_ptr<app::Engine> engine_;
    physics::PhysicsModule* module_ = nullptr;
    std::unique_ptr<scene::Scene> building_;
};

}  // namespace platform::testing

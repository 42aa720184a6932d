/*
 * Finds the running engine's physics world and passes World's calls on to its implementation. One
 * engine and world pair, cached for the whole program, saves the module lookup: World::current()
 * fills it and the destructor clears it. WorldImpl::current() takes the same path, so both give
 * null in the same cases.
 */
#include "platform/physics/world.h"

#include "platform/core/services.h"
#include "platform/physics/detail/world_impl.h"
#include "platform/physics/physics_module.h"

namespace platform::physics {
namespace {

// Queries ask for the world often; remember the last engine's.
struct CurrentWorld {
    core::Services* engine = nullptr;
    World* world = nullptr;
};

CurrentWorld& cache() {
    static CurrentWorld c;
    return c;
}

}  // namespace

World::World() : impl_(std::make_unique<detail::WorldImpl>()) {}

World::~World() {
    // Otherwise the cache would keep a dangling pointer, which a new engine at the same address
    // would match.
    if (cache().world == this) cache() = {};
}

World* World::current() {
    core::Services* engine = core::services();
    if (!engine) return nullptr;
    CurrentWorld& c = cache();
    if (c.engine == engine && c.world) return c.world;
    auto* module = engine->module<PhysicsModule>();
    // Nothing is cached on failure, so a module added later is found by the next call.
    if (!module) return nullptr;
    c = {engine, &module->world()};
    return c.world;
}

Vec3 World::gravity() const { return impl_->gravity(); }
void World::setGravity(Vec3 g) { impl_->setGravity(g); }
long World::stepCount() const { return impl_->stepCount(); }
int World::collisionObjectCount() const { return impl_->dynamics().getNumCollisionObjects(); }
int World::bodyCount() const { return impl_->bodyCount(); }
int World::constraintCount() const { return impl_->constraintCount(); }
size_t World::touchingPairCount() const { return impl_->touchingPairCount(); }

}  // namespace platform::physics

namespace platform::physics::detail {
WorldImpl* WorldImpl::current() {
    World* w = World::current();
    return w ? &w->impl() : nullptr;
}
}  // namespace platform::physics::detail

/*
 * Counts overlapping flashes in running_: the first saves the renderer's colour, the last to end
 * restores it. Entries at 0 s and 0.1 s take the count through 1, 2, 1, 0, so red lasts until 0.3
 * s.
 */
#include "game/world/trainHit.h"

#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/object.h"
#include "platform/time/routine.h"

namespace game {

using platform::render::MeshRenderer;

void trainHit::triggerEnter(platform::physics::Collider& other) {
    if (!other.object().compareTag("hurt")) return;
    startRoutine(flash());
}

platform::time::Routine trainHit::flash() {
    auto* renderer = object().getComponent<MeshRenderer>();
    if (!renderer) co_return;
    if (running_++ == 0) before_ = renderer->color;
    renderer->setColor({1, 0, 0, 1});
    co_await platform::time::seconds(kFlashSeconds);
    if (--running_ == 0) renderer->setColor(before_);
}

void trainHit::describe(platform::scene::TypeBuilder<trainHit>& t) {
    t.internal("flashesRunning", &trainHit::running_);
}

}  // namespace game

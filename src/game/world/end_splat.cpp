#include "game/world/end_splat.h"

#include "platform/scene/object.h"

namespace game {

void endSplat::start() { startRoutine(removeLater()); }

platform::time::Routine endSplat::removeLater() {
    co_await platform::time::seconds(lifetime);
    object().remove();
}

void endSplat::describe(platform::scene::TypeBuilder<endSplat>&) {}

}  // namespace game

#include "game/world/end_existence.h"

#include "platform/scene/object.h"

namespace game {

void endExistence::start() { startRoutine(removeLater()); }

platform::time::Routine endExistence::removeLater() {
    co_await platform::time::seconds(lifetime);
    object().remove();
}

void endExistence::describe(platform::scene::TypeBuilder<endExistence>&) {}

}  // namespace game

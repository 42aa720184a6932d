/*
 * Drives the vehicle along its local -z axis, carSpeed times the step's time per physics step,
 * while playerOnTruck is exactly 1 and world x is above kStopX.
 */
#include "game/world/truck.h"

#include "platform/scene/object.h"
#include "platform/time/clock.h"

namespace game {

bool truck::arrived() const { return playerOnTruck == 1 && object().position().x <= kStopX; }

void truck::physicsStep() {
    if (playerOnTruck != 1 || arrived()) return;
    object().translateLocal({0, 0, -float(carSpeed) * platform::time::deltaTime()});
}

void truck::describe(platform::scene::TypeBuilder<truck>& t) {
    t.field("playerOnTruck", &truck::playerOnTruck).field("carSpeed", &truck::carSpeed, {-1000, 1000});
}

}  // namespace game

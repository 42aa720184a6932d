#pragma once
// A vehicle that drives along its own -z axis once the player is on board (trucktrigger sets
// playerOnTruck) and stops for good at the world line x = kStopX. The scene turns the vehicle
// so that its -z axis leads toward that line; pointed elsewhere it never stops.

#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace game {

class truck : public platform::scene::Component {
public:
    static constexpr float kStopX = -180;

    int32_t playerOnTruck = 0;  // 1 once the player has boarded
    int32_t carSpeed = 1;       // metres per second

    // On board and at or past the stop line: the ride is over and stays over.
    bool arrived() const;

    void physicsStep() override;

    static void describe(platform::scene::TypeBuilder<truck>& t);
};

}  // namespace game

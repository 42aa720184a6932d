#pragma once
// Flashes the object's renderer red for kFlashSeconds when a damaging volume (tag "hurt")
// enters its trigger. Flashes that overlap make one: it lasts until kFlashSeconds after the
// latest entry and then gives back the colour the object had before the first of them.

#include <cstdint>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace platform::time {
class Routine;
}

namespace game {

class trainHit : public platform::scene::Component {
public:
    static constexpr float kFlashSeconds = 0.2f;

    void triggerEnter(platform::physics::Collider& other) override;

    // Flashes still running on this object.
    int32_t flashesRunning() const { return running_; }

    static void describe(platform::scene::TypeBuilder<trainHit>& t);

private:
    platform::time::Routine flash();

    int32_t running_ = 0;
    platform::Color before_;
};

}  // namespace game

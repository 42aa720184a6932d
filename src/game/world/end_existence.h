#pragma once
// Removes its own object 3 s of game time after it starts: an explosion effect that cleans up
// after itself. Removing the object earlier ends the wait.

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace game {

class endExistence : public platform::scene::Component {
public:
    static constexpr float lifetime = 3.0f;  // seconds of scaled game time

    void start() override;

    static void describe(platform::scene::TypeBuilder<endExistence>& t);
};

}  // namespace game

#pragma once
// Removes its own object 0.2 s of game time after it starts: a bullet splat that cleans up
// after itself. Removing the object earlier ends the wait.

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace game {

class endSplat : public platform::scene::Component {
public:
    static constexpr float lifetime = 0.2f;  // seconds of scaled game time

    void start() override;

    static void describe(platform::scene::TypeBuilder<endSplat>& t);
};

}  // namespace game

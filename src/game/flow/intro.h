#pragma once
// The intro screen: moves on to the level-select screen after 2 s of game time. The wait ends
// with the scene, so a scene loaded meanwhile keeps the intro from making its call.

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/time/routine.h"

namespace game {

class intro : public platform::scene::Component {
public:
    // Starts the 2-second wait that ends in Play.
    void start() override;
    // Requests the level-select scene.
    void Play();
    // Asks the run loop to end after this frame.
    void Quit();

    static void describe(platform::scene::TypeBuilder<intro>& t);

private:
    platform::time::Routine playAfterWait();
};

}  // namespace game

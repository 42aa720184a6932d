#pragma once
// The menu buttons of the screens outside the levels: rate the game, training, quit, reset.
// Starting it also restarts game time, which a win or the pause menu may have left at 0.

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace game {

class options : public platform::scene::Component {
public:
    // Sets the time scale to 1.
    void start() override;
    // Opens the game's page in the store (host and package from the settings).
    void rategame();
    // Requests the training scene.
    void training();
    // Asks the run loop to end after this frame.
    void quit();
    // Deletes every key of the store, then requests the level-select scene.
    void resetGame();

    static void describe(platform::scene::TypeBuilder<options>& t);
};

}  // namespace game

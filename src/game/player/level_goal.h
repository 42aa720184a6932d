#pragma once
// What the weapon needs of the level it is played in: the number of enemies to kill (for its
// kill counter) and the completion test after each kill it counts. The component that
// implements it sits on the object tagged "level"; the weapon finds it there, so the player's
// code needs nothing of the game's flow.

#include <cstdint>

namespace platform::scene {
class Component;
}

namespace game {

class LevelGoal {
public:
    virtual int32_t enemiesToKill() const = 0;
    // Starts the completion test as a routine run by `runner`: it ends early when the runner's
    // object is removed.
    virtual void testCompletion(platform::scene::Component& runner) = 0;

protected:
    ~LevelGoal() = default;
};

}  // namespace game

#pragma once
// What the weapon and the bomb need of the level they are played in: the number of enemies to
// kill (for the kill counter), the completion test after each kill or the defusal, and the
// level's bomb flag. The component that implements it sits on the object tagged "level"; they
// find it there, so the player's and the world's code need nothing of the game's flow.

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
    // The level's bomb is defused (or was, in an earlier play): no armed bomb holds the win back.
    virtual void markBombDefused() = 0;

protected:
    ~LevelGoal() = default;
};

}  // namespace game

#pragma once
// The level's kill tally: the on-screen counter ("<kills> /<enemies> terrorists killed"), set
// up 3 s into the level, flashed red for 1.5 s at each kill, and the one way a kill is counted.

#include <string>

#include "platform/time/routine.h"

namespace platform::scene {
class Component;
class Object;
}  // namespace platform::scene

namespace game {

class fire;

class KillTally {
public:
    explicit KillTally(fire& owner) : owner_(owner) {}

    // Sound on, time running, mouse captured; after 3 s the counter, unless the level was
    // finished before or thisLevelPlay is 1. The enemy count comes from the level's LevelGoal.
    platform::time::Routine levelStart();
    // The tally rises, the enemy count is taken from the LevelGoal if the start has not set
    // it, the counter flashes (run by `killer`), "Tkilled" records the first kill ever, and the
    // LevelGoal on `level` starts its completion test (run by `killer`).
    void countKill(platform::scene::Component& killer, const platform::scene::Object* level);
    // The counter rewritten and red for 1.5 s.
    platform::time::Routine alerts();
    std::string counterText() const;

private:
    fire& owner_;
};

}  // namespace game

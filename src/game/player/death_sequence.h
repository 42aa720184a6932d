#pragma once
// Hurt and death: 10 off per hurt with the red overlay for 0.2 s; once health is 0, the body
// sinks, the overlay stays, every second death while online brings up the sister-app panel,
// and 1.5 s later the death menu opens.

#include "platform/time/routine.h"

namespace game {

class fire;

class DeathSequence {
public:
    explicit DeathSequence(fire& owner) : owner_(owner) {}

    // One hurt, then the death test. Runs on whichever component started it.
    platform::time::Routine hurt();
    // The death, once health is 0 and it has not been handled; nothing after a win.
    platform::time::Routine die();

private:
    fire& owner_;
};

}  // namespace game

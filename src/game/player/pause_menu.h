#pragma once
// The pause and death menu (fire's MainMenu): opened by the pause control, by the death
// sequence and by the app going to the background during play; while it is up time is frozen
// and the mouse is free.

#include "platform/core/app_events.h"

namespace game {

class fire;

class PauseMenu {
public:
    explicit PauseMenu(fire& owner) : owner_(owner) {}

    // The app going to the background during play (a phone's home button, a call, the window
    // losing the focus or minimised) pauses as the pause control would; coming back leaves the
    // menu up for the player to close.
    void listenForBackground();
    // Opens the menu in pause or death mode (by pausedOrDead) and freezes time.
    void open();
    // Closes it and lets time run.
    void close();
    // The menu's replay button: resumes, or after a death loads the level's scene again.
    void replay();
    // The menu's other button: the level-select scene, the time scale untouched.
    void toLevelSelect();
    // Time runs, no menu is open, the player lives.
    bool playing() const;

private:
    fire& owner_;
    platform::core::AppEventSubscription appEvents_;
};

}  // namespace game

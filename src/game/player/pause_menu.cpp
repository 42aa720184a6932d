/*
 * Shows and hides fire's menu and, with it, stops and restarts time and frees and captures the
 * mouse. The mode comes from pausedOrDead (0 pause, 1 death), so it must be set before open is
 * called. Going to the background calls the owner's Pause, and playing keeps that from happening
 * over an open menu or stopped time.
 */
#include "game/player/pause_menu.h"

#include <string>

#include "game/base/scene_names.h"
#include "game/player/fire.h"
#include "game/player/hud_elements.h"
#include "platform/input/mouse_capture.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/clock.h"

namespace game {

namespace {

// The menu's line saying the player was killed; a menu without one works as before.
platform::scene::Object* deathLine(const fire& f) {
    return f.MainMenu ? f.MainMenu->findChild("Killed") : nullptr;
}

}  // namespace

void PauseMenu::listenForBackground() {
    // The handler captures this, so the PauseMenu must not be moved or copied elsewhere while the
    // subscription lives.
    appEvents_ = platform::core::AppEventSubscription([this](platform::core::AppEvent event) {
        if (event == platform::core::AppEvent::background && owner_.isActiveAndEnabled() &&
            playing())
            owner_.Pause();
    });
}

bool PauseMenu::playing() const {
    bool menuOpen = owner_.MainMenu && owner_.MainMenu->activeSelf();
    // The time scale is tested too because open stops time even when MainMenu is missing; menuOpen
    // alone would then miss the pause.
    return owner_.pausedOrDead == 0 && !menuOpen && platform::time::scale() > 0;
}

void PauseMenu::open() {
    fire& f = owner_;
    platform::scene::Object* replayLabel = f.replayButton ? f.replayButton->child(0) : nullptr;
    if (f.pausedOrDead == 0) hud::setLabel(replayLabel, "continue");
    if (f.pausedOrDead == 1) hud::setLabel(replayLabel, "replay");
    if (!f.enemiesKilledText)
        f.warnOnce("enemiesKilledText", "is missing; the menu shows no kill count");
    hud::setLabel(f.enemiesKilledText, "terrorists Killed: " + std::to_string(f.enemyKilledAmount) +
                                           " / " + std::to_string(f.ratsInLevel));
    if (!f.MainMenu) f.warnOnce("MainMenu", "is missing; no menu is shown, time still stops");
    hud::setActive(f.MainMenu, true);
    // Switched both ways, since one menu object serves both modes and may still show the line from
    // before.
    hud::setActive(deathLine(f), f.pausedOrDead == 1);
    hud::setActive(f.shootButton, false);
    platform::time::setScale(0);
    platform::input::setMouseCaptured(false);
}

void PauseMenu::close() {
    hud::setActive(owner_.MainMenu, false);
    hud::setActive(owner_.shootButton, true);
    platform::time::setScale(1);
    platform::input::setMouseCaptured(true);
}

void PauseMenu::replay() {
    if (owner_.pausedOrDead == 0) owner_.ExitMenu();
    // pausedOrDead is read again after the pause branch has run ExitMenu, so ExitMenu must not
    // turn 0 into 1, or resuming would also reload the level.
    if (owner_.pausedOrDead == 1) {
        owner_.ExitMenu();
        platform::scene::load(platform::scene::activeBuildIndex());
    }
}

void PauseMenu::toLevelSelect() {
    platform::scene::load(SceneNames::levelMenu);
}

}  // namespace game

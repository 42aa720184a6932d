/*
 * Waits in a routine and then calls Play, which requests the level-select scene. Play and Quit are
 * also registered as operations, so they can be called by name, and Play does not depend on the
 * wait having ended.
 */
#include "game/flow/intro.h"

#include "game/base/scene_names.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/app_services.h"

namespace game {

namespace {
constexpr float kIntroSeconds = 2;
}

void intro::start() { startRoutine(playAfterWait()); }

platform::time::Routine intro::playAfterWait() {
    co_await platform::time::seconds(kIntroSeconds);
    Play();
}

void intro::Play() { platform::scene::load(SceneNames::levelMenu); }

void intro::Quit() { platform::services::quit(); }

void intro::describe(platform::scene::TypeBuilder<intro>& t) {
    t.operation("Play", &intro::Play).operation("Quit", &intro::Quit);
}

}  // namespace game

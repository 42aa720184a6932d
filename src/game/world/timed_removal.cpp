/*
 * Starts a coroutine on the owner that waits and then removes the owner's object, which it holds
 * by reference across the wait.
 */
#include "game/world/timed_removal.h"

#include "platform/scene/object.h"
#include "platform/time/routine.h"

namespace game {

namespace {

platform::time::Routine removeLater(platform::scene::Object& object, float seconds) {
    co_await platform::time::seconds(seconds);
    object.remove();
}

}  // namespace

void removeObjectAfter(platform::scene::Component& owner, float seconds) {
    owner.startRoutine(removeLater(owner.object(), seconds));
}

}  // namespace game

/*
 * Applies the configured resolution and then the camera's aspect at start, logging a warning if no
 * camera is set.
 */
#include "game/flow/cam_res.h"

#include "platform/render/screen.h"
#include "platform/core/log.h"

namespace game {

namespace {
constexpr float kAspect16by9 = 1.7777778f;
}

void camRes::start() {
    platform::render::Screen::requestResolution(xx, yy, true);
    if (cam)
        cam->setAspect(kAspect16by9);
    else
        platform::log::warning("camRes: no camera set; aspect left to the screen");
}

// Returns the complaint as text, or an empty string when both sizes are positive; zero is refused
// too.
std::string camRes::validate() const {
    if (xx <= 0 || yy <= 0) return "xx, yy: expected a resolution of positive pixels";
    return {};
}

void camRes::describe(platform::scene::TypeBuilder<camRes>& t) {
    t.field("xx", &camRes::xx).field("yy", &camRes::yy).field("cam", &camRes::cam);
}

}  // namespace game

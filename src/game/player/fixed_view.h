#pragma once
// A developer's still view of a level (`--view`): once the level has run a while, the player's
// body stands at a point turned a given way, the camera pitched, game time stopped and the
// pause menu kept shut, frame after frame, so that a screenshot shows the same picture on every
// run and fighters and pickups hold still in it; the HUD may be left out of it.

#include <optional>
#include <string>

#include "platform/core/module.h"
#include "platform/math/math.h"

namespace platform::scene {
class Object;
}

namespace game {

struct ViewPoint {
    platform::Vec3 feet;  // metres, where the player stands
    float yaw = 0;        // degrees about the vertical; 0 faces +z, 90 faces +x
    float pitch = 0;      // degrees, positive looks down (as the look control counts it)
    bool hud = true;      // false hides the HUD's canvas (health, ammo, the on-screen controls)
};

// The point "X,Y,Z,YAW[,PITCH]" spells, or nullopt when it is not four or five finite numbers.
std::optional<ViewPoint> readViewPoint(const std::string& text);

class FixedView : public platform::core::Module {
  public:
    // Frames the level runs before the view is held: the fade-in, the first fall of the body
    // onto the ground and the city's first draws are over by then.
    static constexpr int kSettleFrames = 90;

    explicit FixedView(ViewPoint point) : point_(point) {}
    const char* name() const override { return "FixedView"; }
    void sceneStarted(platform::scene::Scene&) override { frames_ = 0; }
    void afterRoutines(float seconds) override;

  private:
    void hold(platform::scene::Object& body);

    ViewPoint point_;
    int frames_ = 0;
};

}  // namespace game

#pragma once
// Where the damage comes from: each bullet that strikes the player lights a red arc at the
// screen's edge toward the one who fired it, fading over a second. The arc follows the player's
// turning (it points at the shooter's place, not at where the screen was), one arc per shooter.
// With arcs on, the full-screen hurt flash is drawn lighter under them.
//
// Drawn in the GUI pass as a row of soft dots along a frame inside the screen's edge; a dot
// that would touch the on-screen controls, the HUD's strips or its read-outs is left out. Never
// drawn under the HUD's panels, nor with hud.damage_direction off.

#include <memory>
#include <vector>

#include "platform/gui/gui.h"
#include "platform/gui/style.h"
#include "platform/gui/texture.h"
#include "platform/math/math.h"
#include "platform/ui/rect_transform.h"

namespace game {

class fire;

class DamageArcs {
  public:
    explicit DamageArcs(fire& owner) : owner_(owner) {}
    ~DamageArcs();

    // A bullet fired from `shooter` (world position) struck the player.
    void struckFrom(platform::Vec3 shooter);
    void settle(float seconds);
    void draw();

    // Arcs showing now (none with the setting off).
    size_t shown() const;
    bool isArcDot(const platform::gui::RecordedBox& box) const;

    // Where `shooter` stands seen from an eye at `eye` looking along `forward`, in degrees on
    // the ground plane: 0 ahead, 90 to the right, 180 behind, -90 to the left.
    static float bearing(platform::Vec3 eye, platform::Vec3 forward, platform::Vec3 shooter);
    // The point on the arcs' frame for a bearing, out from the screen's centre in that direction
    // (0 up, 90 right): screen pixels (top left origin) of a screen of this size.
    // `top`: pixels at the top held by an advert's banner, left out of the frame.
    static platform::Vec2 edgePoint(float bearing, float width, float height, float top = 0);

    static constexpr float kSeconds = 1.0f;

  private:
    struct Arc {
        platform::Vec3 from;
        float age = 0;
        std::unique_ptr<platform::gui::Texture> dot;
        platform::gui::Style style;
    };
    void paintDot(Arc& arc) const;
    std::vector<platform::ui::Rect> keptClear() const;

    fire& owner_;
    std::vector<Arc> arcs_;
};

}  // namespace game

#pragma once
// The hit marker: four short ticks around the crosshair for a shot that struck a fighter, larger
// and warmer for a head hit, larger, red and held longer for a kill; on a kill the kill counter's
// rim flashes bright and settles back. Drawn in the GUI pass, only while the crosshair is (not
// under the HUD's panels), and never with hud.hit_markers off.

#include <array>
#include <memory>
#include <optional>

#include "platform/gui/gui.h"
#include "platform/gui/style.h"
#include "platform/gui/texture.h"
#include "platform/math/math.h"

namespace game {

class fire;

enum class HitKind { body, head, kill };

class HitMarker {
  public:
    explicit HitMarker(fire& owner) : owner_(owner) {}

    // The tick pictures, one pair of diagonals for each kind.
    void create();
    // A shot struck: the mark for `kind` shows from now, unless a stronger one is still up.
    void struck(HitKind kind);
    // Ages the mark and the counter's flash by this frame's game time.
    void settle(float seconds);
    void draw();

    // The mark showing now, if any (headless runs and tests read it).
    std::optional<HitKind> shown() const;
    // Whether a recorded GUI box is one of the mark's ticks.
    bool isTick(const platform::gui::RecordedBox& box) const;

    static float lifetime(HitKind kind);

  private:
    struct Ticks {
        std::unique_ptr<platform::gui::Texture> falling, rising;  // "\" and "/"
        platform::gui::Style fallingStyle, risingStyle;
    };
    void pulseCounter(float strength);

    fire& owner_;
    std::array<Ticks, 3> ticks_;
    std::optional<HitKind> kind_;
    float age_ = 0;
    float counterPulse_ = 0;           // seconds left of the counter's flash
    std::optional<float> counterRim_;  // the counter's own outline width, while it flashes
    std::optional<platform::Color> counterRimColor_;
};

}  // namespace game

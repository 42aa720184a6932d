#pragma once
// The crosshair: four arms around the screen centre held apart by the spread, drawn in the
// GUI pass in fire's crosshairColor, through a 1x1 texture that holds that colour.

#include <memory>

#include "platform/gui/style.h"
#include "platform/gui/texture.h"
#include "platform/math/math.h"

namespace game {

class fire;

class Crosshair {
public:
    explicit Crosshair(fire& owner) : owner_(owner) {}

    // The texture, filled with fire's crosshairColor.
    void create();
    // fire's crosshairColor becomes `color`, and the texture with it.
    void paint(platform::Color color);
    // The GUI pass: nothing when switched off or while one of the HUD's panels is up.
    void draw();
    // The colour the arms are drawn in (the texture's).
    platform::Color shownColor() const { return texture_->getPixel(0, 0); }

    // Fills every pixel of `texture` with `color` and applies the change.
    static void fill(platform::gui::Texture& texture, platform::Color color);

private:
    fire& owner_;
    std::unique_ptr<platform::gui::Texture> texture_;  // 1x1
    platform::gui::Style lineStyle_;                   // background: texture_
};

}  // namespace game

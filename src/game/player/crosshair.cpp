/*
 * Paints four boxes around the screen centre on each GUI pass, all from one single-pixel texture.
 * create() must run before paint() or draw(), since the texture does not exist until then.
 */
#include "game/player/crosshair.h"

#include "game/player/fire.h"
#include "game/player/panel_cover.h"
#include "platform/gui/gui.h"

namespace game {

void Crosshair::create() {
    texture_ = std::make_unique<platform::gui::Texture>(1, 1);
    fill(*texture_, owner_.crosshairColor);
    lineStyle_.normalBackground = texture_.get();
}

void Crosshair::paint(platform::Color color) {
    owner_.crosshairColor = color;
    fill(*texture_, color);
}

void Crosshair::fill(platform::gui::Texture& texture, platform::Color color) {
    for (int y = 0; y < texture.height(); ++y)
        for (int x = 0; x < texture.width(); ++x) texture.setPixel(x, y, color);
    texture.apply();
}

void Crosshair::draw() {
    float cx = float(platform::gui::screenWidth() / 2);
    float cy = float(platform::gui::screenHeight() / 2);
    if (!owner_.drawCrosshair) return;
    if (owner_.panels && owner_.panels->anyUp()) return;
    // With w 2, h 10, s 20 and cy 300, the upper arm covers 270 to 280 and the lower 320 to 330.
    // The side arms swap w and h.
    const float w = owner_.width, h = owner_.height, s = owner_.spread.spread;
    platform::gui::box({cx - w / 2, cy - (h + s), w, h}, lineStyle_);
    platform::gui::box({cx - w / 2, cy + s, w, h}, lineStyle_);
    platform::gui::box({cx + s, cy - w / 2, h, w}, lineStyle_);
    platform::gui::box({cx - (h + s), cy - w / 2, h, w}, lineStyle_);
}

}  // namespace game

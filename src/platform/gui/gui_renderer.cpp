/*
 * Turns the recorded boxes into textured quads and hands them to the painter, which gets each GPU
 * texture through textureOf(). Textures travel as untyped keys and are uploaded when first needed
 * or after apply().
 */
#include "platform/gui/gui_renderer.h"

#include "platform/gui/gui.h"
#include "platform/render/draw2d.h"
#include "platform/render/packed_color.h"

namespace platform::gui {

GuiRenderer::GuiRenderer() : painter_(std::make_unique<render::QuadPainter>()) {}
GuiRenderer::~GuiRenderer() = default;

std::string GuiRenderer::init() { return painter_->init(); }

const render::GpuTexture* GuiRenderer::textureOf(const void* key) {
    const Texture& t = *static_cast<const Texture*>(key);
    // A new texture has applied version 1 and uploaded version 0, so its first use uploads.
    if (t.uploadedVersion_ != t.appliedVersion_ || t.gpu_.empty()) {
        t.gpu_.upload(t.width_, t.height_, t.pixels_.data(), false);
        t.uploadedVersion_ = t.appliedVersion_;
    }
    return &t.gpu_;
}

int GuiRenderer::draw(int frameWidth, int frameHeight) {
    quads_.clear();
    for (const RecordedBox& b : recordedBoxes()) {
        if (!b.texture) continue;
        // White leaves the tint neutral; the corners {0, 0} and {1, 1} stretch the whole picture
        // over the box.
        quads_.add(b.rect.x, b.rect.y, b.rect.x + b.rect.width, b.rect.y + b.rect.height, {0, 0}, {1, 1},
                   render::packColor(Color::white()), b.texture);
    }
    return painter_->draw(quads_, frameWidth, frameHeight, [](const void* key) { return textureOf(key); });
}

}  // namespace platform::gui

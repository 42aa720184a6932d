#include "platform/gui/gui_renderer.h"

#include "platform/gui/gui.h"
#include "platform/render/detail/gl_quad_renderer.h"
#include "platform/render/packed_color.h"

namespace platform::gui {

struct GuiRenderer::Gl {
    render::detail::GlQuadRenderer quads;
};

GuiRenderer::GuiRenderer() : gl_(std::make_unique<Gl>()) {}
GuiRenderer::~GuiRenderer() = default;

std::string GuiRenderer::init() { return gl_->quads.init(); }

unsigned GuiRenderer::textureOf(const Texture& t) {
    if (t.uploadedVersion_ != t.appliedVersion_ || !t.glTexture_) {
        t.glTexture_ = render::detail::uploadRgbaTexture(t.glTexture_, t.width_, t.height_, t.pixels_.data(), false);
        t.uploadedVersion_ = t.appliedVersion_;
    }
    return t.glTexture_;
}

int GuiRenderer::draw(int frameWidth, int frameHeight) {
    quads_.clear();
    for (const RecordedBox& b : recordedBoxes()) {
        if (!b.texture) continue;
        quads_.add(b.rect.x, b.rect.y, b.rect.x + b.rect.width, b.rect.y + b.rect.height, {0, 0}, {1, 1},
                   render::packColor(Color::white()), b.texture);
    }
    return gl_->quads.draw(quads_, frameWidth, frameHeight, [](const void* key) -> GLuint {
        return textureOf(*static_cast<const Texture*>(key));
    });
}

}  // namespace platform::gui

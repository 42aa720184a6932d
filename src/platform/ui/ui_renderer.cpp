#include "platform/ui/ui_renderer.h"

#include <unordered_map>

#include "platform/render/detail/gl_quad_renderer.h"
#include "platform/ui/font.h"
#include "platform/ui/sprite_library.h"

namespace platform::ui {

struct UiRenderer::Gl {
    render::detail::GlQuadRenderer quads;
    GLuint atlas = 0;
    uint64_t atlasVersion = 0;
    std::unordered_map<const void*, GLuint> sprites;

    ~Gl() {
        if (!render::detail::contextCurrent()) return;
        if (atlas) glDeleteTextures(1, &atlas);
        for (auto& [key, id] : sprites) glDeleteTextures(1, &id);
    }

    GLuint atlasTexture(const Font& font) {
        if (atlasVersion != font.version()) {
            atlas = render::detail::uploadRgbaTexture(atlas, Font::kAtlasSize, Font::kAtlasSize,
                                                      font.atlasPixels().data(), false);
            atlasVersion = font.version();
        }
        return atlas;
    }

    GLuint spriteTexture(const void* key) {
        auto it = sprites.find(key);
        if (it != sprites.end()) return it->second;
        GLuint id = 0;
        auto* sprite = static_cast<const SpriteImage*>(key);
        if (sprite->width > 0 && sprite->height > 0)
            id = render::detail::uploadRgbaTexture(0, sprite->width, sprite->height,
                                                   sprite->rgba.data(), true);
        sprites[key] = id;
        return id;
    }
};

UiRenderer::UiRenderer(Font& font) : gl_(std::make_unique<Gl>()), batcher_(font) {}
UiRenderer::~UiRenderer() = default;

std::string UiRenderer::init() { return gl_->quads.init(); }

int UiRenderer::draw(scene::Scene& scene, int frameWidth, int frameHeight) {
    batcher_.build(scene);
    Font& font = batcher_.font();
    return gl_->quads.draw(batcher_.quads(), frameWidth, frameHeight, [&](const void* key) {
        return key == batcher_.atlasKey() ? gl_->atlasTexture(font) : gl_->spriteTexture(key);
    });
}

}  // namespace platform::ui

/*
 * Rebuilds the UI quads from the scene and draws them, uploading textures only when a batch asks
 * for them. The painter calls back with a texture key, which is either the atlas key or the
 * address of a sprite image. init() has to succeed before draw() is of use.
 */
#include "platform/ui/ui_renderer.h"

#include <unordered_map>

#include "platform/render/draw2d.h"
#include "platform/ui/font.h"
#include "platform/ui/sprite_library.h"

namespace platform::ui {

struct UiRenderer::Gl {
    render::QuadPainter quads;
    render::GpuTexture atlas;
    uint64_t atlasVersion = 0;
    std::unordered_map<const void*, render::GpuTexture> sprites;

    const render::GpuTexture* atlasTexture(const Font& font) {
        // Glyphs added since the last upload change the font's version; otherwise the texture is
        // reused.
        if (atlasVersion != font.version()) {
            atlas.upload(Font::kAtlasSize, Font::kAtlasSize, font.atlasPixels().data(), false);
            atlasVersion = font.version();
        }
        return &atlas;
    }

    const render::GpuTexture* spriteTexture(const void* key) {
        // Keyed by address, so a sprite is uploaded once and its image must stay put. Pointers to
        // map elements survive later insertions.
        auto [it, added] = sprites.try_emplace(key);
        if (added) {
            auto* sprite = static_cast<const SpriteImage*>(key);
            if (sprite->width > 0 && sprite->height > 0)
                it->second.upload(sprite->width, sprite->height, sprite->rgba.data(), true);
        }
        return &it->second;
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

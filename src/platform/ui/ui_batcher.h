#pragma once
// Turns the scene's UI into screen quads, on the CPU: canvases by sort order (scene order
// among equals), elements depth-first in scene order within a canvas, so later elements
// draw on top. Images draw their sprite (or a plain rectangle) in their colour, texts draw
// their glyphs (over their outline, if any); everything under a non-interactable button takes the button's disabled tint,
// and everything under a RectClip is cut to its viewport.

#include <vector>

#include "platform/math/math.h"
#include "platform/render/quad_list.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_layout.h"

namespace platform::scene {
class Scene;
class Object;
}  // namespace platform::scene

namespace platform::ui {

class Canvas;
class Font;
class Image;
class Text;

class UiBatcher {
public:
    explicit UiBatcher(Font& font) : font_(font) {}

    // Rebuilds quads() for the whole scene. The UI renderer calls it once per frame.
    void build(scene::Scene& scene);
    const render::QuadList& quads() const { return quads_; }
    // The texture key of the font atlas, which also serves plain rectangles. Any other key in
    // a batch is the ui::SpriteImage it draws.
    const void* atlasKey() const { return &font_; }
    Font& font() { return font_; }

private:
    void findCanvases(scene::Object& o);
    void paint(scene::Object& o, float scale, Color tint, const Rect& clip);
    void paintImage(const Image& image, const Rect& screen, Color tint);
    void paintText(const Text& text, const Rect& screen, float scale, Color tint);
    // Drawn beneath the glyphs paintText has just laid out.
    void paintOutline(const Text& text, float scale, Color tint);
    // A quad cut to the clip in force, its texture corners cut with it.
    void addQuad(const Rect& r, Vec2 uv0, Vec2 uv1, uint32_t color, const void* texture);
    Rect screenRectOf(const scene::Object& o, float scale) const;

    Font& font_;
    render::QuadList quads_;
    TextLayout layout_;
    std::vector<const Canvas*> canvases_;
    float screenHeight_ = 0;
    Rect clip_;
};

}  // namespace platform::ui

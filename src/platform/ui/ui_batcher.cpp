/*
 * Walks the object tree once to collect the outermost enabled canvases, then paints them one after
 * another into a single quad list. Scale, tint and clip travel down the recursion as arguments;
 * paint also copies the clip into clip_, where addQuad picks it up. Text goes through layout_,
 * whose quads serve first the outline and then the glyphs, so the layout has to run before both.
 * build renews the quads, the canvas list and the screen height together, because screenRectOf
 * needs the current height to turn y over.
 */
#include "platform/ui/ui_batcher.h"

#include <algorithm>
#include <cmath>

#include "platform/render/packed_color.h"
#include "platform/render/screen.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_clip.h"
#include "platform/ui/utf8.h"
#include "platform/ui/sprite_library.h"

namespace platform::ui {
namespace {

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

bool visible(const scene::Object& o) { return o.activeSelf() && !o.removalPending(); }

}  // namespace

void UiBatcher::build(scene::Scene& scene) {
    quads_.clear();
    canvases_.clear();
    screenHeight_ = float(render::Screen::height());
    for (auto& root : scene.roots()) findCanvases(*root);
    // Stable, so that equal values keep tree order: orders 1, 0, 1 paint as 0, first 1, second 1.
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (const Canvas* canvas : canvases_)
        paint(canvas->object(), canvas->scaleFactor(), Color::white(), clipOf(canvas->object()));
}

void UiBatcher::findCanvases(scene::Object& o) {
    if (!visible(o)) return;
    if (auto* c = o.getComponent<Canvas>(); c && c->enabled()) {
        canvases_.push_back(c);  // nested canvases draw as part of this one
        return;
    }
    for (auto& child : o.children()) findCanvases(*child);
}

Rect UiBatcher::screenRectOf(const scene::Object& o, float scale) const {
    Rect r = canvasRectOf(o);
    // From y up to y down: with scale 2 on a 720 pixel screen, y 10 and height 50 give a top of
    // 720 - 60 * 2 = 600 and a height of 100.
    return {r.x * scale, screenHeight_ - (r.y + r.height) * scale, r.width * scale, r.height * scale};
}

void UiBatcher::paint(scene::Object& o, float scale, Color tint, const Rect& outerClip) {
    if (!visible(o)) return;
    Rect clip = outerClip;
    if (auto* c = o.getComponent<RectClip>(); c && c->enabled()) clip = intersect(clip, c->screenRect());
    if (isEmpty(clip)) return;
    // Set before this object's own quads; the children overwrite it, but nothing of this object is
    // drawn after them.
    clip_ = clip;
    if (auto* b = o.getComponent<Button>(); b && b->enabled() && !b->interactable)
        tint = multiply(tint, b->disabledTint);
    const Image* image = nullptr;
    const Text* text = nullptr;
    for (auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (!image) image = dynamic_cast<const Image*>(c.get());
        if (!text) text = dynamic_cast<const Text*>(c.get());
    }
    if (image || text) {
        Rect screen = screenRectOf(o, scale);
        if (image) paintImage(*image, screen, tint);
        if (text) paintText(*text, screen, scale, tint);
    }
    for (auto& child : o.children()) paint(*child, scale, tint, clip);
}

void UiBatcher::paintImage(const Image& image, const Rect& r, Color tint) {
    uint32_t color = render::packColor(multiply(image.color, tint));
    if (!image.sprite.empty())
        if (const SpriteImage* sprite = loadSprite(image.sprite.name)) {
            addQuad(r, {0, 0}, {1, 1}, color, sprite);
            return;
        }
    // Both corners share one texture point, so the rectangle samples a single spot of the atlas. A
    // sprite that fails to load ends here too.
    Vec2 white = font_.whiteUv();
    addQuad(r, white, white, color, atlasKey());
}

void UiBatcher::paintText(const Text& text, const Rect& r, float scale, Color tint) {
    if (text.text.empty()) return;
    // Rounded, but at least 1: size 12 at scale 0.04 is 0.48, which would round to 0.
    int pixelSize = std::max(1, int(std::lround(float(text.fontSize) * scale)));
    layout_.layout(font_, decodeUtf8(text.text), r, pixelSize, parseAlignment(text.alignment));
    if (text.outlineWidth > 0) paintOutline(text, scale, tint);
    uint32_t color = render::packColor(multiply(text.color, tint));
    for (const GlyphQuad& q : layout_.quads())
        addQuad(q.rect, q.uvMin, q.uvMax, color, atlasKey());
}

// The glyphs stamped in the outline colour at eight offsets around their place: cheap, and
// it needs nothing from the font beyond the atlas it already has.
void UiBatcher::paintOutline(const Text& text, float scale, Color tint) {
    // Rounded up: a rim thinner than a pixel reads as no rim on a small screen.
    const float w = std::max(1.0f, std::ceil(text.outlineWidth * scale));
    const uint32_t color = render::packColor(multiply(text.outlineColor, tint));
    static constexpr int kOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                           {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
    for (const auto& d : kOffsets)
        for (const GlyphQuad& q : layout_.quads()) {
            Rect r = q.rect;
            r.x += float(d[0]) * w;
            r.y += float(d[1]) * w;
            addQuad(r, q.uvMin, q.uvMax, color, atlasKey());
        }
}

void UiBatcher::addQuad(const Rect& r, Vec2 uv0, Vec2 uv1, uint32_t color, const void* texture) {
    const Rect cut = intersect(r, clip_);
    if (isEmpty(cut)) return;
    auto uvAt = [&](float x, float y) {
        // A rect at x 100, 50 wide, cut at 125 gives fx 0.5, so its texture starts halfway instead
        // of being squeezed.
        const float fx = r.width > 0 ? (x - r.x) / r.width : 0, fy = r.height > 0 ? (y - r.y) / r.height : 0;
        return Vec2{uv0.x + (uv1.x - uv0.x) * fx, uv0.y + (uv1.y - uv0.y) * fy};
    };
    quads_.add(cut.x, cut.y, cut.x + cut.width, cut.y + cut.height, uvAt(cut.x, cut.y),
               uvAt(cut.x + cut.width, cut.y + cut.height), color, texture);
}

}  // namespace platform::ui

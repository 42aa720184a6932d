/*
 * Keeps one current mark and one counter flash, both driven by game time. A strike sets the mark
 * and its age, settle advances both timers and restores the counter's outline at the end, and draw
 * places four boxes around the screen centre from the current mark. The tick pictures are painted
 * once in create, which has to run before draw has textures to show.
 */
#include "game/player/hit_marker.h"

#include <algorithm>
#include <cmath>

#include "game/base/game_settings.h"
#include "game/player/fire.h"
#include "game/player/hud_elements.h"
#include "game/player/panel_cover.h"
#include "platform/ui/graphic.h"

namespace game {

namespace {

constexpr int kTickPixels = 32;
constexpr float kCounterPulseSeconds = 0.5f;

struct Look {
    platform::Color color;
    float length;     // of a tick along its diagonal, at a 720-pixel-high screen
    float thickness;  // fraction of the picture the stroke takes
};

Look lookOf(HitKind kind) {
    switch (kind) {
        case HitKind::body:
            return {{1, 1, 1, 0.95f}, 12, 0.16f};
        case HitKind::head:
            return {{1, 0.78f, 0.2f, 1}, 16, 0.2f};
        case HitKind::kill:
            return {{1, 0.16f, 0.12f, 1}, 20, 0.26f};
    }
    return {};
}

// Enumerator values index the three tick sets, so a new kind needs a larger array and its own
// look.
size_t indexOf(HitKind kind) {
    return size_t(kind);
}

// A soft-edged diagonal stroke from corner to corner: "\" falling, "/" rising.
void paintStroke(platform::gui::Texture& texture, platform::Color color, float thickness,
                 bool rising) {
    const float n = float(texture.width());
    for (int y = 0; y < texture.height(); ++y)
        for (int x = 0; x < texture.width(); ++x) {
            const float u = (float(x) + 0.5f) / n, v = (float(y) + 0.5f) / n;
            // Distance from the diagonal as a fraction of the picture; dividing by the root of two
            // makes it perpendicular.
            const float off = std::abs(rising ? u + v - 1 : u - v) / std::sqrt(2.0f);
            // Multiplying by n turns the distance into pixels, giving a one-pixel soft edge. With
            // thickness 0.16 and 32 pixels the stroke is solid to 1.56 pixels from the diagonal
            // and gone at 2.56.
            const float edge = std::clamp((thickness / 2 - off) * n, 0.0f, 1.0f);
            // A dark rim under the stroke keeps the mark readable on white walls.
            const float rim = std::clamp((thickness / 2 + 1.5f / n - off) * n, 0.0f, 1.0f);
            // Colour fades with the stroke but alpha takes the larger of stroke and rim, so the
            // rim alone comes out black at up to 0.6 opacity.
            platform::Color c = {color.r * edge, color.g * edge, color.b * edge, 0};
            c.a = std::max(edge * color.a, rim * 0.6f);
            texture.setPixel(x, y, c);
        }
    texture.apply();
}

}  // namespace

float HitMarker::lifetime(HitKind kind) {
    return kind == HitKind::kill ? 0.45f : 0.25f;
}

void HitMarker::create() {
    for (HitKind kind : {HitKind::body, HitKind::head, HitKind::kill}) {
        Ticks& t = ticks_[indexOf(kind)];
        const Look look = lookOf(kind);
        t.falling = std::make_unique<platform::gui::Texture>(kTickPixels, kTickPixels);
        t.rising = std::make_unique<platform::gui::Texture>(kTickPixels, kTickPixels);
        paintStroke(*t.falling, look.color, look.thickness, false);
        paintStroke(*t.rising, look.color, look.thickness, true);
        // The style gets a plain pointer while Ticks owns the texture, so replacing a texture
        // means setting its style again.
        t.fallingStyle.normalBackground = t.falling.get();
        t.risingStyle.normalBackground = t.rising.get();
    }
}

void HitMarker::struck(HitKind kind) {
    if (!gameSettings().hud.hitMarkers) return;
    if (kind == HitKind::kill) counterPulse_ = kCounterPulseSeconds;
    // Relies on HitKind being declared from weakest to strongest. A body hit 0.1 s after a kill is
    // dropped, while an equal or stronger hit takes over and restarts the age.
    if (kind_ && *kind_ > kind && age_ < lifetime(*kind_)) return;
    kind_ = kind;
    age_ = 0;
}

void HitMarker::settle(float seconds) {
    if (kind_) {
        age_ += seconds;
        if (age_ >= lifetime(*kind_)) kind_.reset();
    }
    // The saved rim keeps this running after the pulse reaches zero, until pulseCounter finds the
    // label and puts its outline back.
    if (counterPulse_ > 0 || counterRim_) {
        counterPulse_ = std::max(0.0f, counterPulse_ - seconds);
        pulseCounter(counterPulse_ / kCounterPulseSeconds);
    }
}

// The counter's text stays as the tally colours it; its rim swells and glows, then settles.
void HitMarker::pulseCounter(float strength) {
    auto* label = hud::labelOf(owner_.ratskilledText);
    if (!label) return;
    // Saved only when no flash is under way; a second kill during a flash would otherwise store
    // the swollen outline as the label's own.
    if (!counterRim_) {
        counterRim_ = label->outlineWidth;
        counterRimColor_ = label->outlineColor;
    }
    // Switching the setting off during a flash also ends it here and restores the outline.
    if (strength <= 0 || !gameSettings().hud.hitMarkers) {
        label->outlineWidth = *counterRim_;
        label->outlineColor = *counterRimColor_;
        counterRim_.reset();
        counterRimColor_.reset();
        counterPulse_ = 0;
        return;
    }
    const platform::Color glow = {1, 0.85f, 0.25f, 1};
    const platform::Color rest = *counterRimColor_;
    auto mix = [&](float a, float b) { return a + (b - a) * strength; };
    // A width below 1 counts as 1 for the peak, so a label without an outline still swells to 2.5.
    // A width of 2 peaks at 5 and is 3.5 at half strength.
    label->outlineWidth = mix(*counterRim_, std::max(*counterRim_, 1.0f) * 2.5f);
    label->outlineColor = {mix(rest.r, glow.r), mix(rest.g, glow.g), mix(rest.b, glow.b),
                           mix(rest.a, glow.a)};
}

std::optional<HitKind> HitMarker::shown() const {
    if (!gameSettings().hud.hitMarkers) return std::nullopt;
    return kind_;
}

bool HitMarker::isTick(const platform::gui::RecordedBox& box) const {
    // The null test keeps a box without a texture from matching ticks that have not been created
    // yet.
    for (const Ticks& t : ticks_)
        if (box.texture && (box.texture == t.falling.get() || box.texture == t.rising.get()))
            return true;
    return false;
}

void HitMarker::draw() {
    const std::optional<HitKind> kind = shown();
    if (!kind || !owner_.drawCrosshair) return;
    if (owner_.panels && owner_.panels->anyUp()) return;
    const float cx = float(platform::gui::screenWidth()) / 2;
    const float cy = float(platform::gui::screenHeight()) / 2;
    // Screens lower than 720 pixels keep scale 1; a height of 1080 gives 1.5.
    const float scale = std::max(1.0f, float(platform::gui::screenHeight()) / 720);
    // Springs out a little as it fades, so a mark reads as a new one on every hit.
    const float grow = 1 + 0.4f * age_ / lifetime(*kind);
    // The look's length runs along the diagonal, so the square's side is shorter: 12 becomes about
    // 8.5 at scale 1.
    const float side = lookOf(*kind).length * scale / std::sqrt(2.0f);
    // The gap follows the crosshair's spread: a spread of 20 at scale 1 starts at 14 pixels and
    // nears 19.6 as the mark expires.
    const float gap = (9 + owner_.spread.spread * 0.25f) * scale * grow;
    const Ticks& t = ticks_[indexOf(*kind)];
    // Opposite corners share a diagonal, so all four strokes point at the centre.
    platform::gui::box({cx - gap - side, cy - gap - side, side, side}, t.fallingStyle);
    platform::gui::box({cx + gap, cy + gap, side, side}, t.fallingStyle);
    platform::gui::box({cx + gap, cy - gap - side, side, side}, t.risingStyle);
    platform::gui::box({cx - gap - side, cy + gap, side, side}, t.risingStyle);
}

}  // namespace game

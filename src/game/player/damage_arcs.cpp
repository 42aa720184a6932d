#include "game/player/damage_arcs.h"

#include <algorithm>
#include <cmath>

#include "game/base/game_settings.h"
#include "game/player/control_layout.h"
#include "game/player/fire.h"
#include "game/player/panel_cover.h"
#include "platform/math/portable_math.h"
#include "platform/scene/object.h"
#include "platform/ui/canvas.h"

namespace game {

namespace {

constexpr int kDotPixels = 16;
constexpr float kHalfSpanDegrees = 32;
constexpr int kDots = 61;
constexpr int kMostStepsIn = 8;
// Shooters this close together are the same shooter: a fresh hit renews their arc.
constexpr float kSameShooterMetres = 1.5f;
constexpr float kPi = 3.14159265f;

bool overlaps(const platform::ui::Rect& a, const platform::ui::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

}  // namespace

DamageArcs::~DamageArcs() = default;

float DamageArcs::bearing(platform::Vec3 eye, platform::Vec3 forward, platform::Vec3 shooter) {
    const platform::Vec3 to = shooter - eye;
    const float ahead = forward.x * to.x + forward.z * to.z;
    // Right of a view along +z is +x: the ground-plane normal of the forward, turned clockwise.
    const float right = forward.z * to.x - forward.x * to.z;
    if (ahead == 0 && right == 0) return 0;
    return platform::portable::atan2(right, ahead) * 180 / kPi;
}

platform::Vec2 DamageArcs::edgePoint(float bearingDegrees, float width, float height, float top) {
    // Out from the middle along the bearing to a frame just inside the screen's edge (below a
    // banner's strip), so the arc hugs the edge on every side and round the corners.
    const float inset = 0.05f * std::min(width, height - top);
    const float rx = width / 2 - inset, ry = (height - top) / 2 - inset;
    const float a = bearingDegrees * kPi / 180;
    const float dx = platform::portable::sin(a), dy = -platform::portable::cos(a);
    const float reach = std::min(std::abs(dx) > 1e-6f ? rx / std::abs(dx) : INFINITY,
                                 std::abs(dy) > 1e-6f ? ry / std::abs(dy) : INFINITY);
    return {width / 2 + dx * reach, top + (height - top) / 2 + dy * reach};
}

void DamageArcs::struckFrom(platform::Vec3 shooter) {
    if (!gameSettings().hud.damageDirection || owner_.levelComplete != 0) return;
    for (Arc& arc : arcs_)
        if (platform::distance(arc.from, shooter) < kSameShooterMetres) {
            arc.from = shooter;
            arc.age = 0;
            paintDot(arc);
            return;
        }
    Arc& arc = arcs_.emplace_back();
    arc.from = shooter;
    arc.dot = std::make_unique<platform::gui::Texture>(kDotPixels, kDotPixels);
    arc.style.normalBackground = arc.dot.get();
    paintDot(arc);
}

void DamageArcs::settle(float seconds) {
    for (Arc& arc : arcs_) {
        arc.age += seconds;
        if (arc.age < kSeconds) paintDot(arc);
    }
    std::erase_if(arcs_, [](const Arc& arc) { return arc.age >= kSeconds; });
}

// A round soft dot, its strength falling with the arc's age.
void DamageArcs::paintDot(Arc& arc) const {
    const float left = 1 - std::clamp(arc.age / kSeconds, 0.0f, 1.0f);
    const float strength = left * left * (3 - 2 * left);
    const float c = (float(kDotPixels) - 1) / 2;
    for (int y = 0; y < kDotPixels; ++y)
        for (int x = 0; x < kDotPixels; ++x) {
            const float d = platform::portable::hypot(float(x) - c, float(y) - c) / (c + 0.5f);
            const float body = std::clamp(1 - d, 0.0f, 1.0f);
            arc.dot->setPixel(x, y, {0.95f, 0.08f, 0.06f, body * 0.75f * strength});
        }
    arc.dot->apply();
}

size_t DamageArcs::shown() const {
    return gameSettings().hud.damageDirection ? arcs_.size() : 0;
}

bool DamageArcs::isArcDot(const platform::gui::RecordedBox& box) const {
    return box.texture && std::any_of(arcs_.begin(), arcs_.end(),
                                      [&](const Arc& a) { return a.dot.get() == box.texture; });
}

std::vector<platform::ui::Rect> DamageArcs::keptClear() const {
    const ControlLayout* layout =
        owner_.panels ? owner_.panels->object().getComponent<ControlLayout>() : nullptr;
    return layout ? layout->screenRects() : std::vector<platform::ui::Rect>{};
}

namespace {

// One arc's dots at `inward` pixels in from the frame.
std::vector<platform::ui::Rect> arcDots(float middle, float inward, float dot, float w, float h,
                                        float top) {
    const platform::Vec2 centre = {w / 2, top + (h - top) / 2};
    std::vector<platform::ui::Rect> out;
    for (int i = 0; i < kDots; ++i) {
        const float t = float(i) / float(kDots - 1) * 2 - 1;  // -1 .. 1 along the arc
        platform::Vec2 p = DamageArcs::edgePoint(middle + t * kHalfSpanDegrees, w, h, top);
        // The middle bows in towards the centre and the ends thin: a crescent, not a bar.
        const platform::Vec2 in = centre - p;
        const float inLength = platform::portable::hypot(in.x, in.y);
        if (inLength > 0) p = p + in * ((inward + dot * 0.5f * (1 - t * t)) / inLength);
        const float size = dot * (1 - 0.5f * t * t);
        out.push_back({p.x - size / 2, p.y - size / 2, size, size});
    }
    return out;
}

}  // namespace

void DamageArcs::draw() {
    if (shown() == 0) return;
    if (owner_.panels && owner_.panels->anyUp()) return;
    const platform::scene::Object& eye = owner_.object();
    const float w = float(platform::gui::screenWidth()), h = float(platform::gui::screenHeight());
    const float top = std::clamp(platform::ui::reservedTop(), 0.0f, h / 2);
    const float dot = 0.05f * std::min(w, h - top);
    const std::vector<platform::ui::Rect> clear = keptClear();
    auto blocked = [&](const platform::ui::Rect& r) {
        return std::any_of(clear.begin(), clear.end(),
                           [&](const auto& c) { return overlaps(r, c); });
    };
    for (const Arc& arc : arcs_) {
        const float middle = bearing(eye.position(), eye.forward(), arc.from);
        // Where read-outs stand along the edge, the whole arc steps in from it (never more than
        // a few dots' width) rather than losing its middle; dots still on one are left out.
        std::vector<platform::ui::Rect> best;
        size_t bestFree = 0;
        for (int step = 0; step <= kMostStepsIn; ++step) {
            std::vector<platform::ui::Rect> dots =
                arcDots(middle, float(step) * dot * 0.5f, dot, w, h, top);
            const size_t free = size_t(std::count_if(dots.begin(), dots.end(),
                                                     [&](const auto& r) { return !blocked(r); }));
            if (free > bestFree + kDots / 8 || best.empty()) {
                best = std::move(dots);
                bestFree = free;
            }
        }
        for (const platform::ui::Rect& r : best)
            if (!blocked(r)) platform::gui::box({r.x, r.y, r.width, r.height}, arc.style);
    }
}

}  // namespace game

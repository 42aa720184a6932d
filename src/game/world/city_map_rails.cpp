#include "game/world/city_map_rails.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "platform/math/portable_math.h"

namespace game {

namespace {

using platform::Quat;
using platform::Vec3;

// Rails thicker than the posts, so no side of a post lies in a side of its rail.
constexpr float kPostWidth = 0.04f, kRailThickness = 0.07f;
// Posts stand at most this far apart along the run, and sink this far into their tread.
constexpr float kPostSpacing = 1.4f, kPostSunk = 0.02f;

// A flight as the rails see it: where each tread's top lies.
struct Flight {
    Vec3 low;
    Vec3 along;  // across the ground, from the lower end up
    Vec3 right;  // across the ground, to the right walking up
    float run = 0, rise = 0, tread = 0;
    int steps = 1;

    explicit Flight(const MapStairs& s) : low(s.low), steps(s.steps) {
        const Vec3 d = s.high - s.low;
        run = platform::portable::hypot(d.x, d.z);
        rise = d.y;
        along = {d.x / run, 0, d.z / run};
        right = platform::cross(Vec3::up(), along);
        tread = run / float(steps);
    }
    // The middle of tread k's top (0 the lowest), `side` metres to the right of the middle line.
    Vec3 treadTop(int k, float side) const {
        return low + along * (tread * (float(k) + 0.5f)) + right * side +
               Vec3{0, rise * float(k + 1) / float(steps), 0};
    }
    // The line the treads' tops make at a share of the run, to the right by `side`.
    Vec3 slopeAt(float share, float side) const {
        return low + along * (run * share) + right * side + Vec3{0, rise * share, 0};
    }
};

bool inside(const MapPiece& p, Vec3 point) {
    const Vec3 local = p.rotation.inverse() * (point - p.position);
    return std::abs(local.x) <= p.size.x / 2 && std::abs(local.y) <= p.size.y / 2 &&
           std::abs(local.z) <= p.size.z / 2;
}

// A side is closed where something solid stands beside the flight at knee height along a good
// part of the run: a terrace's edge, a house or a wall.
bool sideOpen(const MapStairs& s, const Flight& f, float sign,
              const std::vector<MapPiece>& solids) {
    constexpr int kSamples = 8;
    int blocked = 0;
    for (int j = 0; j < kSamples; ++j) {
        const Vec3 at = f.slopeAt((float(j) + 0.5f) / kSamples, sign * (s.width / 2 + 0.35f)) +
                        Vec3{0, 0.6f, 0};
        for (const MapPiece& p : solids)
            if (p.solid && !p.detail && !p.trigger && p.name != s.name + "Slope" && inside(p, at)) {
                ++blocked;
                break;
            }
    }
    return blocked * 3 < kSamples;
}

}  // namespace

RailSides railSides(const MapStairs& s, const std::vector<MapPiece>& solids) {
    if (s.rails == "both") return {true, true};
    if (s.rails == "left") return {true, false};
    if (s.rails == "right") return {false, true};
    if (s.rails != "open") return {};
    const Flight f(s);
    return {sideOpen(s, f, -1, solids), sideOpen(s, f, 1, solids)};
}

void stairRails(const MapStairs& s, RailSides sides, const DetailLook& look,
                std::vector<MapPiece>& out) {
    if (s.steps < 2 || (!sides.left && !sides.right)) return;  // a rail needs two posts
    const Flight f(s);
    const platform::Color color = look.color("rails");
    const std::string& material = look.material("rails");
    const Quat turn =
        Quat::euler(0, platform::portable::atan2(f.along.x, f.along.z) * platform::kRadToDeg, 0);
    const int posts = std::min(s.steps, std::max(2, int(std::ceil(f.run / kPostSpacing)) + 1));
    auto piece = [&](std::string name, Vec3 centre, Quat rotation, Vec3 size) {
        MapPiece p{"Rails", s.name + std::move(name), centre, rotation, size, color, ""};
        p.material = material;
        p.detail = true;
        p.solid = false;
        out.push_back(std::move(p));
    };
    for (const auto& [wanted, sign, label] :
         {std::tuple{sides.left, -1.0f, "Left"}, std::tuple{sides.right, 1.0f, "Right"}}) {
        if (!wanted) continue;
        const float side = sign * (s.width / 2 - kRailInset);
        const int last = s.steps - 1;
        for (int i = 0; i < posts; ++i) {
            const int k = (last * i + (posts - 1) / 2) / (posts - 1);  // evenly, first to last
            const Vec3 foot = f.treadTop(k, side) - Vec3{0, kPostSunk, 0};
            const float height = kRailHeight + kPostSunk;  // its top inside the hand rail
            piece(std::string("Rail") + label + "Post" + std::to_string(i),
                  foot + Vec3{0, height / 2, 0}, turn, {kPostWidth, height, kPostWidth});
        }
        // Rails run from the first post to the last, a little past each, along the slope.
        const Vec3 a = f.treadTop(0, side), b = f.treadTop(last, side);
        const Vec3 dir = (b - a).normalized();
        const float length = (b - a).length() + kPostWidth * 2;
        for (const auto& [height, part] :
             {std::pair{kRailHeight, "Hand"}, std::pair{kRailHeight / 2, "Mid"}})
            piece(std::string("Rail") + label + part, (a + b) * 0.5f + Vec3{0, height, 0},
                  Quat::lookRotation(dir), {kRailThickness, kRailThickness, length});
    }
}

}  // namespace game

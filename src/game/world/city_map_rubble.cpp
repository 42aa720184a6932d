#include "game/world/city_map_rubble.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "game/world/map_scatter.h"
#include "platform/math/portable_math.h"

namespace game {

namespace {

using platform::Color;
using platform::Quat;
using platform::Vec3;

class HeapBuilder {
  public:
    explicit HeapBuilder(const MapRubble& heap)
        : heap_(heap), seed_(scatterSeed(heap.name)), turn_(Quat::euler(0, heap.yaw, 0)) {}

    std::vector<MapPiece> build() {
        core();
        leaningSlabs();
        topSlabs();
        blocks();
        return std::move(out_);
    }

  private:
    float next() { return scatter(seed_, uint32_t(draws_++)); }
    float between(float lo, float hi) { return lo + (hi - lo) * next(); }
    Vec3 at(Vec3 local) const { return heap_.foot + turn_ * local; }

    void piece(std::string suffix, Vec3 local, Quat spin, Vec3 size, Color color,
               const char* material, bool collider = false, bool foot = false) {
        MapPiece p{"Rubble", heap_.name + suffix, at(local), turn_ * spin, size, color, ""};
        p.material = material;
        p.solid = collider;
        p.stands = foot;
        // The core makes the heap's shadow; what lies on and round it adds little to it.
        p.castsShadow = suffix == "Top" || suffix.empty();
        out_.push_back(std::move(p));
    }

    // Two tiers of broken concrete, the upper turned against the lower so the heap's outline is
    // not one box. Sunk a little into what they stand on, so no face lies on the ground's.
    void core() {
        const Vec3 s = heap_.size;
        const float low = s.y * kRubbleLowerTier;
        piece("", {0, (low - 0.05f) / 2, 0}, Quat::identity(), {s.x, low + 0.05f, s.z}, heap_.color,
              "concrete", heap_.solid, true);
        const float upperYaw = between(-18, 18);
        const Vec3 upper{s.x * kRubbleUpperShare, s.y - low + 0.06f, s.z * kRubbleUpperShare};
        const Vec3 shift{between(-0.12f, 0.12f) * s.x, 0, between(-0.12f, 0.12f) * s.z};
        piece("Top", shift + Vec3{0, low - 0.06f + upper.y / 2, 0}, Quat::euler(0, upperYaw, 0),
              upper, shade(heap_.color, 0.92f), "concrete", heap_.solid);
        upperTurn_ = Quat::euler(0, upperYaw, 0);
        upperShift_ = shift;
        upperSize_ = upper;
        lowTop_ = low;
    }

    // Broken floor slabs leaning on each side of the core: two round the lower tier, their feet
    // in the ground just beyond it, and on a big heap one against each side of the upper tier
    // with its foot on the shelf. Some bear rebar ends out of their breaks.
    void leaningSlabs() {
        const Vec3 s = heap_.size;
        leanOn("Slab", Quat::identity(), {}, 0, {s.x / 2, s.z / 2}, lowTop_, 2);
        if (std::min(s.x, s.z) >= 3.5f)
            leanOn("UpperSlab", upperTurn_, upperShift_, lowTop_ - 0.06f,
                   {upperSize_.x / 2, upperSize_.z / 2}, upperSize_.y - 0.06f, 1);
    }

    // `perSide` slabs on each side of a box of half extents `half` (x, z) standing at `base` in
    // the frame `frame` about `origin` (heap axes), their heads about `height` up its side.
    void leanOn(const std::string& prefix, Quat frame, Vec3 origin, float base,
                std::array<float, 2> half, float height, int perSide) {
        int n = 0;
        for (int side = 0; side < 4; ++side) {
            const bool alongX = side < 2;  // the slab's length runs along x
            const float sign = side % 2 ? -1.0f : 1.0f;
            const float edge = alongX ? half[1] : half[0];
            const float span = 2 * (alongX ? half[0] : half[1]);
            for (int k = 0; k < perSide; ++k, ++n) {
                const float room = span / float(perSide);
                const float length = std::min(room * between(0.55f, 0.85f), 3.2f);
                const float spread = kRubbleSpill * between(0.35f, 0.55f);
                const float rise = height * between(0.75f, 1.0f);
                const float run = spread + 0.35f;  // from its foot outside to its head on top
                const float lean = platform::portable::atan2(rise, run) * platform::kRadToDeg;
                const float slide =
                    -span / 2 + room * (float(k) + 0.5f) + between(-0.15f, 0.15f) * (room - length);
                const float out = edge + spread - run / 2;
                const Vec3 middle = alongX ? Vec3{slide, base + rise / 2, sign * out}
                                           : Vec3{sign * out, base + rise / 2, slide};
                // Tipped about its length so its head lies on the core.
                const Quat tip = alongX ? Quat::axisAngle({1, 0, 0}, sign * lean)
                                        : Quat::axisAngle({0, 0, 1}, -sign * lean);
                const float slant = platform::portable::hypot(rise, run);
                const float thick = between(0.12f, 0.2f);
                const Vec3 size = alongX ? Vec3{length, thick, slant} : Vec3{slant, thick, length};
                const std::string name = prefix + std::to_string(n);
                piece(name, origin + frame * middle,
                      frame * tip * Quat::euler(0, between(-3, 3), 0), size,
                      shade(heap_.color, between(0.78f, 1.05f)), "concrete");
                if ((n + int(seed_ % 2)) % 3) continue;
                const Vec3 inward = frame * (alongX ? Vec3{0, 0, -sign} : Vec3{-sign, 0, 0});
                const Vec3 head =
                    origin + frame * middle + Vec3{0, rise / 2, 0} + inward * (run / 2);
                const Vec3 along = frame * (alongX ? Vec3{1, 0, 0} : Vec3{0, 0, 1});
                rebarEnds(name, head, along, inward, length);
            }
        }
    }

    // Rods out of a slab's broken head, bent this way and that, none above the heap's reach.
    void rebarEnds(const std::string& n, Vec3 head, Vec3 along, Vec3 inward, float length) {
        const Color steel{0.36f, 0.24f, 0.17f, 1};
        const int rods = std::clamp(int(length / 0.6f), 2, 3);
        const float room = heap_.size.y + kRubbleRise - head.y - 0.02f;
        for (int i = 0; i < rods; ++i) {
            const float u = -length / 2 + length * (float(i) + 0.5f) / float(rods);
            const float rod = std::min(between(0.25f, 0.5f), room);
            if (rod < 0.12f) return;
            const Vec3 dir =
                (Vec3{0, 1, 0} + inward * between(0.3f, 0.9f) + along * between(-0.5f, 0.5f))
                    .normalized();
            piece(n + "Rebar" + std::to_string(i), head + along * u + dir * (rod / 2 - 0.04f),
                  Quat::fromTo({0, 1, 0}, dir), {0.025f, rod, 0.025f}, steel, "metal");
        }
    }

    // One or two slabs lying askew over the upper tier.
    void topSlabs() {
        const int count = heap_.size.x * heap_.size.z > 6 ? 2 : 1;
        const float top = lowTop_ - 0.06f + upperSize_.y;
        for (int i = 0; i < count; ++i) {
            const Vec3 size{upperSize_.x * between(0.55f, 0.8f), 0.14f,
                            upperSize_.z * between(0.4f, 0.6f)};
            // Lying half sunk in the tier, tipped no more than keeps its raised edge under the
            // heap's reach.
            const float y = top - 0.03f;
            const float room = (kRubbleRise + 0.03f - 0.07f) / (size.z / 2);
            const float steepest =
                platform::portable::asin(std::min(room, 1.0f)) * platform::kRadToDeg;
            const float tilt = std::min(between(6, 12), steepest) * (i ? -1.0f : 1.0f);
            const Vec3 offset = upperTurn_ * Vec3{0, 0, (i ? -1.0f : 1.0f) * upperSize_.z * 0.2f};
            piece(
                "Cap" + std::to_string(i), upperShift_ + offset + Vec3{0, y, 0},
                upperTurn_ * Quat::euler(0, between(-12, 12), 0) * Quat::axisAngle({1, 0, 0}, tilt),
                size, shade(heap_.color, between(0.95f, 1.08f)), "concrete");
        }
    }

    // Broken blocks and brick lumps round the foot, on the lower tier's shelf and on the top.
    void blocks() {
        static constexpr Color kBrick{0.6f, 0.38f, 0.28f, 1};
        const Vec3 s = heap_.size;
        const float top = lowTop_ - 0.06f + upperSize_.y;
        const int count = std::clamp(int(s.x * s.z * 0.5f), 2, 5);
        for (int i = 0; i < count; ++i) {
            const bool brick = i % 4 == 0;
            const int place = i % 3;  // 0 the foot, 1 the shelf, 2 the top
            const float w = brick ? between(0.2f, 0.3f) : between(0.22f, 0.5f);
            const float most = place == 2 ? kRubbleRise - 0.02f : (s.y - lowTop_) * 0.7f;
            const float tall = brick ? 0.1f : std::min(between(0.12f, 0.3f), most);
            const Vec3 size{w, tall, brick ? w * 0.5f : w * between(0.6f, 1.0f)};
            const float angle = between(0, 2 * platform::kPi);
            const float c = platform::portable::cos(angle), sn = platform::portable::sin(angle);
            Vec3 local;
            if (place == 2) {
                const Vec3 on{c * upperSize_.x * 0.3f, 0, sn * upperSize_.z * 0.3f};
                local = upperShift_ + upperTurn_ * on;
            } else if (place == 1) {
                local = {c * s.x * 0.42f, 0, sn * s.z * 0.42f};
            } else {
                local = {c * (s.x / 2 + 0.2f), 0, sn * (s.z / 2 + 0.2f)};
            }
            const float limit = kRubbleSpill - w;
            local.x = std::clamp(local.x, -s.x / 2 - limit, s.x / 2 + limit);
            local.z = std::clamp(local.z, -s.z / 2 - limit, s.z / 2 + limit);
            const float floor = place == 2 ? top : place == 1 ? lowTop_ : 0.0f;
            // Tipped over a little, the tipped corner still within the heap's reach.
            local.y = floor + tall / 2 - 0.05f;
            piece("Block" + std::to_string(i), local,
                  Quat::euler(0, between(0, 90), 0) * Quat::axisAngle({1, 0, 0}, between(-8, 8)),
                  size, brick ? kBrick : shade(heap_.color, between(0.75f, 1.1f)),
                  brick ? "brick" : "concrete");
        }
    }

    const MapRubble& heap_;
    uint32_t seed_;
    Quat turn_;
    int draws_ = 0;
    Quat upperTurn_;
    Vec3 upperShift_, upperSize_;
    float lowTop_ = 0;
    std::vector<MapPiece> out_;
};

}  // namespace

std::vector<MapPiece> rubbleHeap(const MapRubble& heap) {
    return HeapBuilder(heap).build();
}

}  // namespace game

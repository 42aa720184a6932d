#include "game/world/city_map_river.h"

#include <algorithm>
#include <cstdint>

#include "game/world/map_scatter.h"
#include "platform/math/portable_math.h"

namespace game {

namespace {

using platform::Color;
using platform::Quat;
using platform::Vec3;

class RiverBuilder {
  public:
    explicit RiverBuilder(const MapRiver& r) : r_(r), seed_(scatterSeed(r.name)) {
        const float dx = r.toX - r.fromX, dz = r.toZ - r.fromZ;
        length_ = platform::portable::hypot(dx, dz);
        turn_ = Quat::euler(0, platform::portable::atan2(dx, dz) * platform::kRadToDeg, 0);
        middle_ = {(r.fromX + r.toX) / 2, 0, (r.fromZ + r.toZ) / 2};
        drop_ = r.bank - (r.water - kBankUnderWater);
        // Where each bank's slope passes under the water's top, from the channel's middle.
        waterline_ = r.width / 2 - r.slope * (r.bank - r.water) / drop_;
    }

    std::vector<MapPiece> build() {
        water();
        for (int side = 0; side < 2; ++side) bank(side);
        for (int side = 0; side < 2; ++side) stones(side);
        if (r_.tufts)
            for (int side = 0; side < 2; ++side) reeds(side);
        return std::move(out_);
    }

  private:
    float between(float lo, float hi) { return lo + (hi - lo) * scatter(seed_, draws_++); }
    Vec3 at(Vec3 local) const { return middle_ + turn_ * local; }

    void piece(std::string part, Vec3 local, Quat spin, Vec3 size, Color color,
               const char* material, bool foot = false, std::string mesh = "box") {
        MapPiece p{"River", r_.name + part, at(local), turn_ * spin, size, color, ""};
        p.material = material;
        p.solid = false;
        p.stands = foot;
        p.castsShadow = false;  // low in the channel, or too small to show in the shadow map
        p.mesh = std::move(mesh);
        out_.push_back(std::move(p));
    }

    // A sheet across the channel, its edges under the banks.
    void water() {
        const float across = 2 * waterline_ + 1.0f;
        piece("Water", {0, r_.water - 0.1f, 0}, Quat::identity(), {across, 0.2f, length_},
              r_.waterColor, "plain");
    }

    // A slab whose top falls from the edge at the bank's height to under the water.
    void bank(int side) {
        const float sign = side ? -1.0f : 1.0f;
        const float run = r_.slope + kBankIntoEdge;
        const float fall = drop_ * run / r_.slope;
        const float slant = platform::portable::hypot(run, fall);
        const float angle = platform::portable::atan2(fall, run) * platform::kRadToDeg;
        // The top face's middle, then back along its normal to the slab's centre.
        const Vec3 topMiddle{sign * (r_.width / 2 + kBankIntoEdge - run / 2),
                             r_.bank + drop_ * kBankIntoEdge / r_.slope - fall / 2, 0};
        // Tipped about the river's line so the slope falls toward the middle.
        const Quat tip = Quat::axisAngle({0, 0, 1}, sign * angle);
        const Vec3 normal = tip * Vec3{0, 1, 0};
        // A little longer than the water, so no end face lies in the water's.
        piece(side ? "BankWest" : "BankEast", topMiddle - normal * (kBankThickness / 2), tip,
              {slant, kBankThickness, length_ + 0.06f}, r_.earth, "earth", true);
        slopeTip_[size_t(side)] = tip;
    }

    // Stones along the waterline, half in the water, and a few loose higher up the slope.
    void stones(int side) {
        const float sign = side ? -1.0f : 1.0f;
        float along = -length_ / 2 + 0.3f;
        for (int k = 0; along < length_ / 2 - 0.5f; ++k) {
            const Vec3 size{between(0.4f, 0.8f), between(0.3f, 0.5f), between(0.5f, 1.0f)};
            const bool loose = k % 6 == 5;
            const float in = loose ? between(0.8f, r_.slope - 0.5f) : between(-0.15f, 0.2f);
            // Distance from the channel's edge toward the middle; the slope's height there.
            const float fromEdge = r_.width / 2 - waterline_ + in;
            const float y = r_.bank - drop_ * fromEdge / r_.slope;
            // Neighbours turned opposite ways: no two faces of touching stones lie in one plane.
            const Quat tumble = Quat::euler(0, (k % 2 ? 1.0f : -1.0f) * between(8, 40), 0) *
                                Quat::axisAngle({1, 0, 0}, between(-12, 12));
            piece((side ? "StoneW" : "StoneE") + std::to_string(k),
                  {sign * (r_.width / 2 - fromEdge), y + size.y * 0.1f, along + size.z / 2},
                  slopeTip_[size_t(side)] * tumble, size, shade(r_.stone, between(0.7f, 1.08f)),
                  "stone");
            along += size.z + between(0.6f, loose ? 2.0f : 1.4f);
        }
    }

    // Tufts of grass with reeds standing out of them, at the water's edge.
    void reeds(int side) {
        const float sign = side ? -1.0f : 1.0f;
        for (float along = -length_ / 2 + between(1, 4); along < length_ / 2 - 1;
             along += between(7, 13)) {
            const std::string n = std::to_string(tuft_++);
            const float x = sign * (waterline_ + between(0.1f, 0.45f));
            const float width = between(0.5f, 0.9f);
            piece("Tuft" + n, {x, r_.water + 0.12f, along}, Quat::euler(0, between(0, 90), 0),
                  {width, 0.5f, width * between(0.7f, 1.0f)},
                  shade(r_.reeds, between(0.85f, 1.1f)), "grass", false, "clump");
            const int blades = 3 + int(between(0, 1.99f));
            for (int b = 0; b < blades; ++b) {
                const float tall = between(0.7f, 1.6f);
                const Quat lean = Quat::axisAngle({1, 0, 0}, between(-12, 12)) *
                                  Quat::axisAngle({0, 0, 1}, between(-12, 12));
                const Vec3 foot{x + between(-0.25f, 0.25f), r_.water - 0.05f,
                                along + between(-0.25f, 0.25f)};
                piece("Reed" + n + "_" + std::to_string(b), foot + lean * Vec3{0, tall / 2, 0},
                      lean, {0.045f, tall, 0.045f}, shade(r_.reeds, between(1.05f, 1.3f)),
                      "plain");
            }
        }
    }

    const MapRiver& r_;
    uint32_t seed_;
    uint32_t draws_ = 0;
    int tuft_ = 0;
    float length_ = 0, drop_ = 0, waterline_ = 0;
    Quat turn_;
    Vec3 middle_;
    Quat slopeTip_[2];
    std::vector<MapPiece> out_;
};

}  // namespace

std::vector<MapPiece> riverPieces(const MapRiver& river) {
    return RiverBuilder(river).build();
}

}  // namespace game

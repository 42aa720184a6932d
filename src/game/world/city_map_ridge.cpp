#include "game/world/city_map_ridge.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "game/world/map_scatter.h"
#include "platform/math/portable_math.h"

namespace game {

namespace {

using platform::Color;
using platform::Quat;
using platform::Vec3;

// A peak's layers, top first: each a pyramid with a gentler face towards the town than the one
// above, its top sunk under that one's so that it comes out of that face at `from` (a share of
// the peak's height over the base). The steep top and broad foot make the concave profile of a
// weathered slope; the darker middle layer is a band of strata across the face.
struct Layer {
    float slope;  // degrees, the face towards the town
    float from;
    float shade;  // of the rock's colour
};
constexpr std::array<Layer, 3> kLayers{{{36, 1, 1}, {31, 0.62f, 0.74f}, {25, 0.5f, 0.92f}}};
// How far the rock runs on under the base, so no edge of it shows at its foot.
constexpr float kUnder = 3;
// The flanks: the share of a layer's tilt that each of its two side faces takes (the squares
// of the three faces' upward shares add up to one). The smaller, the longer and lower a flank.
constexpr float kFlankLow = 0.3f, kFlankHigh = 0.7f;
// How far a flank runs out along the ridge past an end summit, per metre of its height.
constexpr float kFlankReach = 2.9f;
// How far back the far side runs, per metre of height.
constexpr float kBackReach = 0.8f;

float tangent(float degrees) {
    return platform::portable::tan(degrees * platform::kDegToRad);
}

// How far under a peak's top each layer's top lies, for a peak `height` over the base: layer
// k comes out of layer k-1's face at its share `from` of the height.
std::array<float, kLayers.size()> layerDrops(float height) {
    std::array<float, kLayers.size()> drop{};
    for (size_t k = 1; k < kLayers.size(); ++k) {
        const float depth = (1 - kLayers[k].from) * height;
        const float out = (depth - drop[k - 1]) / tangent(kLayers[k - 1].slope);
        drop[k] = depth - tangent(kLayers[k].slope) * out;
    }
    return drop;
}

// How far out towards the town the face is at `depth` metres under a peak's top.
float faceOut(const std::array<float, kLayers.size()>& drop, float depth) {
    float out = 0;
    for (size_t k = 0; k < kLayers.size(); ++k)
        out = std::max(out, (depth - drop[k]) / tangent(kLayers[k].slope));
    return out;
}

// A summit of the skyline: where it stands, its height over the base and how its flanks lean.
struct Summit {
    Vec3 top;
    float height;
    float flank;  // the share of the tilt the left flank takes
};

std::vector<Summit> summits(const MapRidge& r, Draw& draw) {
    const Vec3 start{r.fromX, r.base, r.fromZ}, end{r.toX, r.base, r.toZ};
    const int count = 2 * r.peaks + 1;  // peaks, with a lower shoulder between and beyond them
    const int highest = 1 + 2 * int(draw.unit() * float(r.peaks) * 0.999f);
    std::vector<Summit> out;
    for (int i = 0; i < count; ++i) {
        const float share = (float(i) + draw.between(-0.3f, 0.3f)) / float(count - 1);
        const bool peak = i % 2 == 1;
        const float height = i == highest ? r.height
                             : peak       ? r.height * draw.between(0.7f, 0.92f)
                                          : r.height * draw.between(0.38f, 0.55f);
        const Vec3 foot = start + (end - start) * std::clamp(share, 0.0f, 1.0f);
        out.push_back({foot + Vec3{0, height, 0}, height, draw.between(kFlankLow, kFlankHigh)});
    }
    return out;
}

// A rock's upper faces: the ground under a point is the lowest of their planes there.
struct Rock {
    Vec3 top;
    std::array<Vec3, 3> normals;
    size_t layer;
    // The height of the rock over (x, z), and the face it is on.
    float heightAt(float x, float z, Vec3* face = nullptr) const {
        float h = 1e9f;
        for (const Vec3& n : normals)
            if (const float on = top.y - (n.x * (x - top.x) + n.z * (z - top.z)) / n.y; on < h) {
                h = on;
                if (face) *face = n;
            }
        return h;
    }
};

// A box stood on a corner with its top at `top`: its +x face looks towards `front` at `slope`
// degrees, its +y and +z faces share the rest of the tilt (`flank` of it to the +y one), and
// each face reaches `depth` metres down before the box's lower faces begin.
MapPiece pyramid(std::string name, Vec3 top, Vec3 front, float slope, float flank, float depth,
                 Color color, const std::string& material, Rock& rock) {
    const float s = slope * platform::kDegToRad;
    const float alpha = platform::portable::cos(s);  // how far each face's normal looks up
    const float rest = 1 - alpha * alpha;
    const float beta = std::sqrt(rest * flank);
    const float gamma = std::sqrt(rest * (1 - flank));
    const float lean = std::sqrt(rest);
    const Vec3 up = Vec3::up(), side = platform::cross(up, front);
    const Vec3 x = up * alpha + front * lean;
    Vec3 y = up * beta - front * (alpha * beta / lean) + side * (gamma / lean);
    Vec3 z = up * gamma - front * (alpha * gamma / lean) - side * (beta / lean);
    if (platform::dot(platform::cross(y, z), x) < 0) std::swap(y, z);
    rock.top = top, rock.normals = {x, y, z};
    // Edges long enough that every face reaches `depth` under the top.
    const Vec3 size{depth / alpha, depth / beta, depth / gamma};
    const Vec3 centre = top - x * (size.x / 2) - y * (size.y / 2) - z * (size.z / 2);
    MapPiece p{"Ridges", std::move(name), centre, Quat::lookRotation(z, y), size, color, ""};
    p.material = material;
    p.detail = true;
    p.solid = false;
    return p;
}

}  // namespace

Vec3 ridgeFront(const MapRidge& r, Vec3 middle) {
    const Vec3 along = Vec3{r.toX - r.fromX, 0, r.toZ - r.fromZ}.normalized();
    Vec3 front = platform::cross(Vec3::up(), along);
    const Vec3 toMiddle{middle.x - (r.fromX + r.toX) / 2, 0, middle.z - (r.fromZ + r.toZ) / 2};
    if (platform::dot(front, toMiddle) < 0) front = front * -1;
    return front;
}

RidgeFootprint ridgeFootprint(const MapRidge& r) {
    const Vec3 front = r.front;
    const float out = faceOut(layerDrops(r.height), r.height), back = kBackReach * r.height;
    const Vec3 along =
        Vec3{r.toX - r.fromX, 0, r.toZ - r.fromZ}.normalized() * (kFlankReach * r.height);
    const Vec3 a = Vec3{r.fromX, 0, r.fromZ} - along, b = Vec3{r.toX, 0, r.toZ} + along;
    return {{a + front * out, b + front * out, b - front * back, a - front * back}};
}

bool RidgeFootprint::overlaps(float x0, float z0, float x1, float z1) const {
    // Apart when separated along the rectangle's axes or along a normal of the quadrilateral.
    const Vec3 box[4] = {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}};
    const auto apart = [&](Vec3 axis) {
        float qlo = 1e30f, qhi = -1e30f, blo = 1e30f, bhi = -1e30f;
        for (const Vec3& c : corners)
            qlo = std::min(qlo, platform::dot(c, axis)),
            qhi = std::max(qhi, platform::dot(c, axis));
        for (const Vec3& c : box)
            blo = std::min(blo, platform::dot(c, axis)),
            bhi = std::max(bhi, platform::dot(c, axis));
        return qhi <= blo || bhi <= qlo;
    };
    if (apart({1, 0, 0}) || apart({0, 0, 1})) return false;
    for (int e = 0; e < 4; ++e) {
        const Vec3 edge = corners[(e + 1) % 4] - corners[e];
        if (apart({-edge.z, 0, edge.x})) return false;
    }
    return true;
}

void buildRidge(const MapRidge& r, const DetailLook* look, std::vector<MapPiece>& out) {
    Draw draw(r.name);
    const std::vector<Summit> tops = summits(r, draw);
    std::vector<Rock> rocks;
    for (size_t i = 0; i < tops.size(); ++i) {
        const Summit& s = tops[i];
        const auto drop = layerDrops(s.height);
        for (size_t k = 0; k < kLayers.size(); ++k) {
            const float depth = s.height - drop[k] + kUnder;
            if (depth <= kUnder) continue;  // this layer would not come out above the base
            Rock rock{{}, {}, k};
            out.push_back(pyramid(r.name + "Rock" + std::to_string(i) + "_" + std::to_string(k),
                                  s.top - Vec3{0, drop[k], 0}, r.front, kLayers[k].slope, s.flank,
                                  depth, shade(r.color, kLayers[k].shade), r.material, rock));
            rocks.push_back(rock);
        }
    }
    if (!look) return;

    // Scrub on the faces towards the town, on the upper rock and the foot, not on the strata:
    // each clump lies on the rock's surface (the highest of the rocks' faces over its spot),
    // along the slope and half sunk into it, so none hangs over the scree below it.
    const Color scrub = look->color("scrub");
    const Vec3 side = platform::cross(Vec3::up(), r.front);
    for (int i = 0; i < r.scrub; ++i) {
        const Summit& s = tops[size_t(draw.unit() * float(tops.size()) * 0.999f)];
        const float outwards = faceOut(layerDrops(s.height), s.height) * draw.between(0.1f, 0.85f);
        const Vec3 ground =
            s.top + r.front * outwards + side * (draw.between(-0.6f, 0.6f) * outwards);
        const Rock* surface = nullptr;
        float height = -1e9f;
        Vec3 normal = Vec3::up();
        for (const Rock& rock : rocks) {
            Vec3 face;
            if (const float h = rock.heightAt(ground.x, ground.z, &face); h > height)
                height = h, surface = &rock, normal = face;
        }
        const Vec3 size{draw.between(4, 8), draw.between(1.8f, 3.2f), draw.between(3.5f, 6.5f)};
        if (!surface || surface->layer == 1 || height < r.base + 1) continue;
        const Vec3 spot{ground.x, height, ground.z};
        MapPiece p{"Ridges",
                   r.name + "Scrub" + std::to_string(i),
                   spot - normal * (size.y * 0.2f),
                   Quat::fromTo(Vec3::up(), normal) * Quat::euler(0, draw.between(0, 180), 0),
                   size,
                   shade(scrub, draw.between(0.85f, 1.1f)),
                   ""};
        p.mesh = "clump";
        p.material = look->material("scrub");
        p.detail = true;
        p.solid = false;
        out.push_back(std::move(p));
    }
}

}  // namespace game

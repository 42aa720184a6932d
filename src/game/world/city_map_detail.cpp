#include "game/world/city_map_detail.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <tuple>

#include "game/world/city_map_reader.h"
#include "game/world/map_scatter.h"
#include "platform/math/portable_math.h"

namespace game {

namespace {

using platform::Color;
using platform::Quat;
using platform::Vec3;

// Facade measures, metres. A storey is about kStorey high; windows stand in bays of about
// kBay along a side, kCorner clear of each corner.
constexpr float kStorey = 3;
constexpr float kBay = 4.5f;
constexpr float kCorner = 0.8f;
// Beyond these a block is no house but a cliff of windows: it gets only its lowest storeys and
// first bays dressed, so no map makes a city of millions of pieces.
constexpr int kMaxStoreys = 20;
constexpr int kMaxBays = 30;
constexpr float kWindowWidth = 1.1f;
constexpr float kDoorWidth = 1.3f;
constexpr float kDoorHeight = 2.3f;
// How far each trim's panel stands in front of the wall. Panels that can overlap (a skirt and
// a door frame, a sill course and a frame) stand at least 1.5 cm apart, so the depth buffer
// tells them apart at the far end of a street.
constexpr float kBandOut = 0.015f;
constexpr float kSillOut = 0.03f;
constexpr float kShutterOut = 0.03f;
constexpr float kFrameOut = 0.045f;
constexpr float kFrameBar = 0.12f;  // width of a window frame's bars
constexpr float kPaneOut = 0.06f;
constexpr float kDoorFrameOut = 0.045f;
constexpr float kDoorOut = 0.06f;
constexpr float kCorniceOut = kBandOut;
// Trims of two blocks closer than this would meet, so they stop at their own walls.
constexpr float kAgainst = 0.3f;
constexpr float kSkirtHeight = 0.6f;
constexpr float kSkirtOcclusion = 0.85f;
constexpr float kShutteredShare = 0.2f;
// Ground detail: pavement width around blocks, kerb and marking heights over the tile.
constexpr float kPavement = 1.5f;
constexpr float kKerbTop = 0.1f;
constexpr float kPavementTop = 0.08f;
constexpr float kMarkingTop = 0.025f;
constexpr float kPatchTop = 0.012f;
constexpr float kDash = 2, kDashPeriod = 4, kDashWidth = 0.15f;
constexpr float kStreetMin = 5, kStreetMax = 30;  // gaps between blocks that read as streets
constexpr float kPatchArea = 700;                 // m² of ground per worn patch
constexpr float kPaleGround = 0.45f;              // brighter than this, no tile is a road
constexpr float kCapOver = 0;                     // how far a parapet's cap overhangs it each side
constexpr float kCapHeight = 0.08f;

using Area = CityDetail::Area;

Area footprint(const BlockOutline& b) {
    const Quat turn = Quat::euler(0, b.yaw, 0);
    const Vec3 ax = turn * Vec3{b.size.x / 2, 0, 0}, az = turn * Vec3{0, 0, b.size.z / 2};
    const float ex = std::abs(ax.x) + std::abs(az.x), ez = std::abs(ax.z) + std::abs(az.z);
    return {b.foot.x - ex, b.foot.z - ez, b.foot.x + ex, b.foot.z + ez};
}

Area footprint(const WallOutline& w) {
    const float half = w.thickness / 2;
    return {std::min(w.from.x, w.to.x) - half, std::min(w.from.z, w.to.z) - half,
            std::max(w.from.x, w.to.x) + half, std::max(w.from.z, w.to.z) + half};
}

// One side of a block in the block's own axes: outward normal, the axis along it, its length
// and its distance from the centre.
struct Side {
    std::string name;
    Vec3 normal, along;
    float length, reach;
};

Side sideOf(const BlockOutline& b, const std::string& name) {
    const float w = b.size.x, d = b.size.z;
    if (name == "north") return {name, {0, 0, 1}, {-1, 0, 0}, w, d / 2};
    if (name == "south") return {name, {0, 0, -1}, {1, 0, 0}, w, d / 2};
    if (name == "east") return {name, {1, 0, 0}, {0, 0, 1}, d, w / 2};
    return {name, {-1, 0, 0}, {0, 0, -1}, d, w / 2};
}

// Places boxes in a block's axes.
class Placer {
  public:
    Placer(const BlockOutline& b, std::vector<MapPiece>& out)
        : b_(b), turn_(Quat::euler(0, b.yaw, 0)), out_(out) {}

    // A panel on `side`, facing out of it: centred `u` along it and `y` over the foot, `out`
    // in front of the wall, `width` along and `height` up. Trims are panels rather than boxes:
    // a box standing a few centimetres proud shows its top or underside as a sliver thinner
    // than a pixel, and such a sliver is drawn as a row of dots wherever its edge runs through
    // pixel centres.
    void onSide(const Side& s, const std::string& name, float u, float y, float width, float height,
                float out, Color color, const std::string& material, float occlusion = 0) {
        const Vec3 local = s.along * u + s.normal * (s.reach + out) + Vec3{0, y, 0};
        panel(name, local, s.normal, width, height, color, material, occlusion);
    }

    // A course round the block at height `y`, `out` in front of each side (north, south, east,
    // west) that has one: a panel on each, reaching across the corners to meet its neighbours.
    void around(const std::string& name, float y, float height, const std::array<float, 4>& out,
                Color color, const std::string& material, float occlusion = 0) {
        // Each side's run (Side::along) ends past its neighbours' panels: [the far end, the near].
        const float ends[4][2] = {
            {out[3], out[2]}, {out[2], out[3]}, {out[0], out[1]}, {out[1], out[0]}};
        const char* sides[] = {"North", "South", "East", "West"};
        const char* names[] = {"north", "south", "east", "west"};
        for (size_t i = 0; i < 4; ++i) {
            if (out[i] <= 0) continue;
            const Side s = sideOf(b_, names[i]);
            const float first = ends[i][0], second = ends[i][1];
            const float u = (first - second) / 2;
            onSide(s, name + sides[i], u, y, s.length + first + second, height, out[i], color,
                   material, occlusion);
        }
    }

    void box(const std::string& name, const BlockSpan& span, Color color,
             const std::string& material, float occlusion = 0) {
        add(name, span.centre(), span.size(), color, material, occlusion);
    }

    void panel(const std::string& name, Vec3 local, Vec3 normal, float width, float height,
               Color color, const std::string& material, float occlusion) {
        // The built-in quad faces -z.
        MapPiece p{"Facades",
                   b_.name + name,
                   b_.foot + turn_ * local,
                   turn_ * Quat::lookRotation(-normal),
                   {width, height, 1},
                   color,
                   ""};
        p.mesh = "quad";
        p.material = material;
        p.occlusion = occlusion;
        p.detail = true;
        p.solid = false;
        out_.push_back(std::move(p));
    }

    void add(const std::string& name, Vec3 local, Vec3 size, Color color,
             const std::string& material, float occlusion = 0, const char* mesh = "box",
             Quat tilt = Quat::identity()) {
        MapPiece p{"Facades", b_.name + name, b_.foot + turn_ * local, turn_ * tilt, size, color,
                   ""};
        p.mesh = mesh;
        p.material = material;
        p.occlusion = occlusion;
        p.detail = true;
        p.solid = false;
        out_.push_back(std::move(p));
    }

  private:
    const BlockOutline& b_;
    Quat turn_;
    std::vector<MapPiece>& out_;
};

MapPiece groundPiece(const std::string& group, std::string name, Vec3 centre, float yaw, Vec3 size,
                     Color color, const std::string& material) {
    MapPiece p{group, std::move(name), centre, Quat::euler(0, yaw, 0), size, color, ""};
    p.material = material;
    p.detail = true;
    p.solid = false;
    return p;
}

// A flat mark lying on the ground, its face at `at`, `width` along x and `depth` along z
// before the turn: a panel rather than a slab, whose edges would be slivers at a distance.
MapPiece groundDecal(const std::string& group, std::string name, Vec3 at, float yaw, float width,
                     float depth, Color color, const std::string& material) {
    MapPiece p = groundPiece(group, std::move(name), at, 0, {width, depth, 1}, color, material);
    // The built-in quad faces -z: tipped over to face up, then turned.
    p.rotation = Quat::euler(0, yaw, 0) * Quat::euler(90, 0, 0);
    p.mesh = "quad";
    return p;
}

// A shop's face over its door on a paved street: a painted sign board, and on some an awning
// sloping out from the wall above the door.
void shopFront(const Side& s, Placer& place, Draw& draw, float u, float doorTop, float doorWidth) {
    static const Color kPaint[] = {{0.72f, 0.2f, 0.15f, 1},
                                   {0.16f, 0.38f, 0.58f, 1},
                                   {0.2f, 0.46f, 0.3f, 1},
                                   {0.84f, 0.64f, 0.18f, 1},
                                   {0.88f, 0.87f, 0.82f, 1}};
    const float pick = draw.unit(), awning = draw.unit(), paint = draw.unit();
    if (pick >= 0.6f) return;
    const Color sign = kPaint[size_t(paint * 4.999f)];
    const float width = std::min(s.length - 0.8f, doorWidth + 1.4f);
    if (width < 1) return;
    place.onSide(s, "Sign", u, doorTop + 0.12f + 0.22f, width, 0.44f, kDoorOut, sign, "wood");
    if (awning >= 0.45f) return;
    // Hung from the wall just over the door frame, 0.9 m deep, 20 degrees down.
    constexpr float kDepth = 0.9f, kSlope = 20;
    const Vec3 n = s.normal;
    const float drop = kDepth / 2 * platform::portable::sin(kSlope * platform::kDegToRad);
    const Vec3 at = s.along * u +
                    n * (s.reach + kDepth / 2 * platform::portable::cos(kSlope * platform::kDegToRad)) +
                    Vec3{0, doorTop + 0.06f - drop, 0};
    const bool acrossX = std::abs(s.along.x) > 0.5f;
    const Vec3 size =
        acrossX ? Vec3{doorWidth + 0.6f, 0.04f, kDepth} : Vec3{kDepth, 0.04f, doorWidth + 0.6f};
    const float turn = cross(s.along, n).y > 0 ? -kSlope : kSlope;
    place.add("Awning", at, size, kPaint[size_t(awning / 0.45f * 4.999f)], "wood", 0, "box",
              Quat::axisAngle(s.along, turn));
}

void washingLine(const BlockOutline& b, Placer& place, float hx, float z, float top);

// What a lived-in flat roof carries: a water tank on a stand, a satellite dish on its pole,
// in corners clear of the parapet and of the middle, where people stand.
void rooftop(const BlockOutline& b, Placer& place, Draw& draw) {
    const float inset = b.roof == "parapet" ? kParapetThickness + 0.9f : 0.9f;
    const float hx = b.size.x / 2 - inset, hz = b.size.z / 2 - inset;
    if (hx < 1.5f || hz < 1.5f) return;
    const float top = b.size.y + kRoofSlab;
    const float tank = draw.unit(), dish = draw.unit();
    const float sx = draw.unit() < 0.5f ? 1.0f : -1.0f, sz = draw.unit() < 0.5f ? 1.0f : -1.0f;
    if (tank < 0.55f) {
        const Vec3 at{sx * (hx - 0.55f), 0, sz * (hz - 0.55f)};
        const Color body =
            tank < 0.3f ? Color{0.86f, 0.86f, 0.83f, 1} : Color{0.16f, 0.16f, 0.17f, 1};
        place.add("TankStand", at + Vec3{0, top + 0.25f, 0}, {1.1f, 0.5f, 1.1f},
                  {0.45f, 0.43f, 0.4f, 1}, "metal");
        place.add("Tank", at + Vec3{0, top + 0.5f + 0.6f, 0}, {1.1f, 0.6f, 1.1f}, body, "plain", 0,
                  "cylinder");
    }
    if (dish < 0.4f) {
        const Vec3 at{-sx * (hx - 0.3f), 0, sz * (hz - 0.3f)};
        const Color grey{0.8f, 0.8f, 0.78f, 1};
        place.add("DishPole", at + Vec3{0, top + 0.35f, 0}, {0.07f, 0.7f, 0.07f}, grey, "metal");
        // Painted, not bare: a round metal face always holds the sun's highlight somewhere on
        // it, and on a dish that small it burns to one white dot from across the town.
        place.add("Dish", at + Vec3{0, top + 0.8f, 0}, {0.85f, 0.85f, 0.2f}, shade(grey, 0.85f),
                  "plaster", 0, "sphere", Quat::euler(-35, draw.between(150, 210), 0));
    }
    washingLine(b, place, hx, -sz * (hz - 0.4f), top);
}

// Some roofs have washing out: a line on two posts along the edge the tank and dish leave
// free, a few clothes pegged on it. Its own draw, so the roofs' other props stay put.
void washingLine(const BlockOutline& b, Placer& place, float hx, float z, float top) {
    Draw draw(b.name + "Washing");
    if (draw.unit() >= 0.35f || hx < 2.5f) return;
    const float half = std::min(2.6f, hx - 1.4f), lineY = top + 1.55f;
    const Color post{0.42f, 0.42f, 0.4f, 1}, cord{0.85f, 0.85f, 0.82f, 1};
    for (float x : {-half, half})
        place.add(x < 0 ? "WashingPostW" : "WashingPostE", {x, top + 0.8f, z}, {0.05f, 1.6f, 0.05f},
                  post, "metal");
    place.add("WashingLine", {0, lineY, z}, {2 * half, 0.015f, 0.015f}, cord, "plain");
    constexpr Color kCloth[] = {{0.86f, 0.84f, 0.78f, 1},
                                {0.62f, 0.2f, 0.18f, 1},
                                {0.26f, 0.38f, 0.58f, 1},
                                {0.8f, 0.68f, 0.3f, 1},
                                {0.34f, 0.5f, 0.36f, 1}};
    const int clothes = 2 + int(draw.unit() * 2.999f);
    for (int i = 0; i < clothes; ++i) {
        // No two overlap: side by side in one plane they would fight for depth.
        const float room = 2 * half / float(clothes);
        const float width = std::min(room - 0.08f, draw.between(0.45f, 0.8f));
        const float drop = draw.between(0.45f, 0.8f);
        const float x = -half + room * (float(i) + 0.5f);
        place.add("Washing" + std::to_string(i), {x, lineY - drop / 2 - 0.01f, z},
                  {width, drop, 0.02f}, kCloth[size_t(draw.unit() * 4.999f)], "plain");
    }
}

}  // namespace

Color DetailLook::color(std::string_view kind) const {
    return colors.find(kind)->second;
}

Color DetailLook::colorOr(std::string_view kind, Color fallback) const {
    const auto it = colors.find(kind);
    return it == colors.end() ? fallback : it->second;
}

const std::string& DetailLook::material(std::string_view kind) const {
    return materials.find(kind)->second;
}

DetailLook defaultDetailLook() {
    DetailLook look;
    const struct {
        const char* kind;
        Color color;
        const char* material;
    } kinds[] = {
        {"windows", {0.36f, 0.45f, 0.54f, 1}, "metal"},
        {"frames", {0.86f, 0.84f, 0.78f, 1}, "plaster"},
        {"shutters", {0.24f, 0.4f, 0.42f, 1}, "wood"},
        {"doors", {0.36f, 0.23f, 0.14f, 1}, "wood"},
        {"pavements", {0.6f, 0.59f, 0.56f, 1}, "concrete"},
        {"kerbs", {0.74f, 0.73f, 0.7f, 1}, "stone"},
        {"markings", {0.88f, 0.86f, 0.78f, 1}, "plain"},
        {"earth", {0.46f, 0.37f, 0.27f, 1}, "earth"},
        {"land", {0.52f, 0.45f, 0.34f, 1}, "plain"},
        {"rails", {0.2f, 0.2f, 0.21f, 1}, "metal"},
        {"scrub", {0.34f, 0.37f, 0.22f, 1}, "plain"},
    };
    for (const auto& k : kinds) {
        look.colors[k.kind] = k.color;
        look.materials[k.kind] = k.material;
    }
    // Worn patches of a paved tile take its own colour, darkened, unless a palette names one.
    look.materials["cracks"] = "asphalt";
    look.materials["tiles"] = "concrete";
    return look;
}

std::array<BlockSpan, 4> parapetSpans(Vec3 size, const std::array<float, 4>& over) {
    const float t = kParapetThickness, y0 = size.y + kRoofSlab, y1 = y0 + kParapetHeight;
    const float x0 = -size.x / 2 - over[3], x1 = size.x / 2 + over[2];
    const float z0 = -size.z / 2 - over[1], z1 = size.z / 2 + over[0];
    return {{{x0, x1, y0, y1, z1 - t, z1},
             {x0, x1, y0, y1, z0, z0 + t},
             {x1 - t, x1, y0, y1, z0 + t, z1 - t},
             {x0, x0 + t, y0, y1, z0 + t, z1 - t}}};
}

const std::vector<std::string>& blockSides() {
    static const std::vector<std::string> sides = {"south", "north", "east", "west"};
    return sides;
}

void CityDetail::addBlock(BlockOutline b) {
    blockAreas_.push_back(footprint(b));
    blocks_.push_back(std::move(b));
}

void CityDetail::addWall(WallOutline w) {
    wallAreas_.push_back(footprint(w));
    walls_.push_back(std::move(w));
}

void CityDetail::build(std::vector<MapPiece>& out) const {
    for (const BlockOutline& b : blocks_)
        if (b.detail) facade(b, out);
    for (const WallOutline& w : walls_) wallSkirt(w, out);
    streets(out);
    for (const GroundOutline& g : ground_)
        if (g.detail) patches(g, out);
    for (const TreeOutline& t : trees_) tree(t, out);
    land(out);
}

void CityDetail::tree(const TreeOutline& t, std::vector<MapPiece>& out) const {
    // An old olive: a short, thick bole that splits into two or three leaning stems, each
    // under a flattened clump of leaves, the clumps uneven round the crown. Stems are boxes and
    // clumps coarse, so a grove costs fewer triangles than the round crowns it stands for.
    Draw draw(t.name);
    const float crownHeight = t.crown * kCrownFlattening;
    const float crownMiddle = t.height - crownHeight / 2;
    const float lean = draw.between(0, 360) * platform::kDegToRad;
    const auto across = [](float angle) {
        return Vec3{platform::portable::sin(angle), 0, platform::portable::cos(angle)};
    };
    const float boleLength = std::min(0.8f, 0.55f * t.trunk) + 0.1f;  // from 0.1 m underground
    const Vec3 boleDir = (across(lean) * draw.between(0.08f, 0.2f) + Vec3{0, 1, 0}).normalized();
    const Vec3 boleFoot = t.foot - Vec3{0, 0.1f, 0};
    const Vec3 split = boleFoot + boleDir * boleLength;
    // No wider than the stems it carries: a wide round bole reads as a pot.
    MapPiece bole =
        groundPiece("TreeDetail", t.name + "Bole", boleFoot + boleDir * (boleLength / 2), 0,
                    {0.32f, boleLength / 2, 0.28f}, t.bark, t.barkMaterial);
    bole.rotation = Quat::fromTo({0, 1, 0}, boleDir) * Quat::euler(0, draw.between(0, 180), 0);
    bole.mesh = "cylinder";
    out.push_back(std::move(bole));

    const Color leaves = t.leaves;
    const auto clump = [&](const std::string& name, Vec3 centre, float scale) {
        MapPiece c = groundPiece("TreeDetail", name, centre, draw.between(0, 360),
                                 Vec3{draw.between(0.62f, 0.78f), draw.between(0.34f, 0.44f),
                                      draw.between(0.55f, 0.7f)} *
                                     (t.crown * scale),
                                 shade(leaves, draw.between(0.88f, 1.1f)), t.leafMaterial);
        c.mesh = "clump";
        out.push_back(std::move(c));
    };
    const int stems = draw.unit() < 0.4f ? 3 : 2;
    const float turn = draw.between(0, 360);
    for (int i = 0; i < stems; ++i) {
        const std::string n = std::to_string(i);
        const float angle =
            (turn + 360.0f * float(i) / float(stems) + draw.between(-25, 25)) * platform::kDegToRad;
        const Vec3 top = t.foot + across(angle) * (t.crown * draw.between(0.2f, 0.3f)) +
                         Vec3{0, crownMiddle + crownHeight * draw.between(-0.2f, 0.12f), 0};
        // The stem ends inside its clump's lower half, so no wood shows through the leaves.
        const Vec3 stemEnd = top - Vec3{0, 0.08f * t.crown, 0};
        const Vec3 reach = stemEnd - split;
        const float length = reach.length() + 0.15f;
        const Vec3 dir = reach * (1 / reach.length());
        const float thick = draw.between(0.15f, 0.22f);
        MapPiece stem =
            groundPiece("TreeDetail", t.name + "Stem" + n, split + dir * (length / 2 - 0.1f), 0,
                        {thick, length, thick * 0.8f}, t.bark, t.barkMaterial);
        stem.rotation = Quat::fromTo({0, 1, 0}, dir) * Quat::euler(0, draw.between(0, 90), 0);
        out.push_back(std::move(stem));
        clump(t.name + "Leaves" + n, top, 1);
    }
    // A smaller clump over the middle closes the gap the stems leave at the top.
    clump(t.name + "LeavesTop",
          t.foot + across(lean) * 0.15f + Vec3{0, t.height - crownHeight * 0.3f, 0}, 0.8f);
}

void CityDetail::land(std::vector<MapPiece>& out) const {
    if (ground_.empty()) return;
    const size_t first = out.size();
    // The map's tiles end somewhere; the country goes on to the horizon. Next to the tiles an
    // apron in their own surface fades from their colour to the land's, so no hard line marks
    // where the map ends; past it open fields with scrub and dust, and hills scattered beyond.
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f, largest = 0;
    const GroundOutline* base = nullptr;
    for (const GroundOutline& g : ground_) {
        x0 = std::min(x0, g.x - g.width / 2), x1 = std::max(x1, g.x + g.width / 2);
        z0 = std::min(z0, g.z - g.depth / 2), z1 = std::max(z1, g.z + g.depth / 2);
        if (g.width * g.depth > largest) largest = g.width * g.depth, base = &g;
    }
    // Steps small enough in colour that the tiles' pattern hides them.
    constexpr float kReach = 900, kBelow = 0.05f, kApronStep = 5, kField = 300;
    constexpr int kApronSteps = 12;
    constexpr float kApron = kApronStep * kApronSteps;
    const float y = base->top - kBelow;
    const Color c = look_.color("land");
    const std::string& material = look_.material("land");
    const auto blend = [](Color a, Color b, float t) {
        return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
    };

    // A ring round the tiles from `inner` to `outer` metres off them, as four pieces: north and
    // south across the whole width, east and west between them, meeting without overlap.
    struct Span {
        const char* side;
        float ax, bx, az, bz;
    };
    const auto ring = [&](float inner, float outer) {
        return std::array<Span, 4>{{{"North", x0 - outer, x1 + outer, z1 + inner, z1 + outer},
                                    {"South", x0 - outer, x1 + outer, z0 - outer, z0 - inner},
                                    {"East", x1 + inner, x1 + outer, z0 - inner, z1 + inner},
                                    {"West", x0 - outer, x0 - inner, z0 - inner, z1 + inner}}};
    };
    const std::string& apronMaterial = base->material.empty() ? material : base->material;
    for (int step = 0; step < kApronSteps; ++step) {
        const Color shadeOf = blend(base->color, c, (float(step) + 0.5f) / kApronSteps);
        for (const Span& s : ring(kApronStep * float(step), kApronStep * float(step + 1)))
            out.push_back(groundDecal("Land", "LandApron" + std::string(s.side) + std::to_string(step),
                                      {(s.ax + s.bx) / 2, y, (s.az + s.bz) / 2}, 0, s.bx - s.ax,
                                      s.bz - s.az, shadeOf, apronMaterial));
    }
    // Fields of about the same size, so their patches keep one scale; some turned half round.
    Draw draw("hills");
    for (const Span& s : ring(kApron, kReach)) {
        const int across = std::max(1, int(std::lround((s.bx - s.ax) / kField)));
        const int deep = std::max(1, int(std::lround((s.bz - s.az) / kField)));
        const float w = (s.bx - s.ax) / float(across), d = (s.bz - s.az) / float(deep);
        for (int i = 0; i < across; ++i)
            for (int j = 0; j < deep; ++j) {
                MapPiece field = groundPiece(
                    "Land", "Land" + std::string(s.side) + std::to_string(i) + "_" + std::to_string(j),
                    {s.ax + w * (float(i) + 0.5f), y, s.az + d * (float(j) + 0.5f)},
                    draw.unit() < 0.5f ? 0.0f : 180.0f, {w, 1, d}, shade(c, draw.between(0.95f, 1.04f)),
                    material);
                field.mesh = "field";
                out.push_back(std::move(field));
            }
    }

    // Hills in a ring round the tiles: broad, low, each wholly off the tiles, near enough that
    // the haze leaves their slopes some light and shade.
    constexpr int kHills = 12;
    const Vec3 middle{(x0 + x1) / 2, 0, (z0 + z1) / 2};
    const float rx = (x1 - x0) / 2, rz = (z1 - z0) / 2;
    const auto offTiles = [&](Vec3 p) {
        const float dx = std::max({x0 - p.x, 0.0f, p.x - x1}), dz = std::max({z0 - p.z, 0.0f, p.z - z1});
        return Vec3{dx, 0, dz}.length();
    };
    for (int i = 0; i < kHills; ++i) {
        const float angle = (float(i) + draw.between(-0.3f, 0.3f)) / kHills * 2 * platform::kPi;
        const float off = draw.between(25, 200);
        const Vec3 dir{platform::portable::sin(angle), 0, platform::portable::cos(angle)};
        const float wide = draw.between(90, 230), deep = draw.between(70, 170),
                    high = draw.between(10, 28), yaw = draw.between(0, 360);
        // From the middle out to the tiles' bounds along `dir`, then on until the whole hill
        // (the circle round its footprint) clears them by `off`.
        const float toEdge = std::min(std::abs(dir.x) > 1e-3f ? rx / std::abs(dir.x) : 1e9f,
                                      std::abs(dir.z) > 1e-3f ? rz / std::abs(dir.z) : 1e9f);
        const float clear = std::max(wide, deep) / 2 + off;
        Vec3 at = middle + dir * (toEdge + clear);
        for (int push = 0; push < 16 && offTiles(at) < clear; ++push)
            at = at + dir * (clear - offTiles(at) + 1);
        // Its rim a little under the land, so the foot never floats at a distance.
        MapPiece hill = groundPiece("Land", "Hill" + std::to_string(i), {at.x, y - 0.5f + high / 2, at.z},
                                    yaw, {wide, high, deep}, shade(c, draw.between(0.9f, 1.06f)), material);
        hill.mesh = "hill";
        out.push_back(std::move(hill));
    }
    // Lit by the sun but casting nothing: its shadows would fall only on itself, far off,
    // and cost a shadow pass over the whole country.
    for (size_t i = first; i < out.size(); ++i) out[i].castsShadow = false;
}

float CityDetail::openGround(const BlockOutline& b, const std::string& sideName,
                             float reach) const {
    const Side s = sideOf(b, sideName);
    const Quat turn = Quat::euler(0, b.yaw, 0);
    const Vec3 normal = turn * s.normal, along = turn * s.along;
    const Vec3 mid = b.foot + normal * s.reach;
    // A strip in front of the side, a little narrower than it, grown until it meets something.
    auto strip = [&](float depth) {
        const Vec3 a = mid + along * (s.length / 2 - 0.5f) + normal * 0.05f;
        const Vec3 c = mid - along * (s.length / 2 - 0.5f) + normal * depth;
        return Area{std::min(a.x, c.x), std::min(a.z, c.z), std::max(a.x, c.x), std::max(a.z, c.z)};
    };
    // Only what stands within reach can block the strip.
    std::vector<const Area*> near;
    const Area widest = strip(reach);
    for (size_t i = 0; i < blocks_.size(); ++i)
        if (&blocks_[i] != &b && blocks_[i].name != b.name && blockAreas_[i].overlaps(widest))
            near.push_back(&blockAreas_[i]);
    for (const Area& w : wallAreas_)
        if (w.overlaps(widest)) near.push_back(&w);
    float depth = 0.5f;
    for (; depth < reach; depth += 0.5f) {
        const Area probe = strip(depth + 0.5f);
        bool blocked = false;
        for (const Area* a : near) blocked = blocked || a->overlaps(probe);
        if (blocked) break;
    }
    return depth;
}

bool CityDetail::sideIsHidden(const BlockOutline& b, const std::string& side) const {
    if (std::find(b.blind.begin(), b.blind.end(), side) != b.blind.end()) return true;
    return openGround(b, side, 2) < 1.5f;
}

bool CityDetail::sideAgainst(const BlockOutline& b, const std::string& sideName, float y) const {
    const Side s = sideOf(b, sideName);
    const Quat turn = Quat::euler(0, b.yaw, 0);
    const Vec3 normal = turn * s.normal, along = turn * s.along;
    const Vec3 mid = b.foot + normal * s.reach;
    const Vec3 a = mid + along * (s.length / 2 - 0.05f) - normal * 0.01f;
    const Vec3 c = mid - along * (s.length / 2 - 0.05f) + normal * kAgainst;
    const Area strip{std::min(a.x, c.x), std::min(a.z, c.z), std::max(a.x, c.x),
                     std::max(a.z, c.z)};
    for (size_t i = 0; i < blocks_.size(); ++i) {
        const BlockOutline& o = blocks_[i];
        if (&o == &b || o.name == b.name || !blockAreas_[i].overlaps(strip)) continue;
        const float top = o.foot.y + o.size.y + (o.roof == "none" ? 0 : kRoofSlab);
        if (o.foot.y <= y + 0.01f && y <= top + 0.01f) return true;
    }
    return false;
}

bool CityDetail::roofReached(const BlockOutline& b) const {
    const Quat back = Quat::euler(0, b.yaw, 0).inverse();
    const float roof = b.foot.y + b.size.y + kRoofSlab;
    for (const Vec3& end : climbs_) {
        const Vec3 local = back * (end - b.foot);
        if (std::abs(end.y - roof) < 1.2f && std::abs(local.x) < b.size.x / 2 + 1.5f &&
            std::abs(local.z) < b.size.z / 2 + 1.5f)
            return true;
    }
    return false;
}

std::array<float, 4> CityDetail::roofOverhang(const BlockOutline& b) const {
    std::array<float, 4> over{};
    const char* sides[] = {"north", "south", "east", "west"};
    const float roof = b.foot.y + b.size.y + kRoofSlab / 2;
    for (size_t i = 0; i < 4; ++i) over[i] = sideAgainst(b, sides[i], roof) ? 0 : kRoofOverhang;
    return over;
}

std::string CityDetail::streetSide(const BlockOutline& b) const {
    Vec3 middle{};
    for (const BlockOutline& o : blocks_) middle += o.foot;
    if (!blocks_.empty()) middle = middle / float(blocks_.size());
    const Quat turn = Quat::euler(0, b.yaw, 0);
    std::string best;
    float bestOpen = -1, bestToward = -2;
    for (const std::string& side : blockSides()) {
        if (sideIsHidden(b, side)) continue;
        const float open = openGround(b, side, 12);
        const Vec3 toMiddle = Vec3{middle.x - b.foot.x, 0, middle.z - b.foot.z}.normalized();
        const float toward = dot(turn * sideOf(b, side).normal, toMiddle);
        if (open > bestOpen + 0.01f ||
            (std::abs(open - bestOpen) <= 0.01f && toward > bestToward)) {
            best = side;
            bestOpen = open;
            bestToward = toward;
        }
    }
    return best;
}

void CityDetail::facade(const BlockOutline& b, std::vector<MapPiece>& out) const {
    Placer place(b, out);
    Draw draw(b.name);
    const float h = b.size.y;
    const int storeys = std::max(1, int(std::lround(h / kStorey)));
    const float storey = h / float(storeys);
    const int dressedStoreys = std::min(storeys, kMaxStoreys);
    const std::string doorSide = b.door.empty() ? streetSide(b) : (b.door == "none" ? "" : b.door);
    const Color shutterColor = shade(look_.color("shutters"), draw.between(0.8f, 1.15f));

    // Trims stand out of every side but those a neighbour stands against at their height.
    auto trim = [&](float y, float by) {
        std::array<float, 4> o{};
        const char* sides[] = {"north", "south", "east", "west"};
        for (size_t i = 0; i < 4; ++i) o[i] = sideAgainst(b, sides[i], b.foot.y + y) ? 0 : by;
        return o;
    };
    // On a pavement the skirt stands on it rather than through it.
    const float foot = paved(b) ? kPavementTop : 0;
    place.around("Skirt", foot + (kSkirtHeight - foot) / 2, kSkirtHeight - foot,
                 trim(kSkirtHeight / 2, kSkirtOut), shade(b.color, 0.82f), b.material,
                 kSkirtOcclusion);
    for (int i = 1; i < dressedStoreys; ++i)
        place.around("Floor" + std::to_string(i), storey * float(i), 0.14f,
                     trim(storey * float(i), kBandOut), shade(b.color, 0.88f), b.material);
    // A sill course under each storey's windows, round the whole block: one piece for what
    // would be a sill per window.
    const float windowHeight = storey * 0.42f;
    const float sill = storey * 0.32f - 0.06f;
    for (int i = 0; i < dressedStoreys; ++i) {
        const float y = storey * float(i) + sill;
        place.around("Sill" + std::to_string(i), y, 0.12f, trim(y, kSillOut), look_.color("frames"),
                     look_.material("frames"));
    }
    // Parapets have their caps for an edge; flat roofs get a cornice under the slab.
    if (b.roof == "flat")
        place.around("Cornice", h - 0.1f, 0.2f, trim(h - 0.1f, kCorniceOut),
                     shade(b.roofColor, 1.12f), "concrete");
    if (b.roof == "parapet") {
        // A cap along each parapet's top, overhanging it but for where a neighbour's meets it.
        const auto over = roofOverhang(b);
        const auto spans = parapetSpans(b.size, over);
        const char* names[] = {"CapNorth", "CapSouth", "CapEast", "CapWest"};
        std::array<float, 4> edge{};  // each side's cap overhang outwards
        for (size_t i = 0; i < 4; ++i) edge[i] = over[i] > 0 ? kCapOver : 0;
        const float y0 = spans[0].y1, y1 = y0 + kCapHeight;
        const BlockSpan caps[] = {
            {spans[0].x0 - edge[3], spans[0].x1 + edge[2], y0, y1, spans[0].z0 - kCapOver,
             spans[0].z1 + edge[0]},
            {spans[1].x0 - edge[3], spans[1].x1 + edge[2], y0, y1, spans[1].z0 - edge[1],
             spans[1].z1 + kCapOver},
            {spans[2].x0 - kCapOver, spans[2].x1 + edge[2], y0, y1, spans[2].z0 + kCapOver,
             spans[2].z1 - kCapOver},
            {spans[3].x0 - edge[3], spans[3].x1 + kCapOver, y0, y1, spans[3].z0 + kCapOver,
             spans[3].z1 - kCapOver},
        };
        const Color cap = shade(b.roofColor, 1.2f);
        for (size_t i = 0; i < 4; ++i) place.box(names[i], caps[i], cap, "concrete");
    }
    if (b.roof != "none" && !roofReached(b)) rooftop(b, place, draw);

    for (const std::string& sideName : blockSides()) {
        if (sideIsHidden(b, sideName)) continue;
        const Side s = sideOf(b, sideName);
        const std::string tag =
            std::string(1, char(std::toupper(sideName[0]))) + sideName.substr(1);
        const int bays = std::max(0, int((s.length - 2 * kCorner) / kBay));
        const float bay = bays > 0 ? (s.length - 2 * kCorner) / float(bays) : 0;
        const float windowWidth = std::min(kWindowWidth, bay * 0.45f);
        // The door takes the bay nearest the middle of the ground storey.
        const int doorBay = sideName == doorSide ? std::max(0, (bays - 1) / 2) : -1;
        if (sideName == doorSide) {
            const float u = bays > 0 ? -s.length / 2 + kCorner + bay * (float(doorBay) + 0.5f) : 0;
            const float width = std::min(kDoorWidth, s.length - 0.6f);
            const float height = std::min(kDoorHeight, storey - 0.5f);
            place.onSide(s, tag + "DoorFrame", u, height / 2 + 0.05f, width + 0.3f, height + 0.1f,
                         kDoorFrameOut, look_.color("frames"), look_.material("frames"));
            place.onSide(s, tag + "Door", u, height / 2, width, height, kDoorOut,
                         look_.color("doors"), look_.material("doors"));
            if (paved(b) && storey >= 2.8f) shopFront(s, place, draw, u, height + 0.1f, width);
        }
        for (int floor = 0; floor < dressedStoreys; ++floor) {
            for (int j = 0; j < std::min(bays, kMaxBays); ++j) {
                if (floor == 0 && j == doorBay) continue;
                const float u = -s.length / 2 + kCorner + bay * (float(j) + 0.5f);
                const float y = storey * float(floor) + storey * 0.32f + windowHeight / 2;
                const std::string id = tag + std::to_string(floor) + "_" + std::to_string(j);
                // A frame round the glass, standing on the sill course.
                place.onSide(s, id + "Frame", u, y + kFrameBar / 2, windowWidth + 2 * kFrameBar,
                             windowHeight + kFrameBar, kFrameOut, look_.color("frames"),
                             look_.material("frames"));
                place.onSide(s, id + "Pane", u, y, windowWidth, windowHeight, kPaneOut,
                             look_.color("windows"), look_.material("windows"));
                // Open shutters: one board behind the pane, showing as a leaf either side.
                if (draw.unit() >= kShutteredShare) continue;
                // A little shorter than the pane, so their tops do not share a plane.
                place.onSide(s, id + "Shutters", u, y, windowWidth * 2 + 0.1f, windowHeight - 0.04f,
                             kShutterOut, shutterColor, look_.material("shutters"));
            }
        }
    }
}

namespace {

// A horizontal box as the walls see it: centre, axes across the ground and half extents.
struct Footing {
    Vec3 centre, axis[2];
    float half[2];
    float base, top;
};

Footing footingOf(const WallOutline& w) {
    const Vec3 run = w.to - w.from;
    const float length = platform::portable::hypot(run.x, run.z);
    const Vec3 along{run.x / length, 0, run.z / length};
    return {(w.from + w.to) * 0.5f,
            {along, {along.z, 0, -along.x}},
            {length / 2, w.thickness / 2},
            w.from.y,
            w.from.y + w.height};
}

Footing footingOf(const BlockOutline& b) {
    const Quat turn = Quat::euler(0, b.yaw, 0);
    return {b.foot,
            {turn * Vec3{1, 0, 0}, turn * Vec3{0, 0, 1}},
            {b.size.x / 2, b.size.z / 2},
            b.foot.y,
            b.foot.y + b.size.y};
}

// Where a wall's end meets a footing square on: the distances along the wall's run, from the
// end point, to the footing's near and far faces. Nothing when the end is clear of it.
struct Meeting {
    float nearFace, farFace;
};

std::optional<Meeting> meeting(Vec3 end, Vec3 run, const Footing& f) {
    constexpr float kTouch = 0.02f;
    for (int k = 0; k < 2; ++k) {
        const float towards = dot(run, f.axis[k]);
        if (std::abs(towards) < 0.98f) continue;
        const float sign = towards > 0 ? 1.0f : -1.0f;
        const Vec3 d = end - f.centre;
        const float e = dot(d, f.axis[k]) * sign, side = dot(d, f.axis[1 - k]);
        if (std::abs(e) > f.half[k] + kTouch || std::abs(side) > f.half[1 - k] + kTouch)
            return std::nullopt;
        return Meeting{-f.half[k] - e, f.half[k] - e};
    }
    return std::nullopt;
}

}  // namespace

void joinWalls(std::vector<WallOutline>& walls, const std::vector<BlockOutline>& blocks) {
    std::vector<Footing> feet;
    for (const WallOutline& w : walls) feet.push_back(footingOf(w));
    for (size_t i = 0; i < walls.size(); ++i) {
        WallOutline& w = walls[i];
        const Footing& self = feet[i];
        for (int end = 0; end < 2; ++end) {
            const Vec3 at = end == 0 ? w.from : w.to;
            const Vec3 run = end == 0 ? -self.axis[0] : self.axis[0];  // outwards
            for (size_t j = 0; j < walls.size(); ++j) {
                if (j == i) continue;
                const Footing& other = feet[j];
                const auto m = meeting(at, run, other);
                if (!m || other.base > self.top - 0.01f || other.top < self.base + 0.01f) continue;
                const bool alike = std::abs(other.base - self.base) < 0.01f &&
                                   std::abs(other.top - self.top) < 0.01f;
                // At a corner both walls end in each other: the earlier runs on, the later stops.
                const WallOutline& o = walls[j];
                const bool corner =
                    meeting(o.from, -other.axis[0], self) || meeting(o.to, other.axis[0], self);
                if (alike && corner && i < j) {
                    w.reach[end] = m->farFace;
                    continue;
                }
                if (alike) w.reach[end] = m->nearFace;
                w.skirtReach[end] = m->nearFace - kSkirtOut - w.reach[end];
                w.copingReach[end] =
                    (alike ? m->nearFace - kCopingOver : m->nearFace) - w.reach[end];
            }
            for (const BlockOutline& b : blocks) {
                const Footing f = footingOf(b);
                const auto m = meeting(at, run, f);
                if (!m || f.base > self.base + 0.01f || f.top < self.base + 0.01f) continue;
                w.reach[end] = std::min(w.reach[end], std::max(m->nearFace, -self.half[0]));
                w.skirtReach[end] = m->nearFace - kSkirtOut - w.reach[end];
                w.copingReach[end] = m->nearFace - w.reach[end];
            }
        }
        for (size_t j = 0; j < walls.size(); ++j)
            if (j != i && std::abs(feet[j].base - self.top) < 0.01f &&
                (meeting(walls[j].from, -feet[j].axis[0], self) ||
                 meeting(walls[j].to, feet[j].axis[0], self) ||
                 platform::portable::hypot(feet[j].centre.x - self.centre.x, feet[j].centre.z - self.centre.z) <
                     self.half[0] + 0.1f))
                w.carries = true;
    }
}

bool CityDetail::standsFree(const WallOutline& w) const {
    const Footing self = footingOf(w);
    const float halfWidth = self.half[1] + kSkirtOut;
    for (float a : {-1.0f, 1.0f})
        for (float c : {-1.0f, 1.0f}) {
            const Vec3 corner =
                self.centre + self.axis[0] * (a * self.half[0]) + self.axis[1] * (c * halfWidth);
            const GroundOutline* g = groundAt(corner.x, corner.z);
            if (!g || std::abs(g->top - w.from.y) > 0.05f) return false;
        }
    for (const BlockOutline& b : blocks_) {
        const Footing f = footingOf(b);
        for (int k = 0; k < 2; ++k) {
            if (std::abs(dot(self.axis[0], f.axis[k])) < 0.98f) continue;
            const Vec3 d = self.centre - f.centre;
            const bool alongside = std::abs(dot(d, f.axis[k])) < f.half[k] + self.half[0];
            const bool close =
                std::abs(dot(d, f.axis[1 - k])) < f.half[1 - k] + self.half[1] + 0.1f;
            if (alongside && close && w.from.y < f.top) return false;
        }
    }
    return true;
}

void CityDetail::wallSkirt(const WallOutline& w, std::vector<MapPiece>& out) const {
    const Vec3 run = w.to - w.from;
    const float length = platform::portable::hypot(run.x, run.z);
    const Vec3 along = run / length;
    const float yaw = platform::portable::atan2(run.x, run.z) * platform::kRadToDeg;
    // A piece along the wall from `back` before its start to `ahead` past its end.
    auto span = [&](float back, float ahead, float y, float height, float width, const char* part,
                    Color c, const std::string& material) {
        const Vec3 centre = (w.from + w.to) * 0.5f + along * ((ahead - back) / 2) + Vec3{0, y, 0};
        return groundPiece("Skirts", w.name + part, centre, yaw,
                           {width, height, length + back + ahead}, c, material);
    };
    if (standsFree(w)) {
        // Panels along both faces, and across each end that stands free.
        const float skirt = std::min(kSkirtHeight, w.height * 0.5f);
        const float back = w.reach[0] + w.skirtReach[0], ahead = w.reach[1] + w.skirtReach[1];
        const Vec3 across{along.z, 0, -along.x};
        const Vec3 mid = (w.from + w.to) * 0.5f + Vec3{0, skirt / 2, 0};
        const Color c = shade(w.color, 0.82f);
        auto panel = [&](const std::string& part, Vec3 centre, Vec3 facing, float width) {
            MapPiece p =
                groundPiece("Skirts", w.name + part, centre, 0, {width, skirt, 1}, c, w.material);
            p.rotation = Quat::lookRotation(-facing);
            p.mesh = "quad";
            p.occlusion = kSkirtOcclusion;
            out.push_back(std::move(p));
        };
        const Vec3 middle = mid + along * ((ahead - back) / 2);
        const float side = w.thickness / 2 + kSkirtOut;
        panel("Skirt", middle + across * side, across, length + back + ahead);
        panel("SkirtBack", middle - across * side, -across, length + back + ahead);
        if (w.skirtReach[0] > 0)
            panel("SkirtFrom", mid - along * (length / 2 + back), -along, 2 * side);
        if (w.skirtReach[1] > 0)
            panel("SkirtTo", mid + along * (length / 2 + ahead), along, 2 * side);
    }
    if (w.height < 2 || w.carries || w.dry) return;
    out.push_back(span(w.reach[0] + w.copingReach[0], w.reach[1] + w.copingReach[1],
                       w.height + 0.04f, 0.08f, w.thickness + 2 * kCopingOver, "Coping",
                       shade(w.color, 1.12f), "stone"));
}

// The tile whose top is seen at a point: the highest of those under it.
const GroundOutline* CityDetail::groundAt(float x, float z) const {
    const GroundOutline* seen = nullptr;
    for (const GroundOutline& g : ground_)
        if (std::abs(x - g.x) <= g.width / 2 && std::abs(z - g.z) <= g.depth / 2 &&
            (!seen || g.top > seen->top))
            seen = &g;
    return seen;
}

void CityDetail::streets(std::vector<MapPiece>& out) const {
    pavements(out);
    dashes(out);
}

namespace {

// Pavement round a group of blocks that share it, in the group's axes: the union of the
// blocks' footprints grown by the pavement's width, less the footprints themselves (a slab
// through a wall would meet it in a line of dots), cut on a grid of every edge into a raised
// kerb along its outer rim and the walk inside, each merged into as few boxes as they fill.
// Boxes of a union meet side to side and never overlap.
struct PavementCut {
    std::vector<Area> walk, kerb;
};

PavementCut cutPavement(const std::vector<Area>& areas, const std::vector<Area>& holes,
                        float kerbWidth) {
    std::vector<float> xs, zs;
    for (const Area& a : areas) {
        for (float x : {a.x0, a.x0 + kerbWidth, a.x1 - kerbWidth, a.x1}) xs.push_back(x);
        for (float z : {a.z0, a.z0 + kerbWidth, a.z1 - kerbWidth, a.z1}) zs.push_back(z);
    }
    for (const Area& h : holes) {
        xs.insert(xs.end(), {h.x0, h.x1});
        zs.insert(zs.end(), {h.z0, h.z1});
    }
    auto inHole = [&](float x, float z) {
        for (const Area& h : holes)
            if (x > h.x0 && x < h.x1 && z > h.z0 && z < h.z1) return true;
        return false;
    };
    auto settle = [](std::vector<float>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end(), [](float a, float b) { return b - a < 1e-3f; }),
                v.end());
    };
    settle(xs);
    settle(zs);
    auto covered = [&](float x, float z) {
        for (const Area& a : areas)
            if (x > a.x0 && x < a.x1 && z > a.z0 && z < a.z1) return true;
        return false;
    };
    const size_t nx = xs.size() - 1, nz = zs.size() - 1;
    // 0 open, 1 walk, 2 kerb
    std::vector<int> kind(nx * nz, 0);
    const float probe = kerbWidth * 0.99f;
    for (size_t i = 0; i < nx; ++i)
        for (size_t j = 0; j < nz; ++j) {
            const float x = (xs[i] + xs[i + 1]) / 2, z = (zs[j] + zs[j + 1]) / 2;
            if (!covered(x, z) || inHole(x, z)) continue;
            bool rim = false;
            for (float dx : {-probe, 0.0f, probe})
                for (float dz : {-probe, 0.0f, probe}) rim = rim || !covered(x + dx, z + dz);
            kind[i * nz + j] = rim ? 2 : 1;
        }
    // Runs along x in each row, then runs of equal spans stacked along z.
    PavementCut cut;
    for (int want : {1, 2}) {
        std::vector<Area>& into = want == 1 ? cut.walk : cut.kerb;
        std::vector<bool> used(nx * nz, false);
        for (size_t j = 0; j < nz; ++j)
            for (size_t i = 0; i < nx; ++i) {
                if (kind[i * nz + j] != want || used[i * nz + j]) continue;
                size_t i1 = i;
                while (i1 + 1 < nx && kind[(i1 + 1) * nz + j] == want && !used[(i1 + 1) * nz + j])
                    ++i1;
                size_t j1 = j;
                auto rowFree = [&](size_t jj) {
                    for (size_t ii = i; ii <= i1; ++ii)
                        if (kind[ii * nz + jj] != want || used[ii * nz + jj]) return false;
                    return true;
                };
                while (j1 + 1 < nz && rowFree(j1 + 1)) ++j1;
                for (size_t ii = i; ii <= i1; ++ii)
                    for (size_t jj = j; jj <= j1; ++jj) used[ii * nz + jj] = true;
                into.push_back({xs[i], zs[j], xs[i1 + 1], zs[j1 + 1]});
            }
    }
    return cut;
}

bool squareTurn(float yaw) {
    const float r = std::fmod(std::abs(yaw), 90.0f);
    return r < 0.01f || r > 89.99f;
}

}  // namespace

bool CityDetail::paved(const BlockOutline& b) const {
    const GroundOutline* g = groundAt(b.foot.x, b.foot.z);
    return b.detail && g && g->detail && g->tag == "concrete" &&
           std::abs(g->top - b.foot.y) < 0.05f;
}

void CityDetail::pavements(std::vector<MapPiece>& out) const {
    // Blocks on paved ground, grouped where their pavements touch at the same level. A block
    // turned off the grid keeps a pavement of its own in its own axes.
    std::vector<size_t> paved;
    for (size_t i = 0; i < blocks_.size(); ++i)
        if (this->paved(blocks_[i])) paved.push_back(i);
    std::vector<int> group(paved.size());
    for (size_t k = 0; k < paved.size(); ++k) group[k] = int(k);
    auto root = [&](int k) {
        while (group[size_t(k)] != k) k = group[size_t(k)] = group[size_t(group[size_t(k)])];
        return k;
    };
    for (size_t a = 0; a < paved.size(); ++a)
        for (size_t c = a + 1; c < paved.size(); ++c) {
            const BlockOutline &ba = blocks_[paved[a]], &bc = blocks_[paved[c]];
            if (!squareTurn(ba.yaw) || !squareTurn(bc.yaw) ||
                std::abs(ba.foot.y - bc.foot.y) > 0.01f)
                continue;
            if (blockAreas_[paved[a]].grown(kPavement).overlaps(
                    blockAreas_[paved[c]].grown(kPavement)))
                group[size_t(root(int(a)))] = root(int(c));
        }
    std::map<int, std::vector<size_t>> groups;
    for (size_t k = 0; k < paved.size(); ++k) groups[root(int(k))].push_back(paved[k]);

    constexpr float kKerbWidth = 0.15f;
    for (const auto& [key, members] : groups) {
        const BlockOutline& first = blocks_[members.front()];
        const bool own = !squareTurn(first.yaw);
        const Quat turn = own ? Quat::euler(0, first.yaw, 0) : Quat::identity();
        const Vec3 origin = own ? first.foot : Vec3{0, first.foot.y, 0};
        std::vector<Area> areas, holes;
        for (size_t i : members) {
            const Area a =
                own ? Area{-first.size.x / 2, -first.size.z / 2, first.size.x / 2, first.size.z / 2}
                    : blockAreas_[i];
            areas.push_back(a.grown(kPavement));
            holes.push_back(a);
        }
        const PavementCut cut = cutPavement(areas, holes, kKerbWidth);
        const std::string name = first.name;
        auto place = [&](const std::vector<Area>& boxes, const char* part, float top, float bottom,
                         const char* kind) {
            for (size_t n = 0; n < boxes.size(); ++n) {
                const Area& a = boxes[n];
                const Vec3 local{(a.x0 + a.x1) / 2, (top + bottom) / 2, (a.z0 + a.z1) / 2};
                out.push_back(groundPiece("Streets", name + part + (n ? std::to_string(n) : ""),
                                          origin + turn * local, own ? first.yaw : 0,
                                          {a.x1 - a.x0, top - bottom, a.z1 - a.z0},
                                          look_.color(kind), look_.material(kind)));
            }
        };
        place(cut.kerb, "Kerb", kKerbTop, -0.04f, "kerbs");
        place(cut.walk, "Pavement", kPavementTop, -0.06f, "pavements");
    }
}

void CityDetail::dashes(std::vector<MapPiece>& out) const {
    // Dashed centre lines down the middle of each gap between two blocks that face each other
    // across a street's width with nothing in between. Dashes sit on a fixed grid, so gaps that
    // share a line share its dashes.
    std::set<std::tuple<int, int, int>> dashes;  // axis, line, dash index
    for (size_t i = 0; i < blocks_.size(); ++i) {
        for (size_t j = 0; j < blocks_.size(); ++j) {
            if (i == j) continue;
            const Area a = blockAreas_[i], c = blockAreas_[j];
            for (int axis = 0; axis < 2; ++axis) {
                // axis 0: a street running along x between a (south) and c (north).
                const float gapLo = axis == 0 ? a.z1 : a.x1, gapHi = axis == 0 ? c.z0 : c.x0;
                const float lo = std::max(axis == 0 ? a.x0 : a.z0, axis == 0 ? c.x0 : c.z0);
                const float hi = std::min(axis == 0 ? a.x1 : a.z1, axis == 0 ? c.x1 : c.z1);
                const float gap = gapHi - gapLo;
                if (gap < kStreetMin || gap > kStreetMax || hi - lo < kDashPeriod) continue;
                const Area between = axis == 0 ? Area{lo, gapLo + 0.1f, hi, gapHi - 0.1f}
                                               : Area{gapLo + 0.1f, lo, gapHi - 0.1f, hi};
                bool open = true;
                for (size_t k = 0; k < blocks_.size() && open; ++k)
                    if (k != i && k != j && blockAreas_[k].grown(kPavement).overlaps(between))
                        open = false;
                if (!open) continue;
                const float line = (gapLo + gapHi) / 2;
                const int lineKey = int(std::lround(line * 2));
                for (int n = int(std::ceil(lo / kDashPeriod)); float(n) * kDashPeriod + kDash <= hi;
                     ++n)
                    dashes.insert({axis, lineKey, n});
            }
        }
    }
    for (const auto& [axis, lineKey, n] : dashes) {
        const float line = float(lineKey) / 2, along = float(n) * kDashPeriod + kDash / 2;
        const float x = axis == 0 ? along : line, z = axis == 0 ? line : along;
        const GroundOutline* g = groundAt(x, z);
        if (!g || !g->detail || g->tag != "concrete") continue;
        out.push_back(groundDecal("Streets",
                                  "Dash" + std::string(axis == 0 ? "X" : "Z") +
                                      std::to_string(lineKey) + "_" + std::to_string(n),
                                  {x, g->top + kMarkingTop, z}, 0, axis == 0 ? kDash : kDashWidth,
                                  axis == 0 ? kDashWidth : kDash, look_.color("markings"),
                                  look_.material("markings")));
    }
}

void CityDetail::patches(const GroundOutline& g, std::vector<MapPiece>& out) const {
    Draw draw(g.name);
    const int wanted = std::min(60, int(g.width * g.depth / kPatchArea));
    std::vector<std::tuple<float, float, float>> placed;  // x, z, radius
    for (int attempt = 0; attempt < wanted * 3 && int(placed.size()) < wanted; ++attempt) {
        const float w = draw.between(1.5f, 5), d = draw.between(1.5f, 5);
        const float r = platform::portable::hypot(w, d) / 2;
        const float x = g.x + draw.between(-1, 1) * std::max(0.0f, g.width / 2 - r);
        const float z = g.z + draw.between(-1, 1) * std::max(0.0f, g.depth / 2 - r);
        const float yaw = draw.between(0, 90);
        const float pick = draw.unit();
        const Area here{x - r, z - r, x + r, z + r};
        bool free = true;
        for (const Area& b : blockAreas_)
            if (b.grown(kPavement).overlaps(here)) free = false;
        for (const auto& [px, pz, pr] : placed)
            if (platform::portable::hypot(px - x, pz - z) < pr + r) free = false;
        // Not under a road or square laid over this tile, nor running off its edge onto one.
        for (const GroundOutline& o : ground_)
            if (&o != &g && o.top >= g.top - 0.06f &&
                Area{o.x - o.width / 2, o.z - o.depth / 2, o.x + o.width / 2, o.z + o.depth / 2}
                    .overlaps(here))
                free = false;
        if (!free) continue;
        placed.emplace_back(x, z, r);
        const std::string name = g.name + "Patch" + std::to_string(placed.size());
        // Pale ground drawn with the road's grain is beaten earth, not a road: a patch of cracked
        // tar on it would read as a hole. It wears only a shade darker, in its own grain.
        const bool road = g.material == "asphalt" &&
                          0.3f * g.color.r + 0.59f * g.color.g + 0.11f * g.color.b < kPaleGround;
        if (g.material == "asphalt" && !road && g.tag != "grass") {
            out.push_back(groundDecal("Patches", name, {x, g.top + kPatchTop, z}, yaw, w, d,
                                      shade(g.color, draw.between(0.93f, 0.97f)), g.material));
            continue;
        }
        const char* kind = g.tag == "grass" ? "earth"
                           : road           ? (pick < 0.65f ? "cracks" : "tiles")
                                            : (pick < 0.6f ? "tiles" : "earth");
        const Color own = shade(g.color, kind == std::string_view("cracks") ? 0.8f : 0.9f);
        out.push_back(groundDecal("Patches", name, {x, g.top + kPatchTop, z}, yaw, w, d,
                                  look_.colorOr(kind, own),
                                  look_.material(kind)));
    }
}

}  // namespace game

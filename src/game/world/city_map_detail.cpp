#include "game/world/city_map_detail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <tuple>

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
// How far detail stands out of the wall: enough not to flicker against it at 100 m.
constexpr float kFrameOut = 0.045f;
constexpr float kPaneOut = 0.09f;
constexpr float kShutterOut = 0.06f;
constexpr float kBandOut = 0.05f;
constexpr float kSkirtOut = 0.05f;
constexpr float kSkirtHeight = 0.6f;
constexpr float kSkirtOcclusion = 0.85f;
constexpr float kShutteredShare = 0.2f;
// Ground detail: pavement width around blocks, kerb and marking heights over the tile.
constexpr float kPavement = 1.5f;
constexpr float kKerbTop = 0.1f;
constexpr float kPavementTop = 0.08f;
constexpr float kMarkingTop = 0.04f;
constexpr float kPatchTop = 0.025f;
constexpr float kDash = 2, kDashPeriod = 4, kDashWidth = 0.15f;
constexpr float kStreetMin = 5, kStreetMax = 30;  // gaps between blocks that read as streets
constexpr float kPatchArea = 700;                  // m² of ground per worn patch
constexpr float kRoofSlab = 0.2f;                  // as the roof slabs the reader builds
constexpr float kParapet = 0.6f;

// Same numbers from the same name on every run and every machine.
class Draw {
public:
    explicit Draw(std::string_view seed) {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : seed) h = (h ^ c) * 1099511628211ull;
        state_ = h;
    }
    float unit() { return float(next() >> 40) / float(1u << 24); }
    float between(float lo, float hi) { return lo + (hi - lo) * unit(); }

private:
    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    uint64_t state_;
};

Color shade(Color c, float f) {
    return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a};
}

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

    // A box on `side`: centred `u` along it, `y` over the foot, standing `out` proud of the
    // wall (its back sits a little inside), `width` along and `height` up.
    void onSide(const Side& s, const std::string& name, float u, float y, float width, float height,
                float out, Color color, const std::string& material) {
        const float depth = out + 0.02f;
        const Vec3 local = s.along * u + s.normal * (s.reach + out - depth / 2) + Vec3{0, y, 0};
        const bool acrossX = std::abs(s.along.x) > 0.5f;
        const Vec3 size = acrossX ? Vec3{width, height, depth} : Vec3{depth, height, width};
        add(name, local, size, color, material);
    }

    // A box wrapping the block at height `y`, `out` proud of every side.
    void around(const std::string& name, float y, float height, float out, Color color,
                const std::string& material, float occlusion = 0) {
        add(name, {0, y, 0}, {b_.size.x + 2 * out, height, b_.size.z + 2 * out}, color, material,
            occlusion);
    }

    void add(const std::string& name, Vec3 local, Vec3 size, Color color, const std::string& material,
             float occlusion = 0) {
        MapPiece p{"Facades", b_.name + name, b_.foot + turn_ * local, turn_, size, color, ""};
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

}  // namespace

Color DetailLook::color(std::string_view kind) const { return colors.find(kind)->second; }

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
        {"windows", {0.1f, 0.11f, 0.13f, 1}, "metal"},   {"frames", {0.86f, 0.84f, 0.78f, 1}, "plaster"},
        {"shutters", {0.24f, 0.4f, 0.42f, 1}, "wood"},   {"doors", {0.36f, 0.23f, 0.14f, 1}, "wood"},
        {"pavements", {0.6f, 0.59f, 0.56f, 1}, "concrete"}, {"kerbs", {0.74f, 0.73f, 0.7f, 1}, "stone"},
        {"markings", {0.88f, 0.86f, 0.78f, 1}, "plain"}, {"earth", {0.46f, 0.37f, 0.27f, 1}, "earth"},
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
}

float CityDetail::openGround(const BlockOutline& b, const std::string& sideName, float reach) const {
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
        if (open > bestOpen + 0.01f || (std::abs(open - bestOpen) <= 0.01f && toward > bestToward)) {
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

    place.around("Skirt", kSkirtHeight / 2, kSkirtHeight, kSkirtOut, shade(b.color, 0.82f), b.material,
                 kSkirtOcclusion);
    for (int i = 1; i < dressedStoreys; ++i)
        place.around("Floor" + std::to_string(i), storey * float(i), 0.14f, kBandOut,
                     shade(b.color, 0.88f), b.material);
    // A sill course under each storey's windows, round the whole block: one piece for what
    // would be a sill per window.
    const float windowHeight = storey * 0.42f;
    const float sill = storey * 0.32f - 0.06f;
    for (int i = 0; i < dressedStoreys; ++i)
        place.around("Sill" + std::to_string(i), storey * float(i) + sill, 0.12f, kFrameOut,
                     look_.color("frames"), look_.material("frames"));
    // Parapets have their caps for an edge; flat roofs get a cornice under the slab.
    if (b.roof == "flat")
        place.around("Cornice", h - 0.1f, 0.2f, kBandOut + 0.02f, shade(b.roofColor, 1.12f),
                     "concrete");
    if (b.roof == "parapet") {
        // A cap along each parapet's top, a little wider than the parapet.
        const float y = h + kRoofSlab + kParapet + 0.04f;
        const float w = b.size.x + kRoofSlab + 0.1f, d = b.size.z + kRoofSlab + 0.1f;
        const float hw = (b.size.x + kRoofSlab - 0.2f) / 2, hd = (b.size.z + kRoofSlab - 0.2f) / 2;
        const Color cap = shade(b.roofColor, 1.2f);
        place.add("CapNorth", {0, y, hd}, {w, 0.08f, 0.3f}, cap, "concrete");
        place.add("CapSouth", {0, y, -hd}, {w, 0.08f, 0.3f}, cap, "concrete");
        place.add("CapEast", {hw, y, 0}, {0.3f, 0.08f, d}, cap, "concrete");
        place.add("CapWest", {-hw, y, 0}, {0.3f, 0.08f, d}, cap, "concrete");
    }

    for (const std::string& sideName : blockSides()) {
        if (sideIsHidden(b, sideName)) continue;
        const Side s = sideOf(b, sideName);
        const std::string tag = std::string(1, char(std::toupper(sideName[0]))) + sideName.substr(1);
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
                         kFrameOut, look_.color("frames"), look_.material("frames"));
            place.onSide(s, tag + "Door", u, height / 2, width, height, kPaneOut, look_.color("doors"),
                         look_.material("doors"));
        }
        for (int floor = 0; floor < dressedStoreys; ++floor) {
            for (int j = 0; j < std::min(bays, kMaxBays); ++j) {
                if (floor == 0 && j == doorBay) continue;
                const float u = -s.length / 2 + kCorner + bay * (float(j) + 0.5f);
                const float y = storey * float(floor) + storey * 0.32f + windowHeight / 2;
                const std::string id = tag + std::to_string(floor) + "_" + std::to_string(j);
                place.onSide(s, id + "Pane", u, y, windowWidth, windowHeight, kPaneOut,
                             look_.color("windows"), look_.material("windows"));
                // Open shutters: one board behind the pane, showing as a leaf either side.
                if (draw.unit() >= kShutteredShare) continue;
                place.onSide(s, id + "Shutters", u, y, windowWidth * 2 + 0.1f, windowHeight,
                             kShutterOut, shutterColor, look_.material("shutters"));
            }
        }
    }
}

void CityDetail::wallSkirt(const WallOutline& w, std::vector<MapPiece>& out) const {
    const Vec3 run = w.to - w.from;
    const float length = platform::portable::hypot(run.x, run.z);
    const float yaw = platform::portable::atan2(run.x, run.z) * platform::kRadToDeg;
    const Vec3 mid = (w.from + w.to) * 0.5f;
    const float skirt = std::min(kSkirtHeight, w.height * 0.5f);
    MapPiece p = groundPiece("Skirts", w.name + "Skirt", mid + Vec3{0, skirt / 2, 0}, yaw,
                             {w.thickness + 2 * kSkirtOut, skirt, length + 2 * kSkirtOut},
                             shade(w.color, 0.82f), w.material);
    p.occlusion = kSkirtOcclusion;
    out.push_back(std::move(p));
    if (w.height < 2) return;
    out.push_back(groundPiece("Skirts", w.name + "Coping", mid + Vec3{0, w.height + 0.04f, 0}, yaw,
                              {w.thickness + 0.12f, 0.08f, length + 0.12f}, shade(w.color, 1.12f),
                              "stone"));
}

void CityDetail::streets(std::vector<MapPiece>& out) const {
    auto groundAt = [this](float x, float z) -> const GroundOutline* {
        for (const GroundOutline& g : ground_)
            if (std::abs(x - g.x) <= g.width / 2 && std::abs(z - g.z) <= g.depth / 2) return &g;
        return nullptr;
    };

    // A pavement with a kerb round every block that stands on paved ground.
    for (const BlockOutline& b : blocks_) {
        const GroundOutline* g = groundAt(b.foot.x, b.foot.z);
        if (!b.detail || !g || !g->detail || g->tag != "concrete") continue;
        const float w = b.size.x + 2 * kPavement, d = b.size.z + 2 * kPavement;
        out.push_back(groundPiece("Streets", b.name + "Kerb", b.foot + Vec3{0, kKerbTop / 2 - 0.02f, 0},
                                  b.yaw, {w, kKerbTop + 0.04f, d}, look_.color("kerbs"),
                                  look_.material("kerbs")));
        out.push_back(groundPiece("Streets", b.name + "Pavement",
                                  b.foot + Vec3{0, kPavementTop / 2 - 0.03f, 0}, b.yaw,
                                  {w - 0.3f, kPavementTop + 0.06f, d - 0.3f}, look_.color("pavements"),
                                  look_.material("pavements")));
    }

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
                for (int n = int(std::ceil(lo / kDashPeriod)); float(n) * kDashPeriod + kDash <= hi; ++n)
                    dashes.insert({axis, lineKey, n});
            }
        }
    }
    for (const auto& [axis, lineKey, n] : dashes) {
        const float line = float(lineKey) / 2, along = float(n) * kDashPeriod + kDash / 2;
        const float x = axis == 0 ? along : line, z = axis == 0 ? line : along;
        const GroundOutline* g = groundAt(x, z);
        if (!g || !g->detail || g->tag != "concrete") continue;
        const Vec3 size = axis == 0 ? Vec3{kDash, 0.06f, kDashWidth} : Vec3{kDashWidth, 0.06f, kDash};
        out.push_back(groundPiece("Streets",
                                  "Dash" + std::string(axis == 0 ? "X" : "Z") + std::to_string(lineKey) +
                                      "_" + std::to_string(n),
                                  {x, g->top + kMarkingTop - 0.03f, z}, 0, size, look_.color("markings"),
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
        if (!free) continue;
        placed.emplace_back(x, z, r);
        const char* kind = g.tag == "grass" ? "earth"
                           : g.material == "asphalt" ? (pick < 0.65f ? "cracks" : "tiles")
                                                     : (pick < 0.6f ? "tiles" : "earth");
        const Color own = shade(g.color, kind == std::string_view("cracks") ? 0.8f : 0.9f);
        out.push_back(groundPiece("Patches", g.name + "Patch" + std::to_string(placed.size()),
                                  {x, g.top + kPatchTop - 0.03f, z}, yaw, {w, 0.06f, d},
                                  look_.colorOr(kind, own), look_.material(kind)));
    }
}

}  // namespace game

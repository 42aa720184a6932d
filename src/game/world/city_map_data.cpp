#include "game/world/city_map_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/world/city_map_detail.h"
#include "game/world/city_map_rails.h"
#include "game/world/city_map_drystone.h"
#include "game/world/city_map_reader.h"
#include "game/world/city_map_wreck.h"
#include "platform/core/data_document.h"
#include "platform/math/portable_math.h"

namespace game {

namespace {

using platform::Color;
using platform::Quat;
using platform::Vec3;

constexpr float kTrunkWidth = 0.35f;
constexpr float kCarWidth = 1.8f, kCarHeight = 1.5f, kCarLength = 4.2f;
// Stairs are walked on a slab this thick, and their steps reach this far below the lower end.
constexpr float kStairsSlab = 0.3f;

// Turns a read map into its boxes, group by group in file order.
class MapBuilder {
  public:
    MapBuilder(std::vector<MapPiece>& out, const CityMapPlan& plan)
        : out_(out), detail_(plan.detail), neighbours_(plan.look) {
        for (const auto& b : plan.blocks) neighbours_.addBlock(b.outline);
    }

    void build(const CityMapPlan& plan) {
        each("ground", plan.ground, [this](const MapGround& g) { ground(g); });
        each("blocks", plan.blocks, [this](const MapBlock& b) { block(b); });
        std::vector<WallOutline> walls = plan.walls;
        std::vector<BlockOutline> outlines;
        for (const auto& b : plan.blocks) outlines.push_back(b.outline);
        joinWalls(walls, outlines);
        each("walls", walls, [this](const WallOutline& w) { wall(w, "Walls"); });
        each("fences", plan.fences, [this](const WallOutline& f) { wall(f, "Fences"); });
        each("crates", plan.crates, [this](const MapCrate& c) { crate(c); });
        each("ramps", plan.ramps, [this](const MapRamp& r) { ramp(r); });
        each("wallno", plan.wallno, [this](const MapWallno& v) { wallno(v); });
        each("trees", plan.trees, [this](const MapTreeRow& t) { treeRow(t); });
        each("stairs", plan.stairs, [this](const MapStairs& s) { stairs(s); });
        each("cars", plan.cars, [this](const MapCar& c) { car(c); });
        each("poles", plan.poles, [this](const MapPoleLine& p) { poleLine(p); });
        each("ridges", plan.ridges, [this, &plan](const MapRidge& r) {
            const size_t first = out_.size();
            buildRidge(r, plan.detail ? &plan.look : nullptr, out_);
            for (size_t k = first; k < out_.size(); ++k) out_[k].entry = entry_;
        });
        if (plan.detail)
            each("stairs", plan.stairs, [this, &plan](const MapStairs& s) {
                const size_t first = out_.size();
                stairRails(s, railSides(s, out_), plan.look, out_);
                for (size_t k = first; k < out_.size(); ++k) out_[k].entry = entry_;
            });
        each("rubble", plan.rubble, [this](const MapRubble& r) { addAll(rubbleHeap(r)); });
        each("rivers", plan.rivers, [this](const MapRiver& r) { addAll(riverPieces(r)); });
        entry_.clear();
        // Derived looks come last, so the solid pieces keep their order and names.
        if (!plan.detail) return;
        CityDetail detail(plan.look);
        for (const auto& b : plan.blocks) detail.addBlock(b.outline);
        // Fences are posts and rails: they stand on the ground without a footing.
        for (const auto& w : walls) detail.addWall(w);
        for (const auto& g : plan.ground) detail.addGround(g.outline);
        for (const auto& r : plan.ramps) detail.addClimb(r.from), detail.addClimb(r.to);
        for (const auto& s : plan.stairs) detail.addClimb(s.low), detail.addClimb(s.high);
        for (const auto& t : plan.trees) {
            const float trunk = t.height - t.crown * kCrownFlattening + kCrownOverTrunk;
            for (int k = 0; k < t.count; ++k) {
                const float share = t.count > 1 ? float(k) / float(t.count - 1) : 0;
                const Vec3 foot{t.fromX + (t.toX - t.fromX) * share, t.base,
                                t.fromZ + (t.toZ - t.fromZ) * share};
                detail.addTree({t.name + std::to_string(k), foot, t.height, t.crown, trunk,
                                t.leaves, t.bark, t.leafMaterial, t.barkMaterial});
            }
        }
        detail.build(out_);
    }

  private:
    // Builds each entry of a list, its pieces marked with where it stands in the file.
    template <class List, class F>
    void each(const char* list, const List& entries, F&& build) {
        for (size_t i = 0; i < entries.size(); ++i) {
            entry_ = std::string("/") + list + "/" + std::to_string(i);
            build(entries[i]);
        }
    }

    void add(MapPiece piece, std::string material = "plain", bool stands = false) {
        piece.material = std::move(material);
        piece.entry = entry_;
        piece.stands = stands;
        out_.push_back(std::move(piece));
    }

    // Pieces an entry's own builder made, materials and footing set.
    void addAll(std::vector<MapPiece> pieces) {
        for (MapPiece& p : pieces) {
            p.entry = entry_;
            out_.push_back(std::move(p));
        }
    }

    void ground(const MapGround& g) {
        const GroundOutline& o = g.outline;
        add({"Ground",
             o.name,
             {o.x, o.top - g.thickness / 2, o.z},
             Quat::identity(),
             {o.width, g.thickness, o.depth},
             o.color,
             o.tag},
            o.material);
    }

    void block(const MapBlock& b) {
        const BlockOutline& o = b.outline;
        const Vec3 foot = o.foot, size = o.size;
        const Quat turn = Quat::euler(0, o.yaw, 0);
        add({"Blocks", o.name, {foot.x, foot.y + size.y / 2, foot.z}, turn, size, o.color, ""},
            o.material, true);
        if (o.roof == "none") return;

        // No overhang over a neighbour's roof or into its wall: two slabs would share a face.
        const std::array<float, 4> over = neighbours_.roofOverhang(o);
        const BlockSpan slab{-size.x / 2 - over[3], size.x / 2 + over[2],  size.y,
                             size.y + kRoofSlab,    -size.z / 2 - over[1], size.z / 2 + over[0]};
        auto place = [&](std::string name, const BlockSpan& span, const char* tag) {
            add({"Roofs", std::move(name), foot + turn * span.centre(), turn, span.size(),
                 o.roofColor, tag},
                b.roofMaterial);
        };
        place(o.name + "Roof", slab, "concrete");
        if (o.roof != "parapet") return;
        const char* sides[] = {"North", "South", "East", "West"};
        const auto spans = parapetSpans(size, over);
        for (int i = 0; i < 4; ++i) place(o.name + "Parapet" + sides[i], spans[size_t(i)], "");
    }

    void wall(const WallOutline& w, const char* group) {
        const float dx = w.to.x - w.from.x, dz = w.to.z - w.from.z;
        const float run = std::sqrt(dx * dx + dz * dz);
        const float length = run + w.reach[0] + w.reach[1];
        const float shift = (w.reach[1] - w.reach[0]) / 2 / run;
        const float base = w.from.y;
        const float yaw = platform::portable::atan2(dx, dz) * platform::kRadToDeg;
        const Vec3 middle{(w.from.x + w.to.x) / 2 + dx * shift, base,
                          (w.from.z + w.to.z) / 2 + dz * shift};
        MapPiece body{group,
                      w.name,
                      middle + Vec3{0, w.height / 2, 0},
                      Quat::euler(0, yaw, 0),
                      {w.thickness, w.height, length},
                      w.color,
                      ""};
        // A dry-stone wall's box is its collider; its stones are drawn instead.
        body.drawn = !w.dry;
        add(std::move(body), w.material, true);
        if (w.rebar) rebar(w);
        if (w.dry)
            addAll(dryStoneWall(
                {w.name, middle, yaw, length, w.height, w.thickness, w.color, w.material}));
    }

    // A concrete wall broken off: the steel it was cast round stands out of the break, rods
    // every 0.4 m of different lengths, some bent over. Drawn only.
    void rebar(const WallOutline& w) {
        const Vec3 run{w.to.x - w.from.x, 0, w.to.z - w.from.z};
        const float length = run.length();
        const Vec3 along = run * (1 / length);
        const float top = w.from.y + w.height;
        const Color steel{0.36f, 0.24f, 0.17f, 1};
        const int rods = int(length / 0.4f);
        for (int i = 0; i < rods; ++i) {
            // Fixed, uneven lengths and bends from the rod's place, the same on every run.
            const int k = (i * 7 + int(w.name.size())) % 5;
            const float rise = 0.25f + 0.12f * float(k);
            const float bend = k % 2 ? 0.0f : (k == 0 ? 35.0f : -50.0f);
            Vec3 foot = w.from + along * (0.2f + 0.4f * float(i));
            foot.y = top - 0.1f;  // sunk into the break
            const Quat tilt = Quat::axisAngle(along, bend);
            const Vec3 up = tilt * Vec3{0, 1, 0};
            look({"Walls",
                  w.name + "Rebar" + std::to_string(i),
                  foot + up * ((rise + 0.1f) / 2),
                  tilt,
                  {0.025f, rise + 0.1f, 0.025f},
                  steel,
                  ""},
                 "metal");
        }
    }

    void crate(const MapCrate& c) {
        add({"Crates",
             c.name,
             {c.foot.x, c.foot.y + c.size.y / 2, c.foot.z},
             Quat::euler(0, c.yaw, 0),
             c.size,
             c.color,
             ""},
            c.material, true);
        if (c.goods) goods(c);
    }

    // Shallow trays along a stall's counter, each heaped with one kind of produce. Drawn only:
    // low enough that a shot over the counter passes over them anyway.
    void goods(const MapCrate& c) {
        static constexpr Color kProduce[] = {{0.9f, 0.5f, 0.12f, 1},  {0.72f, 0.12f, 0.1f, 1},
                                             {0.36f, 0.55f, 0.2f, 1}, {0.3f, 0.14f, 0.3f, 1},
                                             {0.88f, 0.78f, 0.3f, 1}, {0.62f, 0.42f, 0.24f, 1}};
        const Quat turn = Quat::euler(0, c.yaw, 0);
        const bool alongZ = c.size.z >= c.size.x;
        const float length = alongZ ? c.size.z : c.size.x, across = alongZ ? c.size.x : c.size.z;
        const int trays = std::clamp(int(length / 0.55f), 1, 6);
        const float room = length / float(trays);
        const float top = c.foot.y + c.size.y;
        // The stall's own name picks its produce, so a market is not one fruit.
        size_t pick = 0;
        for (unsigned char ch : c.name) pick = (pick * 31 + ch) % 6;
        for (int i = 0; i < trays; ++i, pick = (pick + 1 + size_t(i % 2)) % 6) {
            const float u = -length / 2 + room * (float(i) + 0.5f);
            const Vec3 local = alongZ ? Vec3{0, 0, u} : Vec3{u, 0, 0};
            const Vec3 size = alongZ ? Vec3{across * 0.8f, 0.08f, room - 0.06f}
                                     : Vec3{room - 0.06f, 0.08f, across * 0.8f};
            const Vec3 at = c.foot + turn * local;
            const std::string n = std::to_string(i);
            look({"Crates",
                  c.name + "Tray" + n,
                  at + Vec3{0, top - c.foot.y + 0.04f, 0},
                  turn,
                  size,
                  {0.62f, 0.5f, 0.34f, 1},
                  ""},
                 "wood");
            MapPiece heap{"Crates",
                          c.name + "Heap" + n,
                          at + Vec3{0, top - c.foot.y + 0.12f, 0},
                          turn * Quat::euler(0, float(i) * 50.0f, 0),
                          {size.x * 0.9f, 0.16f, size.z * 0.9f},
                          kProduce[pick],
                          ""};
            heap.mesh = "clump";
            look(std::move(heap), "plain");
        }
    }

    // A slab whose top runs from `from` to `to`.
    void ramp(const MapRamp& r) {
        const Vec3 run = r.to - r.from;
        const Quat turn = Quat::lookRotation(run.normalized());
        add({"Ramps",
             r.name,
             (r.from + r.to) * 0.5f - turn * Vec3::up() * (r.thickness / 2),
             turn,
             {r.width, r.thickness, run.length()},
             r.color,
             r.tag},
            r.material, true);
    }

    // A walkable slope that is not drawn, under drawn steps that nothing collides with: walkers
    // and the navigation mesh see a ramp, the eye sees stairs.
    void stairs(const MapStairs& s) {
        const Vec3 low = s.low, high = s.high;
        const Vec3 run = high - low;
        const float across = platform::portable::hypot(run.x, run.z);
        const Quat slope = Quat::lookRotation(run.normalized());
        MapPiece walked{"Stairs",
                        s.name + "Slope",
                        (low + high) * 0.5f - slope * Vec3::up() * (kStairsSlab / 2),
                        slope,
                        {s.width, kStairsSlab, run.length()},
                        s.color,
                        s.tag};
        walked.drawn = false;
        add(std::move(walked), "plain", true);

        const Quat turn =
            Quat::euler(0, platform::portable::atan2(run.x, run.z) * platform::kRadToDeg, 0);
        const Vec3 along{run.x / across, 0, run.z / across};
        const float tread = across / float(s.steps);
        const float bottom = low.y - kStairsSlab;
        for (int k = 0; k < s.steps; ++k) {
            const float top = low.y + run.y * float(k + 1) / float(s.steps);
            const Vec3 middle = low + along * (tread * (float(k) + 0.5f));
            MapPiece step{"Stairs",
                          s.name + "Step" + std::to_string(k + 1),
                          {middle.x, (top + bottom) / 2, middle.z},
                          turn,
                          {s.width, top - bottom, tread},
                          s.color,
                          ""};
            step.solid = false;
            add(std::move(step), s.material);
        }
    }

    void wallno(const MapWallno& v) {
        MapPiece piece{"Wallno",
                       v.name,
                       {v.x, v.base + v.height / 2, v.z},
                       Quat::identity(),
                       {v.width, v.height, v.depth},
                       Color::white(),
                       "wallno"};
        piece.trigger = true;
        add(std::move(piece));
    }

    // Each tree a trunk and a round crown, evenly from the row's start to its end.
    void treeRow(const MapTreeRow& t) {
        const float crownHeight = t.crown * kCrownFlattening;
        const float trunk = t.height - crownHeight + kCrownOverTrunk;
        for (int k = 0; k < t.count; ++k) {
            const float share = t.count > 1 ? float(k) / float(t.count - 1) : 0;
            const float x = t.fromX + (t.toX - t.fromX) * share,
                        z = t.fromZ + (t.toZ - t.fromZ) * share;
            MapPiece stem{"Trees",
                          t.name + "Trunk" + std::to_string(k),
                          {x, t.base + trunk / 2, z},
                          Quat::identity(),
                          {kTrunkWidth, trunk, kTrunkWidth},
                          t.bark,
                          ""};
            stem.mesh = "cylinder";
            // With derived looks on, the tree's drawn wood and leaves are the olive's own
            // (CityDetail); these stay as its collider.
            stem.drawn = !detail_;
            add(std::move(stem), t.barkMaterial, true);
            MapPiece top{"Trees",
                         t.name + "Crown" + std::to_string(k),
                         {x, t.base + t.height - crownHeight / 2, z},
                         Quat::identity(),
                         {t.crown, crownHeight, t.crown},
                         t.leaves,
                         ""};
            top.mesh = "sphere";
            top.drawn = !detail_;
            add(std::move(top), t.leafMaterial);
        }
    }

    // A piece of an entry's look that nothing collides with.
    void look(MapPiece piece, std::string material, bool stands = false) {
        piece.solid = false;
        add(std::move(piece), std::move(material), stands);
    }

    // A low-poly saloon: one box as its collider, from the ground to the cabin's roof so
    // nothing walks under it; drawn as a body, a glazed cabin with a roof, and four wheels.
    void car(const MapCar& c) {
        const Quat turn = Quat::euler(0, c.yaw, 0);
        const auto at = [&](Vec3 local) { return c.foot + turn * local; };
        const float height = c.burnt ? kBurntCarHeight : kCarHeight;
        MapPiece hull{
            "Cars",  c.name, at({0, height / 2, 0}), turn, {kCarWidth, height, kCarLength},
            c.color, ""};
        hull.drawn = false;
        add(std::move(hull), c.material, true);
        if (c.burnt) return addAll(burntCar(c));
        const Color glass{0.14f, 0.17f, 0.2f, 1}, tyre{0.07f, 0.07f, 0.07f, 1};
        look({"Cars", c.name + "Body", at({0, 0.64f, 0}), turn, {1.76f, 0.62f, 4.1f}, c.color, ""},
             c.material);
        look({"Cars", c.name + "Cabin", at({0, 1.2f, -0.2f}), turn, {1.56f, 0.5f, 2.1f}, glass, ""},
             "metal");
        look({"Cars",
              c.name + "Top",
              at({0, 1.47f, -0.25f}),
              turn,
              {1.5f, 0.06f, 1.9f},
              c.color,
              ""},
             c.material);
        const Quat axle = turn * Quat::euler(0, 0, 90);
        int n = 0;
        for (float x : {-0.8f, 0.8f})
            for (float z : {-1.35f, 1.35f})
                look({"Cars",
                      c.name + "Wheel" + std::to_string(n++),
                      at({x, 0.31f, z}),
                      axle,
                      {0.62f, 0.11f, 0.62f},
                      tyre,
                      ""},
                     "plain");
    }

    // Squared wooden poles with a cross-arm, two wires sagging between each pair; drawn only.
    void poleLine(const MapPoleLine& p) {
        const Vec3 from{p.fromX, p.base, p.fromZ}, to{p.toX, p.base, p.toZ};
        const Vec3 along = (to - from).normalized();
        const Quat facing = Quat::lookRotation(along);
        const Vec3 arm = facing * Vec3{0.7f, 0, 0};
        const float armY = p.height - 0.35f;
        const Color wire{0.09f, 0.09f, 0.09f, 1};
        const auto foot = [&](int k) {
            return from + (to - from) * (float(k) / float(p.count - 1));
        };
        // Each pole turned its own way, as they were set up one by one.
        const auto draw = [](int k) { return float((k * 37) % 90); };
        for (int k = 0; k < p.count; ++k) {
            const std::string n = std::to_string(k);
            MapPiece pole{"Poles",
                          p.name + "Pole" + n,
                          foot(k) + Vec3{0, p.height / 2, 0},
                          Quat::euler(0, draw(k), 0),
                          {0.22f, p.height, 0.22f},
                          p.color,
                          ""};
            look(std::move(pole), p.material, true);
            look({"Poles",
                  p.name + "Arm" + n,
                  foot(k) + Vec3{0, armY, 0},
                  facing,
                  {1.7f, 0.1f, 0.12f},
                  p.color,
                  ""},
                 p.material);
            if (k + 1 == p.count) continue;
            for (int side = 0; side < 2; ++side) {
                const Vec3 a = foot(k) + Vec3{0, armY + 0.08f, 0} + arm * (side ? 1.0f : -1.0f);
                const Vec3 b = a + (foot(k + 1) - foot(k));
                const Vec3 middle = (a + b) * 0.5f - Vec3{0, 0.1f * (b - a).length() / 6, 0};
                // Each piece stops a centimetre short of its ends: where two met, their end
                // faces would lie in one plane and fight for depth.
                int half = 0;
                for (auto [u, v] : {std::pair{a, middle}, std::pair{middle, b}}) {
                    const Vec3 run = v - u;
                    look({"Poles",
                          p.name + "Wire" + n + (side ? "R" : "L") + std::to_string(half++),
                          (u + v) * 0.5f,
                          Quat::lookRotation(run.normalized()),
                          {0.035f, 0.035f, run.length() - 0.02f},
                          wire,
                          ""},
                         "plain");
                }
            }
        }
    }

    std::vector<MapPiece>& out_;
    bool detail_;
    std::string entry_;
    CityDetail neighbours_;  // which sides of a block stand against another
};

CityMapData expand(const CityMapPlan& plan) {
    CityMapData data;
    MapBuilder(data.pieces, plan).build(plan);
    for (const MapBlock& b : plan.blocks)
        data.blocks.push_back({b.outline.foot, b.outline.yaw, b.outline.size});
    return data;
}

// Strictly inside: a start on the roof or against a wall is outside.
bool inside(const MapBlockVolume& block, Vec3 point) {
    const Vec3 local = Quat::euler(0, block.yaw, 0).inverse() * (point - block.foot);
    return std::abs(local.x) < block.size.x / 2 && std::abs(local.z) < block.size.z / 2 &&
           local.y >= 0 && local.y < block.size.y;
}

// A piece's extent along the world axes.
struct Extent {
    Vec3 lo, hi;
};

Extent extentOf(const MapPiece& p) {
    Vec3 half{};
    for (const Vec3 axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
        const Vec3 a = p.rotation * axis;
        const float s = dot(axis, p.size) / 2;
        half += Vec3{std::abs(a.x) * s, std::abs(a.y) * s, std::abs(a.z) * s};
    }
    return {p.position - half, p.position + half};
}

// Whether `other` holds up the piece at `foot`: a piece whose top is at its foot (give or
// take a few centimetres), one it is sunk into or passes through, or one it is fixed against
// at the height of its foot (a shutter on a shop front, a sign on a wall).
bool heldUp(const Extent& foot, const Extent& other) {
    constexpr float kGap = 0.05f;
    const bool over = foot.lo.x < other.hi.x - 0.01f && other.lo.x < foot.hi.x - 0.01f &&
                      foot.lo.z < other.hi.z - 0.01f && other.lo.z < foot.hi.z - 0.01f;
    const float y = foot.lo.y;
    if (over && y <= other.hi.y + kGap && foot.hi.y >= other.lo.y) return true;
    const bool beside = foot.lo.x <= other.hi.x + kGap && other.lo.x <= foot.hi.x + kGap &&
                        foot.lo.z <= other.hi.z + kGap && other.lo.z <= foot.hi.z + kGap;
    return beside && y >= other.lo.y - kGap && y <= other.hi.y;
}

}  // namespace

void CityMapData::checkFooting(const std::string& file) const {
    std::vector<Extent> solid;
    std::vector<const MapPiece*> solids;
    bool ground = false;  // a map without tiles stands on its scene's own ground
    for (const MapPiece& p : pieces)
        if (!p.detail && !p.trigger) {
            ground = ground || p.group == "Ground";
            solid.push_back(extentOf(p));
            solids.push_back(&p);
        }
    for (size_t i = 0; i < solids.size(); ++i) {
        const MapPiece& p = *solids[i];
        if (!p.stands) continue;
        bool held = false;
        float below = -1e9f;  // the highest top under the foot, for the message
        for (size_t j = 0; j < solids.size() && !held; ++j) {
            if (solids[j]->entry == p.entry) continue;
            held = heldUp(solid[i], solid[j]);
            const bool under = solid[i].lo.x < solid[j].hi.x && solid[j].lo.x < solid[i].hi.x &&
                               solid[i].lo.z < solid[j].hi.z && solid[j].lo.z < solid[i].hi.z;
            if (under && solid[j].hi.y <= solid[i].lo.y) below = std::max(below, solid[j].hi.y);
        }
        if (held || (below < -1e8f && !ground)) continue;
        char gap[64];
        std::snprintf(gap, sizeof gap, "%.2f m above", solid[i].lo.y - below);
        throw CityMapError(file + ": " + p.entry + ": (\"" + p.name +
                           "\") stands on nothing: its foot is " +
                           (below > -1e8f ? std::string(gap) + " what is under it"
                                          : std::string("over no ground at all")) +
                           "; set its \"base\" to the top of what should hold it");
    }
}

void CityMapData::checkStarts(const std::vector<MapStart>& starts, const std::string& file) const {
    for (const MapStart& start : starts)
        for (size_t i = 0; i < blocks.size(); ++i)
            if (inside(blocks[i], start.position))
                throw CityMapError(file + ": /blocks/" + std::to_string(i) +
                                   ": stands over the start of level " +
                                   std::to_string(start.level) +
                                   " (levels.json); the player would start inside it");
}

CityMapData CityMapData::parse(std::string_view text, const std::string& file) {
    try {
        const auto doc = platform::core::DataDocument::parse(text, file);
        CityMapData data = expand(readCityMap(doc.root()));
        data.checkFooting(file);
        return data;
    } catch (const platform::core::DataError& e) {
        throw CityMapError(e.what());
    }
}

CityMapData CityMapData::readFile(const std::string& path, const std::string& label) {
    try {
        const auto doc = platform::core::DataDocument::read(path, label, "map");
        CityMapData data = expand(readCityMap(doc.root()));
        data.checkFooting(label);
        return data;
    } catch (const platform::core::DataError& e) {
        throw CityMapError(e.what());
    }
}

}  // namespace game

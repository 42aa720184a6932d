#include "game/world/city_map_data.h"

#include <algorithm>
#include <cmath>

#include "game/world/city_map_detail.h"
#include "game/world/city_map_reader.h"
#include "platform/core/data_document.h"
#include "platform/math/portable_math.h"

namespace game {

namespace {

using platform::Color;
using platform::Quat;
using platform::Vec3;

constexpr float kRoofSlab = 0.2f;  // roof thickness, and how far it overhangs each side / 2
constexpr float kParapetHeight = 0.6f;
constexpr float kParapetThickness = 0.2f;
constexpr float kTrunkWidth = 0.35f;
// Stairs are walked on a slab this thick, and their steps reach this far below the lower end.
constexpr float kStairsSlab = 0.3f;

// Turns a read map into its boxes, group by group in file order.
class MapBuilder {
  public:
    explicit MapBuilder(std::vector<MapPiece>& out) : out_(out) {}

    void build(const CityMapPlan& plan) {
        for (const auto& g : plan.ground) ground(g);
        for (const auto& b : plan.blocks) block(b);
        for (const auto& w : plan.walls) wall(w, "Walls");
        for (const auto& f : plan.fences) wall(f, "Fences");
        for (const auto& c : plan.crates) crate(c);
        for (const auto& r : plan.ramps) ramp(r);
        for (const auto& v : plan.wallno) wallno(v);
        for (const auto& t : plan.trees) treeRow(t);
        for (const auto& s : plan.stairs) stairs(s);
        // Derived looks come last, so the solid pieces keep their order and names.
        if (!plan.detail) return;
        CityDetail detail(plan.look);
        for (const auto& b : plan.blocks) detail.addBlock(b.outline);
        // Fences are posts and rails: they stand on the ground without a footing.
        for (const auto& w : plan.walls) detail.addWall(w);
        for (const auto& g : plan.ground) detail.addGround(g.outline);
        detail.build(out_);
    }

  private:
    void add(MapPiece piece, std::string material = "plain") {
        piece.material = std::move(material);
        out_.push_back(std::move(piece));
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
            o.material);
        if (o.roof == "none") return;

        const float roofY = foot.y + size.y + kRoofSlab / 2;
        add({"Roofs",
             o.name + "Roof",
             {foot.x, roofY, foot.z},
             turn,
             {size.x + kRoofSlab, kRoofSlab, size.z + kRoofSlab},
             o.roofColor,
             "concrete"},
            b.roofMaterial);
        if (o.roof != "parapet") return;

        // Four low walls along the roof's edges, in the block's own axes.
        const float y = foot.y + size.y + kRoofSlab + kParapetHeight / 2;
        const float hw = (size.x + kRoofSlab - kParapetThickness) / 2;
        const float hd = (size.z + kRoofSlab - kParapetThickness) / 2;
        const struct {
            const char* side;
            Vec3 offset, size;
        } edges[] = {
            {"North", {0, 0, hd}, {size.x + kRoofSlab, kParapetHeight, kParapetThickness}},
            {"South", {0, 0, -hd}, {size.x + kRoofSlab, kParapetHeight, kParapetThickness}},
            {"East", {hw, 0, 0}, {kParapetThickness, kParapetHeight, size.z + kRoofSlab}},
            {"West", {-hw, 0, 0}, {kParapetThickness, kParapetHeight, size.z + kRoofSlab}},
        };
        for (const auto& edge : edges) {
            const Vec3 offset = turn * edge.offset;
            add({"Roofs",
                 o.name + "Parapet" + edge.side,
                 {foot.x + offset.x, y, foot.z + offset.z},
                 turn,
                 edge.size,
                 o.roofColor,
                 ""},
                b.roofMaterial);
        }
    }

    void wall(const WallOutline& w, const char* group) {
        const float dx = w.to.x - w.from.x, dz = w.to.z - w.from.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        const float base = w.from.y;
        add({group,
             w.name,
             {(w.from.x + w.to.x) / 2, base + w.height / 2, (w.from.z + w.to.z) / 2},
             Quat::euler(0, platform::portable::atan2(dx, dz) * platform::kRadToDeg, 0),
             {w.thickness, w.height, length},
             w.color,
             ""},
            w.material);
    }

    void crate(const MapCrate& c) {
        add({"Crates",
             c.name,
             {c.foot.x, c.foot.y + c.size.y / 2, c.foot.z},
             Quat::euler(0, c.yaw, 0),
             c.size,
             c.color,
             ""},
            c.material);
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
            r.material);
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
        add(std::move(walked));

        const Quat turn = Quat::euler(0, platform::portable::atan2(run.x, run.z) * platform::kRadToDeg, 0);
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
            add(std::move(stem), t.barkMaterial);
            MapPiece top{"Trees",
                         t.name + "Crown" + std::to_string(k),
                         {x, t.base + t.height - crownHeight / 2, z},
                         Quat::identity(),
                         {t.crown, crownHeight, t.crown},
                         t.leaves,
                         ""};
            top.mesh = "sphere";
            add(std::move(top), t.leafMaterial);
        }
    }

    std::vector<MapPiece>& out_;
};

CityMapData expand(const CityMapPlan& plan) {
    CityMapData data;
    MapBuilder(data.pieces).build(plan);
    for (const MapBlock& b : plan.blocks) data.blocks.push_back({b.outline.foot, b.outline.yaw, b.outline.size});
    return data;
}

// Strictly inside: a start on the roof or against a wall is outside.
bool inside(const MapBlockVolume& block, Vec3 point) {
    const Vec3 local = Quat::euler(0, block.yaw, 0).inverse() * (point - block.foot);
    return std::abs(local.x) < block.size.x / 2 && std::abs(local.z) < block.size.z / 2 && local.y >= 0 &&
           local.y < block.size.y;
}

}  // namespace

void CityMapData::checkStarts(const std::vector<MapStart>& starts, const std::string& file) const {
    for (const MapStart& start : starts)
        for (size_t i = 0; i < blocks.size(); ++i)
            if (inside(blocks[i], start.position))
                throw CityMapError(file + ": /blocks/" + std::to_string(i) + ": stands over the start of level " +
                                   std::to_string(start.level) + " (levels.json); the player would start inside it");
}

CityMapData CityMapData::parse(std::string_view text, const std::string& file) {
    try {
        const auto doc = platform::core::DataDocument::parse(text, file);
        return expand(readCityMap(doc.root()));
    } catch (const platform::core::DataError& e) {
        throw CityMapError(e.what());
    }
}

CityMapData CityMapData::readFile(const std::string& path, const std::string& label) {
    try {
        const auto doc = platform::core::DataDocument::read(path, label, "map");
        return expand(readCityMap(doc.root()));
    } catch (const platform::core::DataError& e) {
        throw CityMapError(e.what());
    }
}

}  // namespace game

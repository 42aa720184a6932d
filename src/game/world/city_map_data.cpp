/*
 * Turns a map's JSON text into a flat list of placed boxes and other shapes. The settings that
 * apply to the whole map are read first, because the entries take their defaults from them; then
 * each kind of entry is converted into pieces, with outlines of blocks, walls and ground kept
 * aside. Those outlines finally go to CityDetail, which adds the decorative pieces to the same
 * list. A bad value stops the reading with an exception, so a caller gets a whole map or a
 * CityMapError.
 */
#include "game/world/city_map_data.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "game/world/city_map_detail.h"
#include "platform/core/data_document.h"
#include "platform/render/mesh_renderer.h"

namespace game {

namespace {

using platform::Color;
using platform::Quat;
using platform::Vec3;

// The last resort of lookup, which tries the map's own colours first. std::less<> lets find take a
// string_view without building a string.
const std::map<std::string, Color, std::less<>> kBuiltInColors = {
    {"grass", {0.33f, 0.5f, 0.24f, 1}},  {"concrete", {0.62f, 0.61f, 0.58f, 1}},
    {"asphalt", {0.24f, 0.24f, 0.26f, 1}}, {"wall", {0.78f, 0.7f, 0.56f, 1}},
    {"roof", {0.5f, 0.42f, 0.36f, 1}},   {"fence", {0.42f, 0.36f, 0.28f, 1}},
    {"crate", {0.55f, 0.42f, 0.25f, 1}}, {"ramp", {0.56f, 0.55f, 0.52f, 1}},
    {"leaves", {0.36f, 0.42f, 0.22f, 1}}, {"trunk", {0.35f, 0.27f, 0.2f, 1}},
};

// The surface each kind of piece gets unless its entry or the map's palette names another.
const std::map<std::string, std::string, std::less<>> kDefaultMaterials = {
    {"blocks", "plaster"}, {"roofs", "concrete"}, {"walls", "stone"}, {"fences", "wood"},
    {"crates", "wood"},    {"ramps", "concrete"}, {"grass", "grass"}, {"concrete", "concrete"},
    {"stairs", "concrete"}, {"leaves", "grass"},  {"trunks", "wood"},
};

// The colour name each kind of piece falls back to; a map's "colors" may redefine the name.
const std::map<std::string, std::string, std::less<>> kDefaultColorNames = {
    {"blocks", "wall"},  {"roofs", "roof"},   {"walls", "wall"},  {"fences", "fence"},
    {"crates", "crate"}, {"ramps", "ramp"},   {"grass", "grass"}, {"concrete", "concrete"},
    {"stairs", "ramp"},  {"leaves", "leaves"}, {"trunks", "trunk"},
};

constexpr double kMaxMetres = 1000;
constexpr float kRoofSlab = 0.2f;     // roof thickness, and how far it overhangs each side / 2
constexpr float kParapetHeight = 0.6f;
constexpr float kParapetThickness = 0.2f;
// Trees: a crown is this share as tall as it is wide and sits this far down over the trunk.
constexpr float kCrownFlattening = 0.75f;
constexpr float kCrownOverTrunk = 0.3f;
constexpr float kMinTrunk = 0.6f;
constexpr float kTrunkWidth = 0.35f;

using platform::core::DataNode;

// Reads the entries of one map; every message names the file and the JSON path.
class MapReader {
public:
    explicit MapReader(DataNode root) : root_(root) {}

    // Meant to be called once per reader, because the result and the outlines are moved out.
    CityMapData read() {
        if (!root_.isObject()) root_.fail("expected an object");
        root_.checkKeys({"groundLevel", "colors", "palette", "detail", "ground", "blocks", "walls",
                         "fences", "crates", "ramps", "wallno", "trees", "stairs"});
        // These three steps stay in this order and ahead of the entries: base and top default to
        // groundLevel_, and a palette colour may be a name defined in "colors".
        groundLevel_ = optionalNumber(root_, "groundLevel", 0);
        readColors();
        readPalette();
        // Pieces are appended in this order of kinds, whatever order the keys have in the file.
        forEach("ground", [this](DataNode e, size_t i) { ground(e, i); });
        forEach("blocks", [this](DataNode e, size_t i) { block(e, i); });
        // The numbers are the default height and thickness: 3 m by 0.4 m for a wall, 1.4 m by 0.1
        // m for a fence.
        forEach("walls", [this](DataNode e, size_t i) { wall(e, i, "Walls", "Wall", 3, 0.4f, "walls"); });
        forEach("fences", [this](DataNode e, size_t i) {
            wall(e, i, "Fences", "Fence", 1.4f, 0.1f, "fences");
        });
        forEach("crates", [this](DataNode e, size_t i) { crate(e, i); });
        forEach("ramps", [this](DataNode e, size_t i) { ramp(e, i); });
        forEach("wallno", [this](DataNode e, size_t i) { wallno(e, i); });
        forEach("trees", [this](DataNode e, size_t i) { treeRow(e, i); });
        forEach("stairs", [this](DataNode e, size_t i) { stairs(e, i); });
        // Derived looks come last, so the solid pieces keep their order and names.
        if (flag(root_, "detail", true)) {
            // With "detail" false the collected outlines are dropped and the list holds the
            // entries' own pieces alone.
            CityDetail detail(look());
            for (auto& b : blocks_) detail.addBlock(std::move(b));
            for (auto& w : walls_) detail.addWall(std::move(w));
            for (auto& g : ground_) detail.addGround(std::move(g));
            detail.build(data_.pieces);
        }
        // data_ is a member, so without the move the whole list of pieces would be copied.
        return std::move(data_);
    }

private:
    // A missing list is valid and adds nothing. The index counts named entries as well, from 0, so
    // an unnamed third crate is "Crate2" even when the first two have names of their own.
    template <class F> void forEach(const char* key, F&& each) {
        const DataNode list = root_.find(key);
        if (!list) return;
        if (!list.isArray()) list.fail("expected an array");
        size_t i = 0;
        for (DataNode entry : list) {
            if (!entry.isObject()) entry.fail("expected an object");
            each(entry, i++);
        }
    }

    // Every number of a map is metres, degrees or a colour part. The bound keeps a city one
    // that the navigation mesh can be baked over (content spans about 220 m).
    static float finite(DataNode v) {
        // Tested as a double before narrowing to float. The bound is inclusive: 1000 passes,
        // 1000.5 fails.
        if (!v.isNumber() || !std::isfinite(v.number())) v.fail("expected a number");
        if (std::abs(v.number()) > kMaxMetres) v.fail("expected a number from -1000 to 1000");
        return float(v.number());
    }

    static float optionalNumber(DataNode o, const char* key, float fallback) {
        const DataNode v = o.find(key);
        return v ? finite(v) : fallback;
    }

    // The fallback is returned unchecked, so it has to be above 0 itself. A given 0 is an error,
    // not a request for the default.
    static float positive(DataNode o, const char* key, float fallback) {
        const DataNode v = o.find(key);
        if (!v) return fallback;
        const float n = finite(v);
        if (n <= 0) v.fail("expected a number above 0");
        return n;
    }

    // Returns exactly `count` values, which lets callers index the result without checking. A
    // missing key is reported on the parent object, as there is no node of its own to name.
    static std::vector<float> numbers(DataNode o, const char* key, size_t count, const char* meaning) {
        const DataNode v = o.find(key);
        if (!v) o.failMember(key, std::string("required: ") + meaning);
        if (!v.isArray() || v.size() != count) v.fail(std::string("expected ") + meaning);
        std::vector<float> out;
        for (DataNode item : v) out.push_back(finite(item));
        return out;
    }

    // For extents, where zero would give a flat box. The message names the whole member, not the
    // single number.
    static std::vector<float> sizes(DataNode o, const char* key, size_t count, const char* meaning) {
        auto out = numbers(o, key, count, meaning);
        for (float s : out)
            if (s <= 0) o.failMember(key, std::string("expected ") + meaning + ", each above 0");
        return out;
    }

    void readColors() {
        const DataNode colors = root_.find("colors");
        if (!colors) return;
        if (!colors.isObject()) colors.fail("expected an object of named colours");
        // Values here must be numbers: a colour cannot be defined by the name of another one.
        for (DataNode value : colors) named_[std::string(value.key())] = rgba(value);
    }

    // {"materials": {kind: material}, "colors": {kind: C}}: a city's look per kind of piece.
    void readPalette() {
        const DataNode palette = root_.find("palette");
        if (!palette) return;
        if (!palette.isObject()) palette.fail("expected an object");
        palette.checkKeys({"materials", "colors"});
        if (const DataNode materials = palette.find("materials")) {
            if (!materials.isObject()) materials.fail("expected an object of kind: material");
            for (DataNode value : materials) {
                checkKind(value);
                // Checked here, so a wrong name is reported at its place in the palette even when
                // no entry of that kind exists.
                paletteMaterials_[std::string(value.key())] = materialName(value);
            }
        }
        if (const DataNode colors = palette.find("colors")) {
            if (!colors.isObject()) colors.fail("expected an object of kind: colour");
            for (DataNode value : colors) {
                checkKind(value);
                paletteColors_[std::string(value.key())] =
                    value.isString() ? lookup(value.text(), colors, value.key()) : rgba(value);
            }
        }
    }

    static void checkKind(DataNode member) {
        // Built on the first call and shared by all later ones. A kind is accepted when it belongs
        // to an entry's pieces or to the derived looks, and the same set serves the palette's
        // materials and its colours.
        static const DetailLook derived = defaultDetailLook();
        if (kDefaultMaterials.count(member.key()) || derived.materials.count(member.key())) return;
        std::string kinds;
        for (const auto& [kind, material] : kDefaultMaterials)
            kinds += (kinds.empty() ? "" : ", ") + kind;
        for (const auto& [kind, material] : derived.materials) kinds += ", " + kind;
        member.fail("unknown kind of piece (one of " + kinds + ")");
    }

    // The derived pieces' look: their defaults with the palette's kinds laid over them.
    DetailLook look() const {
        DetailLook out = defaultDetailLook();
        // Kinds the derived look does not know are skipped here; material and kindColor read those
        // straight from the palette.
        for (const auto& [kind, material] : paletteMaterials_)
            if (out.materials.count(kind)) out.materials[kind] = material;
        for (const auto& [kind, color] : paletteColors_)
            if (out.materials.count(kind)) out.colors[kind] = color;
        return out;
    }

    static bool flag(DataNode o, const char* key, bool fallback) {
        const DataNode v = o.find(key);
        if (!v) return fallback;
        // Strict about the type: 0, 1 or "true" in quotes is an error.
        if (!v.isBoolean()) v.fail("expected true or false");
        return v.boolean();
    }

    static std::vector<std::string> sides(DataNode o, const char* key) {
        std::vector<std::string> out;
        const DataNode v = o.find(key);
        if (!v) return out;
        if (!v.isArray()) v.fail("expected a list of sides");
        // "none" is refused in a list, since leaving the list out already says it.
        for (DataNode side : v) out.push_back(sideName(side, false));
        return out;
    }

    static std::string sideName(DataNode v, bool noneAllowed) {
        const auto& all = blockSides();
        if (v.isString() && (std::find(all.begin(), all.end(), v.text()) != all.end() ||
                             (noneAllowed && v.text() == "none")))
            return v.text();
        // fail must not return, because no value follows it.
        v.fail(noneAllowed ? "expected \"north\", \"south\", \"east\", \"west\" or \"none\""
                           : "expected \"north\", \"south\", \"east\" or \"west\"");
    }

    static std::string materialName(DataNode v) {
        // The list comes from the renderer, so a name it offers is accepted without a change here.
        const auto& names = platform::render::MeshRenderer::materialNames();
        if (v.isString())
            for (std::string_view n : names)
                if (n == v.text()) return v.text();
        std::string all;
        for (std::string_view n : names) all += (all.empty() ? "" : ", ") + std::string(n);
        if (!v.isString()) v.fail("expected a material name (one of " + all + ")");
        v.fail("unknown material \"" + v.text() + "\" (one of " + all + ")");
    }

    // The entry's "material", else the palette's for its kind, else the kind's own.
    std::string material(DataNode o, std::string_view kind, const char* key = "material") const {
        if (const DataNode v = o.find(key)) return materialName(v);
        if (auto it = paletteMaterials_.find(kind); it != paletteMaterials_.end()) return it->second;
        // Dereferenced without a check: `kind` has to be a key of the table. Callers pass literals
        // from it, or a surface, which is "grass" or "concrete", and both are in it.
        return kDefaultMaterials.find(kind)->second;
    }

    // The entry's colour at `key`, else the palette's for its kind, else the kind's named one.
    Color kindColor(DataNode o, const char* key, std::string_view kind) const {
        // The key is present, so the fallback handed to color is not reached.
        if (o.has(key)) return color(o, key, "");
        if (auto it = paletteColors_.find(kind); it != paletteColors_.end()) return it->second;
        // The same precondition as in material: a new kind needs a row in both default tables, or
        // this dereferences end().
        return color(o, key, kDefaultColorNames.find(kind)->second);
    }

    static Color rgba(DataNode v) {
        // Anything but an array counts as length 0 and gets the same message as a wrong length.
        // Three parts leave alpha at 1: [0.5, 0.5, 0.5] is opaque grey.
        const size_t n = v.isArray() ? v.size() : 0;
        if (n != 3 && n != 4) v.fail("expected a colour [r, g, b] or [r, g, b, a]");
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < n; ++i) {
            c[i] = finite(v[i]);
            if (c[i] < 0 || c[i] > 1) v[i].fail("expected 0 to 1");
        }
        return {c[0], c[1], c[2], c[3]};
    }

    // Takes three forms: absent uses the fallback name, a string is looked up, and an array is
    // read as numbers.
    Color color(DataNode o, const char* key, std::string_view fallback) const {
        const DataNode v = o.find(key);
        if (!v) return lookup(fallback, o, key);
        if (v.isString()) return lookup(v.text(), o, key);
        return rgba(v);
    }

    // A named colour; `o` and `key` are where the name stands, for the message.
    Color lookup(std::string_view name, DataNode o, std::string_view key) const {
        if (auto it = named_.find(name); it != named_.end()) return it->second;
        if (auto it = kBuiltInColors.find(name); it != kBuiltInColors.end()) return it->second;
        o.failMember(key, "unknown colour \"" + std::string(name) + "\"");
    }

    // A null fallback makes the key required, as for ground. The result becomes the piece's tag
    // and, for ground, also the kind that selects its default material and colour.
    static std::string surface(DataNode o, const char* fallback) {
        const DataNode v = o.find("surface");
        if (!v) {
            if (!fallback) o.failMember("surface", "required: \"grass\" or \"concrete\"");
            return fallback;
        }
        if (!v.isString() || (v.text() != "grass" && v.text() != "concrete"))
            v.fail("expected \"grass\" or \"concrete\"");
        return v.text();
    }

    static std::string name(DataNode o, const char* prefix, size_t index) {
        const DataNode v = o.find("name");
        if (!v) return prefix + std::to_string(index);
        if (!v.isString() || v.text().empty() || v.text().find('/') != std::string::npos)
            v.fail("expected a non-empty name without '/'");
        return v.text();
    }

    // The default material is left to the pieces that get no renderer: the slope under stairs and
    // the wallno volumes.
    void add(MapPiece piece, std::string material = "plain") {
        piece.material = std::move(material);
        data_.pieces.push_back(std::move(piece));
    }

    void ground(DataNode e, size_t i) {
        e.checkKeys({"name", "at", "size", "surface", "top", "thickness", "color", "material",
                     "detail"});
        const auto xz = numbers(e, "at", 2, "[x, z]");
        const auto wd = sizes(e, "size", 2, "[width, depth]");
        const std::string tag = surface(e, nullptr);
        const float top = optionalNumber(e, "top", groundLevel_);
        const float thickness = positive(e, "thickness", 1);
        GroundOutline outline{name(e, "Ground", i), xz[0], xz[1], wd[0], wd[1], top, tag,
                              material(e, tag), kindColor(e, "color", tag), flag(e, "detail", true)};
        // "top" is the height of the surface, so the box's centre lies half a thickness below it:
        // top 0 and thickness 1 give -0.5. A thicker slab grows downwards and the walked surface
        // stays put.
        add({"Ground", outline.name, {xz[0], top - thickness / 2, xz[1]}, Quat::identity(),
             {wd[0], thickness, wd[1]}, outline.color, tag},
            outline.material);
        // Moved last, because the piece above copies its name, colour and material from the
        // outline.
        ground_.push_back(std::move(outline));
    }

    void block(DataNode e, size_t i) {
        e.checkKeys({"name", "at", "size", "height", "base", "yaw", "color", "roof", "roofColor",
                     "material", "roofMaterial", "door", "blind", "detail"});
        const auto xz = numbers(e, "at", 2, "[x, z]");
        const auto wd = sizes(e, "size", 2, "[width, depth]");
        // Asked first because positive would accept a missing height and use its fallback.
        if (!e.has("height")) e.failMember("height", "required: a number above 0");
        const float height = positive(e, "height", 1);
        const float base = optionalNumber(e, "base", groundLevel_);
        const Quat turn = Quat::euler(0, optionalNumber(e, "yaw", 0), 0);
        std::string roof = "flat";
        if (const DataNode r = e.find("roof")) {
            if (!r.isString() || (r.text() != "flat" && r.text() != "parapet" && r.text() != "none"))
                r.fail("expected \"flat\", \"parapet\" or \"none\"");
            roof = r.text();
        }
        const std::string objectName = name(e, "Block", i);
        const Vec3 centre{xz[0], base + height / 2, xz[1]};
        // The outline's position is on the base, while the box's centre is half the height above
        // it.
        BlockOutline outline{objectName, {xz[0], base, xz[1]}, optionalNumber(e, "yaw", 0),
                             {wd[0], height, wd[1]}, kindColor(e, "color", "blocks"),
                             material(e, "blocks"), kindColor(e, "roofColor", "roofs"), roof,
                             "", {}, true};
        // A door may be "none"; the blind sides below may not.
        if (const DataNode d = e.find("door")) outline.door = sideName(d, true);
        outline.blind = sides(e, "blind");
        outline.detail = flag(e, "detail", true);
        add({"Blocks", objectName, centre, turn, {wd[0], height, wd[1]}, outline.color, ""},
            outline.material);
        // Stored before the roof is looked at, so a block without a roof still gets its derived
        // detail.
        blocks_.push_back(outline);
        if (roof == "none") return;

        const Color roofColor = outline.roofColor;
        const std::string roofMaterial = material(e, "roofs", "roofMaterial");
        // The slab rests on the block. For a 10 by 8 m block, 6 m high on base 0, its centre is at
        // 6.1 and it measures 10.2 by 0.2 by 8.2, which overhangs 0.1 m on each side.
        const float roofY = base + height + kRoofSlab / 2;
        add({"Roofs", objectName + "Roof", {xz[0], roofY, xz[1]}, turn,
             {wd[0] + kRoofSlab, kRoofSlab, wd[1] + kRoofSlab}, roofColor, "concrete"},
            roofMaterial);
        if (roof != "parapet") return;

        // Four low walls along the roof's edges, in the block's own axes.
        const float y = base + height + kRoofSlab + kParapetHeight / 2;
        // Distances from the centre to the middle of the parapet walls, chosen so that their outer
        // faces end flush with the slab. At width 10, hw is 5; half a thickness more makes 5.1,
        // which is half of 10.2.
        const float hw = (wd[0] + kRoofSlab - kParapetThickness) / 2;
        const float hd = (wd[1] + kRoofSlab - kParapetThickness) / 2;
        const struct {
            const char* side;
            Vec3 offset, size;
        } edges[] = {
            {"North", {0, 0, hd}, {wd[0] + kRoofSlab, kParapetHeight, kParapetThickness}},
            {"South", {0, 0, -hd}, {wd[0] + kRoofSlab, kParapetHeight, kParapetThickness}},
            {"East", {hw, 0, 0}, {kParapetThickness, kParapetHeight, wd[1] + kRoofSlab}},
            {"West", {-hw, 0, 0}, {kParapetThickness, kParapetHeight, wd[1] + kRoofSlab}},
        };
        for (const auto& edge : edges) {
            // The offsets are in the block's axes, so they are turned by its yaw before they are
            // added; unturned, the parapets of a rotated block would stand beside its roof. A yaw
            // leaves height alone, so only x and z are taken.
            const Vec3 offset = turn * edge.offset;
            add({"Roofs", objectName + "Parapet" + edge.side,
                 {xz[0] + offset.x, y, xz[1] + offset.z}, turn, edge.size, roofColor, ""},
                roofMaterial);
        }
    }

    void wall(DataNode e, size_t i, const char* group, const char* prefix, float height,
              float thickness, const char* kind) {
        e.checkKeys({"name", "from", "to", "height", "thickness", "base", "color", "material"});
        const auto a = numbers(e, "from", 2, "[x, z]");
        const auto b = numbers(e, "to", 2, "[x, z]");
        const float dx = b[0] - a[0], dz = b[1] - a[1];
        const float length = std::sqrt(dx * dx + dz * dz);
        // Two coinciding ends would give no direction to turn the box to and no length.
        if (length < 0.01f) e.failMember("to", "expected a point apart from \"from\"");
        // The parameters arrive as the kind's defaults and are replaced by the entry's own values.
        height = positive(e, "height", height);
        thickness = positive(e, "thickness", thickness);
        const float base = optionalNumber(e, "base", groundLevel_);
        const std::string objectName = name(e, prefix, i);
        const Color c = kindColor(e, "color", kind);
        const std::string m = material(e, kind);
        // The box is long in its own z, and atan2(dx, dz) turns that axis onto the line. A wall
        // from [0, 0] to [10, 0] on base 0 gets a yaw of 90 degrees, its centre at (5, 1.5, 0) and
        // the size {0.4, 3, 10}.
        add({group, objectName, {(a[0] + b[0]) / 2, base + height / 2, (a[1] + b[1]) / 2},
             Quat::euler(0, std::atan2(dx, dz) * platform::kRadToDeg, 0),
             {thickness, height, length}, c, ""},
            m);
        // Fences are posts and rails: they stand on the ground without a footing.
        if (std::string_view(kind) == "walls")
            walls_.push_back({objectName, {a[0], base, a[1]}, {b[0], base, b[1]}, height, thickness, c, m});
    }

    void crate(DataNode e, size_t i) {
        e.checkKeys({"name", "at", "size", "base", "yaw", "color", "material"});
        const auto xz = numbers(e, "at", 2, "[x, z]");
        Vec3 size{1.2f, 1.2f, 1.2f};
        // One number makes a cube and three make a box; a value of another type reaches sizes and
        // fails there. A missing size has to answer false to isNumber, so that the 1.2 m cube
        // stands.
        if (const DataNode s = e.find("size"); s.isNumber()) {
            const float side = positive(e, "size", 1.2f);
            size = {side, side, side};
        } else if (s) {
            const auto whd = sizes(e, "size", 3, "a side or [width, height, depth]");
            size = {whd[0], whd[1], whd[2]};
        }
        const float base = optionalNumber(e, "base", groundLevel_);
        // "base" is where the crate stands, so its centre is half its height above that.
        add({"Crates", name(e, "Crate", i), {xz[0], base + size.y / 2, xz[1]},
             Quat::euler(0, optionalNumber(e, "yaw", 0), 0), size, kindColor(e, "color", "crates"), ""},
            material(e, "crates"));
    }

    // A slab whose top runs from `from` to `to`.
    void ramp(DataNode e, size_t i) {
        e.checkKeys({"name", "from", "to", "width", "thickness", "surface", "color", "material"});
        const auto a = numbers(e, "from", 3, "[x, y, z]");
        const auto b = numbers(e, "to", 3, "[x, y, z]");
        const Vec3 from{a[0], a[1], a[2]}, to{b[0], b[1], b[2]};
        const Vec3 run = to - from;
        // Measured across the ground only: a run from [0, 0, 0] to [0, 3, 0] has length but goes
        // straight up, and is refused.
        if (std::hypot(run.x, run.z) < 0.01f)
            e.failMember("to", "expected a point apart from \"from\" across the ground");
        const float width = positive(e, "width", 3);
        const float thickness = positive(e, "thickness", 0.3f);
        const Quat turn = Quat::lookRotation(run.normalized());
        const std::string tag = surface(e, "concrete");
        // Lowered by half the thickness along the slab's own up axis, so that its top face passes
        // through both points. From [0, 0, 0] to [0, 3, 4] the length is 5 and up is (0, 0.8,
        // -0.6); at thickness 0.3 the centre moves from (0, 1.5, 2) to (0, 1.38, 2.09).
        add({"Ramps", name(e, "Ramp", i), (from + to) * 0.5f - turn * Vec3::up() * (thickness / 2),
             turn, {width, thickness, run.length()}, kindColor(e, "color", "ramps"), tag},
            material(e, "ramps"));
    }

    // A walkable slope that is not drawn, under drawn steps that nothing collides with: walkers
    // and the navigation mesh see a ramp, the eye sees stairs.
    void stairs(DataNode e, size_t i) {
        e.checkKeys({"name", "from", "to", "width", "steps", "surface", "color", "material"});
        const auto a = numbers(e, "from", 3, "[x, y, z]");
        const auto b = numbers(e, "to", 3, "[x, y, z]");
        Vec3 low{a[0], a[1], a[2]}, high{b[0], b[1], b[2]};
        // Either end may be given first. From here on run.y is not negative, which the step
        // heights and stepCount rely on.
        if (low.y > high.y) std::swap(low, high);
        const Vec3 run = high - low;
        const float across = std::hypot(run.x, run.z);
        if (across < 0.01f) e.failMember("to", "expected a point apart from \"from\" across the ground");
        const float width = positive(e, "width", 3);
        const std::string tag = surface(e, "concrete");
        const std::string objectName = name(e, "Stairs", i);
        const Color shade = kindColor(e, "color", "stairs");
        const std::string surfaceMaterial = material(e, "stairs");
        const int steps = stepCount(e, run.y);

        const float slab = 0.3f;
        const Quat slope = Quat::lookRotation(run.normalized());
        // Placed as in ramp, with the top face running from the lower point to the upper one.
        MapPiece walked{"Stairs", objectName + "Slope", (low + high) * 0.5f - slope * Vec3::up() * (slab / 2),
                        slope, {width, slab, run.length()}, shade, tag};
        // The one piece that is solid but not drawn; walkers stand on it and not on the steps.
        walked.drawn = false;
        add(std::move(walked));

        // The steps take the yaw alone and stay level, while the slope above is tilted as well.
        const Quat turn = Quat::euler(0, std::atan2(run.x, run.z) * platform::kRadToDeg, 0);
        // A unit vector along the ground. The check on `across` keeps this from dividing by zero.
        const Vec3 along{run.x / across, 0, run.z / across};
        const float tread = across / float(steps);
        // Every step reaches down to this common level, 0.3 m below the foot, so no gap opens
        // beneath the upper ones.
        const float bottom = low.y - slab;
        for (int k = 0; k < steps; ++k) {
            // k + 1 puts the last top exactly at the upper point. Rising 1 m over 2 m in 4 steps,
            // each tread is 0.5 m deep, the tops are at 0.25, 0.5, 0.75 and 1, and the middles lie
            // 0.25, 0.75, 1.25 and 1.75 m along.
            const float top = low.y + run.y * float(k + 1) / float(steps);
            const Vec3 middle = low + along * (tread * (float(k) + 0.5f));
            MapPiece step{"Stairs", objectName + "Step" + std::to_string(k + 1),
                          {middle.x, (top + bottom) / 2, middle.z}, turn, {width, top - bottom, tread}, shade, ""};
            // Without this each step would get a collider and walkers would bump up the stairs
            // instead of following the slope.
            step.solid = false;
            add(std::move(step), surfaceMaterial);
        }
    }

    static int stepCount(DataNode e, float rise) {
        const DataNode v = e.find("steps");
        // As many steps as keep each at about 0.25 m or less: a rise of 1.1 gives 4.4, so 5. The
        // small subtraction stops a rise of 1 that comes out a hair larger from becoming 5 instead
        // of 4. A level run still gets one step.
        if (!v) return std::max(1, int(std::ceil(rise / 0.25f - 1e-3f)));
        if (!v.isNumber() || v.number() != std::floor(v.number()) || v.number() < 1 || v.number() > 200)
            v.fail("expected a whole number of steps from 1 to 200");
        return int(v.number());
    }

    void wallno(DataNode e, size_t i) {
        e.checkKeys({"name", "at", "size", "height", "base"});
        const auto xz = numbers(e, "at", 2, "[x, z]");
        const auto wd = sizes(e, "size", 2, "[width, depth]");
        const float height = positive(e, "height", 8);
        const float base = optionalNumber(e, "base", groundLevel_);
        MapPiece piece{"Wallno", name(e, "Wallno", i), {xz[0], base + height / 2, xz[1]},
                       Quat::identity(), {wd[0], height, wd[1]}, Color::white(), "wallno"};
        // CityMap stops after the trigger collider for such a piece, so the white colour and the
        // material are not seen.
        piece.trigger = true;
        add(std::move(piece));
    }

    void treeRow(DataNode e, size_t i) {
        e.checkKeys({"name", "from", "to", "count", "base", "height", "crown", "color", "trunkColor"});
        const auto a = numbers(e, "from", 2, "[x, z]");
        int count = 1;
        if (const DataNode c = e.find("count")) {
            if (!c.isNumber() || c.number() < 1 || c.number() > 200 ||
                std::floor(c.number()) != c.number())
                c.fail("expected a whole number from 1 to 200");
            count = int(c.number());
        }
        std::vector<float> b = a;
        // "to" is required for more than one tree. With a count of 1 it is checked when given, but
        // the tree stands at "from".
        if (count > 1 || e.has("to")) b = numbers(e, "to", 2, "[x, z]");
        const float base = optionalNumber(e, "base", groundLevel_);
        const float crown = positive(e, "crown", 2.6f);
        const float crownHeight = crown * kCrownFlattening;
        const float height = positive(e, "height", 2.8f);
        // Keeps the trunk at kMinTrunk or more. The default crown of 2.6 is 1.95 high, so the
        // least height is 1.95 + 0.6 - 0.3 = 2.25.
        if (height < crownHeight + kMinTrunk - kCrownOverTrunk)
            e.failMember("height", "expected at least the crown's height and a short trunk");
        // The trunk reaches into the crown, so no gap shows under the round shape. With the
        // defaults it is 1.15 long while the crown begins at 0.85.
        const float trunk = height - crownHeight + kCrownOverTrunk;
        const Color leaves = kindColor(e, "color", "leaves");
        const Color bark = kindColor(e, "trunkColor", "trunks");
        // An entry may set the two colours but not the materials: those come from the palette's
        // "leaves" and "trunks" or from the defaults.
        const std::string leafMaterial = material(e, "leaves", "");
        const std::string barkMaterial = material(e, "trunks", "");
        const std::string row = name(e, "Trees", i);
        for (int k = 0; k < count; ++k) {
            // Spreads the trees evenly with both ends included: three stand at 0, 0.5 and 1 of the
            // way. A single tree takes 0, which avoids dividing by zero.
            const float t = count > 1 ? float(k) / float(count - 1) : 0;
            const float x = a[0] + (b[0] - a[0]) * t, z = a[1] + (b[1] - a[1]) * t;
            MapPiece stem{"Trees", row + "Trunk" + std::to_string(k), {x, base + trunk / 2, z},
                          Quat::identity(), {kTrunkWidth, trunk, kTrunkWidth}, bark, ""};
            stem.mesh = "cylinder";
            add(std::move(stem), barkMaterial);
            // Half a crown below the full height, so the tree's top is exactly at "height": 2.8
            // puts the default crown's centre at 1.825.
            MapPiece top{"Trees", row + "Crown" + std::to_string(k),
                         {x, base + height - crownHeight / 2, z}, Quat::identity(),
                         {crown, crownHeight, crown}, leaves, ""};
            top.mesh = "sphere";
            add(std::move(top), leafMaterial);
        }
    }

    const DataNode root_;
    // Set before the first entry is read; the default for "top" and "base".
    float groundLevel_ = 0;
    std::map<std::string, Color, std::less<>> named_;
    std::map<std::string, std::string, std::less<>> paletteMaterials_;
    std::map<std::string, Color, std::less<>> paletteColors_;
    // These three gather what CityDetail needs while the entries are read, and stay unused when
    // the map turns detail off.
    std::vector<BlockOutline> blocks_;
    std::vector<WallOutline> walls_;
    std::vector<GroundOutline> ground_;
    CityMapData data_;
};

}  // namespace

CityMapData CityMapData::parse(std::string_view text, const std::string& file) {
    try {
        const auto doc = platform::core::DataDocument::parse(text, file);
        return MapReader(doc.root()).read();
    } catch (const platform::core::DataError& e) {
        // Callers such as CityMap catch CityMapError; a DataError left as it is would pass through
        // validate.
        throw CityMapError(e.what());
    }
}

// Works as parse does, but from disk: `path` is opened, while `label` is the shorter name for
// messages, such as "maps/sere_kani.json" without the content folder.
CityMapData CityMapData::readFile(const std::string& path, const std::string& label) {
    try {
        const auto doc = platform::core::DataDocument::read(path, label, "map");
        return MapReader(doc.root()).read();
    } catch (const platform::core::DataError& e) {
        throw CityMapError(e.what());
    }
}

}  // namespace game

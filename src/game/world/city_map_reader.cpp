/*
 * Turns the parsed data of one city map into a CityMapPlan, checking each value as it is read so
 * that a bad map stops with a message instead of yielding a half-built plan. Control runs top
 * down: the ground level, named colours and palette are stored in the reader first, because the
 * entry methods use them as defaults; then each list is walked and its entries are appended to the
 * plan. Ground tiles come before ridges, whose placement is tested against them. The small helpers
 * above the class fix the number ranges, and the colour and material helpers inside it settle
 * which of several sources wins.
 */
#include "game/world/city_map_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "platform/core/data_document.h"
#include "platform/math/portable_math.h"
#include "platform/render/mesh_renderer.h"

namespace game {

namespace {

using platform::Color;
using platform::Vec3;
using platform::core::DataNode;
using platform::core::DataObject;

// Parts run from 0 to 1, alpha last. Each name in kDefaultColorNames must have an entry here, and
// so must "rubble", "water", "bank", "bankStone" and "reeds", which rubble() and river() ask for
// directly; without it an entry that leaves its colour out would fail as an unknown colour. The
// transparent comparator (std::less<>) lets find() take a string_view without building a string.
const std::map<std::string, Color, std::less<>> kBuiltInColors = {
    {"grass", {0.33f, 0.5f, 0.24f, 1}},     {"concrete", {0.62f, 0.61f, 0.58f, 1}},
    {"asphalt", {0.24f, 0.24f, 0.26f, 1}},  {"wall", {0.78f, 0.7f, 0.56f, 1}},
    {"roof", {0.5f, 0.42f, 0.36f, 1}},      {"fence", {0.42f, 0.36f, 0.28f, 1}},
    {"crate", {0.55f, 0.42f, 0.25f, 1}},    {"ramp", {0.56f, 0.55f, 0.52f, 1}},
    {"leaves", {0.36f, 0.42f, 0.22f, 1}},   {"trunk", {0.35f, 0.27f, 0.2f, 1}},
    {"car", {0.6f, 0.16f, 0.12f, 1}},       {"pole", {0.36f, 0.3f, 0.24f, 1}},
    {"rock", {0.55f, 0.5f, 0.43f, 1}},      {"rubble", {0.6f, 0.57f, 0.52f, 1}},
    {"water", {0.2f, 0.36f, 0.38f, 1}},     {"bank", {0.46f, 0.36f, 0.27f, 1}},
    {"bankStone", {0.6f, 0.58f, 0.54f, 1}}, {"reeds", {0.4f, 0.44f, 0.24f, 1}},
};

// The surface each kind of piece gets unless its entry or the map's palette names another.
const std::map<std::string, std::string, std::less<>> kDefaultMaterials = {
    {"blocks", "plaster"},  {"roofs", "concrete"}, {"walls", "stone"}, {"fences", "wood"},
    {"crates", "wood"},     {"ramps", "concrete"}, {"grass", "grass"}, {"concrete", "concrete"},
    {"stairs", "concrete"}, {"leaves", "grass"},   {"trunks", "wood"}, {"cars", "metal"},
    {"poles", "wood"},      {"ridges", "stone"},
};

// The colour name each kind of piece falls back to; a map's "colors" may redefine the name.
const std::map<std::string, std::string, std::less<>> kDefaultColorNames = {
    {"blocks", "wall"},  {"roofs", "roof"},    {"walls", "wall"},   {"fences", "fence"},
    {"crates", "crate"}, {"ramps", "ramp"},    {"grass", "grass"},  {"concrete", "concrete"},
    {"stairs", "ramp"},  {"leaves", "leaves"}, {"trunks", "trunk"}, {"cars", "car"},
    {"poles", "pole"},   {"ridges", "rock"},
};

// Every number of a map is metres, degrees or a colour part. The bound keeps a city one that
// the navigation mesh can be baked over (content spans about 220 m).
constexpr double kMaxMetres = 1000;
// The shortest trunk, in metres, that treeRow() accepts under a crown.
constexpr float kMinTrunk = 0.6f;
// Entries of every list together; the largest shipped map has about 230. Each one is a body
// for the physics world, so a map of a million crates is refused rather than built.
constexpr size_t kMaxEntries = 20000;

// An entry's members, its unknown keys rejected before any value is read: a misspelt key is
// named rather than the required one it stands for.
DataObject entryOf(DataNode node, std::initializer_list<std::string_view> keys) {
    // The list passed in is the full set of keys an entry may carry, so a key that a method starts
    // to read has to be added to its list too, or maps that use it are refused.
    DataObject entry(node);
    entry.allow(keys);
    entry.rejectUnknown();
    return entry;
}

// Also used for yaw, so an angle is held to the same range of -1000 to 1000 as a length or a
// height.
float metres(DataObject& o, const char* key, float fallback) {
    return float(o.number(key, fallback, -kMaxMetres, kMaxMetres));
}

// The sign is tested only when the key is present, so the caller's fallback has to be above 0 by
// itself. A height of 0 or -2 in the file is refused, while a missing height takes the fallback
// untested.
float positive(DataObject& o, const char* key, float fallback) {
    const float n = metres(o, key, fallback);
    if (o.has(key) && n <= 0) o.fail(key, "expected a number above 0");
    return n;
}

// Reads exactly N numbers within the metre range and narrows them to float. `shape` is the wording
// of the expected form, such as "[x, z]", that is handed on for the message.
template <size_t N>
std::array<float, N> point(DataObject& o, const char* key, const char* shape) {
    const auto read = o.numbers<N>(key, shape, -kMaxMetres, kMaxMetres);
    std::array<float, N> out;
    for (size_t i = 0; i < N; ++i) out[i] = float(read[i]);
    return out;
}

// Like point(), but for extents: a single part at or below 0 refuses the whole value, so [4, 0]
// fails although its width is fine. Later code can halve or divide by these sizes without meeting
// zero.
template <size_t N>
std::array<float, N> sizes(DataObject& o, const char* key, const char* shape) {
    const auto out = point<N>(o, key, shape);
    for (float s : out)
        if (s <= 0) o.fail(key, std::string("expected ") + shape + ", each above 0");
    return out;
}

// Here y is the height and is given in the file itself; ramps and stairs use this form, so the
// map's ground level plays no part in where they stand.
Vec3 point3(DataObject& o, const char* key) {
    const auto p = point<3>(o, key, "[x, y, z]");
    return {p[0], p[1], p[2]};
}

// A line's ends, `from` and `to` as [x, z] at least `apart` metres from each other:
// from x, from z, to x, to z.
std::array<float, 4> span(DataObject& o, int apart) {
    // Distance is measured across the ground. With `apart` at 20, ends at [0, 0] and [12, 15] are
    // about 19.2 m apart and fail, while [12, 16] gives exactly 20 and passes, since only a
    // smaller distance is refused.
    const auto a = point<2>(o, "from", "[x, z]"), b = point<2>(o, "to", "[x, z]");
    if (platform::portable::hypot(b[0] - a[0], b[1] - a[1]) < float(apart))
        o.fail("to", "expected a point at least " + std::to_string(apart) + " m from \"from\"");
    return {a[0], a[1], b[0], b[1]};
}

// Declared ahead of MapReader because block() calls both helpers, and their bodies stand after the
// class.
std::vector<std::string> sides(DataObject& o, const char* key);
std::string sideName(DataNode v, bool noneAllowed);

// Reads the entries of one map; every message names the file and the JSON path.
class MapReader {
  public:
    // One reader serves one map: read() moves the plan out at its end, and the entry count,
    // colours and palette are kept from then on, so a second map needs a new reader.
    explicit MapReader(DataNode root) : root_(root) {}

    CityMapPlan read() {
        // Tested before entryOf() so that a map whose root is a list or a number is named as such
        // rather than failing on its keys.
        if (!root_.isObject()) root_.fail("expected an object");
        DataObject root =
            entryOf(root_, {"groundLevel", "colors", "palette", "detail", "ground", "blocks",
                            "walls", "fences", "crates", "ramps", "wallno", "trees", "stairs",
                            "cars", "poles", "ridges", "rubble", "rivers"});
        // Has to come before the lists: ground tops, river banks and the "base" of most entries
        // fall back to this height, and an entry read earlier would stand at 0 instead.
        groundLevel_ = metres(root, "groundLevel", 0);
        // Named colours come before the palette because the palette may refer to them by name and
        // resolves those names on the spot.
        readColors();
        readPalette();
        // Ground is read before ridges for a reason: standOffTheTiles() works on the tiles already
        // in the plan and returns at once when there are none, so with the order turned round a
        // ridge could stand in a street unnoticed. The order of keys in the file has no effect, as
        // each list is found by name.
        forEach("ground", [this](DataNode e, size_t i) { ground(e, i); });
        forEach("blocks", [this](DataNode e, size_t i) { block(e, i); });
        forEach("walls", [this](DataNode e, size_t i) {
            // Walls and fences share one method; the numbers are the height and thickness used
            // when an entry gives none, here 3 m and 0.4 m, and the last argument picks the
            // palette kind.
            plan_.walls.push_back(wall(e, i, "Wall", 3, 0.4f, "walls"));
        });
        forEach("fences", [this](DataNode e, size_t i) {
            plan_.fences.push_back(wall(e, i, "Fence", 1.4f, 0.1f, "fences"));
        });
        forEach("crates", [this](DataNode e, size_t i) { crate(e, i); });
        forEach("ramps", [this](DataNode e, size_t i) { ramp(e, i); });
        forEach("wallno", [this](DataNode e, size_t i) { wallno(e, i); });
        forEach("trees", [this](DataNode e, size_t i) { treeRow(e, i); });
        forEach("stairs", [this](DataNode e, size_t i) { stairs(e, i); });
        forEach("cars", [this](DataNode e, size_t i) { car(e, i); });
        forEach("poles", [this](DataNode e, size_t i) { poleLine(e, i); });
        forEach("ridges", [this](DataNode e, size_t i) { ridge(e, i); });
        forEach("rubble", [this](DataNode e, size_t i) { rubble(e, i); });
        forEach("rivers", [this](DataNode e, size_t i) { river(e, i); });
        plan_.detail = root.flag("detail", true);
        // The look depends only on the palette, so it can wait until here; with "detail" off it is
        // left as the plan was made.
        if (plan_.detail) plan_.look = look();
        return std::move(plan_);
    }

  private:
    // Runs `each` with every entry of a list and its index from 0, the number that ends up in
    // default names. A list left out is simply empty, but one of another type is an error, as is
    // an entry that is no object.
    template <class F>
    void forEach(const char* key, F&& each) {
        const DataNode list = root_.find(key);
        if (!list) return;
        if (!list.isArray()) list.fail("expected an array");
        size_t i = 0;
        for (DataNode entry : list) {
            if (!entry.isObject()) entry.fail("expected an object");
            // The counter belongs to the reader and is not reset between lists, so 15000 crates
            // and 5000 walls just fit and the next entry of whatever list is refused, before it is
            // read.
            if (++entries_ > kMaxEntries)
                entry.fail("more than " + std::to_string(kMaxEntries) + " entries in one map");
            each(entry, i++);
        }
    }

    // Stores a map's own colours under their names. The values must be number lists: one name
    // cannot refer to another here, so the order of the names does not matter.
    void readColors() {
        const DataNode colors = root_.find("colors");
        if (!colors) return;
        if (!colors.isObject()) colors.fail("expected an object of named colours");
        for (DataNode value : colors) named_[std::string(value.key())] = rgba(value);
    }

    // {"materials": {kind: material}, "colors": {kind: C}}: a city's look per kind of piece.
    void readPalette() {
        // Kinds are checked before they are stored, so a misspelt one stops the map instead of
        // quietly colouring nothing. A colour given as a name is turned into its value at once; a
        // failed lookup is reported at the palette's own member.
        const DataNode node = root_.find("palette");
        if (!node) return;
        if (!node.isObject()) node.fail("expected an object");
        DataObject palette = entryOf(node, {"materials", "colors"});
        if (const DataNode materials = palette.optionalMember("materials")) {
            if (!materials.isObject()) materials.fail("expected an object of kind: material");
            for (DataNode value : materials) {
                checkKind(value);
                paletteMaterials_[std::string(value.key())] = materialName(value);
            }
        }
        if (const DataNode colors = palette.optionalMember("colors")) {
            if (!colors.isObject()) colors.fail("expected an object of kind: colour");
            for (DataNode value : colors) {
                checkKind(value);
                paletteColors_[std::string(value.key())] =
                    value.isString() ? lookup(value.text(), colors, value.key()) : rgba(value);
            }
        }
    }

    // Accepts the kinds that entries are read as and those of the derived pieces, and lists both
    // in the message. The default look is built once and kept, since this runs for each palette
    // member.
    static void checkKind(DataNode member) {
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
        // The palette mixes kinds of entries with kinds of derived pieces, and only the latter
        // belong in the look. Both loops ask the look's materials whether a kind is a derived one,
        // so a new derived kind needs a default material even when only its colour is to be set
        // from the palette.
        DetailLook out = defaultDetailLook();
        for (const auto& [kind, material] : paletteMaterials_)
            if (out.materials.count(kind)) out.materials[kind] = material;
        for (const auto& [kind, color] : paletteColors_)
            if (out.materials.count(kind)) out.colors[kind] = color;
        return out;
    }

    // Checks against the renderer's own list, so a material the renderer gains is accepted here
    // without a change. The full list is put together only on the way to a failure. Nothing is
    // returned after the last fail(), which therefore must not return.
    static std::string materialName(DataNode v) {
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
    std::string material(DataObject& o, std::string_view kind, const char* key = "material") const {
        // An entry's own material is checked by materialName(); the palette's was checked when it
        // was stored. The last step does not test the result of find(), so `kind` must be a key of
        // kDefaultMaterials. Ground passes its surface tag as the kind, which works because
        // "grass" and "concrete" are both in that table.
        if (const DataNode v = o.optionalMember(key)) return materialName(v);
        if (auto it = paletteMaterials_.find(kind); it != paletteMaterials_.end())
            return it->second;
        return kDefaultMaterials.find(kind)->second;
    }

    // The entry's colour at `key`, else the palette's for its kind, else the kind's named one.
    Color kindColor(DataObject& o, const char* key, std::string_view kind) const {
        // The palette works per kind and the named colours per name, and the two reach differently
        // far. Redefining "wall" under "colors" changes blocks and walls alike, because both fall
        // back to that name, while a palette colour for "blocks" changes blocks alone and wins
        // over the redefined name. `kind` must be a key of kDefaultColorNames, as the last find()
        // is not tested.
        if (o.has(key)) return color(o, key, "");
        if (auto it = paletteColors_.find(kind); it != paletteColors_.end()) return it->second;
        return color(o, key, kDefaultColorNames.find(kind)->second);
    }

    // Anything that is not a list counts as having no parts and fails the same test as a list of
    // the wrong length. With three parts alpha keeps its 1, so [0.2, 0.4, 0.6] is opaque. A part
    // out of range is reported at that part, not at the whole colour.
    static Color rgba(DataNode v) {
        const size_t n = v.isArray() ? v.size() : 0;
        if (n != 3 && n != 4) v.fail("expected a colour [r, g, b] or [r, g, b, a]");
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < n; ++i) {
            const DataNode part = v[i];
            c[i] = float(part.number());
            if (c[i] < 0 || c[i] > 1) part.fail("expected 0 to 1");
        }
        return {c[0], c[1], c[2], c[3]};
    }

    // A present member is either a name or a list of parts; an absent one is looked up by the
    // fallback name, so a map that redefines that name changes the default too. The palette is not
    // asked here: rubble and rivers call this directly and so take their defaults from the named
    // colours alone.
    Color color(DataObject& o, const char* key, std::string_view fallback) const {
        const DataNode v = o.optionalMember(key);
        if (!v) return lookup(fallback, o.node(), key);
        if (v.isString()) return lookup(v.text(), o.node(), key);
        return rgba(v);
    }

    // A named colour; `o` and `key` are where the name stands, for the message.
    Color lookup(std::string_view name, DataNode o, std::string_view key) const {
        // The map's own names are searched first, which is what lets it redefine a built-in colour
        // such as "grass".
        if (auto it = named_.find(name); it != named_.end()) return it->second;
        if (auto it = kBuiltInColors.find(name); it != kBuiltInColors.end()) return it->second;
        o.failMember(key, "unknown colour \"" + std::string(name) + "\"");
    }

    // A null fallback makes the surface required, as for ground, which has no sensible default;
    // ramps and stairs pass "concrete".
    static std::string surface(DataObject& o, const char* fallback) {
        const DataNode v = o.optionalMember("surface");
        if (!v) {
            if (!fallback) o.fail("surface", "required: \"grass\" or \"concrete\"");
            return fallback;
        }
        if (!v.isString() || (v.text() != "grass" && v.text() != "concrete"))
            v.fail("expected \"grass\" or \"concrete\"");
        return v.text();
    }

    // The index counts from 0 within its own list, so the third wall without a name becomes
    // "Wall2". Putting an entry in before it shifts the default names of those that follow; a name
    // that something else refers to is better written out in the file.
    static std::string name(DataObject& o, const char* prefix, size_t index) {
        const DataNode v = o.optionalMember("name");
        if (!v) return prefix + std::to_string(index);
        if (!v.isString() || v.text().empty() || v.text().find('/') != std::string::npos)
            v.fail("expected a non-empty name without '/'");
        return v.text();
    }

    void ground(DataNode node, size_t i) {
        DataObject e = entryOf(node, {"name", "at", "size", "surface", "top", "thickness", "color",
                                      "material", "detail"});
        // The position is the tile's middle: standOffTheTiles() takes its edges at half the width
        // and depth to either side.
        const auto xz = point<2>(e, "at", "[x, z]");
        const auto wd = sizes<2>(e, "size", "[width, depth]");
        // Read before the outline because the tag is also the kind that picks the tile's material
        // and colour.
        const std::string tag = surface(e, nullptr);
        const float top = metres(e, "top", groundLevel_);
        const float thickness = positive(e, "thickness", 1);
        GroundOutline outline{name(e, "Ground", i),
                              xz[0],
                              xz[1],
                              wd[0],
                              wd[1],
                              top,
                              tag,
                              material(e, tag),
                              kindColor(e, "color", tag),
                              e.flag("detail", true)};
        plan_.ground.push_back({std::move(outline), thickness});
    }

    void block(DataNode node, size_t i) {
        DataObject e =
            entryOf(node, {"name", "at", "size", "height", "base", "yaw", "color", "roof",
                           "roofColor", "material", "roofMaterial", "door", "blind", "detail"});
        const auto xz = point<2>(e, "at", "[x, z]");
        const auto wd = sizes<2>(e, "size", "[width, depth]");
        // A missing height is refused here, so the 1 handed to positive() on the next line is
        // never used.
        if (!e.has("height")) e.fail("height", "required: a number above 0");
        const float height = positive(e, "height", 1);
        const float base = metres(e, "base", groundLevel_);
        const float yaw = metres(e, "yaw", 0);
        // Stays "flat" unless the entry says otherwise. For "none" no roof material is looked up
        // further down, and the plan gets an empty one.
        std::string roof = "flat";
        if (const DataNode r = e.optionalMember("roof")) {
            if (!r.isString() ||
                (r.text() != "flat" && r.text() != "parapet" && r.text() != "none"))
                r.fail("expected \"flat\", \"parapet\" or \"none\"");
            roof = r.text();
        }
        BlockOutline outline{name(e, "Block", i),
                             {xz[0], base, xz[1]},
                             yaw,
                             {wd[0], height, wd[1]},
                             kindColor(e, "color", "blocks"),
                             material(e, "blocks"),
                             kindColor(e, "roofColor", "roofs"),
                             roof,
                             "",
                             {},
                             true};
        // A door may be given as "none", but the list of blind sides may not contain it.
        if (const DataNode d = e.optionalMember("door")) outline.door = sideName(d, true);
        outline.blind = sides(e, "blind");
        outline.detail = e.flag("detail", true);
        std::string roofMaterial = roof == "none" ? "" : material(e, "roofs", "roofMaterial");
        // Must come before the block is stored: afterwards it would be compared with itself, and
        // the outline would already have been moved away.
        refuseTwin(node, outline);
        plan_.blocks.push_back({std::move(outline), std::move(roofMaterial)});
    }

    // Two blocks in one place draw flickering faces and hide a mistake in the file.
    void refuseTwin(DataNode node, const BlockOutline& outline) const {
        // Foot, size and yaw all have to match; name, colour and roof do not count. Two blocks on
        // one spot with heights of 6 and 9 pass, since the height is part of the size. Only
        // earlier blocks are in the plan, so the message stands at the later one and names the
        // first.
        for (size_t j = 0; j < plan_.blocks.size(); ++j) {
            const BlockOutline& other = plan_.blocks[j].outline;
            if (other.foot == outline.foot && other.size == outline.size &&
                other.yaw == outline.yaw)
                node.fail("stands exactly where /blocks/" + std::to_string(j) + " (\"" +
                          other.name + "\") stands");
        }
    }

    // `height` and `thickness` come in as the defaults of the kind and are overwritten with the
    // entry's values. One base serves both ends, so the wall's foot is level however uneven the
    // ground is.
    WallOutline wall(DataNode node, size_t i, const char* prefix, float height, float thickness,
                     const char* kind) {
        DataObject e = entryOf(node, {"name", "from", "to", "height", "thickness", "base", "color",
                                      "material", "rebar", "dry"});
        const auto a = point<2>(e, "from", "[x, z]");
        const auto b = point<2>(e, "to", "[x, z]");
        const float dx = b[0] - a[0], dz = b[1] - a[1];
        if (std::sqrt(dx * dx + dz * dz) < 0.01f)
            e.fail("to", "expected a point apart from \"from\"");
        height = positive(e, "height", height);
        thickness = positive(e, "thickness", thickness);
        const float base = metres(e, "base", groundLevel_);
        std::string objectName = name(e, prefix, i);
        const Color c = kindColor(e, "color", kind);
        WallOutline w{
            std::move(objectName), {a[0], base, a[1]}, {b[0], base, b[1]}, height, thickness, c,
            material(e, kind)};
        w.rebar = e.flag("rebar", false);
        w.dry = e.flag("dry", false);
        // Each flag chooses a different way of building the wall's top, so an entry that sets both
        // is refused rather than one of them winning.
        if (w.rebar && w.dry)
            e.fail("dry", "expected a wall of dry stone or of broken concrete, not both");
        return w;
    }

    void crate(DataNode node, size_t i) {
        DataObject e =
            entryOf(node, {"name", "at", "size", "base", "yaw", "color", "material", "goods"});
        const auto xz = point<2>(e, "at", "[x, z]");
        Vec3 size{1.2f, 1.2f, 1.2f};
        // One number makes a cube, so a size of 2 gives 2 by 2 by 2 m; without the key the 1.2 m
        // cube stays. Whatever else is present is read as three sizes, so a wrong type fails with
        // a message that names both forms.
        if (const DataNode s = e.optionalMember("size"); s.isNumber()) {
            const float side = positive(e, "size", 1.2f);
            size = {side, side, side};
        } else if (s) {
            const auto whd = sizes<3>(e, "size", "a side or [width, height, depth]");
            size = {whd[0], whd[1], whd[2]};
        }
        const float base = metres(e, "base", groundLevel_);
        std::string objectName = name(e, "Crate", i);
        const float yaw = metres(e, "yaw", 0);
        const Color c = kindColor(e, "color", "crates");
        plan_.crates.push_back({std::move(objectName),
                                {xz[0], base, xz[1]},
                                size,
                                yaw,
                                c,
                                material(e, "crates"),
                                e.flag("goods", false)});
    }

    void ramp(DataNode node, size_t i) {
        DataObject e = entryOf(
            node, {"name", "from", "to", "width", "thickness", "surface", "color", "material"});
        // The ends stay in the order given, unlike those of stairs, and either may be the higher.
        // They must differ across the ground: a ramp straight up would have no direction to lie
        // along.
        const Vec3 from = point3(e, "from"), to = point3(e, "to");
        const Vec3 run = to - from;
        if (platform::portable::hypot(run.x, run.z) < 0.01f)
            e.fail("to", "expected a point apart from \"from\" across the ground");
        const float width = positive(e, "width", 3);
        const float thickness = positive(e, "thickness", 0.3f);
        std::string tag = surface(e, "concrete");
        std::string objectName = name(e, "Ramp", i);
        const Color c = kindColor(e, "color", "ramps");
        plan_.ramps.push_back({std::move(objectName), from, to, width, thickness, std::move(tag), c,
                               material(e, "ramps")});
    }

    void stairs(DataNode node, size_t i) {
        DataObject e = entryOf(node, {"name", "from", "to", "width", "steps", "surface", "color",
                                      "material", "rails"});
        Vec3 low = point3(e, "from"), high = point3(e, "to");
        // The lower end always comes first, so a flight may be written from the top or from the
        // bottom. The rail sides "left" and "right" are meant walking up and depend on this order,
        // and the rise passed to stepCount() is never negative.
        if (low.y > high.y) std::swap(low, high);
        const Vec3 run = high - low;
        // stairRails() divides by this run to find the direction of the flight, so ends straight
        // above each other must not get through.
        if (platform::portable::hypot(run.x, run.z) < 0.01f)
            e.fail("to", "expected a point apart from \"from\" across the ground");
        MapStairs out;
        out.low = low;
        out.high = high;
        out.width = positive(e, "width", 3);
        out.tag = surface(e, "concrete");
        out.name = name(e, "Stairs", i);
        out.color = kindColor(e, "color", "stairs");
        out.material = material(e, "stairs");
        out.steps = stepCount(e, run.y);
        if (const DataNode v = e.optionalMember("rails")) {
            if (!v.isString() || (v.text() != "none" && v.text() != "open" && v.text() != "both" &&
                                  v.text() != "left" && v.text() != "right"))
                v.fail("expected \"none\", \"open\", \"both\", \"left\" or \"right\"");
            out.rails = v.text();
        }
        plan_.stairs.push_back(std::move(out));
    }

    // By default one step per 0.25 m of rise.
    static int stepCount(DataObject& e, float rise) {
        // The default rounds up, so steps are about 0.25 m high at most: a rise of 1.1 m gives 4.4
        // and so 5 steps. Taking off 0.001 first keeps rounding noise from adding a step, as a
        // rise of 1 m that came out as 4.0000002 would otherwise make 5 instead of 4. Level stairs
        // still get one step.
        const DataNode v = e.optionalMember("steps");
        if (!v) return std::max(1, int(std::ceil(rise / 0.25f - 1e-3f)));
        if (!v.isNumber() || v.number() != std::floor(v.number()) || v.number() < 1 ||
            v.number() > 200)
            v.fail("expected a whole number of steps from 1 to 200");
        return int(v.number());
    }

    void wallno(DataNode node, size_t i) {
        // No colour or material is among the keys, so giving a wallno entry a look is an error.
        DataObject e = entryOf(node, {"name", "at", "size", "height", "base"});
        const auto xz = point<2>(e, "at", "[x, z]");
        const auto wd = sizes<2>(e, "size", "[width, depth]");
        const float height = positive(e, "height", 8);
        const float base = metres(e, "base", groundLevel_);
        plan_.wallno.push_back({name(e, "Wallno", i), xz[0], xz[1], wd[0], wd[1], height, base});
    }

    void car(DataNode node, size_t i) {
        DataObject e = entryOf(node, {"name", "at", "base", "yaw", "color", "material", "burnt"});
        const auto xz = point<2>(e, "at", "[x, z]");
        MapCar car;
        car.burnt = e.flag("burnt", false);
        car.foot = {xz[0], metres(e, "base", groundLevel_), xz[1]};
        car.yaw = metres(e, "yaw", 0);
        car.color = kindColor(e, "color", "cars");
        car.material = material(e, "cars");
        car.name = name(e, "Car", i);
        plan_.cars.push_back(std::move(car));
    }

    void poleLine(DataNode node, size_t i) {
        DataObject e =
            entryOf(node, {"name", "from", "to", "count", "base", "height", "color", "material"});
        MapPoleLine line;
        const auto ends = span(e, 1);
        // The default count is the one MapPoleLine starts with, handed back as its own fallback.
        // At least two are asked for, as the line has a pole for each end.
        line.count = int(e.integer("count", line.count, 2, 100));
        line.fromX = ends[0], line.fromZ = ends[1], line.toX = ends[2], line.toZ = ends[3];
        line.base = metres(e, "base", groundLevel_);
        line.height = positive(e, "height", 7);
        line.color = kindColor(e, "color", "poles");
        line.material = material(e, "poles");
        line.name = name(e, "Poles", i);
        plan_.poles.push_back(std::move(line));
    }

    void ridge(DataNode node, size_t i) {
        DataObject e = entryOf(
            node, {"name", "from", "to", "height", "base", "peaks", "scrub", "color", "material"});
        MapRidge r;
        // The 20 m is checked before anything else about the ridge, so a short one is reported by
        // its ends and not by where it stands.
        const auto ends = span(e, 20);
        r.fromX = ends[0], r.fromZ = ends[1], r.toX = ends[2], r.toZ = ends[3];
        if (!e.has("height")) e.fail("height", "required: a number above 0");
        r.height = positive(e, "height", r.height);
        r.base = metres(e, "base", groundLevel_);
        r.peaks = int(e.integer("peaks", r.peaks, 1, 12));
        r.scrub = int(e.integer("scrub", r.scrub, 0, 200));
        r.color = kindColor(e, "color", "ridges");
        r.material = material(e, "ridges");
        r.name = name(e, "Ridge", i);
        // Comes last before storing because it works from the filled-in ridge, and it also sets
        // the ridge's front, which the stored copy has to carry.
        standOffTheTiles(node, r);
        plan_.ridges.push_back(std::move(r));
    }

    // A ridge is scenery round the town: on a tile it would rise through streets that are played.
    void standOffTheTiles(DataNode node, MapRidge& r) const {
        // Without ground there is no town to face or to keep off, so the front stays as MapRidge
        // sets it.
        if (plan_.ground.empty()) return;
        // The start values lie far outside the allowed 1000 m, so the first tile replaces all
        // four. Tiles at x 0 with width 100 and x 80 with width 60 span -50 to 110, which puts the
        // middle at 30.
        float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
        for (const MapGround& g : plan_.ground) {
            const GroundOutline& o = g.outline;
            x0 = std::min(x0, o.x - o.width / 2), x1 = std::max(x1, o.x + o.width / 2);
            z0 = std::min(z0, o.z - o.depth / 2), z1 = std::max(z1, o.z + o.depth / 2);
        }
        // The front is worked out towards the middle of all tiles, and before the footprint, which
        // is taken from the ridge with its front in place.
        r.front = ridgeFront(r, {(x0 + x1) / 2, 0, (z0 + z1) / 2});
        const RidgeFootprint foot = ridgeFootprint(r);
        // The footprint is tested against each tile and not against the box round them all, so a
        // ridge may stand in a gap between tiles.
        for (size_t j = 0; j < plan_.ground.size(); ++j) {
            const GroundOutline& o = plan_.ground[j].outline;
            if (foot.overlaps(o.x - o.width / 2, o.z - o.depth / 2, o.x + o.width / 2,
                              o.z + o.depth / 2))
                node.fail("its foot reaches onto /ground/" + std::to_string(j) + " (\"" + o.name +
                          "\"); a ridge stands off the map's tiles, round the town");
        }
    }

    void rubble(DataNode node, size_t i) {
        DataObject e =
            entryOf(node, {"name", "at", "size", "height", "base", "yaw", "color", "solid"});
        MapRubble heap;
        const auto xz = point<2>(e, "at", "[x, z]");
        const auto wd = sizes<2>(e, "size", "[width, depth]");
        // positive() has already refused heights of 0 and less, so only the upper limit is left to
        // test. A width or depth of exactly 0.6 or 12 m is allowed.
        heap.size = {wd[0], positive(e, "height", 0.8f), wd[1]};
        if (heap.size.y > 4) e.fail("height", "expected a heap at most 4 m high");
        if (wd[0] < 0.6f || wd[1] < 0.6f || wd[0] > 12 || wd[1] > 12)
            e.fail("size", "expected [width, depth], each from 0.6 to 12 m");
        heap.foot = {xz[0], metres(e, "base", groundLevel_), xz[1]};
        heap.yaw = metres(e, "yaw", 0);
        heap.color = color(e, "color", "rubble");
        heap.solid = e.flag("solid", true);
        heap.name = name(e, "Rubble", i);
        plan_.rubble.push_back(std::move(heap));
    }

    void river(DataNode node, size_t i) {
        DataObject e = entryOf(node, {"name", "from", "to", "width", "water", "bank", "slope",
                                      "color", "bankColor", "stoneColor", "reedColor", "reeds"});
        MapRiver r;
        const auto ends = span(e, 2);
        r.fromX = ends[0], r.fromZ = ends[1], r.toX = ends[2], r.toZ = ends[3];
        r.width = positive(e, "width", r.width);
        // Water has no default because the bank's is the ground level: a river at that same height
        // would be refused two lines on unless its bank were raised. With the ground at 0, water
        // at -1 needs no "bank" at all.
        if (!e.has("water")) e.fail("water", "required: the height of the water's top");
        r.water = metres(e, "water", 0);
        r.bank = metres(e, "bank", groundLevel_);
        if (r.bank <= r.water) e.fail("bank", "expected a height above \"water\"");
        r.slope = positive(e, "slope", r.slope);
        // Both banks slope inwards, and at least 1 m must remain between them: a width of 10
        // allows a slope of up to 4.5. The defaults are tested as well, so a narrow river may have
        // to give its own slope, and a width of 1 m or less leaves room for none.
        if (r.slope * 2 > r.width - 1)
            e.fail("slope", "expected at most half of \"width\" less 0.5 m, so water shows");
        r.waterColor = color(e, "color", "water");
        r.earth = color(e, "bankColor", "bank");
        r.stone = color(e, "stoneColor", "bankStone");
        r.reeds = color(e, "reedColor", "reeds");
        r.tufts = e.flag("reeds", true);
        r.name = name(e, "River", i);
        plan_.rivers.push_back(std::move(r));
    }

    void treeRow(DataNode node, size_t i) {
        DataObject e = entryOf(node, {"name", "from", "to", "count", "base", "height", "crown",
                                      "color", "trunkColor"});
        MapTreeRow row;
        const auto a = point<2>(e, "from", "[x, z]");
        if (const DataNode c = e.optionalMember("count")) {
            if (!c.isNumber() || c.number() < 1 || c.number() > 200 ||
                std::floor(c.number()) != c.number())
                c.fail("expected a whole number from 1 to 200");
            row.count = int(c.number());
        }
        auto b = a;
        // A single tree needs no second end and then has both at its own place. With more than one
        // tree "to" is read in any case, so a row without it does not end up as trees piled on one
        // spot.
        if (row.count > 1 || e.has("to")) b = point<2>(e, "to", "[x, z]");
        row.fromX = a[0], row.fromZ = a[1], row.toX = b[0], row.toZ = b[1];
        row.base = metres(e, "base", groundLevel_);
        row.crown = positive(e, "crown", 2.6f);
        row.height = positive(e, "height", 2.8f);
        // What the flattened crown leaves of the height, plus the part of the trunk hidden in the
        // crown, must be at least kMinTrunk. Defaults are tested too, so an entry that only
        // enlarges the crown may have to give a greater height.
        if (row.height < row.crown * kCrownFlattening + kMinTrunk - kCrownOverTrunk)
            e.fail("height", "expected at least the crown's height and a short trunk");
        row.leaves = kindColor(e, "color", "leaves");
        row.bark = kindColor(e, "trunkColor", "trunks");
        // This entry allows no key for a material, so the palette or the default of the kind
        // decides for leaves and trunk.
        row.leafMaterial = material(e, "leaves", "");
        row.barkMaterial = material(e, "trunks", "");
        row.name = name(e, "Trees", i);
        plan_.trees.push_back(std::move(row));
    }

    const DataNode root_;
    float groundLevel_ = 0;
    // Counts over all lists of the map together, against kMaxEntries.
    size_t entries_ = 0;
    std::map<std::string, Color, std::less<>> named_;
    // Holds only names that materialName() has passed, under kinds that checkKind() has passed, so
    // material() can return them untested.
    std::map<std::string, std::string, std::less<>> paletteMaterials_;
    std::map<std::string, Color, std::less<>> paletteColors_;
    // Grows as the lists are read, and is consulted meanwhile by refuseTwin() and
    // standOffTheTiles().
    CityMapPlan plan_;
};

// A missing key gives an empty list. The order of the file is kept, and a side named twice stays
// in twice.
std::vector<std::string> sides(DataObject& o, const char* key) {
    std::vector<std::string> out;
    const DataNode v = o.optionalMember(key);
    if (!v) return out;
    if (!v.isArray()) v.fail("expected a list of sides");
    for (DataNode side : v) out.push_back(sideName(side, false));
    return out;
}

// blockSides() decides what counts as a side, but the messages spell the names out, so a change
// there has to be repeated here.
std::string sideName(DataNode v, bool noneAllowed) {
    const auto& all = blockSides();
    if (v.isString() && (std::find(all.begin(), all.end(), v.text()) != all.end() ||
                         (noneAllowed && v.text() == "none")))
        return v.text();
    v.fail(noneAllowed ? "expected \"north\", \"south\", \"east\", \"west\" or \"none\""
                       : "expected \"north\", \"south\", \"east\" or \"west\"");
}

}  // namespace

// A fresh reader for each call keeps one map's colours, palette and entry count from reaching the
// next.
CityMapPlan readCityMap(const DataNode& root) {
    return MapReader(root).read();
}

}  // namespace game

#include "game/world/city_map_data.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>

#include "game/world/json_value.h"

namespace game {

namespace {

using platform::Color;
using platform::Quat;
using platform::Vec3;

const std::map<std::string, Color, std::less<>> kBuiltInColors = {
    {"grass", {0.33f, 0.5f, 0.24f, 1}},  {"concrete", {0.62f, 0.61f, 0.58f, 1}},
    {"asphalt", {0.24f, 0.24f, 0.26f, 1}}, {"wall", {0.78f, 0.7f, 0.56f, 1}},
    {"roof", {0.5f, 0.42f, 0.36f, 1}},   {"fence", {0.42f, 0.36f, 0.28f, 1}},
    {"crate", {0.55f, 0.42f, 0.25f, 1}}, {"ramp", {0.56f, 0.55f, 0.52f, 1}},
};

constexpr float kRoofSlab = 0.2f;     // roof thickness, and how far it overhangs each side / 2
constexpr float kParapetHeight = 0.6f;
constexpr float kParapetThickness = 0.2f;

[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw CityMapError(path + ": " + what);
}

// Reads the entries of one map, keeping the JSON path for messages.
class MapReader {
public:
    explicit MapReader(const JsonValue& root) : root_(root) {}

    CityMapData read() {
        if (!root_.isObject()) fail("(document)", "expected an object");
        checkKeys(root_, "(document)",
                  {"groundLevel", "colors", "ground", "blocks", "walls", "fences", "crates",
                   "ramps", "wallno"});
        groundLevel_ = optionalNumber(root_, "groundLevel", "", 0);
        readColors();
        forEach("ground", [this](const JsonValue& e, const std::string& p, size_t i) {
            ground(e, p, i);
        });
        forEach("blocks", [this](const JsonValue& e, const std::string& p, size_t i) {
            block(e, p, i);
        });
        forEach("walls", [this](const JsonValue& e, const std::string& p, size_t i) {
            wall(e, p, i, "Walls", "Wall", 3, 0.4f, "wall");
        });
        forEach("fences", [this](const JsonValue& e, const std::string& p, size_t i) {
            wall(e, p, i, "Fences", "Fence", 1.4f, 0.1f, "fence");
        });
        forEach("crates", [this](const JsonValue& e, const std::string& p, size_t i) {
            crate(e, p, i);
        });
        forEach("ramps", [this](const JsonValue& e, const std::string& p, size_t i) {
            ramp(e, p, i);
        });
        forEach("wallno", [this](const JsonValue& e, const std::string& p, size_t i) {
            wallno(e, p, i);
        });
        return std::move(data_);
    }

private:
    template <class F> void forEach(const char* key, F&& each) {
        const JsonValue* list = root_.find(key);
        if (!list) return;
        if (!list->isArray()) fail(key, "expected an array");
        for (size_t i = 0; i < list->items().size(); ++i) {
            const std::string path = std::string(key) + "[" + std::to_string(i) + "]";
            const JsonValue& entry = list->items()[i];
            if (!entry.isObject()) fail(path, "expected an object");
            each(entry, path, i);
        }
    }

    static void checkKeys(const JsonValue& o, const std::string& path,
                          std::initializer_list<std::string_view> allowed) {
        for (const auto& [key, value] : o.members()) {
            bool known = false;
            for (auto a : allowed) known = known || a == key;
            if (!known) fail(path + "." + key, "unknown key");
        }
    }

    static std::string at(const std::string& path, const char* key) {
        return path.empty() ? std::string(key) : path + "." + key;
    }

    static float finite(const JsonValue& v, const std::string& path) {
        if (!v.isNumber() || !std::isfinite(v.number())) fail(path, "expected a number");
        return float(v.number());
    }

    static float optionalNumber(const JsonValue& o, const char* key, const std::string& path,
                                float fallback) {
        const JsonValue* v = o.find(key);
        return v ? finite(*v, at(path, key)) : fallback;
    }

    static float positive(const JsonValue& o, const char* key, const std::string& path,
                          float fallback) {
        const JsonValue* v = o.find(key);
        if (!v) return fallback;
        const float n = finite(*v, at(path, key));
        if (n <= 0) fail(at(path, key), "expected a number above 0");
        return n;
    }

    static std::vector<float> numbers(const JsonValue& o, const char* key, const std::string& path,
                                      size_t count, const char* meaning) {
        const JsonValue* v = o.find(key);
        const std::string where = at(path, key);
        if (!v) fail(where, std::string("required: ") + meaning);
        if (!v->isArray() || v->items().size() != count)
            fail(where, std::string("expected ") + meaning);
        std::vector<float> out;
        for (size_t i = 0; i < count; ++i)
            out.push_back(finite(v->items()[i], where + "[" + std::to_string(i) + "]"));
        return out;
    }

    static std::vector<float> sizes(const JsonValue& o, const char* key, const std::string& path,
                                    size_t count, const char* meaning) {
        auto out = numbers(o, key, path, count, meaning);
        for (float s : out)
            if (s <= 0) fail(at(path, key), std::string("expected ") + meaning + ", each above 0");
        return out;
    }

    void readColors() {
        const JsonValue* colors = root_.find("colors");
        if (!colors) return;
        if (!colors->isObject()) fail("colors", "expected an object of named colours");
        for (const auto& [name, value] : colors->members())
            named_[name] = rgba(value, "colors." + name);
    }

    static Color rgba(const JsonValue& v, const std::string& path) {
        const size_t n = v.isArray() ? v.items().size() : 0;
        if (n != 3 && n != 4) fail(path, "expected a colour [r, g, b] or [r, g, b, a]");
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < n; ++i) {
            c[i] = finite(v.items()[i], path + "[" + std::to_string(i) + "]");
            if (c[i] < 0 || c[i] > 1) fail(path + "[" + std::to_string(i) + "]", "expected 0 to 1");
        }
        return {c[0], c[1], c[2], c[3]};
    }

    Color color(const JsonValue& o, const char* key, const std::string& path,
                std::string_view fallback) const {
        const JsonValue* v = o.find(key);
        if (!v) return lookup(fallback, at(path, key));
        if (v->isString()) return lookup(v->string(), at(path, key));
        return rgba(*v, at(path, key));
    }

    Color lookup(std::string_view name, const std::string& path) const {
        if (auto it = named_.find(name); it != named_.end()) return it->second;
        if (auto it = kBuiltInColors.find(name); it != kBuiltInColors.end()) return it->second;
        fail(path, "unknown colour \"" + std::string(name) + "\"");
    }

    static std::string surface(const JsonValue& o, const std::string& path, const char* fallback) {
        const JsonValue* v = o.find("surface");
        if (!v) {
            if (!fallback) fail(at(path, "surface"), "required: \"grass\" or \"concrete\"");
            return fallback;
        }
        if (!v->isString() || (v->string() != "grass" && v->string() != "concrete"))
            fail(at(path, "surface"), "expected \"grass\" or \"concrete\"");
        return v->string();
    }

    static std::string name(const JsonValue& o, const std::string& path, const char* prefix,
                            size_t index) {
        const JsonValue* v = o.find("name");
        if (!v) return prefix + std::to_string(index);
        if (!v->isString() || v->string().empty() || v->string().find('/') != std::string::npos)
            fail(at(path, "name"), "expected a non-empty name without '/'");
        return v->string();
    }

    void add(MapPiece piece) { data_.pieces.push_back(std::move(piece)); }

    void ground(const JsonValue& e, const std::string& path, size_t i) {
        checkKeys(e, path, {"name", "at", "size", "surface", "top", "thickness", "color"});
        const auto xz = numbers(e, "at", path, 2, "[x, z]");
        const auto wd = sizes(e, "size", path, 2, "[width, depth]");
        const std::string tag = surface(e, path, nullptr);
        const float top = optionalNumber(e, "top", path, groundLevel_);
        const float thickness = positive(e, "thickness", path, 1);
        add({"Ground", name(e, path, "Ground", i), {xz[0], top - thickness / 2, xz[1]},
             Quat::identity(), {wd[0], thickness, wd[1]}, color(e, "color", path, tag), tag});
    }

    void block(const JsonValue& e, const std::string& path, size_t i) {
        checkKeys(e, path, {"name", "at", "size", "height", "base", "yaw", "color", "roof",
                            "roofColor"});
        const auto xz = numbers(e, "at", path, 2, "[x, z]");
        const auto wd = sizes(e, "size", path, 2, "[width, depth]");
        if (!e.find("height")) fail(at(path, "height"), "required: a number above 0");
        const float height = positive(e, "height", path, 1);
        const float base = optionalNumber(e, "base", path, groundLevel_);
        const Quat turn = Quat::euler(0, optionalNumber(e, "yaw", path, 0), 0);
        std::string roof = "flat";
        if (const JsonValue* r = e.find("roof")) {
            if (!r->isString() || (r->string() != "flat" && r->string() != "parapet" &&
                                   r->string() != "none"))
                fail(at(path, "roof"), "expected \"flat\", \"parapet\" or \"none\"");
            roof = r->string();
        }
        const std::string objectName = name(e, path, "Block", i);
        const Vec3 centre{xz[0], base + height / 2, xz[1]};
        add({"Blocks", objectName, centre, turn, {wd[0], height, wd[1]},
             color(e, "color", path, "wall"), ""});
        if (roof == "none") return;

        const Color roofColor = color(e, "roofColor", path, "roof");
        const float roofY = base + height + kRoofSlab / 2;
        add({"Roofs", objectName + "Roof", {xz[0], roofY, xz[1]}, turn,
             {wd[0] + kRoofSlab, kRoofSlab, wd[1] + kRoofSlab}, roofColor, "concrete"});
        if (roof != "parapet") return;

        // Four low walls along the roof's edges, in the block's own axes.
        const float y = base + height + kRoofSlab + kParapetHeight / 2;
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
            const Vec3 offset = turn * edge.offset;
            add({"Roofs", objectName + "Parapet" + edge.side,
                 {xz[0] + offset.x, y, xz[1] + offset.z}, turn, edge.size, roofColor, ""});
        }
    }

    void wall(const JsonValue& e, const std::string& path, size_t i, const char* group,
              const char* prefix, float height, float thickness, const char* colorName) {
        checkKeys(e, path, {"name", "from", "to", "height", "thickness", "base", "color"});
        const auto a = numbers(e, "from", path, 2, "[x, z]");
        const auto b = numbers(e, "to", path, 2, "[x, z]");
        const float dx = b[0] - a[0], dz = b[1] - a[1];
        const float length = std::sqrt(dx * dx + dz * dz);
        if (length < 0.01f) fail(at(path, "to"), "expected a point apart from \"from\"");
        height = positive(e, "height", path, height);
        thickness = positive(e, "thickness", path, thickness);
        const float base = optionalNumber(e, "base", path, groundLevel_);
        add({group, name(e, path, prefix, i),
             {(a[0] + b[0]) / 2, base + height / 2, (a[1] + b[1]) / 2},
             Quat::euler(0, std::atan2(dx, dz) * platform::kRadToDeg, 0),
             {thickness, height, length}, color(e, "color", path, colorName), ""});
    }

    void crate(const JsonValue& e, const std::string& path, size_t i) {
        checkKeys(e, path, {"name", "at", "size", "base", "yaw", "color"});
        const auto xz = numbers(e, "at", path, 2, "[x, z]");
        Vec3 size{1.2f, 1.2f, 1.2f};
        if (const JsonValue* s = e.find("size"); s && s->isNumber()) {
            const float side = positive(e, "size", path, 1.2f);
            size = {side, side, side};
        } else if (s) {
            const auto whd = sizes(e, "size", path, 3, "a side or [width, height, depth]");
            size = {whd[0], whd[1], whd[2]};
        }
        const float base = optionalNumber(e, "base", path, groundLevel_);
        add({"Crates", name(e, path, "Crate", i), {xz[0], base + size.y / 2, xz[1]},
             Quat::euler(0, optionalNumber(e, "yaw", path, 0), 0), size,
             color(e, "color", path, "crate"), ""});
    }

    // A slab whose top runs from `from` to `to`.
    void ramp(const JsonValue& e, const std::string& path, size_t i) {
        checkKeys(e, path, {"name", "from", "to", "width", "thickness", "surface", "color"});
        const auto a = numbers(e, "from", path, 3, "[x, y, z]");
        const auto b = numbers(e, "to", path, 3, "[x, y, z]");
        const Vec3 from{a[0], a[1], a[2]}, to{b[0], b[1], b[2]};
        const Vec3 run = to - from;
        if (std::hypot(run.x, run.z) < 0.01f)
            fail(at(path, "to"), "expected a point apart from \"from\" across the ground");
        const float width = positive(e, "width", path, 3);
        const float thickness = positive(e, "thickness", path, 0.3f);
        const Quat turn = Quat::lookRotation(run.normalized());
        const std::string tag = surface(e, path, "concrete");
        add({"Ramps", name(e, path, "Ramp", i), (from + to) * 0.5f - turn * Vec3::up() * (thickness / 2),
             turn, {width, thickness, run.length()}, color(e, "color", path, "ramp"), tag});
    }

    void wallno(const JsonValue& e, const std::string& path, size_t i) {
        checkKeys(e, path, {"name", "at", "size", "height", "base"});
        const auto xz = numbers(e, "at", path, 2, "[x, z]");
        const auto wd = sizes(e, "size", path, 2, "[width, depth]");
        const float height = positive(e, "height", path, 8);
        const float base = optionalNumber(e, "base", path, groundLevel_);
        MapPiece piece{"Wallno", name(e, path, "Wallno", i), {xz[0], base + height / 2, xz[1]},
                       Quat::identity(), {wd[0], height, wd[1]}, Color::white(), "wallno"};
        piece.trigger = true;
        add(std::move(piece));
    }

    const JsonValue& root_;
    float groundLevel_ = 0;
    std::map<std::string, Color, std::less<>> named_;
    CityMapData data_;
};

}  // namespace

CityMapData CityMapData::parse(std::string_view text) {
    JsonValue root;
    try {
        root = JsonValue::parse(text);
    } catch (const JsonSyntaxError& e) {
        throw CityMapError(e.what());
    }
    return MapReader(root).read();
}

CityMapData CityMapData::readFile(const std::string& file, const std::string& label) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw CityMapError(label + ": cannot read the map file");
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return parse(text.str());
    } catch (const CityMapError& e) {
        throw CityMapError(label + ": " + e.what());
    }
}

}  // namespace game

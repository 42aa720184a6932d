#include "platform/scene/detail/scene_loader.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/scene/reflect.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

namespace platform::scene {

using nlohmann::json;

namespace {

constexpr int kMaxPrefabDepth = 16;

[[noreturn]] void fail(const std::string& file, const std::string& where, const std::string& what) {
    throw LoadError(file + ": " + (where.empty() ? "/" : where) + ": " + what);
}

std::string typeOf(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return "a value";
    }
}

std::string expected(const std::string& what, const json& j) {
    return "expected " + what + ", found " + typeOf(j);
}

std::string escapePointer(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string at(const std::string& where, const std::string& key) {
    return where + "/" + escapePointer(key);
}
std::string at(const std::string& where, size_t index) {
    return where + "/" + std::to_string(index);
}

float number(const json& j, const std::string& file, const std::string& where) {
    if (!j.is_number()) fail(file, where, expected("a number", j));
    double v = j.get<double>();
    if (!std::isfinite(v)) fail(file, where, "expected a finite number");
    return float(v);
}

Vec3 vec3(const json& j, const std::string& file, const std::string& where) {
    if (!j.is_array() || j.size() != 3) fail(file, where, "expected [x, y, z]");
    return {number(j[0], file, at(where, 0)), number(j[1], file, at(where, 1)),
            number(j[2], file, at(where, 2))};
}

Vec2 vec2(const json& j, const std::string& file, const std::string& where) {
    if (!j.is_array() || j.size() != 2) fail(file, where, "expected [x, y]");
    return {number(j[0], file, at(where, 0)), number(j[1], file, at(where, 1))};
}

Color color(const json& j, const std::string& file, const std::string& where) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        fail(file, where, "expected [r, g, b] or [r, g, b, a]");
    Color c{number(j[0], file, at(where, 0)), number(j[1], file, at(where, 1)),
            number(j[2], file, at(where, 2)), 1.0f};
    if (j.size() == 4) c.a = number(j[3], file, at(where, 3));
    return c;
}

// Walks a '/'-joined path of child names down from `from` ("" is `from` itself).
Object* descend(Object* from, std::string_view path) {
    while (from && !path.empty()) {
        size_t slash = path.find('/');
        from = from->findChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return from;
}

// The object at a path whose first name is one of `roots`.
Object* findAmong(const std::vector<Object*>& roots, std::string_view path) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Object* r : roots)
        if (r->name() == head)
            return slash == std::string_view::npos ? r : descend(r, path.substr(slash + 1));
    return nullptr;
}

bool holdsSeveralRoots(const json& prefabBody) {
    return prefabBody.is_object() && prefabBody.contains("objects");
}

const std::vector<std::string> kObjectKeys = {"name",     "tag",        "layer",    "active",
                                              "position", "rotation",   "scale",    "components",
                                              "children", "prefab",     "overrides"};

}  // namespace

SceneLoader::SceneLoader(std::string contentDir) : contentDir_(std::move(contentDir)) {}

SceneLoader& loaderFor(const std::string& contentDir) {
    static std::map<std::string, std::unique_ptr<SceneLoader>> loaders;
    auto& l = loaders[contentDir];
    if (!l) l = std::make_unique<SceneLoader>(contentDir);
    return *l;
}

const json& SceneLoader::document(const std::string& file) {
    auto it = documents_.find(file);
    if (it != documents_.end()) return it->second;
    std::ifstream in(std::filesystem::path(contentDir_) / file, std::ios::binary);
    if (!in) fail(file, "", "cannot read the file (" + (std::filesystem::path(contentDir_) / file).string() + ")");
    std::stringstream ss;
    ss << in.rdbuf();
    json j;
    try {
        j = json::parse(ss.str());
    } catch (const json::parse_error& e) {
        // The library's message already names line and column.
        std::string what = e.what();
        auto pos = what.find("parse error");
        fail(file, "", pos == std::string::npos ? what : what.substr(pos));
    }
    return documents_.emplace(file, std::move(j)).first->second;
}

std::unique_ptr<Scene> SceneLoader::loadScene(const std::string& file, std::string name,
                                              int buildIndex) {
    const json& doc = document(file);
    if (!doc.is_object()) fail(file, "", expected("an object with \"objects\"", doc));
    for (auto& [key, _] : doc.items())
        if (key != "objects" && key != "name") fail(file, at("", key), "unknown key \"" + key + "\"");
    if (!doc.contains("objects") || !doc["objects"].is_array())
        fail(file, "/objects", "expected an array of objects");
    auto scene = std::make_unique<Scene>(std::move(name), buildIndex);
    pending_.clear();
    validations_.clear();
    Context ctx{file, nullptr};
    const json& objects = doc["objects"];
    for (size_t i = 0; i < objects.size(); ++i)
        buildObject(objects[i], at("/objects", i), *scene, nullptr, ctx, 0);
    applyPending();
    return scene;
}

std::unique_ptr<Scene> SceneLoader::loadSceneText(const std::string& text, const std::string& label,
                                                  std::string name, int buildIndex) {
    try {
        documents_[label] = json::parse(text);
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        auto pos = what.find("parse error");
        fail(label, "", pos == std::string::npos ? what : what.substr(pos));
    }
    auto scene = loadScene(label, std::move(name), buildIndex);
    documents_.erase(label);
    return scene;
}

Object* SceneLoader::instantiate(const Prefab& prefab, Scene& scene, Vec3 position,
                                 Quat rotation) {
    std::string file = std::string(assetFolder(AssetKind::prefab)) + "/" + prefab.name + ".json";
    if (std::filesystem::exists(std::filesystem::path(contentDir_) / file) &&
        holdsSeveralRoots(document(file)))
        fail(file, "", "a prefab of several roots is placed by a file, not spawned");
    pending_.clear();
    validations_.clear();
    json instance = {{"prefab", prefab.name}};
    Object* root = buildObject(instance, "", scene, nullptr, Context{"(spawn)", nullptr}, 0);
    root->setLocalPosition(position);
    root->setLocalRotation(rotation);
    applyPending();
    return root;
}

void SceneLoader::checkAsset(AssetKind kind, const std::string& name, const std::string& file,
                             const std::string& where) {
    std::string rel = std::string(assetFolder(kind)) + "/" + name + ".json";
    if (!std::filesystem::exists(std::filesystem::path(contentDir_) / rel))
        fail(file, where, "no " + std::string(assetKindName(kind)) + " named \"" + name +
                              "\" (expected " + rel + ")");
    if (kind != AssetKind::prefab || checkedPrefabs_.count(name)) return;
    checkedPrefabs_[name] = true;
    // Build it once into a scratch scene so that a broken prefab fails at load, not at spawn.
    SceneLoader scratch(contentDir_);
    Scene trial("(check)", -1);
    scratch.instantiate(Prefab{name}, trial, {}, {});
}

Object* SceneLoader::buildObject(const json& j, const std::string& where, Scene& scene,
                                 Object* parent, const Context& ctx, int depth) {
    if (!j.is_object()) fail(ctx.file, where, expected("an object", j));
    for (auto& [key, _] : j.items())
        if (std::find(kObjectKeys.begin(), kObjectKeys.end(), key) == kObjectKeys.end())
            fail(ctx.file, at(where, key), "unknown key \"" + key + "\"");

    Object* o = nullptr;
    Context inner = ctx;
    if (j.contains("prefab")) {
        const json& p = j["prefab"];
        if (!p.is_string() || p.get<std::string>().empty())
            fail(ctx.file, at(where, "prefab"), expected("a prefab name", p));
        if (depth >= kMaxPrefabDepth)
            fail(ctx.file, at(where, "prefab"), "prefabs nest too deep (a prefab that contains itself?)");
        std::string name = p.get<std::string>();
        std::string file = std::string(assetFolder(AssetKind::prefab)) + "/" + name + ".json";
        if (!std::filesystem::exists(std::filesystem::path(contentDir_) / file))
            fail(ctx.file, at(where, "prefab"), "no prefab named \"" + name + "\" (expected " + file + ")");
        const json& body = document(file);
        if (holdsSeveralRoots(body)) return placeRoots(j, file, where, scene, parent, ctx, depth);
        if (body.contains("prefab")) fail(file, "", "a prefab file holds one object, not an instance");
        // The instance's own refs resolve inside it; the file's own keys come first.
        o = buildObject(body, "", scene, parent, Context{file, nullptr, true}, depth + 1);
        // Instance keys of the enclosing file apply over the prefab's.
        if (j.contains("name")) {
            if (!j["name"].is_string()) fail(ctx.file, at(where, "name"), expected("a string", j["name"]));
            o->setName(j["name"].get<std::string>());
        }
        applyPlacement(*o, j, where, ctx);
        if (j.contains("overrides"))
            applyOverrides(Context{file, o}, j["overrides"], at(where, "overrides"), ctx, scene,
                           depth);
    } else {
        if (j.contains("overrides")) fail(ctx.file, at(where, "overrides"), "overrides belong to prefab instances");
        std::string name = "Object";
        if (j.contains("name")) {
            if (!j["name"].is_string()) fail(ctx.file, at(where, "name"), expected("a string", j["name"]));
            name = j["name"].get<std::string>();
        }
        if (name.find('/') != std::string::npos) fail(ctx.file, at(where, "name"), "a name may not contain '/'");
        o = scene.createObject(name, parent);
        if (ctx.prefabRoot) inner.base = o;
        inner.prefabRoot = false;
        applyPlacement(*o, j, where, inner);
        if (j.contains("components")) addComponents(*o, j["components"], at(where, "components"), inner, scene);
    }
    if (j.contains("children")) {
        const json& children = j["children"];
        if (!children.is_array()) fail(ctx.file, at(where, "children"), expected("an array", children));
        for (size_t i = 0; i < children.size(); ++i)
            buildObject(children[i], at(at(where, "children"), i), scene, o, inner, depth);
    }
    return o;
}

Object* SceneLoader::placeRoots(const json& j, const std::string& file, const std::string& where,
                                Scene& scene, Object* parent, const Context& ctx, int depth) {
    for (auto& [key, _] : j.items())
        if (key != "prefab" && key != "overrides")
            fail(ctx.file, at(where, key),
                 "a prefab of several roots takes only \"overrides\" (each path starting with a "
                 "root's name)");
    const json& body = document(file);
    for (auto& [key, _] : body.items())
        if (key != "objects") fail(file, at("", key), "unknown key \"" + key + "\"");
    const json& objects = body["objects"];
    if (!objects.is_array() || objects.empty())
        fail(file, "/objects", "expected an array of objects");
    // The roots are whatever lands beside them, so that a nested prefab of several roots adds all
    // of its own.
    const auto& siblings = parent ? parent->children() : scene.roots();
    size_t first = siblings.size();
    Context own{file, nullptr, false, std::make_shared<std::vector<Object*>>()};
    for (size_t i = 0; i < objects.size(); ++i)
        buildObject(objects[i], at("/objects", i), scene, parent, own, depth + 1);
    for (size_t i = first; i < siblings.size(); ++i) own.roots->push_back(siblings[i].get());
    if (j.contains("overrides"))
        applyOverrides(own, j["overrides"], at(where, "overrides"), ctx, scene, depth);
    return own.roots->front();
}

void SceneLoader::applyPlacement(Object& o, const json& j, const std::string& where,
                                 const Context& ctx) {
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) fail(ctx.file, at(where, "tag"), expected("a string", j["tag"]));
        o.setTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
        const json& l = j["layer"];
        if (!l.is_number_integer() || l.get<int>() < 0 || l.get<int>() > 31)
            fail(ctx.file, at(where, "layer"), "expected a layer from 0 to 31");
        o.setLayer(l.get<int>());
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) fail(ctx.file, at(where, "active"), expected("true or false", j["active"]));
        o.setActive(j["active"].get<bool>());
    }
    if (j.contains("position")) o.setLocalPosition(vec3(j["position"], ctx.file, at(where, "position")));
    if (j.contains("rotation")) o.setLocalEulerAngles(vec3(j["rotation"], ctx.file, at(where, "rotation")));
    if (j.contains("scale")) o.setLocalScale(vec3(j["scale"], ctx.file, at(where, "scale")));
}

void SceneLoader::addComponents(Object& o, const json& list, const std::string& where,
                                const Context& ctx, Scene& scene) {
    if (!list.is_array()) fail(ctx.file, where, expected("an array of components", list));
    for (size_t i = 0; i < list.size(); ++i) {
        const json& cj = list[i];
        std::string cw = at(where, i);
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            fail(ctx.file, cw, "expected a component {\"type\": NAME, ...}");
        std::string type = cj["type"].get<std::string>();
        auto component = TypeRegistry::instance().make(type);
        if (!component) fail(ctx.file, at(cw, "type"), "unknown component type \"" + type + "\"");
        Component* c = o.addComponent(std::move(component));
        queueFields(c, c->type().fields, cj, cw, ctx, scene, true, type);
        validations_.push_back({c, cw, ctx.file});
    }
}

void SceneLoader::queueFields(void* owner, const std::vector<FieldInfo>& fields, const json& j,
                              const std::string& where, const Context& ctx, Scene& scene,
                              bool isComponent, const std::string& typeName) {
    for (auto& [key, value] : j.items()) {
        if (isComponent && (key == "type" || key == "enabled")) continue;
        const FieldInfo* f = nullptr;
        for (auto& candidate : fields)
            if (candidate.name == key) f = &candidate;
        if (!f) fail(ctx.file, at(where, key), "\"" + typeName + "\" has no field \"" + key + "\"");
        if (!f->settable)
            fail(ctx.file, at(where, key), "\"" + key + "\" of \"" + typeName + "\" is set by the component itself");
        pending_.push_back({owner, f, &value, at(where, key), ctx, &scene});
    }
    if (isComponent && j.contains("enabled")) {
        if (!j["enabled"].is_boolean()) fail(ctx.file, at(where, "enabled"), expected("true or false", j["enabled"]));
        static_cast<Component*>(owner)->setEnabled(j["enabled"].get<bool>());
    }
}

void SceneLoader::applyOverrides(const Context& instance, const json& overrides,
                                 const std::string& where, const Context& ctx, Scene& scene,
                                 int depth) {
    if (!overrides.is_object()) fail(ctx.file, where, expected("an object of paths", overrides));
    auto targetOf = [&](const std::string& path) {
        if (instance.base) return descend(instance.base, path == "." ? "" : path);
        return findAmong(*instance.roots, path);
    };
    // Added children first, so that other overrides may reach into them whatever the key order.
    for (auto& [path, body] : overrides.items()) {
        Object* target = targetOf(path);
        if (!target || !body.is_object() || !body.contains("children")) continue;
        std::string cw = at(at(where, path), "children");
        const json& children = body["children"];
        if (!children.is_array()) fail(ctx.file, cw, expected("an array", children));
        for (size_t i = 0; i < children.size(); ++i)
            buildObject(children[i], at(cw, i), scene, target, ctx, depth);
    }
    for (auto& [path, body] : overrides.items()) {
        std::string ow = at(where, path);
        Object* target = targetOf(path);
        if (!target) fail(ctx.file, ow, "no object \"" + path + "\" in the prefab");
        if (!body.is_object()) fail(ctx.file, ow, expected("an object", body));
        for (auto& [key, _] : body.items())
            if (key != "active" && key != "tag" && key != "layer" && key != "position" &&
                key != "rotation" && key != "scale" && key != "components" && key != "name" &&
                key != "children")
                fail(ctx.file, at(ow, key), "unknown key \"" + key + "\"");
        if (body.contains("name")) {
            if (!body["name"].is_string()) fail(ctx.file, at(ow, "name"), expected("a string", body["name"]));
            target->setName(body["name"].get<std::string>());
        }
        applyPlacement(*target, body, ow, ctx);
        if (!body.contains("components")) continue;
        const json& comps = body["components"];
        if (!comps.is_object()) fail(ctx.file, at(ow, "components"), expected("an object of component types", comps));
        for (auto& [type, fields] : comps.items()) {
            std::string cw = at(at(ow, "components"), type);
            Component* c = nullptr;
            for (auto& candidate : target->components())
                if (candidate->type().name == type) {
                    c = candidate.get();
                    break;
                }
            if (!c) fail(ctx.file, cw, "the object has no \"" + type + "\" component");
            if (!fields.is_object()) fail(ctx.file, cw, expected("an object of fields", fields));
            queueFields(c, c->type().fields, fields, cw, ctx, scene, true, type);
        }
    }
    (void)scene;
}

Object* SceneLoader::resolve(const std::string& path, const PendingField& p) const {
    if (p.ctx.base) return path == "." ? p.ctx.base : descend(p.ctx.base, path);
    if (p.ctx.roots) return findAmong(*p.ctx.roots, path);
    return p.scene->find(path);
}

void SceneLoader::applyPending() {
    // Fields are applied in file order, after the whole tree exists, so references can point
    // anywhere; instance overrides come after the prefab's own values and win.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending) applyField(p);
    auto validations = std::move(validations_);
    validations_.clear();
    for (auto& v : validations) {
        std::string problem = v.component->validate();
        if (!problem.empty()) fail(v.file, v.where, problem);
    }
}

void SceneLoader::applyField(const PendingField& p) {
    const json& v = *p.value;
    const std::string& file = p.ctx.file;
    const std::string& where = p.where;
    void* addr = p.field->address(p.owner);
    auto objectAt = [&](const json& e, const std::string& w) -> ObjectRef {
        if (e.is_null()) return {};
        if (!e.is_string()) fail(file, w, expected("an object path", e));
        Object* o = resolve(e.get<std::string>(), p);
        if (!o) fail(file, w, "no object at \"" + e.get<std::string>() + "\"");
        return ObjectRef(o);
    };
    auto assetAt = [&](const json& e, const std::string& w) -> std::string {
        if (e.is_null()) return {};
        if (!e.is_string()) fail(file, w, expected("an asset name", e));
        std::string name = e.get<std::string>();
        if (!name.empty()) checkAsset(p.field->assetKind, name, file, w);
        return name;
    };
    auto componentAt = [&](const json& e, const std::string& w) -> Component* {
        ObjectRef ref = objectAt(e, w);
        if (!ref) return nullptr;
        for (auto& c : ref->components())
            if (p.field->accepts(c.get())) return c.get();
        const TypeInfo* wanted = TypeRegistry::instance().find(p.field->componentType);
        fail(file, w, "the object at \"" + e.get<std::string>() + "\" has no \"" +
                          (wanted ? wanted->name : std::string("expected")) + "\" component");
    };
    switch (p.field->kind) {
        case FieldKind::integer: {
            if (!v.is_number_integer() && !(v.is_number_float() && std::floor(v.get<double>()) == v.get<double>()))
                fail(file, where, expected("an integer", v));
            double d = v.get<double>();
            if (d < double(std::numeric_limits<int32_t>::min()) || d > double(std::numeric_limits<int32_t>::max()))
                fail(file, where, "expected a 32-bit integer");
            *static_cast<int32_t*>(addr) = int32_t(d);
            break;
        }
        case FieldKind::number: *static_cast<float*>(addr) = number(v, file, where); break;
        case FieldKind::boolean:
            if (!v.is_boolean()) fail(file, where, expected("true or false", v));
            *static_cast<bool*>(addr) = v.get<bool>();
            break;
        case FieldKind::text:
            if (!v.is_string()) fail(file, where, expected("a string", v));
            *static_cast<std::string*>(addr) = v.get<std::string>();
            break;
        case FieldKind::vec2: *static_cast<Vec2*>(addr) = vec2(v, file, where); break;
        case FieldKind::vec3: *static_cast<Vec3*>(addr) = vec3(v, file, where); break;
        case FieldKind::color: *static_cast<Color*>(addr) = color(v, file, where); break;
        case FieldKind::object: *static_cast<ObjectRef*>(addr) = objectAt(v, where); break;
        case FieldKind::objectList: {
            if (!v.is_array()) fail(file, where, expected("an array of object paths", v));
            auto& list = *static_cast<std::vector<ObjectRef>*>(addr);
            list.clear();
            for (size_t i = 0; i < v.size(); ++i) list.push_back(objectAt(v[i], at(where, i)));
            break;
        }
        case FieldKind::asset: p.field->setNames(addr, {assetAt(v, where)}); break;
        case FieldKind::assetList: {
            if (!v.is_array()) fail(file, where, expected("an array of asset names", v));
            std::vector<std::string> names;
            for (size_t i = 0; i < v.size(); ++i) names.push_back(assetAt(v[i], at(where, i)));
            p.field->setNames(addr, names);
            break;
        }
        case FieldKind::component: p.field->setComponents(addr, {componentAt(v, where)}); break;
        case FieldKind::componentList: {
            if (!v.is_array()) fail(file, where, expected("an array of object paths", v));
            std::vector<Component*> list;
            for (size_t i = 0; i < v.size(); ++i) list.push_back(componentAt(v[i], at(where, i)));
            p.field->setComponents(addr, list);
            break;
        }
        case FieldKind::record: {
            if (!v.is_object()) fail(file, where, expected("an object of fields", v));
            for (auto& [key, sub] : v.items()) {
                const FieldInfo* f = p.field->record->field(key);
                if (!f) fail(file, at(where, key), "\"" + p.field->name + "\" has no field \"" + key + "\"");
                PendingField inner{addr, f, &sub, at(where, key), p.ctx, p.scene};
                applyField(inner);
            }
            break;
        }
        case FieldKind::bindings: {
            if (!v.is_array()) fail(file, where, expected("an array of {\"target\", \"call\"}", v));
            auto& list = *static_cast<std::vector<Binding>*>(addr);
            list.clear();
            for (size_t i = 0; i < v.size(); ++i) {
                const json& b = v[i];
                std::string bw = at(where, i);
                if (!b.is_object() || !b.contains("target") || !b.contains("call") || !b["call"].is_string())
                    fail(file, bw, "expected {\"target\": PATH, \"call\": \"type.operation\"}");
                Binding binding;
                binding.target = objectAt(b["target"], at(bw, "target"));
                std::string call = b["call"].get<std::string>();
                size_t dot = call.find('.');
                if (dot == std::string::npos) fail(file, at(bw, "call"), "expected \"type.operation\"");
                binding.component = call.substr(0, dot);
                binding.operation = call.substr(dot + 1);
                const TypeInfo* t = TypeRegistry::instance().find(binding.component);
                if (!t) fail(file, at(bw, "call"), "unknown component type \"" + binding.component + "\"");
                if (!t->operation(binding.operation))
                    fail(file, at(bw, "call"), "\"" + binding.component + "\" has no operation \"" + binding.operation + "\"");
                bool found = false;
                for (auto& c : binding.target->components()) found = found || c->type().name == binding.component;
                if (!found)
                    fail(file, at(bw, "target"), "the target has no \"" + binding.component + "\" component");
                list.push_back(std::move(binding));
            }
            break;
        }
    }
}

}  // namespace platform::scene

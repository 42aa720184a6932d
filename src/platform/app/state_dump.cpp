/*
 * Turns the running scene into indented JSON by walking the object tree and, for every component,
 * the field list of its registered type. dumpObject writes one entry per object and recurses into
 * the children, all into one flat array, so a parent comes before its descendants. fieldValue
 * picks the JSON form from the field's kind; for a nested record it calls recordValue, which calls
 * back into it for each field. stateDumpJson adds the clock, preferences and live counts around
 * the objects, and writeStateDump sends the finished text out. Keys stay in insertion order, as
 * ordered_json keeps them.
 */
#include "platform/app/state_dump.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/app/engine.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene.h"
#include "platform/store/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform::app {

using nlohmann::ordered_json;

namespace {

ordered_json vec(Vec3 v) { return ordered_json::array({v.x, v.y, v.z}); }

// An unset reference becomes null, which a reader can tell from any path string.
ordered_json objectPath(const scene::ObjectRef& r) {
    return r ? ordered_json(r->path()) : ordered_json(nullptr);
}

// Declared ahead because recordValue and fieldValue call each other.
ordered_json fieldValue(const scene::FieldInfo& f, const void* addr);

ordered_json recordValue(const scene::RecordInfo& r, void* addr) {
    ordered_json out = ordered_json::object();
    for (auto& f : r.fields) out[f.name] = fieldValue(f, f.address(addr));
    return out;
}

// `addr` must point at a value of the very type its case casts to: the casts are unchecked, so a
// field registered with the wrong kind would be read as garbage.
ordered_json fieldValue(const scene::FieldInfo& f, const void* addr) {
    using K = scene::FieldKind;
    switch (f.kind) {
        case K::integer: return *static_cast<const int32_t*>(addr);
        // The float is widened to the double JSON numbers use, so 0.1f appears as
        // 0.10000000149011612; compare with a tolerance.
        case K::number: return *static_cast<const float*>(addr);
        case K::boolean: return *static_cast<const bool*>(addr);
        case K::text: return *static_cast<const std::string*>(addr);
        case K::textList: return *static_cast<const std::vector<std::string>*>(addr);
        case K::vec2: {
            auto v = *static_cast<const Vec2*>(addr);
            return ordered_json::array({v.x, v.y});
        }
        case K::vec3: return vec(*static_cast<const Vec3*>(addr));
        case K::color: {
            auto c = *static_cast<const Color*>(addr);
            return ordered_json::array({c.r, c.g, c.b, c.a});
        }
        case K::object: return objectPath(*static_cast<const scene::ObjectRef*>(addr));
        case K::objectList: {
            ordered_json out = ordered_json::array();
            for (auto& r : *static_cast<const std::vector<scene::ObjectRef>*>(addr)) out.push_back(objectPath(r));
            return out;
        }
        case K::asset: {
            auto names = f.getNames(addr);
            // Null both for no name at all and for an empty first name.
            return names.empty() || names[0].empty() ? ordered_json(nullptr) : ordered_json(names[0]);
        }
        case K::assetList: return f.getNames(addr);
        case K::component: {
            auto cs = f.getComponents(addr);
            // Names the object that holds the component, not the component's type.
            return cs.empty() || !cs[0] ? ordered_json(nullptr) : ordered_json(cs[0]->object().path());
        }
        case K::componentList: {
            ordered_json out = ordered_json::array();
            for (auto* c : f.getComponents(addr)) out.push_back(c ? ordered_json(c->object().path()) : ordered_json(nullptr));
            return out;
        }
        // The cast only satisfies address(), which is handed a non-const pointer; the record is
        // just read.
        case K::record: return recordValue(*f.record, const_cast<void*>(addr));
        case K::bindings: {
            ordered_json out = ordered_json::array();
            // Component and operation are joined with a dot: "AudioSource" and "Play" give
            // "AudioSource.Play".
            for (auto& b : *static_cast<const std::vector<scene::Binding>*>(addr))
                out.push_back({{"target", objectPath(b.target)}, {"call", b.component + "." + b.operation}});
            return out;
        }
    }
    // Reached only for a kind without a case above; the field then shows as null.
    return nullptr;
}

void dumpObject(scene::Object& o, ordered_json& out) {
    ordered_json j;
    j["path"] = o.path();
    j["tag"] = o.tag();
    j["active"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    j["position"] = vec(o.position());
    if (auto* rect = o.getComponent<ui::RectTransform>()) {
        // Pixels from the top left, as the player's screen shows it: checks from outside need no
        // canvas arithmetic of their own.
        ui::Rect r = rect->screenRect();
        j["screenRect"] = ordered_json::array({r.x, r.y, r.width, r.height});
    }
    // The keys for text, interactable and screenRect exist only on objects with the matching
    // component, so a reader must expect them to be absent.
    if (auto* t = o.getComponent<ui::Text>()) j["text"] = t->text;
    if (auto* b = o.getComponent<ui::Button>()) j["interactable"] = b->interactable;
    ordered_json comps = ordered_json::object();
    for (auto& c : o.components()) {
        ordered_json fields = ordered_json::object();
        for (auto& f : c->type().fields) fields[f.name] = fieldValue(f, f.address(c.get()));
        comps[c->type().name] = std::move(fields);
    }
    j["components"] = std::move(comps);
    // Pushed before the children are visited, which puts the parent first; `j` is moved from and
    // must not be used after this.
    out.push_back(std::move(j));
    for (auto& child : o.children()) dumpObject(*child, out);
}

}  // namespace

// Works without a scene too: the name is then "", the build index -1 and the object list empty.
// Without a preference store, "prefs" is an empty object, so the top-level keys are the same in
// every dump.
std::string stateDumpJson(Engine& engine) {
    ordered_json j;
    scene::Scene* s = engine.scene();
    j["scene"] = {{"name", s ? s->name() : ""}, {"buildIndex", s ? s->buildIndex() : -1}};
    j["time"] = engine.clock().time();
    j["timeScale"] = engine.clock().scale();
    ordered_json objects = ordered_json::array();
    if (s)
        for (auto& r : s->roots()) dumpObject(*r, objects);
    j["objects"] = std::move(objects);
    ordered_json prefs = ordered_json::object();
    if (auto* p = engine.prefs())
        for (auto& [k, v] : p->all()) prefs[k] = v;
    j["prefs"] = std::move(prefs);
    ordered_json live = ordered_json::object();
    for (auto& [name, count] : engine.liveCounts()) live[name] = count;
    j["live"] = std::move(live);
    return j.dump(2) + "\n";
}

bool writeStateDump(Engine& engine, const std::string& file) {
    // Built before the file is opened, since opening empties an existing file: if building throws,
    // the old dump is still there.
    std::string text = stateDumpJson(engine);
    if (file == "-") {
        std::cout << text << std::flush;
        return true;
    }
    std::ofstream out(file);
    if (!out) return false;
    out << text;
    return bool(out);
}

}  // namespace platform::app

/*
 * Builds scenes and prefab instances from data documents, in two phases. The first walks the nodes
 * and creates objects and components at once, while field values and component validations are
 * queued in pending_ and validations_. The second, applyPending, writes the queued values in order
 * and then validates, so a path may point at an object placed later in the file. A Context travels
 * with each queued value and says where its object paths start. Prefabs named by asset fields are
 * built once in a scratch scene by a separate loader, and reader errors leave the loading entry
 * points as LoadError.
 */
#include "platform/scene/detail/scene_loader.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/text_file.h"
#include "platform/scene/detail/scene_passes.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

namespace platform::scene {

using core::DataDocument;
using core::DataNode;
using core::DataObject;

namespace {

// Depth counts prefabs inside prefabs, not children inside objects. A scene file starts at 0 and a
// spawned prefab's body at 1, so a scene may nest 16 instances (depths 0 to 15) and the 17th
// fails. This is also what ends the recursion when a prefab contains itself.
constexpr int kMaxPrefabDepth = 16;
// What one scene file (or one spawn) may place. The largest shipped level places about 1,800
// objects from 61 prefab instances; nested prefabs multiply, so a few small files could
// otherwise ask for a hundred million objects.
constexpr size_t kMaxObjects = 100000;
constexpr size_t kMaxPrefabInstances = 10000;

std::string expected(const std::string& what, DataNode j) {
    return "expected " + what + ", found " + std::string(j.kindName());
}

// Where an object may stand, and how far it may be stretched: beyond these a level has no
// navigation mesh and no sensible physics.
constexpr Range kPositionRange{-1e5, 1e5};
// The lower bound is above zero, so a zero or negative scale is refused on each axis.
constexpr Range kScaleRange{1e-3, 1e4};

// Whole numbers print in full because "%g" keeps only six digits: 1234567 would read 1.23457e+06.
// The 1e15 limit keeps "%.0f" well within the buffer; larger values and fractions use "%g".
std::string shortNumber(double v) {
    char buf[32];
    bool whole = std::floor(v) == v && std::abs(v) < 1e15;
    std::snprintf(buf, sizeof buf, whole ? "%.0f" : "%g", v);
    return buf;
}

// Both bounds are inclusive. The test is written as a negated "inside" check so that a NaN, which
// fails each comparison, would be rejected too.
void checkWithin(DataNode j, double v, const std::optional<Range>& range) {
    if (range && !(v >= range->lo && v <= range->hi))
        j.fail("expected a number from " + shortNumber(range->lo) + " to " + shortNumber(range->hi) +
               ", found " + shortNumber(v));
}

float number(DataNode j, const std::optional<Range>& range = std::nullopt) {
    if (!j.isNumber()) j.fail(expected("a number", j));
    double v = j.number();
    // A double beyond float's range would become infinite once stored.
    if (!std::isfinite(v) || std::abs(v) > double(std::numeric_limits<float>::max()))
        j.fail("expected a number within float range (|x| <= 3.4e38)");
    // The range is tested on the double, before narrowing, so the limits are compared with the
    // value as the file gives it and not with its float rounding.
    checkWithin(j, v, range);
    return float(v);
}

Vec3 vec3(DataNode j, const std::optional<Range>& range = std::nullopt) {
    if (!j.isArray() || j.size() != 3) j.fail("expected [x, y, z]");
    return {number(j[0], range), number(j[1], range), number(j[2], range)};
}

Vec2 vec2(DataNode j, const std::optional<Range>& range = std::nullopt) {
    if (!j.isArray() || j.size() != 2) j.fail("expected [x, y]");
    return {number(j[0], range), number(j[1], range)};
}

// Three numbers give an opaque color with alpha 1. A fourth replaces that alpha and must lie in
// the same range as the other channels.
Color color(DataNode j, const std::optional<Range>& range) {
    if (!j.isArray() || (j.size() != 3 && j.size() != 4)) j.fail("expected [r, g, b] or [r, g, b, a]");
    Color c{number(j[0], range), number(j[1], range), number(j[2], range), 1.0f};
    if (j.size() == 4) c.a = number(j[3], range);
    return c;
}

std::string inQuotes(std::string_view name) {
    std::string out;
    out.reserve(name.size() + 2);
    return out.append(1, '"').append(name).append(1, '"');
}

const std::string& text(DataNode j) {
    if (!j.isString()) j.fail(expected("a string", j));
    return j.text();
}

// Walks a '/'-joined path of child names down from `from` ("" is `from` itself).
Object* descend(Object* from, std::string_view path) {
    // Each turn consumes one name: "arm/hand" looks up "arm", leaves "hand", then leaves an empty
    // path, which ends the loop. A name that is not found makes `from` null, which ends it as
    // well, so the caller gets nullptr.
    while (from && !path.empty()) {
        size_t slash = path.find('/');
        from = from->findChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return from;
}

// The object at a path whose first name is one of `roots`.
Object* findAmong(const std::vector<Object*>& roots, std::string_view path) {
    // The first name picks the root and only the rest is walked: "body/arm" finds the root "body"
    // and descends "arm" from it, while plain "body" returns the root itself.
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Object* r : roots)
        if (r->name() == head)
            return slash == std::string_view::npos ? r : descend(r, path.substr(slash + 1));
    return nullptr;
}

// Asset files that passed their library's check, with the time they were written then: a level
// load checks each file once a run, and again only once it has changed.
// "<content>/<file>": a scene's load looks at hundreds of files, so a plain join, not a path's.
std::string inContent(const std::string& contentDir, const std::string& file) {
    // An empty directory leaves the name as it is, and a directory that already ends in '/' gets
    // no second one: "data" and "data/" both give "data/x.json" for "x.json". checkedAssets is
    // keyed by this text.
    if (contentDir.empty()) return file;
    return contentDir.back() == '/' ? contentDir + file : contentDir + "/" + file;
}

// One table serves all loaders in the process, scratch loaders included. Its keys contain the
// content directory, so equal asset names under different directories stay apart.
std::unordered_map<std::string, core::FileStamp>& checkedAssets() {
    static std::unordered_map<std::string, core::FileStamp> checked;
    return checked;
}

// A path names one object: two siblings of one name would make it name both.
class SiblingNames {
public:
    // `earlier`: whether the siblings already there count; a prefab's roots leave a clash with
    // the file that places them to that file's own check.
    explicit SiblingNames(const std::vector<std::shared_ptr<Object>>& siblings, bool earlier = true)
        : siblings_(siblings) {
        // seen_ moves past the existing siblings even when their names are not recorded; otherwise
        // the first take would blame its entry for objects that were there before.
        for (; seen_ < siblings_.size(); ++seen_)
            if (earlier) names_.insert(siblings_[seen_]->name());
    }
    // Takes in the siblings that the entry `node` placed; a repeated name is an error there.
    void take(DataNode node) {
        // One entry can add several siblings, when it places a prefab of several roots, so this
        // reads on to the end of the list. It keeps an index and not an iterator because the
        // vector grows between calls.
        for (; seen_ < siblings_.size(); ++seen_) {
            const std::string& name = siblings_[seen_]->name();
            if (!names_.insert(name).second)
                node.fail("a second object named \"" + name + "\" among its siblings (a path would name both)");
        }
    }

private:
    // Held by reference so that additions show up; the list must outlive this checker.
    const std::vector<std::shared_ptr<Object>>& siblings_;
    size_t seen_ = 0;
    std::unordered_set<std::string> names_;
};

// The "objects" key alone tells the two prefab forms apart: with it the file is a list of roots,
// without it the body itself is the single root.
bool holdsSeveralRoots(DataNode prefabBody) { return prefabBody.has("objects"); }

// A failure at one of an object's values in the file being read also names the object's path;
// a failure inside another file (a model, a prefab it places) is about that file alone.
template <class Step> void atObject(const Object& o, DataNode place, Step&& step) {
    try {
        step();
    } catch (const core::DataError& e) {
        std::string what = e.what();
        // A "starts with" test: the message must begin with the name of the file that `place`
        // belongs to. Other errors are rethrown unchanged, since this object's path would mean
        // nothing in the other file.
        if (what.rfind(place.file() + ": ", 0) != 0) throw;
        throw core::DataError(what + " (object \"" + o.path() + "\")");
    }
}

// The reader reports in its own error type; a loader's callers see LoadError.
template <class Build> auto asLoadError(Build&& build) {
    try {
        return build();
    } catch (const core::DataError& e) {
        throw LoadError(e.what());
    }
}

}  // namespace

// The set of checked prefabs sits behind a shared pointer so that scratch loaders can use the same
// one. A prefab checked anywhere in a chain of references then counts as checked for the whole
// chain.
SceneLoader::SceneLoader(std::string contentDir)
    : contentDir_(std::move(contentDir)), checkedPrefabs_(std::make_shared<std::set<std::string, std::less<>>>()) {}

// Gives one loader per content directory string, made on first request and kept for the rest of
// the run, so its parsed documents and checked prefabs carry over from one load to the next.
SceneLoader& loaderFor(const std::string& contentDir) {
    static std::map<std::string, std::unique_ptr<SceneLoader>> loaders;
    auto& l = loaders[contentDir];
    if (!l) l = std::make_unique<SceneLoader>(contentDir);
    return *l;
}

// A document is parsed on first use and afterwards served from documents_ without looking at the
// disk. Queued fields keep nodes of these documents, so an entry must stay in place until
// applyPending is done.
const DataDocument& SceneLoader::document(const std::string& file, std::string_view kind) {
    auto it = documents_.find(file);
    if (it != documents_.end()) return it->second;
    auto doc = DataDocument::read(inContent(contentDir_, file), file, kind);
    return documents_.emplace(file, std::move(doc)).first->second;
}

std::unique_ptr<Scene> SceneLoader::loadScene(const std::string& file, std::string name,
                                              int buildIndex) {
    return asLoadError([&] { return buildScene(file, std::move(name), buildIndex); });
}

std::unique_ptr<Scene> SceneLoader::loadSceneText(const std::string& text, const std::string& label,
                                                  std::string name, int buildIndex) {
    return asLoadError([&] {
        // Storing the parsed text under its label makes document() find it as if it were a file
        // already read, so buildScene needs no separate path for text. The entry is erased only
        // after buildScene has applied the queued nodes that belong to it.
        documents_.insert_or_assign(label, DataDocument::parse(text, label));
        auto scene = buildScene(label, std::move(name), buildIndex);
        documents_.erase(label);
        return scene;
    });
}

std::unique_ptr<Scene> SceneLoader::buildScene(const std::string& file, std::string name,
                                               int buildIndex) {
    DataNode doc = document(file, "scene").root();
    if (!doc.isObject()) doc.fail(expected("an object with \"objects\"", doc));
    DataObject members(doc);
    members.allow({"objects", "name"});
    members.rejectUnknown();
    // The file's own name is only checked for its type; the scene is named by the `name` argument.
    if (DataNode label = doc.find("name"); label && !label.isString()) label.fail(expected("a string", label));
    DataNode objects = doc.find("objects");
    if (!objects.isArray()) doc.failMember("objects", "expected an array of objects");
    auto scene = std::make_unique<Scene>(std::move(name), buildIndex);
    // An earlier build that threw may have left queued entries pointing at objects of a scene that
    // is gone. They must be dropped before anything new is queued.
    pending_.clear();
    validations_.clear();
    startPlacing(file);
    SiblingNames roots(scene->roots());
    for (DataNode o : objects) {
        buildObject(o, *scene, nullptr, Context{nullptr}, 0);
        roots.take(o);
    }
    // Runs only after the last root is built, because a field of the first object may name the
    // last one. The scene is returned without its hooks having run; that is left to finishLoading.
    applyPending();
    return scene;
}

Object* SceneLoader::instantiate(const Prefab& prefab, Scene& scene, Vec3 position,
                                 Quat rotation) {
    return asLoadError([&] {
        DataNode body = prefabBody(prefab.name, DataNode{});
        if (holdsSeveralRoots(body)) body.fail("a prefab of several roots is placed by a file, not spawned");
        pending_.clear();
        validations_.clear();
        startPlacing("the spawn of prefab \"" + prefab.name + "\"");
        // The destructor lifts the hold when building throws as well. Otherwise the running scene
        // would go on holding back hooks and loaded() would stay false.
        struct Hold {
            Scene& scene;
            explicit Hold(Scene& s) : scene(s) { detail::ScenePasses::holdActivation(scene, true); }
            ~Hold() { detail::ScenePasses::holdActivation(scene, false); }
        } hold(scene);
        Object* root = buildPrefabRoot(body, scene, nullptr, 1);
        // The requested position and rotation replace those written in the prefab, while its scale
        // stays. They are set before applyPending, so validate() already sees the object where it
        // will stand.
        root->setLocalPosition(position);
        root->setLocalRotation(rotation);
        applyPending();
        return root;
    });
}

// Confirms that an asset named by a field exists and passes its kind's check, if there is one. A
// prefab is also built in full, which makes one of several roots fail here, since instantiate
// refuses it.
void SceneLoader::checkAsset(AssetKind kind, const std::string& name, DataNode at) {
    std::string rel = std::string(assetFolder(kind)) + "/" + name + ".json";
    std::string path = inContent(contentDir_, rel);
    // One look at the file tells both that it is there and whether it changed since its check.
    const std::optional<core::FileStamp> written = core::stampOf(path);
    if (!written)
        at.fail("no " + std::string(assetKindName(kind)) + " named \"" + name + "\" (expected " + rel + ")");
    if (const AssetCheck* check = assetCheck(kind)) {
        auto& checked = checkedAssets();
        if (auto it = checked.find(path); it == checked.end() || it->second != *written) {
            (*check)(path, rel);
            // Recorded after the check returns, so a file whose check throws is not marked as
            // passed and is examined again the next time it is named.
            checked[path] = *written;
        }
    }
    // The name is inserted before the build, and that ends cycles: if prefab "a" has a field
    // naming "a", the trial build comes back here, finds the name present and returns.
    if (kind != AssetKind::prefab || !checkedPrefabs_->insert(name).second) return;
    // Build it once into a scratch scene so that a broken prefab fails at load, not at spawn.
    SceneLoader scratch(contentDir_);
    // A separate loader is needed because this one is usually in the middle of applyPending. Its
    // own instantiate would clear validations_ still waiting to run and reset the placement
    // counts.
    scratch.checkedPrefabs_ = checkedPrefabs_;
    Scene trial("(check)", -1);
    scratch.instantiate(Prefab{name}, trial, {}, {});
}

void SceneLoader::checkPrefab(const std::string& name) {
    if (checkedPrefabs_->count(name)) return;
    SceneLoader scratch(contentDir_);
    scratch.checkedPrefabs_ = checkedPrefabs_;
    Scene trial("(check)", -1);
    // A full build also applies fields and runs validations, so a bad value or reference in the
    // prefab surfaces here as a LoadError.
    scratch.instantiate(Prefab{name}, trial, {}, {});
    checkedPrefabs_->insert(name);
}

// Starts the object and instance counts afresh for one load or spawn. `by` is the text that the
// limit errors use to say what asked for too much.
void SceneLoader::startPlacing(std::string by) {
    placed_ = Placed{std::move(by)};
}

// Existence is tested before reading so that the error can name the prefab and the place that
// asked for it. A spawn has no such place and passes an empty node, which reports under "(spawn)".
DataNode SceneLoader::prefabBody(const std::string& name, DataNode at) {
    std::string file = std::string(assetFolder(AssetKind::prefab)) + "/" + name + ".json";
    if (!documents_.count(file) && !core::anythingAt(inContent(contentDir_, file))) {
        std::string problem = "no prefab named \"" + name + "\" (expected " + file + ")";
        if (at) at.fail(problem);
        core::failAt("(spawn)", "/prefab", problem);
    }
    return document(file, "prefab").root();
}

// The context starts fresh, so the prefab does not see the paths of the file that places it. Its
// `true` is prefabRoot, which tells buildObject to make the object it creates the base for the
// paths inside.
Object* SceneLoader::buildPrefabRoot(DataNode body, Scene& scene, Object* parent, int depth) {
    if (body.has("prefab")) body.fail("a prefab file holds one object, not an instance");
    // The instance's own refs resolve inside it.
    return buildObject(body, scene, parent, Context{nullptr, true}, depth);
}

// Places each root of the prefab directly under `parent`, or among the scene's roots. Keys such as
// "position" are refused because there is no single object to apply them to. The first root is
// returned to stand for the group.
Object* SceneLoader::placeRoots(DataNode j, DataNode body, Scene& scene, Object* parent,
                                const Context& ctx, int depth) {
    for (DataNode key : j)
        if (key.key() != "prefab" && key.key() != "overrides")
            key.fail("a prefab of several roots takes only \"overrides\" (each path starting with a "
                     "root's name)");
    DataObject bodyMembers(body);
    bodyMembers.allow({"objects"});
    bodyMembers.rejectUnknown();
    DataNode objects = body.find("objects");
    if (!objects.isArray() || objects.empty()) body.failMember("objects", "expected an array of objects");
    // The roots are whatever lands beside them, so that a nested prefab of several roots adds all
    // of its own.
    const auto& siblings = parent ? parent->children() : scene.roots();
    size_t first = siblings.size();
    // The root list is still empty while the objects are built. Fields queued meanwhile copy the
    // shared pointer, so they see the list once it is filled below and can name any of the roots.
    Context own{nullptr, false, std::make_shared<std::vector<Object*>>()};
    SiblingNames names(siblings, false);
    for (DataNode o : objects) {
        buildObject(o, scene, parent, own, depth + 1);
        names.take(o);
    }
    // New roots are recognised by position: if `siblings` held 2 objects and now holds 5, indices
    // 2 to 4 belong to this prefab. This must come before the overrides, which look up their
    // targets in this list.
    for (size_t i = first; i < siblings.size(); ++i) own.roots->push_back(siblings[i].get());
    if (DataNode overrides = j.find("overrides")) applyOverrides(own, overrides, ctx, scene, depth);
    return own.roots->front();
}

// Creates one object, or one prefab instance, and then its children. `ctx` says where paths
// written in this node start; `depth` rises only on entering a prefab.
Object* SceneLoader::buildObject(DataNode j, Scene& scene, Object* parent, const Context& ctx,
                                 int depth) {
    if (!j.isObject()) j.fail(expected("an object", j));
    DataObject members(j);
    members.allow({"name", "tag", "layer", "active", "position", "rotation", "scale", "components",
                   "children", "prefab", "overrides"});
    members.rejectUnknown();

    Object* o = nullptr;
    // For an instance this copy stays unchanged, so children listed beside "prefab" resolve their
    // paths in the file that wrote them and not inside the prefab.
    Context inner = ctx;
    if (DataNode p = j.find("prefab")) {
        if (!p.isString() || p.text().empty()) p.fail(expected("a prefab name", p));
        if (depth >= kMaxPrefabDepth) p.fail("prefabs nest too deep (a prefab that contains itself?)");
        DataNode body = prefabBody(p.text(), p);
        if (holdsSeveralRoots(body)) return placeRoots(j, body, scene, parent, ctx, depth);
        // The file's own keys come first; instance keys of the enclosing file apply over them.
        if (++placed_.instances > kMaxPrefabInstances)
            p.fail("more than " + std::to_string(kMaxPrefabInstances) + " prefab instances in " +
                   placed_.by);
        o = buildPrefabRoot(body, scene, parent, depth + 1);
        if (DataNode name = j.find("name")) o->setName(text(name));
        applyPlacement(*o, j);
        // The target context is the new instance, while `ctx` goes along for paths inside the
        // override values. The prefab's own fields are already queued, so these land behind them
        // and win.
        if (DataNode overrides = j.find("overrides")) applyOverrides(Context{o}, overrides, ctx, scene, depth);
    } else {
        if (DataNode overrides = j.find("overrides")) overrides.fail("overrides belong to prefab instances");
        std::string name = "Object";
        if (DataNode n = j.find("name")) {
            name = text(n);
            if (name.find('/') != std::string::npos) n.fail("a name may not contain '/'");
        }
        if (++placed_.objects > kMaxObjects)
            j.fail("more than " + std::to_string(kMaxObjects) + " objects in " + placed_.by);
        o = scene.createObject(name, parent);
        // The prefab's root becomes the base for its own components and all its descendants. The
        // flag is then cleared, or each child would become a base in turn.
        if (ctx.prefabRoot) inner.base = o;
        inner.prefabRoot = false;
        applyPlacement(*o, j);
        if (DataNode components = j.find("components")) addComponents(*o, components, inner, scene);
    }
    if (DataNode children = j.find("children")) {
        if (!children.isArray()) children.fail(expected("an array", children));
        // Children the prefab brought along are counted as earlier siblings, so an added child may
        // not repeat one of their names.
        SiblingNames names(o->children());
        for (DataNode child : children) {
            buildObject(child, scene, o, inner, depth);
            names.take(child);
        }
    }
    return o;
}

// Touches only the keys that are present. That lets it run again over a finished instance, where a
// key left out keeps the value from the prefab.
void SceneLoader::applyPlacement(Object& o, DataNode j) {
    if (DataNode tag = j.find("tag")) o.setTag(text(tag));
    if (DataNode l = j.find("layer")) {
        if (!l.isInteger() || l.integer() < 0 || l.integer() > 31) l.fail("expected a layer from 0 to 31");
        o.setLayer(int(l.integer()));
    }
    if (DataNode active = j.find("active")) {
        if (!active.isBoolean()) active.fail(expected("true or false", active));
        o.setActive(active.boolean());
    }
    if (DataNode p = j.find("position")) o.setLocalPosition(vec3(p, kPositionRange));
    if (DataNode r = j.find("rotation")) o.setLocalEulerAngles(vec3(r));
    if (DataNode s = j.find("scale")) o.setLocalScale(vec3(s, kScaleRange));
}

void SceneLoader::addComponents(Object& o, DataNode list, const Context& ctx, Scene& scene) {
    if (!list.isArray()) list.fail(expected("an array of components", list));
    for (DataNode cj : list) {
        atObject(o, cj, [&] {
            DataNode type = cj.find("type");
            if (!type.isString()) cj.fail("expected a component {\"type\": NAME, ...}");
            auto component = TypeRegistry::instance().make(type.text());
            if (!component) type.fail("unknown component type \"" + type.text() + "\"");
            // Ownership passes to the object here; the raw pointer is what the queues keep, so the
            // object must live until applyPending has run.
            Component* c = o.addComponent(std::move(component));
            queueFields(c, c->type().fields, cj, ctx, scene, type.text());
            // Queued once per component, when it is created. Overrides add no second entry, since
            // validation runs after their values are in as well.
            validations_.push_back({c, cj});
        });
    }
}

// The fields of one component, applied once the whole tree exists.
void SceneLoader::queueFields(void* owner, const std::vector<FieldInfo>& fields, DataNode j,
                              const Context& ctx, Scene& scene, const std::string& typeName) {
    // Unknown and non-settable names fail right here, while the values themselves are looked at
    // only in applyField.
    for (DataNode value : j) {
        std::string_view key = value.key();
        if (key == "type" || key == "enabled") continue;
        const FieldInfo* f = nullptr;
        for (auto& candidate : fields)
            if (candidate.name == key) f = &candidate;
        if (!f) value.fail(inQuotes(typeName) + " has no field " + inQuotes(key));
        if (!f->settable) value.fail(inQuotes(key) + " of " + inQuotes(typeName) + " is set by the component itself");
        // `owner` must be a Component for this cast. Nested records do not pass through here;
        // applyField handles their members itself.
        const Object& holder = static_cast<Component*>(owner)->object();
        pending_.push_back({owner, f, value, ctx, &scene, &holder});
    }
    // Applied at once and not queued, since it depends on no other object.
    if (DataNode enabled = j.find("enabled")) {
        if (!enabled.isBoolean()) enabled.fail(expected("true or false", enabled));
        static_cast<Component*>(owner)->setEnabled(enabled.boolean());
    }
}

// Two contexts are in play: `instance` finds the objects being overridden, while `ctx` belongs to
// the file that wrote the overrides and resolves the paths in their values. A scene can thus point
// a prefab's field at an object outside the prefab.
void SceneLoader::applyOverrides(const Context& instance, DataNode overrides, const Context& ctx,
                                 Scene& scene, int depth) {
    if (!overrides.isObject()) overrides.fail(expected("an object of paths", overrides));
    auto targetOf = [&](std::string_view path) {
        // "." stands for the instance's root. A prefab of several roots has no such object, so
        // there a path starts with a root's name.
        if (instance.base) return descend(instance.base, path == "." ? "" : path);
        return findAmong(*instance.roots, path);
    };
    // Added children first, so that other overrides may reach into them whatever the key order.
    for (DataNode body : overrides) {
        Object* target = targetOf(body.key());
        DataNode children = body.find("children");
        if (!target || !children) continue;
        if (!children.isArray()) children.fail(expected("an array", children));
        for (DataNode child : children) buildObject(child, scene, target, ctx, depth);
    }
    for (DataNode body : overrides) {
        std::string_view path = body.key();
        Object* target = targetOf(path);
        if (!target) body.fail("no object \"" + std::string(path) + "\" in the prefab");
        if (!body.isObject()) body.fail(expected("an object", body));
        DataObject members(body);
        members.allow({"active", "tag", "layer", "position", "rotation", "scale", "components", "name",
                       "children"});
        members.rejectUnknown();
        if (DataNode name = body.find("name")) target->setName(text(name));
        applyPlacement(*target, body);
        DataNode comps = body.find("components");
        if (!comps) continue;
        if (!comps.isObject()) comps.fail(expected("an object of component types", comps));
        for (DataNode fields : comps) {
            std::string type(fields.key());
            Component* c = nullptr;
            // The first component of the type is taken, so with two of one type on an object the
            // second cannot be reached from here.
            for (auto& candidate : target->components())
                if (candidate->type().name == type) {
                    c = candidate.get();
                    break;
                }
            if (!c) fields.fail("the object has no \"" + type + "\" component");
            if (!fields.isObject()) fields.fail(expected("an object of fields", fields));
            queueFields(c, c->type().fields, fields, ctx, scene, type);
        }
    }
}

// Paths start at the prefab's root if there is one, else among the roots of a several-root prefab,
// else at the top of the scene. "arm/hand" inside a prefab therefore finds that instance's own
// hand, however many instances the scene has.
Object* SceneLoader::resolve(std::string_view path, const PendingField& p) const {
    if (p.ctx.base) return path == "." ? p.ctx.base : descend(p.ctx.base, path);
    if (p.ctx.roots) return findAmong(*p.ctx.roots, path);
    return p.scene->find(path);
}

void SceneLoader::applyPending() {
    // Fields are applied in file order, after the whole tree exists, so references can point
    // anywhere; instance overrides come after the prefab's own values and win.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending) atObject(*p.object, p.value, [&] { applyField(p); });
    auto validations = std::move(validations_);
    validations_.clear();
    // A separate pass after the last field, so validate() sees overridden values and references in
    // their final state. An empty result means no problem.
    for (auto& v : validations) {
        std::string problem = v.component->validate();
        if (!problem.empty()) atObject(v.component->object(), v.at, [&] { v.at.fail(problem); });
    }
}

// Checks one value against its field's kind and writes it at the field's address within the owner.
// List kinds replace the old contents, so an override gives the whole list and does not add to it.
void SceneLoader::applyField(const PendingField& p) {
    DataNode v = p.value;
    void* addr = p.field->address(p.owner);
    auto objectAt = [&](DataNode e) -> ObjectRef {
        if (e.isNull()) return {};
        if (!e.isString()) e.fail(expected("an object path", e));
        Object* o = resolve(e.text(), p);
        if (!o) e.fail("no object at \"" + e.text() + "\"");
        return ObjectRef(o);
    };
    auto assetAt = [&](DataNode e) -> std::string {
        // Null and an empty name both mean "no asset" and skip the check.
        if (e.isNull()) return {};
        if (!e.isString()) e.fail(expected("an asset name", e));
        const std::string& name = e.text();
        if (!name.empty()) checkAsset(p.field->assetKind, name, e);
        return name;
    };
    // The path names an object, not a component; the first component there that the field accepts
    // is used. Null gives a null pointer, which clears the reference.
    auto componentAt = [&](DataNode e) -> Component* {
        ObjectRef ref = objectAt(e);
        if (!ref) return nullptr;
        for (auto& c : ref->components())
            if (p.field->accepts(c.get())) return c.get();
        const TypeInfo* wanted = TypeRegistry::instance().find(p.field->componentType);
        e.fail("the object at \"" + e.text() + "\" has no \"" +
               (wanted ? wanted->name : std::string("expected")) + "\" component");
    };
    switch (p.field->kind) {
        case FieldKind::integer: {
            // A number written as 3.0 counts as an integer and 3.5 does not.
            bool whole = v.isInteger() || (v.isNumber() && std::floor(v.number()) == v.number());
            if (!whole) v.fail(expected("an integer", v));
            double d = v.number();
            // Tested before the cast, because converting a double outside the int32 range is
            // undefined. Both limits are exact as doubles, so 2147483647 passes and 2147483648
            // fails.
            if (d < double(std::numeric_limits<int32_t>::min()) || d > double(std::numeric_limits<int32_t>::max()))
                v.fail("expected a 32-bit integer");
            checkWithin(v, d, p.field->range);
            *static_cast<int32_t*>(addr) = int32_t(d);
            break;
        }
        case FieldKind::number: *static_cast<float*>(addr) = number(v, p.field->range); break;
        case FieldKind::boolean:
            if (!v.isBoolean()) v.fail(expected("true or false", v));
            *static_cast<bool*>(addr) = v.boolean();
            break;
        case FieldKind::text: *static_cast<std::string*>(addr) = text(v); break;
        case FieldKind::textList: {
            if (!v.isArray()) v.fail(expected("an array of texts", v));
            auto& list = *static_cast<std::vector<std::string>*>(addr);
            list.clear();
            for (DataNode e : v) list.push_back(text(e));
            break;
        }
        case FieldKind::vec2: *static_cast<Vec2*>(addr) = vec2(v, p.field->range); break;
        case FieldKind::vec3: *static_cast<Vec3*>(addr) = vec3(v, p.field->range); break;
        case FieldKind::color: *static_cast<Color*>(addr) = color(v, p.field->range); break;
        case FieldKind::object: *static_cast<ObjectRef*>(addr) = objectAt(v); break;
        case FieldKind::objectList: {
            if (!v.isArray()) v.fail(expected("an array of object paths", v));
            auto& list = *static_cast<std::vector<ObjectRef>*>(addr);
            list.clear();
            for (DataNode e : v) list.push_back(objectAt(e));
            break;
        }
        case FieldKind::asset: p.field->setNames(addr, {assetAt(v)}); break;
        case FieldKind::assetList: {
            if (!v.isArray()) v.fail(expected("an array of asset names", v));
            // Names are gathered first and handed over in one call, so a bad entry throws before
            // the field is changed.
            std::vector<std::string> names;
            for (DataNode e : v) names.push_back(assetAt(e));
            p.field->setNames(addr, names);
            break;
        }
        case FieldKind::component: p.field->setComponents(addr, {componentAt(v)}); break;
        case FieldKind::componentList: {
            if (!v.isArray()) v.fail(expected("an array of object paths", v));
            std::vector<Component*> list;
            for (DataNode e : v) list.push_back(componentAt(e));
            p.field->setComponents(addr, list);
            break;
        }
        case FieldKind::record: {
            if (!v.isObject()) v.fail(expected("an object of fields", v));
            for (DataNode sub : v) {
                const FieldInfo* f = p.field->record->field(sub.key());
                if (!f) sub.fail("\"" + p.field->name + "\" has no field \"" + std::string(sub.key()) + "\"");
                // The record's address becomes the owner for its members, so nested records work
                // by recursion. Only the members listed are written, and an override of one leaves
                // the others as they were.
                applyField(PendingField{addr, f, sub, p.ctx, p.scene, p.object});
            }
            break;
        }
        case FieldKind::bindings: {
            if (!v.isArray()) v.fail(expected("an array of {\"target\", \"call\"}", v));
            auto& list = *static_cast<std::vector<Binding>*>(addr);
            list.clear();
            for (DataNode b : v) {
                DataNode target = b.find("target"), call = b.find("call");
                if (!target || !call.isString())
                    b.fail("expected {\"target\": PATH, \"call\": \"type.operation\"}");
                // objectAt would accept null and return an empty reference, but a binding's target
                // is dereferenced below to look through its components.
                if (target.isNull()) target.fail("expected the path of the object to call, found null");
                Binding binding;
                binding.target = objectAt(target);
                const std::string& what = call.text();
                // Splits at the first dot: "door.open" gives component "door" and operation
                // "open".
                size_t dot = what.find('.');
                if (dot == std::string::npos) call.fail("expected \"type.operation\"");
                binding.component = what.substr(0, dot);
                binding.operation = what.substr(dot + 1);
                const TypeInfo* t = TypeRegistry::instance().find(binding.component);
                if (!t) call.fail("unknown component type \"" + binding.component + "\"");
                if (!t->operation(binding.operation))
                    call.fail("\"" + binding.component + "\" has no operation \"" + binding.operation + "\"");
                bool found = false;
                // The type having the operation is not enough: the target must carry a component
                // of exactly that type name, or the binding would have nothing to call.
                for (auto& c : binding.target->components()) found = found || c->type().name == binding.component;
                if (!found) target.fail("the target has no \"" + binding.component + "\" component");
                list.push_back(std::move(binding));
            }
            break;
        }
    }
}

}  // namespace platform::scene

#pragma once
// Builds scenes and prefabs from their JSON files. Private to the platform.
//
// Scene file:   {"objects": [OBJECT, ...]}
// Prefab file:  OBJECT (one root)
//            or  {"objects": [OBJECT, ...]} (several roots, placed side by side by a scene or
//                another prefab; never spawned)
// OBJECT:       {"name": "Canvas", "tag": "Untagged", "layer": 0, "active": true,
//                "position": [x, y, z], "rotation": [pitch, yaw, roll] (degrees), "scale": [x, y, z],
//                "components": [{"type": "door", "width": 1, ...}, ...],
//                "children": [OBJECT, ...]}
//            or  {"prefab": "door_frame", "name": ..., "tag": ..., "active": ..., "position": ...,
//                 "rotation": ..., "scale": ..., "children": [...],
//                 "overrides": {"Frame/Door": {"active": false, "tag": ..., "position": ...,
//                                               "components": {"door": {"width": 2}},
//                                               "children": [OBJECT, ...]}}}
//                (override children come after the prefab's own; an instance of a prefab of
//                 several roots takes only "overrides", each path starting with a root's name:
//                 {"prefab": "pair", "overrides": {"Left/Lid": ..., "Right": ...}})
// Field values: integers, numbers, booleans, strings, [x, y, z] vectors, [r, g, b(, a)] colours,
// object references as paths (from the scene root in a scene; from the prefab root in a
// prefab, "." being the root itself; starting with a root's name in a prefab of several
// roots), assets by name, component references as the path of the
// object that carries one, records as objects, bindings as {"target": PATH, "call": "type.op"}.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/data_document.h"
#include "platform/math/math.h"
#include "platform/scene/asset.h"

namespace platform::scene {

class Scene;
class Object;
struct FieldInfo;

class SceneLoader {
public:
    explicit SceneLoader(std::string contentDir);

    // Builds a whole scene; throws LoadError. The scene is not finished (no hooks ran).
    std::unique_ptr<Scene> loadScene(const std::string& file, std::string name, int buildIndex);
    // The same from JSON text, reported under `label` (tests and tools).
    std::unique_ptr<Scene> loadSceneText(const std::string& text, const std::string& label,
                                         std::string name, int buildIndex);
    // Builds a prefab instance as a root of `scene`; throws LoadError. No hook of it runs
    // while it is built: the caller activates it (spawn does).
    Object* instantiate(const Prefab& prefab, Scene& scene, Vec3 position, Quat rotation);

    const std::string& contentDir() const { return contentDir_; }

private:
    using Node = core::DataNode;
    struct Context {
        Object* base;             // root for relative paths (a prefab instance), or null (scene root)
        bool prefabRoot = false;  // the next object built is a prefab's root
        // The roots of a prefab of several roots, for its own paths (filled once all are built).
        std::shared_ptr<std::vector<Object*>> roots = nullptr;
    };
    struct PendingField {
        void* owner;
        const FieldInfo* field;
        Node value;
        Context ctx;
        Scene* scene;
        const Object* object;  // the one whose component holds the field, for error lines
    };
    struct PendingValidate {
        const class Component* component;
        Node at;
    };

    // The parsed file, read once; `kind` words the message when it cannot be read.
    const core::DataDocument& document(const std::string& file, std::string_view kind);
    std::unique_ptr<Scene> buildScene(const std::string& file, std::string name, int buildIndex);
    Object* buildObject(Node j, Scene& scene, Object* parent, const Context& ctx, int depth);
    // The prefab file's root; `at` is the instance's "prefab" value (none for a spawn).
    Node prefabBody(const std::string& name, Node at);
    // The object tree of a prefab of one root.
    Object* buildPrefabRoot(Node body, Scene& scene, Object* parent, int depth);
    Object* placeRoots(Node j, Node body, Scene& scene, Object* parent, const Context& ctx, int depth);
    void applyPlacement(Object& o, Node j);
    void addComponents(Object& o, Node list, const Context& ctx, Scene& scene);
    void queueFields(void* owner, const std::vector<FieldInfo>& fields, Node j,
                     const Context& ctx, Scene& scene, const std::string& typeName);
    // `instance` holds where the instance's own paths start; `ctx` is the file that places it.
    void applyOverrides(const Context& instance, Node overrides, const Context& ctx, Scene& scene,
                        int depth);
    void applyPending();
    void applyField(const PendingField& p);
    Object* resolve(std::string_view path, const PendingField& p) const;
public:
    // Builds the prefab into a scratch scene once; throws LoadError.
    void checkPrefab(const std::string& name);

private:
    // Checks that an asset exists (and, for prefabs, builds cleanly).
    void checkAsset(AssetKind kind, const std::string& name, Node at);

    std::string contentDir_;
    std::map<std::string, core::DataDocument, std::less<>> documents_;
    // Prefabs checked by this loader and the scratch loaders it checks them with, so that
    // prefabs that name each other are checked once.
    std::shared_ptr<std::set<std::string, std::less<>>> checkedPrefabs_;
    std::vector<PendingField> pending_;
    std::vector<PendingValidate> validations_;
    // What the scene file or spawn being built has placed so far, against the caps.
    struct Placed {
        std::string by;  // "scenes/x.json", for the messages
        size_t objects = 0, instances = 0;
    };
    void startPlacing(std::string by);
    Placed placed_;
};

// One loader per engine content folder, shared by the scene manager and spawn().
SceneLoader& loaderFor(const std::string& contentDir);

}  // namespace platform::scene

#pragma once
// Scene objects: the nodes of the scene graph.
//
// An object has a name, one tag, an own active flag, a transform (local position, rotation and
// scale relative to its parent) and components. Children are kept in index order; child(i) is
// the i-th in that order, including inactive ones. Inactive objects and their descendants get
// no hook calls and take no part in physics, rendering or UI.
//
// Lifetime: objects are owned by their parent (roots by the scene). remove() is deferred to the
// end of the frame; until then the object answers as before but gets no more hook calls and is
// not found by tag. Hold objects through ObjectRef (refs.h) when they may be removed under you.

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/math/math.h"

namespace platform::scene {

class Component;
class Scene;

class Object : public std::enable_shared_from_this<Object> {
public:
    Object(std::string name, Scene* scene);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    // Physics layer, 0 to 31 (0 is the default layer).
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer < 0 || layer > 31 ? 0 : layer; }

    // Activation. activeSelf is the own flag; activeInHierarchy also needs every ancestor active.
    // Turning an object on runs the created hook of components that never ran it, then their
    // enabled hooks; turning it off runs the disabled hooks of the subtree.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Hierarchy.
    Object* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    // The i-th child, or nullptr when there is none.
    Object* child(size_t index) const;
    // The first child with this name, or nullptr.
    Object* findChild(std::string_view name) const;
    // The descendant at `path`, child names joined by '/' as clip tracks name them; this object
    // for an empty path; nullptr where a name is missing.
    Object* findBelow(std::string_view path) const;
    const std::vector<std::shared_ptr<Object>>& children() const { return children_; }
    // Re-parents (nullptr: a root). keepWorld keeps the world placement; otherwise the local
    // values stay and the world placement follows the new parent. A new parent that is this
    // object or inside it would make a cycle: refused with a warning naming both paths (scene
    // data cannot ask for one: its children nest).
    void setParent(Object* newParent, bool keepWorld = true);
    // Path from the scene root, names joined by '/'.
    std::string path() const;
    // True when `ancestor` is this object or one of its ancestors.
    bool isDescendantOf(const Object* ancestor) const;

    // Transform, local to the parent.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRotation_.eulerDegrees(); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }
    void setLocalScale(Vec3 s);

    // Transform in world space.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().eulerDegrees(); }
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    Mat4 localToWorld() const;

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    // Moves by `offset` expressed in the object's own axes (scale ignored).
    void translateLocal(Vec3 offset) { setPosition(position() + rotation() * offset); }
    // Turns the object so that its forward axis points at `target` (world), up kept near +y.
    void lookAt(Vec3 target);

    // Components, in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T> T* getComponent() const;
    template <class T> void getComponentsInChildren(std::vector<T*>& out, bool includeInactive);
    // Adds a component. The engine runs its created hook now if the object is active in the
    // hierarchy and the scene has finished loading; otherwise when that first becomes true.
    template <class T> T* addComponent();
    Component* addComponent(std::unique_ptr<Component> component);

    // Defers removal of this object and its descendants to the end of the frame.
    void remove();
    bool removalPending() const { return removalPending_; }
    // Keeps the object (a root) alive across scene loads.
    void keepAcrossLoads();
    bool keptAcrossLoads() const { return kept_; }

    Scene* scene() const { return scene_; }
    // Called by the engine when a transform changed, so that bodies and caches can follow.
    // Changes with every change to this object's or an ancestor's placement.
    uint64_t transformVersion() const { return ownTransformVersion_; }

private:
    friend class Scene;
    void markTransformChanged();
    void stampSubtree(uint64_t stamp);
    void propagateActivation(bool wasActive);
    void detachFromParent();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool removalPending_ = false;
    bool kept_ = false;
    Scene* scene_ = nullptr;
    Object* parent_ = nullptr;
    std::vector<std::shared_ptr<Object>> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    uint64_t ownTransformVersion_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace platform::scene

#include "platform/scene/component.h"

namespace platform::scene {

template <class T> T* Object::getComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void Object::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->getComponentsInChildren(out, includeInactive);
}

template <class T> T* Object::addComponent() {
    return static_cast<T*>(addComponent(std::make_unique<T>()));
}

}  // namespace platform::scene

/*
 * Keeps the object tree: each parent holds its children by shared pointer, and an object stores
 * only its local transform. World values are computed on demand by walking up the parents, and
 * world setters convert back to local ones. Every transform change stamps the object and all below
 * it with a new version. Changes to the active state or the parent compare activity in the
 * hierarchy before and after, and run hooks only on a difference. Removal only marks the subtree
 * and queues its top with the scene.
 */
#include "platform/scene/object.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene.h"

namespace platform::scene {
namespace {
// One counter serves all objects, so no two changes share a stamp and a version differs after each
// change, even when the object moves to another parent.
uint64_t& transformStamp() {
    static uint64_t stamp = 0;
    return stamp;
}
}  // namespace

Object::Object(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {}

Object::~Object() = default;

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Must be read before activeSelf_ changes. Under an inactive parent it is false both before
    // and after, so no hook runs.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    propagateActivation(was);
}

void Object::propagateActivation(bool wasActive) {
    // Until the scene is loaded, changes of state are only stored.
    if (!scene_ || !scene_->loaded()) return;
    bool now = activeInHierarchy();
    if (now == wasActive) return;
    if (now) {
        scene_->activateSubtree(*this);
        return;
    }
    // Collect first: a disabled hook may change the tree.
    std::vector<Object*> subtree;
    std::vector<Object*> stack{this};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        subtree.push_back(o);
        // Children go on the stack in reverse so that they come off in sibling order: for B, C the
        // stack gets C, then B, and B is visited first. A child that is itself switched off is
        // skipped with its subtree, since it was already inactive.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            if ((*it)->activeSelf_) stack.push_back(it->get());
    }
    for (Object* o : subtree)
        for (auto& c : o->components_)
            if (c->created_ && c->enabledHookState_) {
                // Cleared before the call, so a hook that disables its own component does not get
                // a second onDisable.
                c->enabledHookState_ = false;
                c->onDisable();
            }
}

Object* Object::child(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

Object* Object::findChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Follows one name per round: "Frame/Door" looks for "Frame", then for "Door" below it. An empty
// path gives this object, and a missing name ends the walk with nullptr.
Object* Object::findBelow(std::string_view path) const {
    const Object* at = this;
    while (at && !path.empty()) {
        const size_t slash = path.find('/');
        at = at->findChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(at);
}

bool Object::isDescendantOf(const Object* ancestor) const {
    for (const Object* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

std::string Object::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

// Erasing the entry drops the parent's shared pointer, so the caller must already hold one;
// otherwise this object could be destroyed before parent_ is cleared.
void Object::detachFromParent() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                      [this](const auto& p) { return p.get() == this; }),
                       siblings.end());
        parent_ = nullptr;
    }
}

void Object::setParent(Object* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    // isDescendantOf counts the object itself, so making an object its own parent is refused here
    // as well.
    if (newParent && newParent->isDescendantOf(this)) {
        log::warning("setParent: " + newParent->path() + " is " + path() +
                     " or inside it; a cycle is refused and the hierarchy stays as it is");
        return;
    }
    // Activity and world values depend on the old parent, so they are read before detaching.
    bool was = activeInHierarchy();
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();

    std::shared_ptr<Object> self;
    if (parent_) {
        self = shared_from_this();
        detachFromParent();
    } else if (scene_) {
        self = scene_->takeRoot(*this);
    }
    if (!self) self = shared_from_this();

    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(self);
    } else if (scene_) {
        scene_->addRoot(self);
    }
    // Without keepWorld the local values stay, and the object moves with its new parent's frame.
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        auto safeDiv = [](float a, float b) { return std::abs(b) > 1e-9f ? a / b : a; };
        // A world scale of 6 under a parent scale of 2 gives a local 3. Where the parent's scale
        // is almost zero, the world value is stored undivided.
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                       safeDiv(worldScale.z, ps.z)};
    }
    // Needed even after the setters above: localScale_ was written directly, and without keepWorld
    // nothing has been stamped for the new parent.
    markTransformChanged();
    propagateActivation(was);
}

// Stamps the whole subtree, so that reading a version is one load: bodies poll their objects'
// versions every physics step, far more often than transforms change.
void Object::markTransformChanged() { stampSubtree(++transformStamp()); }

void Object::stampSubtree(uint64_t stamp) {
    ownTransformVersion_ = stamp;
    for (auto& c : children_) c->stampSubtree(stamp);
}

void Object::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    markTransformChanged();
}

void Object::setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    markTransformChanged();
}

void Object::setLocalScale(Vec3 s) {
    localScale_ = s;
    markTransformChanged();
}

Quat Object::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// Multiplies scales axis by axis and ignores rotations between the levels, so it is only
// approximate when a rotated child has an unevenly scaled parent.
Vec3 Object::lossyScale() const {
    return parent_ ? platform::scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vec3 Object::position() const {
    if (!parent_) return localPosition_;
    // The local offset is scaled, then rotated, then moved: with an unrotated parent at x = 10 and
    // scale 2, a local x of 3 lands at 16.
    return parent_->position() +
           parent_->rotation() * platform::scale(parent_->lossyScale(), localPosition_);
}

void Object::setPosition(Vec3 p) {
    if (!parent_) {
        setLocalPosition(p);
        return;
    }
    // Undoes position() in reverse order: for a world x of 16 under that parent, 16 - 10 = 6, and
    // 6 / 2 = 3.
    Vec3 local = parent_->rotation().inverse() * (p - parent_->position());
    Vec3 s = parent_->lossyScale();
    auto safeDiv = [](float a, float b) { return std::abs(b) > 1e-9f ? a / b : a; };
    setLocalPosition({safeDiv(local.x, s.x), safeDiv(local.y, s.y), safeDiv(local.z, s.z)});
}

void Object::setRotation(Quat q) {
    setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

Mat4 Object::localToWorld() const { return Mat4::trs(position(), rotation(), lossyScale()); }

void Object::lookAt(Vec3 target) {
    Vec3 dir = target - position();
    // A target closer than about 1e-6 gives no usable direction, so the rotation is kept.
    if (dir.sqrLength() < 1e-12f) return;
    setRotation(Quat::lookRotation(dir, Vec3::up()));
}

Component* Object::addComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->object_ = this;
    if (!c->type_) {
        // typeid of the dereferenced pointer gives the dynamic type, so a derived component finds
        // its own entry; the fallback keeps type() valid for one with no entry.
        if (const TypeInfo* t = TypeRegistry::instance().find(std::type_index(typeid(*c))))
            TypeRegistry::bind(*c, *t);
        else
            TypeRegistry::bind(*c, TypeRegistry::unregistered());
    }
    components_.push_back(std::move(component));
    // Runs after the component is in the list, so that activating the subtree can reach it.
    if (scene_ && scene_->loaded() && activeInHierarchy()) scene_->activateSubtree(*this);
    return c;
}

void Object::remove() {
    if (removalPending_) return;
    std::vector<Object*> stack{this};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        // The whole subtree is marked now, so its components stop counting as active at once, and
        // a later remove() on a child returns early.
        o->removalPending_ = true;
        for (auto& c : o->children_) stack.push_back(c.get());
    }
    if (scene_) scene_->queueRemoval(*this);
}

void Object::keepAcrossLoads() {
    if (parent_) {
        // Only roots survive loads, as a whole.
        Object* root = this;
        while (root->parent_) root = root->parent_;
        root->kept_ = true;
        return;
    }
    kept_ = true;
}

}  // namespace platform::scene

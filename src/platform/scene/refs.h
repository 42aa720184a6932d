#pragma once
// References that stay safe when their target is removed: they read as null afterwards.

#include <memory>

#include "platform/scene/object.h"

namespace platform::scene {

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(Object* object) { reset(object); }  // NOLINT: references convert from objects
    void reset(Object* object) {
        raw_ = object;
        weak_ = object ? object->weak_from_this() : std::weak_ptr<Object>{};
    }
    Object* get() const { return weak_.expired() ? nullptr : raw_; }
    Object* operator->() const { return get(); }
    Object& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.get() == b.get(); }

private:
    Object* raw_ = nullptr;
    std::weak_ptr<Object> weak_;
};

// A component of a given type on some object. A component lives exactly as long as its object.
template <class T> class ComponentRef {
public:
    using Type = T;
    ComponentRef() = default;
    ComponentRef(T* component) { reset(component); }  // NOLINT
    void reset(T* component) {
        component_ = component;
        object_ = component ? &static_cast<Component*>(component)->object() : nullptr;
    }
    T* get() const { return object_.get() ? component_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* component_ = nullptr;
    ObjectRef object_;
};

}  // namespace platform::scene

#pragma once
// Registration of component types by name: the fields that scene data may set or the state dump
// shows, and the operations that controls, timers and scripts may call.
//
//   class door : public Component {
//   public:
//       float width = 1;
//       int32_t panes = 2;
//       void Open();
//       static void describe(TypeBuilder<door>& t) {
//           t.field("width", &door::width, {0.1, 10}).field("panes", &door::panes).operation("Open", &door::Open);
//       }
//   };
//   TypeRegistry::instance().add<door>("door");
//
// Defaults stay the component's own: scene data only overrides what it names. Fields marked
// internal are shown in the dump but scene data naming them is a load error. A range (both ends
// included) bounds what scene data may set a number field to; colours are 0 to 1 unless told.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/asset.h"
#include "platform/scene/component.h"
#include "platform/scene/refs.h"

namespace platform::time {
class Routine;
}

namespace platform::scene {

enum class FieldKind {
    integer,        // int32_t
    number,         // float
    boolean,        // bool
    text,           // std::string
    vec2,           // Vec2
    vec3,           // Vec3
    color,          // Color
    object,         // ObjectRef
    objectList,     // std::vector<ObjectRef>
    asset,          // Asset<K>
    assetList,      // std::vector<Asset<K>>
    component,      // ComponentRef<T>
    componentList,  // std::vector<ComponentRef<T>>
    record,         // a plain struct with fields of its own
    bindings,       // std::vector<Binding>
    textList,       // std::vector<std::string>
};

// A call of a component operation by name, bound in scene data to a control's event.
// Scene data: {"target": "Panel/Door", "call": "door.Open"}.
struct Binding {
    ObjectRef target;
    std::string component;  // registered type name
    std::string operation;
    // Calls the operation on the first component of that type on the target; false when the
    // target is gone or has none.
    bool invoke() const;
};

// The values a number field may hold, both ends included; for a vector or a colour, each of its
// components. Beyond it a value is a load error, however well it fits the C++ type.
struct Range {
    double lo;
    double hi;
};

// Every colour component is a fraction.
inline constexpr Range kColorRange{0, 1};

struct FieldInfo;

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* field(std::string_view name) const;
};

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::integer;
    bool settable = true;
    std::optional<Range> range;  // integer, number, vec2, vec3, color
    AssetKind assetKind = AssetKind::prefab;  // asset and assetList
    std::type_index componentType = typeid(void);  // component and componentList
    std::shared_ptr<RecordInfo> record;            // record
    // The field's storage inside its owner (a component or a record).
    std::function<void*(void* owner)> address;

    // Typed access for the kinds whose storage depends on a template argument.
    std::function<bool(Component*)> accepts;                                // component(s)
    std::function<void(void* addr, const std::vector<Component*>&)> setComponents;
    std::function<std::vector<Component*>(const void* addr)> getComponents;
    std::function<void(void* addr, const std::vector<std::string>&)> setNames;  // asset(s)
    std::function<std::vector<std::string>(const void* addr)> getNames;
};

struct OperationInfo {
    std::string name;
    std::function<void(Component&)> call;
};

// The per-pass hooks a type overrides; the engine calls a pass only on types that have it.
enum HookBits : uint32_t {
    kHookPhysicsStep = 1u << 0,
    kHookFrame = 1u << 1,
    kHookGui = 1u << 2,
    kAllHooks = kHookPhysicsStep | kHookFrame | kHookGui,
};

// Which of the per-pass hooks T (or a base of it below Component) overrides: a member that T
// does not declare names Component's own, whose pointer type is then Component's.
template <class T> constexpr uint32_t overriddenHooks() {
    uint32_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::physicsStep), void (Component::*)()>) bits |= kHookPhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::frame), void (Component::*)()>) bits |= kHookFrame;
    if constexpr (!std::is_same_v<decltype(&T::gui), void (Component::*)()>) bits |= kHookGui;
    return bits;
}

struct TypeInfo {
    std::string name;
    uint32_t hooks = kAllHooks;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* field(std::string_view name) const;
    const OperationInfo* operation(std::string_view name) const;
};

// Maps a member's C++ type to its field kind.
template <class M> struct FieldTraits;
template <> struct FieldTraits<int32_t> { static constexpr FieldKind kind = FieldKind::integer; };
template <> struct FieldTraits<float> { static constexpr FieldKind kind = FieldKind::number; };
template <> struct FieldTraits<bool> { static constexpr FieldKind kind = FieldKind::boolean; };
template <> struct FieldTraits<std::string> { static constexpr FieldKind kind = FieldKind::text; };
template <> struct FieldTraits<Vec2> { static constexpr FieldKind kind = FieldKind::vec2; };
template <> struct FieldTraits<Vec3> { static constexpr FieldKind kind = FieldKind::vec3; };
template <> struct FieldTraits<Color> { static constexpr FieldKind kind = FieldKind::color; };
template <> struct FieldTraits<ObjectRef> { static constexpr FieldKind kind = FieldKind::object; };
template <> struct FieldTraits<std::vector<ObjectRef>> {
    static constexpr FieldKind kind = FieldKind::objectList;
};
template <AssetKind K> struct FieldTraits<Asset<K>> {
    static constexpr FieldKind kind = FieldKind::asset;
};
template <AssetKind K> struct FieldTraits<std::vector<Asset<K>>> {
    static constexpr FieldKind kind = FieldKind::assetList;
};
template <class T> struct FieldTraits<ComponentRef<T>> {
    static constexpr FieldKind kind = FieldKind::component;
};
template <class T> struct FieldTraits<std::vector<ComponentRef<T>>> {
    static constexpr FieldKind kind = FieldKind::componentList;
};
template <> struct FieldTraits<std::vector<Binding>> {
    static constexpr FieldKind kind = FieldKind::bindings;
};
template <> struct FieldTraits<std::vector<std::string>> {
    static constexpr FieldKind kind = FieldKind::textList;
};

template <class M> struct ComponentRefType {
    using type = void;
};
template <class T> struct ComponentRefType<ComponentRef<T>> {
    using type = T;
};
template <class M> struct ListElement {
    using type = void;
};
template <class E> struct ListElement<std::vector<E>> {
    using type = E;
};

template <class M> constexpr bool holdsNumbers() {
    constexpr FieldKind k = FieldTraits<M>::kind;
    return k == FieldKind::integer || k == FieldKind::number || k == FieldKind::vec2 ||
           k == FieldKind::vec3 || k == FieldKind::color;
}

template <class M>
FieldInfo makeField(std::string name, bool settable, std::optional<Range> range = std::nullopt) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldTraits<M>::kind;
    f.settable = settable;
    f.range = range;
    if (f.kind == FieldKind::color && !f.range) f.range = kColorRange;
    if constexpr (FieldTraits<M>::kind == FieldKind::asset) {
        f.assetKind = M::kind;
        f.setNames = [](void* a, const std::vector<std::string>& n) {
            static_cast<M*>(a)->name = n.empty() ? std::string() : n.front();
        };
        f.getNames = [](const void* a) {
            return std::vector<std::string>{static_cast<const M*>(a)->name};
        };
    }
    if constexpr (FieldTraits<M>::kind == FieldKind::assetList) {
        f.assetKind = M::value_type::kind;
        f.setNames = [](void* a, const std::vector<std::string>& n) {
            auto& list = *static_cast<M*>(a);
            list.clear();
            for (auto& name : n) list.push_back(typename M::value_type{name});
        };
        f.getNames = [](const void* a) {
            std::vector<std::string> out;
            for (auto& e : *static_cast<const M*>(a)) out.push_back(e.name);
            return out;
        };
    }
    if constexpr (FieldTraits<M>::kind == FieldKind::component ||
                  FieldTraits<M>::kind == FieldKind::componentList) {
        using T = std::conditional_t<FieldTraits<M>::kind == FieldKind::component,
                                     typename ComponentRefType<M>::type,
                                     typename ComponentRefType<typename ListElement<M>::type>::type>;
        f.componentType = typeid(T);
        f.accepts = [](Component* c) { return dynamic_cast<T*>(c) != nullptr; };
        f.setComponents = [](void* a, const std::vector<Component*>& cs) {
            if constexpr (FieldTraits<M>::kind == FieldKind::component) {
                static_cast<M*>(a)->reset(cs.empty() ? nullptr : dynamic_cast<T*>(cs.front()));
            } else {
                auto& list = *static_cast<M*>(a);
                list.clear();
                for (auto* c : cs) list.emplace_back(dynamic_cast<T*>(c));
            }
        };
        f.getComponents = [](const void* a) {
            std::vector<Component*> out;
            if constexpr (FieldTraits<M>::kind == FieldKind::component) {
                out.push_back(static_cast<const M*>(a)->get());
            } else {
                for (auto& e : *static_cast<const M*>(a)) out.push_back(e.get());
            }
            return out;
        };
    }
    return f;
}

// Describes the fields of a plain struct held by value inside a component.
template <class R> class RecordBuilder {
public:
    explicit RecordBuilder(RecordInfo& info) : info_(info) {}
    template <class M> RecordBuilder& field(std::string name, M R::*member) {
        return add(std::move(name), member, std::nullopt);
    }
    template <class M> RecordBuilder& field(std::string name, M R::*member, Range range) {
        static_assert(holdsNumbers<M>(), "a range belongs to a field of numbers");
        return add(std::move(name), member, range);
    }

private:
    template <class M> RecordBuilder& add(std::string name, M R::*member, std::optional<Range> range) {
        FieldInfo f = makeField<M>(std::move(name), true, range);
        f.address = [member](void* owner) -> void* { return &(static_cast<R*>(owner)->*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    RecordInfo& info_;
};

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A field that scene data may set.
    template <class M> TypeBuilder& field(std::string name, M T::*member) {
        return add<M>(std::move(name), member, true);
    }
    // A field that scene data may set, to a value within `range`.
    template <class M> TypeBuilder& field(std::string name, M T::*member, Range range) {
        static_assert(holdsNumbers<M>(), "a range belongs to a field of numbers");
        return add<M>(std::move(name), member, true, range);
    }
    // A field the component sets itself: shown in the state dump, not settable by scenes.
    template <class M> TypeBuilder& internal(std::string name, M T::*member) {
        return add<M>(std::move(name), member, false);
    }
    // A struct field; `describe` is R's own static describe(RecordBuilder<R>&).
    template <class R> TypeBuilder& record(std::string name, R T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.kind = FieldKind::record;
        f.record = std::make_shared<RecordInfo>();
        f.record->name = f.name;
        RecordBuilder<R> rb(*f.record);
        R::describe(rb);
        f.address = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    TypeBuilder& operation(std::string name, void (T::*op)()) {
        info_.operations.push_back(
            {std::move(name), [op](Component& c) { (static_cast<T&>(c).*op)(); }});
        return *this;
    }
    // A timed routine: calling it by name starts it on the component itself.
    TypeBuilder& operation(std::string name, time::Routine (T::*op)());

private:
    template <class M>
    TypeBuilder& add(std::string name, M T::*member, bool settable, std::optional<Range> range = std::nullopt) {
        // Scene data uses these keys for the component itself.
        if (name == "type" || name == "enabled")
            throw std::logic_error("a component field may not be named \"" + name + "\"");
        FieldInfo f = makeField<M>(std::move(name), settable, range);
        f.address = [member](void* owner) -> void* {
            return &(static_cast<T*>(static_cast<Component*>(owner))->*member);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    TypeInfo& info_;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();

    // Registers T under `name` (once; a second registration of the name is ignored).
    template <class T> TypeInfo& add(std::string name) {
        if (auto* existing = find(name)) return const_cast<TypeInfo&>(*existing);
        auto info = std::make_unique<TypeInfo>();
        info->name = std::move(name);
        info->type = typeid(T);
        info->hooks = overriddenHooks<T>();
        TypeInfo* raw = info.get();
        info->make = [raw]() -> std::unique_ptr<Component> {
            auto c = std::make_unique<T>();
            bind(*c, *raw);
            return c;
        };
        TypeBuilder<T> builder(*info);
        T::describe(builder);
        return insert(std::move(info));
    }
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    // Creates a component of a registered type, or nullptr for an unknown name.
    std::unique_ptr<Component> make(std::string_view name) const;
    std::vector<const TypeInfo*> all() const;

    // Gives a component made outside the registry its type (addComponent<T>() uses this).
    static void bind(Component& component, const TypeInfo& type);
    // The type of components whose class was never registered (test spies, engine helpers).
    static const TypeInfo& unregistered();
    // The registered type of a C++ type, or nullptr.
    template <class T> const TypeInfo* of() const { return find(std::type_index(typeid(T))); }

private:
    TypeInfo& insert(std::unique_ptr<TypeInfo> info);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace platform::scene

#include "platform/time/routine.h"

namespace platform::scene {
template <class T>
TypeBuilder<T>& TypeBuilder<T>::operation(std::string name, time::Routine (T::*op)()) {
    info_.operations.push_back({std::move(name), [op](Component& c) {
                                    c.startRoutine((static_cast<T&>(c).*op)());
                                }});
    return *this;
}
}  // namespace platform::scene

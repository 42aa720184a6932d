/*
 * Finds component types, fields and operations by name and ties components to their type.
 * Registration fills the tables through insert; scene data and bindings then read them.
 */
#include "platform/scene/reflect.h"

namespace platform::scene {

const FieldInfo* RecordInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view n) const {
    for (auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

bool Binding::invoke() const {
    Object* o = target.get();
    if (!o) return false;
    // The first component with the named type settles the result; later ones of the same type are
    // not tried.
    for (auto& c : o->components())
        if (c->type().name == component) return c->callOperation(operation);
    return false;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
    TypeInfo* raw = info.get();
    // Both maps point to heap objects owned by types_, so the pointers stay valid when that vector
    // grows.
    byName_[raw->name] = raw;
    byType_[raw->type] = raw;
    types_.push_back(std::move(info));
    return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> TypeRegistry::make(std::string_view name) const {
    const TypeInfo* t = find(name);
    return t ? t->make() : nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

void TypeRegistry::bind(Component& component, const TypeInfo& type) {
    component.type_ = &type;
    // Must be set before Scene::componentCreated, which reads this mask to decide whether the
    // component joins the per-pass list.
    component.hookBits_ = type.hooks;
}

const TypeInfo& TypeRegistry::unregistered() {
    // Static because components keep its address. It is not in the tables, so find() does not
    // return it.
    static TypeInfo info = [] {
        TypeInfo t;
        t.name = "(unregistered)";
        return t;
    }();
    return info;
}

}  // namespace platform::scene

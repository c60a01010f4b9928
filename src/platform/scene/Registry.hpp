#pragma once
// The component registry: the described types by scene name, made and added by name. What a
// type's describe() writes is TypeBuilder.hpp.
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/TypeBuilder.hpp"

namespace platform {

class Registry {
public:
    static Registry& instance();

    // Registers a component under its class name without namespaces ("Sniper::RateSystem" is
    // "RateSystem" in scene files).
    template <class T>
    TypeInfo& add() {
        return add<T>(classNameOf(typeid(T)));
    }
    // Registers a component under a scene name that differs from its class name.
    template <class T>
    TypeInfo& add(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>, "register components; plain structs use describeStruct");
        TypeInfo& info = slot(name, std::type_index(typeid(T)));
        info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        registerTypeName(typeid(T), name);
        if constexpr (Describable<T>) {
            TypeBuilder<T> b(info);
            T::describe(b);
        }
        return info;
    }

    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index type) const;
    const TypeInfo* typeOf(const Component& c) const { return find(c.typeName()); }
    // Builds a registered component by name, with its type name set. Null for unknown names.
    std::unique_ptr<Component> create(const std::string& name) const;
    // Adds a registered component by name to an object (through GameObject::attach).
    Component* addTo(GameObject& object, const std::string& name) const;
    std::vector<std::string> names() const;

    // Description of a plain struct (data assets, nested fields), built on first use.
    template <class T>
    static const TypeInfo& describeStruct() {
        return platform::describeStruct<T>();
    }

    // The class name of a type, without namespaces or enclosing classes.
    static std::string classNameOf(const std::type_info& type);

private:
    TypeInfo& slot(const std::string& name, std::type_index type);
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace platform

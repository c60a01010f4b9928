#pragma once
// How a component type describes itself to the registry: once, each field by its name:
//
//   void Rifle::describe(TypeBuilder<Rifle>& t) {
//       t.LS_FIELD(fireRate)                           // numbers, strings, vectors, colours, enums
//        .LS_FIELD(muzzle)                             // Ref<T>: a path in the scene, "./Muzzle" in a prefab
//        .LS_FIELD(shotSound)                          // std::shared_ptr<Asset>: an asset name
//        .LS_FIELD(onEmpty)                            // SceneEvent<...>: bindings to methods by name
//        .field("rifleType", &Rifle::type)             // a scene name that differs from the member
//        .method("Reload", &Rifle::Reload);            // callable by name, with 0 or 1 argument
//   }
//   registry.add<Rifle>();                             // registered as "Rifle", its class name
//
// The scene loader, the clone of instantiate, scene events, animation events and the content
// checker all work from these descriptions. Component headers include only Describe.hpp; the
// files that write describe() include this one; the registry itself is Registry.hpp.
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/core/LayerMask.hpp"
#include "platform/core/Math.hpp"
#include "platform/json/Json.hpp"
#include "platform/scene/Arg.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

// What the loader offers a field while it reads one.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Reports a problem at a JSON path ("objects[2].components[0].speed").
    virtual void error(const std::string& path, const std::string& problem) = 0;
    // Resolves a reference once every object of the file exists. `assign` gets the object the path
    // names and the component type after '#', if any; it returns false (with a message) when the
    // object has no fitting component.
    using Assign = std::function<bool(GameObject* target, const std::string& typeName, std::string& problem)>;
    virtual void deferReference(const std::string& path, const std::string& reference, Assign assign) = 0;
    // Loads an asset by name for a field of type std::shared_ptr<A>.
    virtual std::shared_ptr<void> loadAsset(std::type_index type, const std::string& name, std::string& problem) = 0;
    // True while a scene event is read to be added to ("OnDie+", "wire"): its bindings are kept.
    virtual bool appending() const { return false; }
};

// What a clone offers a field while it copies one: objects inside the cloned tree map to their copy.
class CloneMap {
public:
    virtual ~CloneMap() = default;
    virtual Object* remap(Object* original) const = 0;
};

// What a dump offers a field while it writes one: how to name the objects and assets it holds.
class DumpContext {
public:
    virtual ~DumpContext() = default;
    // "Canvas/HUD/FireButton"; the same text a reference to the object would be written with.
    virtual std::string objectPath(const GameObject& object) const = 0;
    // The name the asset was loaded by ("prefabs/ui/Button"), or "" when it has none.
    virtual std::string assetName(const void* asset) const = 0;
};

template <class T>
struct FieldCodec;  // read, copy and dump of one field type; specialisations below

enum class FieldKind { Value, Reference, Asset, Event, Struct, List };

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Value;

    // Reads the field of the object at `self` from JSON; false after reporting an error.
    bool read(void* self, const json::Value& v, LoadContext& ctx, const std::string& path) const {
        return readFn(*this, self, v, ctx, path);
    }
    // Copies the field from `src` to `dst`, remapping references into the cloned tree.
    void copy(void* dst, const void* src, const CloneMap& map) const { copyFn(*this, dst, src, map); }
    // Appends the field's value of the object at `self` as one line of text (tools, reviews).
    void dump(const void* self, const DumpContext& ctx, std::string& out) const { dumpFn(*this, self, ctx, out); }

    // Plain functions, one pair per field type, that reach the member through `access`: a
    // pointer to data member, or a property's setter and getter.
    using ReadFn = bool (*)(const FieldInfo&, void* self, const json::Value&, LoadContext&, const std::string& path);
    using CopyFn = void (*)(const FieldInfo&, void* dst, const void* src, const CloneMap&);
    using DumpFn = void (*)(const FieldInfo&, const void* self, const DumpContext&, std::string& out);
    ReadFn readFn = nullptr;
    CopyFn copyFn = nullptr;
    DumpFn dumpFn = nullptr;
    alignas(void*) unsigned char access[2 * sizeof(void*)] = {};

    template <class A>
    void setAccess(const A& a) {
        static_assert(sizeof(A) <= sizeof(access) && std::is_trivially_copyable_v<A>);
        std::memcpy(access, &a, sizeof(A));
    }
    template <class A>
    A getAccess() const {
        A a;
        std::memcpy(&a, access, sizeof(A));
        return a;
    }
};

struct MethodInfo {
    std::string name;
    std::function<void(void* self, const Arg& arg)> call;
    // What is wrong with a fixed argument for this method ("" when it suits); null when any does.
    std::function<std::string(const Arg& arg)> checkArg;
};

struct TypeInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::function<std::unique_ptr<Component>()> create;  // null for plain structs
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* field(const std::string& n) const;
    const MethodInfo* method(const std::string& n) const;
    // Reads every member of `object` into the fields of `self`; unknown members are errors.
    bool readObject(void* self, const json::Value& object, LoadContext& ctx, const std::string& path,
                    bool allowUnknown = false) const;
    void copyFields(void* dst, const void* src, const CloneMap& map) const;
    // Every field as "{name: value, ...}", sorted by name.
    void dumpFields(const void* self, const DumpContext& ctx, std::string& out) const;
};

// Pointers handed to field functions: a component as Component*, any other struct as itself.
template <class T>
inline void* selfPointer(T* p) {
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<void*>(static_cast<Component*>(p));
    else
        return static_cast<void*>(p);
}
template <class T>
inline T* fromSelf(void* p) {
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(static_cast<Component*>(p));
    else
        return static_cast<T*>(p);
}
template <class T>
inline const T* fromSelf(const void* p) {
    return fromSelf<T>(const_cast<void*>(p));
}

namespace detail {
// Asset types that know how to load themselves (a static loadAsset, or a plain data struct that
// describes itself) are noted when a field of that type is described, so that a scene can name
// them without anyone registering a loader first.
template <class M>
void noteFieldType();
template <class E>
concept HasEnumNames = requires(E e) {
    enumNames(e);
};
}  // namespace detail

// Logs a description that uses a key the scene format keeps for itself.
void reservedFieldName(const std::string& name);

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    using Type = T;

    // A member under a scene name; `t.LS_FIELD(ammo)` is the usual form when the two agree.
    template <class M>
    TypeBuilder& field(const std::string& name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldCodec<M>::kind;
        f.setAccess(member);
        f.readFn = &readMember<M>;
        f.copyFn = &copyMember<M>;
        f.dumpFn = &dumpMember<M>;
        detail::noteFieldType<M>();
        replaceOrAdd(info_.fields, std::move(f));
        return *this;
    }

    // A field read through a setter (for values that need checks or side effects).
    template <class V>
    TypeBuilder& property(const std::string& name, void (*set)(T&, const V&), V (*get)(const T&)) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldCodec<V>::kind;
        f.setAccess(Accessors<V>{set, get});
        f.readFn = &readProperty<V>;
        f.copyFn = &copyProperty<V>;
        f.dumpFn = &dumpProperty<V>;
        detail::noteFieldType<V>();
        replaceOrAdd(info_.fields, std::move(f));
        return *this;
    }

    TypeBuilder& method(const std::string& name, void (T::*fn)()) {
        return addMethod(name, [fn](void* self, const Arg&) { (fromSelf<T>(self)->*fn)(); });
    }
    template <class P>
    TypeBuilder& method(const std::string& name, void (T::*fn)(P)) {
        using D = std::decay_t<P>;
        std::function<std::string(const Arg&)> check;
        if constexpr (std::is_enum_v<D> && detail::HasEnumNames<D>) {
            // An enumeration is written by name in a scene; a name it does not know is a load error.
            check = [](const Arg& a) -> std::string {
                if (a.kind != Arg::Kind::String) return "";
                for (auto& [n, e] : enumNames(D{}))
                    if (a.s == n) return "";
                return "unknown value \"" + a.s + "\"";
            };
        }
        return addMethod(
            name, [fn](void* self, const Arg& a) { (fromSelf<T>(self)->*fn)(convertArg<P>(a)); }, std::move(check));
    }
    // Any callable taking (T&, const Arg&), for methods that want the raw argument.
    TypeBuilder& methodRaw(const std::string& name, std::function<void(T&, const Arg&)> fn) {
        return addMethod(name, [fn](void* self, const Arg& a) { fn(*fromSelf<T>(self), a); });
    }

    // Takes over the fields and methods a base class describes.
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        TypeBuilder<B> b(info_);
        B::describe(b);
        return *this;
    }

private:
    template <class V>
    struct Accessors {
        void (*set)(T&, const V&);
        V (*get)(const T&);
    };
    template <class M>
    static bool readMember(const FieldInfo& f, void* self, const json::Value& v, LoadContext& ctx,
                           const std::string& path) {
        return FieldCodec<M>::read(fromSelf<T>(self)->*f.getAccess<M T::*>(), v, ctx, path);
    }
    template <class M>
    static void copyMember(const FieldInfo& f, void* dst, const void* src, const CloneMap& map) {
        const auto member = f.getAccess<M T::*>();
        FieldCodec<M>::copy(fromSelf<T>(dst)->*member, fromSelf<T>(src)->*member, map);
    }
    template <class M>
    static void dumpMember(const FieldInfo& f, const void* self, const DumpContext& ctx, std::string& out) {
        FieldCodec<M>::dump(fromSelf<T>(self)->*f.getAccess<M T::*>(), ctx, out);
    }
    template <class V>
    static void dumpProperty(const FieldInfo& f, const void* self, const DumpContext& ctx, std::string& out) {
        FieldCodec<V>::dump(f.getAccess<Accessors<V>>().get(*fromSelf<T>(self)), ctx, out);
    }
    template <class V>
    static bool readProperty(const FieldInfo& f, void* self, const json::Value& v, LoadContext& ctx,
                             const std::string& path) {
        V value{};
        if (!FieldCodec<V>::read(value, v, ctx, path)) return false;
        f.getAccess<Accessors<V>>().set(*fromSelf<T>(self), value);
        return true;
    }
    template <class V>
    static void copyProperty(const FieldInfo& f, void* dst, const void* src, const CloneMap&) {
        const auto a = f.getAccess<Accessors<V>>();
        a.set(*fromSelf<T>(dst), a.get(*fromSelf<T>(src)));
    }
    template <class P>
    static std::decay_t<P> convertArg(const Arg& a) {
        using D = std::decay_t<P>;
        if constexpr (std::is_same_v<D, bool>)
            return a.kind == Arg::Kind::Bool ? a.b : a.i != 0 || a.f != 0;
        else if constexpr (std::is_enum_v<D>) {
            if constexpr (detail::HasEnumNames<D>)
                if (a.kind == Arg::Kind::String)
                    for (auto& [n, e] : enumNames(D{}))
                        if (a.s == n) return e;
            return static_cast<D>(a.kind == Arg::Kind::Float ? static_cast<int>(a.f) : a.i);
        } else if constexpr (std::is_integral_v<D>)
            return static_cast<D>(a.kind == Arg::Kind::Float ? static_cast<int>(a.f) : a.i);
        else if constexpr (std::is_floating_point_v<D>)
            return static_cast<D>(a.kind == Arg::Kind::Int || a.kind == Arg::Kind::Bool ? static_cast<float>(a.i)
                                                                                        : a.f);
        else if constexpr (std::is_same_v<D, std::string>)
            return a.kind == Arg::Kind::String ? a.s : (a.kind == Arg::Kind::Int ? std::to_string(a.i) : a.s);
        else if constexpr (std::is_same_v<D, GameObject*>)
            return a.obj.get();
        else if constexpr (std::is_same_v<D, Ref<GameObject>>)
            return a.obj;
        else
            static_assert(sizeof(D) == 0, "unsupported method argument type");
    }
    TypeBuilder& addMethod(const std::string& name, std::function<void(void*, const Arg&)> call,
                           std::function<std::string(const Arg&)> check = {}) {
        for (auto& m : info_.methods)
            if (m.name == name) {
                m.call = std::move(call);
                m.checkArg = std::move(check);
                return *this;
            }
        info_.methods.push_back({name, std::move(call), std::move(check)});
        return *this;
    }
    static void replaceOrAdd(std::vector<FieldInfo>& list, FieldInfo f) {
        // "type" and "enabled" are keys of the component entry itself in scene files.
        if (f.name == "type" || f.name == "enabled") reservedFieldName(f.name);
        for (auto& e : list)
            if (e.name == f.name) {
                e = std::move(f);
                return;
            }
        list.push_back(std::move(f));
    }
    TypeInfo& info_;
};

// Describes member `m` of the type being described under its own name: t.LS_FIELD(fireRate).
#define LS_FIELD(m) field(#m, &std::remove_reference_t<decltype(t)>::Type::m)

template <class T>
concept Describable = requires(TypeBuilder<T>& b) {
    T::describe(b);
};

// Description of a plain struct (data assets, nested fields), built on first use.
template <class T>
const TypeInfo& describeStruct() {
    static TypeInfo info = [] {
        TypeInfo i;
        i.name = typeid(T).name();
        i.type = std::type_index(typeid(T));
        TypeBuilder<T> b(i);
        T::describe(b);
        return i;
    }();
    return info;
}

}  // namespace platform

#include "platform/scene/FieldCodec.hpp"  // IWYU pragma: export

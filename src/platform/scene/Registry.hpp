#pragma once
// The component registry. Each component type describes itself once:
//
//   void Rifle::describe(TypeBuilder<Rifle>& t) {
//       t.field("fireRate", &Rifle::fireRate)          // numbers, strings, vectors, colours, enums
//        .field("muzzle", &Rifle::muzzle)              // Ref<T>: a path in the scene, "./Muzzle" in a prefab
//        .field("shotSound", &Rifle::shotSound)        // std::shared_ptr<Asset>: an asset name
//        .field("onEmpty", &Rifle::onEmpty)            // SceneEvent<...>: bindings to methods by name
//        .method("Reload", &Rifle::Reload);            // callable by name, with 0 or 1 argument
//   }
//   registry.add<Rifle>("Rifle");
//
// The scene loader, the clone of instantiate, scene events, animation events and the content
// checker all work from these descriptions.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/core/LayerMask.hpp"
#include "platform/core/Math.hpp"
#include "platform/json/Json.hpp"
#include "platform/scene/Arg.hpp"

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

template <class T>
struct FieldCodec;  // read and copy of one field type; specialisations below

// A method bound in a scene ("GamePlayManager.OnStartPressed" with an optional fixed argument).
struct EventBinding {
    Ref<Component> target;
    std::string method;
    bool hasArgument = false;
    Arg argument;
};

bool callMethod(Component& target, const std::string& method, const Arg& arg);

// An event wired in the scene file: a list of bindings, plus listeners added from code.
template <class... Args>
class SceneEvent {
public:
    std::vector<EventBinding> bindings;

    void invoke(Args... args) {
        auto copy = bindings;  // a handler may rewire the event
        for (auto& b : copy) {
            Component* c = b.target.get();
            if (!c) continue;
            Arg a;
            if (b.hasArgument) {
                a = b.argument;
            } else if constexpr (sizeof...(Args) > 0) {
                a = firstArg(args...);
            }
            callMethod(*c, b.method, a);
        }
        auto ls = listeners_;
        for (auto& l : ls)
            if (l) l(args...);
    }
    void addListener(std::function<void(Args...)> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }
    size_t size() const { return bindings.size() + listeners_.size(); }

private:
    template <class First, class... Rest>
    static Arg firstArg(const First& f, const Rest&...) {
        return Arg::from(f);
    }
    std::vector<std::function<void(Args...)>> listeners_;
};

enum class FieldKind { Value, Reference, Asset, Event, Struct, List };

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Value;
    // Reads the field of the object at `self` from JSON; false after reporting an error.
    std::function<bool(void* self, const json::Value& v, LoadContext& ctx, const std::string& path)> read;
    // Copies the field from `src` to `dst`, remapping references into the cloned tree.
    std::function<void(void* dst, const void* src, const CloneMap& map)> copy;
    // Number fields only (null otherwise): direct access for animation tracks and tweens.
    std::function<void(void* self, float value)> setNumber;
    std::function<float(const void* self)> getNumber;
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
concept HasEnumNames = requires(E e) { enumNames(e); };
}  // namespace detail

// Logs a description that uses a key the scene format keeps for itself.
void reservedFieldName(const std::string& name);

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& field(const std::string& name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldCodec<M>::kind;
        f.read = [member](void* self, const json::Value& v, LoadContext& ctx, const std::string& path) {
            return FieldCodec<M>::read(fromSelf<T>(self)->*member, v, ctx, path);
        };
        f.copy = [member](void* dst, const void* src, const CloneMap& map) {
            FieldCodec<M>::copy(fromSelf<T>(dst)->*member, fromSelf<T>(src)->*member, map);
        };
        detail::noteFieldType<M>();
        replaceOrAdd(info_.fields, std::move(f));
        return *this;
    }

    // A field read through a setter (for values that need checks or side effects).
    template <class V>
    TypeBuilder& property(const std::string& name, std::function<void(T&, const V&)> set,
                          std::function<V(const T&)> get) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldCodec<V>::kind;
        f.read = [set](void* self, const json::Value& v, LoadContext& ctx, const std::string& path) {
            V value{};
            if (!FieldCodec<V>::read(value, v, ctx, path)) return false;
            set(*fromSelf<T>(self), value);
            return true;
        };
        f.copy = [set, get](void* dst, const void* src, const CloneMap&) { set(*fromSelf<T>(dst), get(*fromSelf<T>(src))); };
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
        return addMethod(name, [fn](void* self, const Arg& a) { (fromSelf<T>(self)->*fn)(convertArg<P>(a)); },
                         std::move(check));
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
    template <class P>
    static std::decay_t<P> convertArg(const Arg& a) {
        using D = std::decay_t<P>;
        if constexpr (std::is_same_v<D, bool>) return a.kind == Arg::Kind::Bool ? a.b : a.i != 0 || a.f != 0;
        else if constexpr (std::is_enum_v<D>) {
            if constexpr (detail::HasEnumNames<D>)
                if (a.kind == Arg::Kind::String)
                    for (auto& [n, e] : enumNames(D{}))
                        if (a.s == n) return e;
            return static_cast<D>(a.kind == Arg::Kind::Float ? static_cast<int>(a.f) : a.i);
        }
        else if constexpr (std::is_integral_v<D>) return static_cast<D>(a.kind == Arg::Kind::Float ? static_cast<int>(a.f) : a.i);
        else if constexpr (std::is_floating_point_v<D>) return static_cast<D>(a.kind == Arg::Kind::Int || a.kind == Arg::Kind::Bool ? static_cast<float>(a.i) : a.f);
        else if constexpr (std::is_same_v<D, std::string>) return a.kind == Arg::Kind::String ? a.s : (a.kind == Arg::Kind::Int ? std::to_string(a.i) : a.s);
        else if constexpr (std::is_same_v<D, GameObject*>) return a.obj.get();
        else if constexpr (std::is_same_v<D, Ref<GameObject>>) return a.obj;
        else static_assert(sizeof(D) == 0, "unsupported method argument type");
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

template <class T>
concept Describable = requires(TypeBuilder<T>& b) { T::describe(b); };

class Registry {
public:
    static Registry& instance();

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

private:
    TypeInfo& slot(const std::string& name, std::type_index type);
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// ---------------------------------------------------------------------------------------------
// Field codecs

namespace detail {
bool readFloat(float& dst, const json::Value& v, LoadContext& ctx, const std::string& path);
bool readFloats(float* dst, int n, const json::Value& v, LoadContext& ctx, const std::string& path, bool allowFewer);
bool readColor(Color& dst, const json::Value& v, LoadContext& ctx, const std::string& path);
std::string describeType(const json::Value& v);
}  // namespace detail

template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
struct FieldCodec<T> {
    static constexpr FieldKind kind = FieldKind::Value;
    static bool read(T& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
        if constexpr (std::is_integral_v<T>) {
            // The field's own range: a number that does not fit is refused, never wrapped.
            constexpr auto top = std::numeric_limits<T>::max();
            constexpr int64_t max = static_cast<uint64_t>(top) > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(top);
            std::string problem;
            auto i = v.getIntInRange(int64_t(std::numeric_limits<T>::min()), max, problem);
            if (!i) {
                ctx.error(path, problem);
                return false;
            }
            dst = static_cast<T>(*i);
        } else {
            auto d = v.getNumber();
            if (!d) {
                ctx.error(path, "expected a number, found " + detail::describeType(v));
                return false;
            }
            dst = static_cast<T>(*d);
        }
        return true;
    }
    static void copy(T& d, const T& s, const CloneMap&) { d = s; }
};

template <>
struct FieldCodec<bool> {
    static constexpr FieldKind kind = FieldKind::Value;
    static bool read(bool& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
        auto b = v.getBool();
        if (!b) {
            ctx.error(path, "expected true or false, found " + detail::describeType(v));
            return false;
        }
        dst = *b;
        return true;
    }
    static void copy(bool& d, const bool& s, const CloneMap&) { d = s; }
};

template <class E>
    requires std::is_enum_v<E>
struct FieldCodec<E> {
    static constexpr FieldKind kind = FieldKind::Value;
    static bool read(E& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
        if (auto i = v.getInt()) {
            dst = static_cast<E>(*i);
            return true;
        }
        if constexpr (detail::HasEnumNames<E>) {
            if (auto s = v.getString()) {
                for (auto& [n, e] : enumNames(E{}))
                    if (*s == n) {
                        dst = e;
                        return true;
                    }
                ctx.error(path, "unknown value \"" + *s + "\"");
                return false;
            }
        }
        ctx.error(path, "expected an enumeration value, found " + detail::describeType(v));
        return false;
    }
    static void copy(E& d, const E& s, const CloneMap&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
    static constexpr FieldKind kind = FieldKind::Value;
    static bool read(std::string& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
        auto s = v.getString();
        if (!s) {
            ctx.error(path, "expected a string, found " + detail::describeType(v));
            return false;
        }
        dst = *s;
        return true;
    }
    static void copy(std::string& d, const std::string& s, const CloneMap&) { d = s; }
};

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static constexpr FieldKind kind = FieldKind::Value;
    static bool read(V& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
        float tmp[4] = {0, 0, 0, 0};
        for (int i = 0; i < N; ++i) tmp[i] = dst[i];
        if (!detail::readFloats(tmp, N, v, ctx, path, false)) return false;
        for (int i = 0; i < N; ++i) dst[i] = tmp[i];
        return true;
    }
    static void copy(V& d, const V& s, const CloneMap&) { d = s; }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static constexpr FieldKind kind = FieldKind::Value;
    static bool read(Quat& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
        float e[3] = {0, 0, 0};
        if (!detail::readFloats(e, 3, v, ctx, path, false)) return false;
        dst = math::euler(e[0], e[1], e[2]);
        return true;
    }
    static void copy(Quat& d, const Quat& s, const CloneMap&) { d = s; }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static constexpr FieldKind kind = FieldKind::Value;
    static bool read(Color& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
        return detail::readColor(dst, v, ctx, path);
    }
    static void copy(Color& d, const Color& s, const CloneMap&) { d = s; }
};

// Layer masks: a number (the bits) or a list of layer numbers.
template <>
struct FieldCodec<LayerMask> {
    static constexpr FieldKind kind = FieldKind::Value;
    static bool read(LayerMask& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
        if (auto i = v.getInt()) {
            dst = LayerMask(static_cast<uint32_t>(*i));
            return true;
        }
        if (v.isArray()) {
            uint32_t bits = 0;
            for (size_t k = 0; k < v.size(); ++k) {
                auto l = v[k].getInt();
                if (!l || *l < 0 || *l > 31) {
                    ctx.error(path + "[" + std::to_string(k) + "]", "expected a layer number 0..31");
                    return false;
                }
                bits |= 1u << *l;
            }
            dst = LayerMask(bits);
            return true;
        }
        ctx.error(path, "expected a layer mask (number or list of layers), found " + detail::describeType(v));
        return false;
    }
    static void copy(LayerMask& d, const LayerMask& s, const CloneMap&) { d = s; }
};

template <class C>
struct FieldCodec<Ref<C>> {
    static constexpr FieldKind kind = FieldKind::Reference;
    static bool read(Ref<C>& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
        if (v.isNull()) {
            dst = nullptr;
            return true;
        }
        auto s = v.getString();
        if (!s) {
            ctx.error(path, "expected a reference (a path such as \"Player/Rig\"), found " + detail::describeType(v));
            return false;
        }
        if (s->empty()) {
            dst = nullptr;
            return true;
        }
        Ref<C>* slot = &dst;
        ctx.deferReference(path, *s, [slot](GameObject* target, const std::string& typeName, std::string& problem) {
            if constexpr (std::is_same_v<C, GameObject>) {
                *slot = Ref<GameObject>(target);
                return true;
            } else {
                C* found = nullptr;
                if (!typeName.empty()) {
                    found = dynamic_cast<C*>(target->getComponentByName(typeName));
                    if (!found) {
                        problem = "object '" + target->name() + "' has no component " + typeName +
                                  " of the type this field needs";
                        return false;
                    }
                } else {
                    found = target->getComponent<C>();
                    if (!found) {
                        problem = "object '" + target->name() + "' has no component of the type this field needs";
                        return false;
                    }
                }
                *slot = Ref<C>(found);
                return true;
            }
        });
        return true;
    }
    static void copy(Ref<C>& d, const Ref<C>& s, const CloneMap& map) {
        C* src = s.get();
        if (!src) {
            d = nullptr;
            return;
        }
        Object* m = map.remap(static_cast<Object*>(src));
        d = Ref<C>(dynamic_cast<C*>(m));
    }
};

// Assets by name (clips, sounds, prefabs, data assets).
template <class A>
struct FieldCodec<std::shared_ptr<A>> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static bool read(std::shared_ptr<A>& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
        if (v.isNull()) {
            dst.reset();
            return true;
        }
        auto s = v.getString();
        if (!s) {
            ctx.error(path, "expected an asset name, found " + detail::describeType(v));
            return false;
        }
        if (s->empty()) {
            dst.reset();
            return true;
        }
        std::string problem;
        auto p = ctx.loadAsset(std::type_index(typeid(A)), *s, problem);
        if (!p) {
            ctx.error(path, problem.empty() ? "cannot load asset \"" + *s + "\"" : problem);
            return false;
        }
        dst = std::static_pointer_cast<A>(p);
        return true;
    }
    static void copy(std::shared_ptr<A>& d, const std::shared_ptr<A>& s, const CloneMap&) { d = s; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static constexpr FieldKind kind = FieldKind::List;
    static bool read(std::vector<T>& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
        if (!v.isArray()) {
            ctx.error(path, "expected a list, found " + detail::describeType(v));
            return false;
        }
        // Elements must not move once references into them are deferred: size first.
        dst.clear();
        dst.resize(v.size());
        bool ok = true;
        for (size_t i = 0; i < v.size(); ++i)
            ok = FieldCodec<T>::read(dst[i], v[i], ctx, path + "[" + std::to_string(i) + "]") && ok;
        return ok;
    }
    static void copy(std::vector<T>& d, const std::vector<T>& s, const CloneMap& map) {
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<T>::copy(d[i], s[i], map);
    }
};

// Scene events: a list of {"target": "Path#Type", "method": "Name", "argument": value}.
template <class... Args>
struct FieldCodec<SceneEvent<Args...>> {
    static constexpr FieldKind kind = FieldKind::Event;
    static bool read(SceneEvent<Args...>& dst, const json::Value& v, LoadContext& ctx, const std::string& path);
    static void copy(SceneEvent<Args...>& d, const SceneEvent<Args...>& s, const CloneMap& map) {
        d.bindings.clear();
        for (auto& b : s.bindings) {
            EventBinding nb = b;
            if (Component* c = b.target.get()) nb.target = Ref<Component>(dynamic_cast<Component*>(map.remap(c)));
            if (b.argument.obj) nb.argument.obj = Ref<GameObject>(dynamic_cast<GameObject*>(map.remap(b.argument.obj.get())));
            d.bindings.push_back(std::move(nb));
        }
    }
};

namespace detail {
bool readEventBindings(std::vector<EventBinding>& dst, const json::Value& v, LoadContext& ctx, const std::string& path);
}

template <class... Args>
bool FieldCodec<SceneEvent<Args...>>::read(SceneEvent<Args...>& dst, const json::Value& v, LoadContext& ctx,
                                           const std::string& path) {
    return detail::readEventBindings(dst.bindings, v, ctx, path);
}

// Nested structs that describe themselves.
template <class S>
    requires(Describable<S> && !std::is_base_of_v<Component, S>)
struct FieldCodec<S> {
    static constexpr FieldKind kind = FieldKind::Struct;
    static bool read(S& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
        if (!v.isObject()) {
            ctx.error(path, "expected an object, found " + detail::describeType(v));
            return false;
        }
        return Registry::describeStruct<S>().readObject(&dst, v, ctx, path);
    }
    static void copy(S& d, const S& s, const CloneMap& map) { Registry::describeStruct<S>().copyFields(&d, &s, map); }
};

// ---------------------------------------------------------------------------------------------
// Assets that load themselves

namespace detail {
using AssetLoadFn = std::function<std::shared_ptr<void>(const std::string& name, std::string& error)>;
// Used by Resources::loadAny when no loader was registered for the type.
void addAssetFallback(std::type_index type, AssetLoadFn fn);
// Resources::loadData, reachable from here without including Resources.hpp.
bool loadDataAsset(const std::string& name, const TypeInfo& type, void* out, std::string& error);

template <class A>
concept SelfLoadingAsset = requires(const std::string& n, std::string& e) {
    { A::loadAsset(n, e) } -> std::convertible_to<std::shared_ptr<A>>;
};

// The loader an asset type brings with it, or null.
template <class A>
AssetLoadFn ownLoaderFor() {
    if constexpr (SelfLoadingAsset<A>) {
        return [](const std::string& name, std::string& error) -> std::shared_ptr<void> {
            return std::static_pointer_cast<void>(A::loadAsset(name, error));
        };
    } else if constexpr (Describable<A> && !std::is_base_of_v<Component, A>) {
        return [](const std::string& name, std::string& error) -> std::shared_ptr<void> {
            auto a = std::make_shared<A>();
            if (!loadDataAsset(name, Registry::describeStruct<A>(), a.get(), error)) return nullptr;
            return a;
        };
    } else {
        return nullptr;
    }
}

template <class A>
void noteAssetType() {
    static const bool once = [] {
        if (AssetLoadFn fn = ownLoaderFor<A>()) addAssetFallback(std::type_index(typeid(A)), std::move(fn));
        return true;
    }();
    (void)once;
}

template <class M>
struct AssetElement {
    using type = void;
};
template <class A>
struct AssetElement<std::shared_ptr<A>> {
    using type = A;
};
template <class A>
struct AssetElement<std::vector<std::shared_ptr<A>>> {
    using type = A;
};

template <class M>
void noteFieldType() {
    using A = typename AssetElement<M>::type;
    if constexpr (!std::is_void_v<A>) noteAssetType<A>();
}
}  // namespace detail

}  // namespace platform

/*
 * Maps C++ field types to scene data: for each supported type a FieldCodec specialisation offers
 * read, copy and dump, chosen at compile time. read reports problems to the LoadContext under the
 * field's path and returns false; copy passes references through the CloneMap; dump appends text.
 * Lists, events and described structs hand their parts on to other codecs or type descriptions, so
 * paths and clone maps travel down through nested data. Object references are resolved later
 * through the context, which requires fields to stay at their address after read. The end of the
 * file registers loaders for asset types found in fields.
 */
#pragma once
// How each kind of field is read from a scene file and copied by a clone. Included by TypeBuilder.hpp;
// a new field type adds its specialisation here.
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

namespace detail {
bool readFloat(float& dst, const json::Value& v, LoadContext& ctx, const std::string& path);
bool readFloats(float* dst, int n, const json::Value& v, LoadContext& ctx, const std::string& path, bool allowFewer);
bool readColor(Color& dst, const json::Value& v, LoadContext& ctx, const std::string& path);
std::string describeType(const json::Value& v);
// Dumps: numbers in the shortest form that reads back the same, strings quoted as in JSON.
void dumpFloat(double v, bool single, std::string& out);
void dumpString(const std::string& s, std::string& out);
void dumpFloats(const float* v, int n, std::string& out);
void dumpColor(const Color& c, std::string& out);
void dumpLayerMask(const LayerMask& m, std::string& out);
void dumpReference(const Component* c, const DumpContext& ctx, std::string& out);
void dumpObjectReference(const GameObject* g, const DumpContext& ctx, std::string& out);
void dumpBindings(const std::vector<EventBinding>& bindings, const DumpContext& ctx, std::string& out);
}  // namespace detail

// All number types except bool, which has its own codec below.
template <class T>
requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) struct FieldCodec<T> {
    static constexpr FieldKind kind = FieldKind::Value;
    static bool read(T& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
        if constexpr (std::is_integral_v<T>) {
            // The field's own range: a number that does not fit is refused, never wrapped.
            constexpr auto top = std::numeric_limits<T>::max();
            // The range check works in int64_t, so the upper bound has to fit there. For uint8_t
            // it is 255; for uint64_t, whose maximum is larger than INT64_MAX, it is cut to
            // INT64_MAX.
            constexpr int64_t max = static_cast<uint64_t>(top) > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(top);
            std::string problem;
            auto i = v.getIntInRange(int64_t(std::numeric_limits<T>::min()), max, problem);
            // dst is not touched on failure, so the field keeps the value it had, usually the
            // default from its declaration.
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
    // Small integer types are promoted by to_string, so a uint8_t of 65 is written as 65 and not
    // as a letter. Floats are flagged as single precision: 0.1f is written as 0.1, where its exact
    // double value would need 0.10000000149011612.
    static void dump(const T& v, const DumpContext&, std::string& out) {
        if constexpr (std::is_integral_v<T>)
            out += std::to_string(v);
        else
            detail::dumpFloat(static_cast<double>(v), std::is_same_v<T, float>, out);
    }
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
    static void dump(const bool& v, const DumpContext&, std::string& out) { out += v ? "true" : "false"; }
};

// Enumerations are read from a number or, if the type has an enumNames overload, from a name.
// Without that overload a string ends in the general error at the bottom.
template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    static constexpr FieldKind kind = FieldKind::Value;
    static bool read(E& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
        // A number is taken as the underlying value without consulting the name table.
        if (auto i = v.getInt()) {
            dst = static_cast<E>(*i);
            return true;
        }
        if constexpr (detail::HasEnumNames<E>) {
            if (auto s = v.getString()) {
                // E{} only selects the overload for this type. Names are compared exactly, so
                // "day" does not match "Day".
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
    // Writes the first name in the table that has this value. A value without a name is written as
    // its number, a form read also takes.
    static void dump(const E& v, const DumpContext&, std::string& out) {
        if constexpr (detail::HasEnumNames<E>)
            for (auto& [n, e] : enumNames(E{}))
                if (e == v) {
                    out += n;
                    return;
                }
        out += std::to_string(static_cast<long long>(v));
    }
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
    static void dump(const std::string& v, const DumpContext&, std::string& out) { detail::dumpString(v, out); }
};

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static constexpr FieldKind kind = FieldKind::Value;
    static bool read(V& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
        // Reading goes through a temporary, so a failure partway leaves dst as it was. Four floats
        // are enough for the vector sizes in use, up to N = 4.
        float tmp[4] = {0, 0, 0, 0};
        for (int i = 0; i < N; ++i) tmp[i] = dst[i];
        if (!detail::readFloats(tmp, N, v, ctx, path, false)) return false;
        for (int i = 0; i < N; ++i) dst[i] = tmp[i];
        return true;
    }
    static void copy(V& d, const V& s, const CloneMap&) { d = s; }
    static void dump(const V& v, const DumpContext&, std::string& out) {
        float tmp[4] = {0, 0, 0, 0};
        for (int i = 0; i < N; ++i) tmp[i] = v[i];
        detail::dumpFloats(tmp, N, out);
    }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static constexpr FieldKind kind = FieldKind::Value;
    static bool read(Quat& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
        // The three numbers are gathered first and turned into a quaternion only once all of them
        // are valid.
        float e[3] = {0, 0, 0};
        if (!detail::readFloats(e, 3, v, ctx, path, false)) return false;
        dst = math::euler(e[0], e[1], e[2]);
        return true;
    }
    static void copy(Quat& d, const Quat& s, const CloneMap&) { d = s; }
    // As the quaternion itself (x, y, z, w): Euler angles read back from it would not be exact.
    static void dump(const Quat& v, const DumpContext&, std::string& out) {
        // The text starts with "quat" and has four numbers, which sets it apart from the three
        // angles that read expects; a dumped rotation is not input for read.
        const float q[4] = {v.x, v.y, v.z, v.w};
        out += "quat";
        detail::dumpFloats(q, 4, out);
    }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static constexpr FieldKind kind = FieldKind::Value;
    static bool read(Color& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
        return detail::readColor(dst, v, ctx, path);
    }
    static void copy(Color& d, const Color& s, const CloneMap&) { d = s; }
    static void dump(const Color& v, const DumpContext&, std::string& out) { detail::dumpColor(v, out); }
};

// Layer masks: a number (the bits) or a list of layer numbers.
template <>
struct FieldCodec<LayerMask> {
    static constexpr FieldKind kind = FieldKind::Value;
    static bool read(LayerMask& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
        if (auto i = v.getInt()) {
            // The conversion to unsigned wraps, so -1 sets all 32 bits and selects every layer.
            dst = LayerMask(static_cast<uint32_t>(*i));
            return true;
        }
        if (v.isArray()) {
            uint32_t bits = 0;
            for (size_t k = 0; k < v.size(); ++k) {
                auto l = v[k].getInt();
                // The bound also protects the shift below, as shifting a 32-bit value by 32 or
                // more is undefined.
                if (!l || *l < 0 || *l > 31) {
                    ctx.error(path + "[" + std::to_string(k) + "]", "expected a layer number 0..31");
                    return false;
                }
                // Layers 0 and 3 give 1 | 8 = 9. Naming a layer twice changes nothing, and an
                // empty list gives a mask of 0.
                bits |= 1u << *l;
            }
            dst = LayerMask(bits);
            return true;
        }
        ctx.error(path, "expected a layer mask (number or list of layers), found " + detail::describeType(v));
        return false;
    }
    static void copy(LayerMask& d, const LayerMask& s, const CloneMap&) { d = s; }
    static void dump(const LayerMask& v, const DumpContext&, std::string& out) { detail::dumpLayerMask(v, out); }
};

// References to game objects and components. Text is only recorded by read and looked up later by
// the callback, so a true result means the form was right, not that the target exists.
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
        // An empty string clears the reference, just as null does.
        if (s->empty()) {
            dst = nullptr;
            return true;
        }
        // The callback writes through this address after read has returned, so the object holding
        // the field must not move or be destroyed before the references are resolved.
        Ref<C>* slot = &dst;
        ctx.deferReference(path, *s, [slot](GameObject* target, const std::string& typeName, std::string& problem) {
            // A GameObject field takes the object itself and ignores any type name.
            if constexpr (std::is_same_v<C, GameObject>) {
                *slot = Ref<GameObject>(target);
                return true;
            } else {
                C* found = nullptr;
                if (!typeName.empty()) {
                    // Looked up by name first, then checked against the field's type: a component
                    // that exists but is not a C is refused with the same message as a missing
                    // one.
                    found = dynamic_cast<C*>(target->getComponentByName(typeName));
                    if (!found) {
                        problem = "object '" + target->name() + "' has no component " + typeName +
                                  " of the type this field needs";
                        return false;
                    }
                } else {
                    // Without a type name the field's own type decides which component is taken.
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
    // Goes through the clone map instead of copying the pointer, so that a reference inside a
    // cloned hierarchy can lead to the clone's own object. The map works on Object, hence the cast
    // up and the checked cast back; a result that is not a C leaves the reference null.
    static void copy(Ref<C>& d, const Ref<C>& s, const CloneMap& map) {
        C* src = s.get();
        if (!src) {
            d = nullptr;
            return;
        }
        Object* m = map.remap(static_cast<Object*>(src));
        d = Ref<C>(dynamic_cast<C*>(m));
    }
    static void dump(const Ref<C>& v, const DumpContext& ctx, std::string& out) {
        if constexpr (std::is_same_v<C, GameObject>)
            detail::dumpObjectReference(v.get(), ctx, out);
        else
            detail::dumpReference(static_cast<const Component*>(v.get()), ctx, out);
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
        // The type is passed along with the name, so the loader is chosen by what the field holds.
        // The message given here is used only when the loader left none.
        std::string problem;
        auto p = ctx.loadAsset(std::type_index(typeid(A)), *s, problem);
        if (!p) {
            ctx.error(path, problem.empty() ? "cannot load asset \"" + *s + "\"" : problem);
            return false;
        }
        // This cast from void is unchecked: a loader for A must return a pointer that was made
        // from an A.
        dst = std::static_pointer_cast<A>(p);
        return true;
    }
    // The clone shares the asset with its source; nothing is duplicated, so a change to the asset
    // shows in both.
    static void copy(std::shared_ptr<A>& d, const std::shared_ptr<A>& s, const CloneMap&) { d = s; }
    static void dump(const std::shared_ptr<A>& v, const DumpContext& ctx, std::string& out) {
        if (!v) {
            out += "null";
            return;
        }
        // Assets do not carry their name here; the context finds it from the address.
        const std::string name = ctx.assetName(static_cast<const void*>(v.get()));
        if (name.empty())
            out += "(unnamed asset)";
        else
            detail::dumpString(name, out);
    }
};

// Lists of any type that has a codec, nested lists included. Each element is read, copied and
// dumped by its own codec.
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
        // Clearing first makes every element freshly constructed, so no values from a default list
        // show through where the data leaves something out.
        dst.resize(v.size());
        bool ok = true;
        // The element is read before ok is tested, so one bad entry does not hide errors in those
        // after it. The index goes into the path: the third entry of a field "points" reports as
        // "points[2]". The list keeps its full size even if entries fail.
        for (size_t i = 0; i < v.size(); ++i)
            ok = FieldCodec<T>::read(dst[i], v[i], ctx, path + "[" + std::to_string(i) + "]") && ok;
        return ok;
    }
    // Empties d first, so d and s must be different lists. Elements are copied one by one because
    // plain assignment would leave references pointing into the source hierarchy.
    static void copy(std::vector<T>& d, const std::vector<T>& s, const CloneMap& map) {
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<T>::copy(d[i], s[i], map);
    }
    static void dump(const std::vector<T>& v, const DumpContext& ctx, std::string& out) {
        out += "[";
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out += ", ";
            FieldCodec<T>::dump(v[i], ctx, out);
        }
        out += "]";
    }
};

// Scene events: a list of {"target": "Path#Type", "method": "Name", "argument": value}.
template <class... Args>
struct FieldCodec<SceneEvent<Args...>> {
    static constexpr FieldKind kind = FieldKind::Event;
    // Defined further down, once detail::readEventBindings has been declared.
    static bool read(SceneEvent<Args...>& dst, const json::Value& v, LoadContext& ctx, const std::string& path);
    // Replaces the bindings and leaves the other members of d alone. Both the target and an object
    // passed as the fixed argument go through the map, so a cloned button can call its own clone's
    // components; the rest of each binding is copied unchanged.
    static void copy(SceneEvent<Args...>& d, const SceneEvent<Args...>& s, const CloneMap& map) {
        d.bindings.clear();
        for (auto& b : s.bindings) {
            EventBinding nb = b;
            if (Component* c = b.target.get()) nb.target = Ref<Component>(dynamic_cast<Component*>(map.remap(c)));
            if (b.argument.obj)
                nb.argument.obj = Ref<GameObject>(dynamic_cast<GameObject*>(map.remap(b.argument.obj.get())));
            d.bindings.push_back(std::move(nb));
        }
    }
    // The bindings the scene wired; listeners added in code are not part of the scene.
    static void dump(const SceneEvent<Args...>& v, const DumpContext& ctx, std::string& out) {
        detail::dumpBindings(v.bindings, ctx, out);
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
requires(Describable<S> && !std::is_base_of_v<Component, S>) struct FieldCodec<S> {
    static constexpr FieldKind kind = FieldKind::Struct;
    static bool read(S& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
        if (!v.isObject()) {
            ctx.error(path, "expected an object, found " + detail::describeType(v));
            return false;
        }
        // The struct's description reads the members under this path, so an error inside names the
        // whole way down to the field.
        return describeStruct<S>().readObject(&dst, v, ctx, path);
    }
    // Copies by described field so that references inside the struct are remapped as well;
    // assigning the struct would keep the source's targets.
    static void copy(S& d, const S& s, const CloneMap& map) { describeStruct<S>().copyFields(&d, &s, map); }
    static void dump(const S& v, const DumpContext& ctx, std::string& out) {
        describeStruct<S>().dumpFields(&v, ctx, out);
    }
};

// ---------------------------------------------------------------------------------------------
// Assets that load themselves

namespace detail {
using AssetLoadFn = std::function<std::shared_ptr<void>(const std::string& name, std::string& error)>;
// Used by Resources::loadAny when no loader was registered for the type.
void addAssetFallback(std::type_index type, AssetLoadFn fn);
// Resources::loadData, reachable from here without including Resources.hpp.
bool loadDataAsset(const std::string& name, const TypeInfo& type, void* out, std::string& error);

// Met by a type with a static loadAsset(name, error) whose result converts to shared_ptr<A>.
template <class A>
concept SelfLoadingAsset = requires(const std::string& n, std::string& e) {
    { A::loadAsset(n, e) } -> std::convertible_to<std::shared_ptr<A>>;
};

// The loader an asset type brings with it, or null.
template <class A>
AssetLoadFn ownLoaderFor() {
    // A type's own loadAsset comes first, even if the type also describes itself. Otherwise a
    // described type that is not a component is loaded as a data asset.
    if constexpr (SelfLoadingAsset<A>) {
        return [](const std::string& name, std::string& error) -> std::shared_ptr<void> {
            return std::static_pointer_cast<void>(A::loadAsset(name, error));
        };
    } else if constexpr (Describable<A> && !std::is_base_of_v<Component, A>) {
        return [](const std::string& name, std::string& error) -> std::shared_ptr<void> {
            // Starts from the type's defaults, which the data then fills in. On failure the
            // half-filled object is dropped and the caller gets null along with the error.
            auto a = std::make_shared<A>();
            if (!loadDataAsset(name, describeStruct<A>(), a.get(), error)) return nullptr;
            return a;
        };
    } else {
        // The null function tells noteAssetType that there is nothing to register.
        return nullptr;
    }
}

template <class A>
void noteAssetType() {
    // One static exists per asset type, so however many fields use A, its loader is registered
    // once, on the first call.
    static const bool once = [] {
        if (AssetLoadFn fn = ownLoaderFor<A>()) addAssetFallback(std::type_index(typeid(A)), std::move(fn));
        return true;
    }();
    (void)once;
}

// Finds the asset type behind a field: A for shared_ptr<A> and for a vector of them, void for
// everything else. A deeper nesting, such as a vector of vectors, also gives void and is not
// noted.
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
    // Fields that hold no assets compile to nothing here, so this can be called for a field of any
    // type.
    if constexpr (!std::is_void_v<A>) noteAssetType<A>();
}
}  // namespace detail

}  // namespace platform

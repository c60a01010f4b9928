/*
 * Holds one value of a kind chosen at run time, so that a method can be called by name without
 * knowing its parameter type in advance. The factories set kind and, for bool, int and float, fill
 * all three number members, so a reader can take the form it needs without converting. Arg::from
 * picks the factory from a C++ type at compile time.
 */
#pragma once
#include <string>

#include "platform/core/GameObject.hpp"

namespace platform {

// One argument for a method called by name: from a scene event's fixed argument, an animation
// event or an invoke. Conversions between the number kinds are made as the target method needs.
struct Arg {
    enum class Kind { None, Bool, Int, Float, String, Object };
    Kind kind = Kind::None;
    bool b = false;
    int i = 0;
    float f = 0.0f;
    std::string s;
    Ref<GameObject> obj;

    Arg() = default;
    static Arg none() { return {}; }
    static Arg ofBool(bool v) {
        Arg a;
        a.kind = Kind::Bool;
        a.b = v;
        a.i = v ? 1 : 0;
        a.f = a.i;
        return a;
    }
    static Arg ofInt(int v) {
        Arg a;
        a.kind = Kind::Int;
        a.i = v;
        a.f = static_cast<float>(v);
        a.b = v != 0;
        return a;
    }
    static Arg ofFloat(float v) {
        Arg a;
        a.kind = Kind::Float;
        a.f = v;
        // Truncates toward zero: 2.9 gives i = 2, and 0.5 gives i = 0 while b is still true.
        a.i = static_cast<int>(v);
        a.b = v != 0;
        return a;
    }
    // Text is not parsed, so "42" leaves i and f at 0.
    static Arg ofString(std::string v) {
        Arg a;
        a.kind = Kind::String;
        a.s = std::move(v);
        return a;
    }
    static Arg ofObject(GameObject* g) {
        Arg a;
        // The kind is Object even when g is null.
        a.kind = Kind::Object;
        a.obj = Ref<GameObject>(g);
        return a;
    }

    template <class T>
    static Arg from(const T& v) {
        // bool must be tested before the integral branch, because it is an integral type too and
        // would be stored as Int. A type that matches no branch gives an Arg of kind None.
        if constexpr (std::is_same_v<T, bool>)
            return ofBool(v);
        else if constexpr (std::is_enum_v<T>)
            return ofInt(static_cast<int>(v));
        else if constexpr (std::is_integral_v<T>)
            return ofInt(static_cast<int>(v));
        else if constexpr (std::is_floating_point_v<T>)
            return ofFloat(static_cast<float>(v));
        else if constexpr (std::is_convertible_v<T, std::string>)
            return ofString(std::string(v));
        else if constexpr (std::is_convertible_v<T, GameObject*>)
            return ofObject(v);
        else if constexpr (std::is_same_v<T, Ref<GameObject>>)
            return ofObject(v.get());
        else
            return none();
    }
};

}  // namespace platform

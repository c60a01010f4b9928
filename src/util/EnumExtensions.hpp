#pragma once
// Display texts of enumerators. An enumeration gives them with a function found next to it:
//
//   enum class UpgradeID { Ammo = 0, Body = 1 };
//   inline const std::vector<std::pair<UpgradeID, const char*>>& enumDescriptions(UpgradeID) { ... }
//
// GetDescription falls back to the enumerator's name (from enumNames, as scene fields use) and
// then to its number.
#include <string>
#include <type_traits>

template <class E>
concept HasEnumDescriptions = requires(E e) {
    enumDescriptions(e);
};
template <class E>
concept HasEnumNamesList = requires(E e) {
    enumNames(e);
};

struct EnumExtensions {
    template <class E>
    requires std::is_enum_v<E>
    static std::string GetDescription(E value) {
        if constexpr (HasEnumDescriptions<E>) {
            for (const auto& [e, text] : enumDescriptions(E{}))
                if (e == value) return std::string(text);
        }
        if constexpr (HasEnumNamesList<E>) {
            for (const auto& [name, e] : enumNames(E{}))
                if (e == value) return std::string(name);
        }
        return std::to_string(static_cast<long long>(value));
    }
};

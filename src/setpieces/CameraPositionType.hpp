/*
 * Pairs each weapon view with its name, so that a view can be looked up by text or written as
 * text.
 */
#pragma once
// The weapon views of the upgrade screen, one per upgrade kind.
#include <array>
#include <string_view>
#include <utility>

namespace Sniper {

enum class CameraPositionType {
    NormalCamera = 0,
    AmmoCamera = 1,
    BodyCamera = 2,
    MuzzleCamera = 3,
    ScopeCamera = 4,
    ClipCamera = 5
};

// The argument's value is unused; its type picks the overload. A new view needs a row here and a
// larger array size in both places.
inline const std::array<std::pair<std::string_view, CameraPositionType>, 6>& enumNames(CameraPositionType) {
    static const std::array<std::pair<std::string_view, CameraPositionType>, 6> names{{
        {"NormalCamera", CameraPositionType::NormalCamera},
        {"AmmoCamera", CameraPositionType::AmmoCamera},
        {"BodyCamera", CameraPositionType::BodyCamera},
        {"MuzzleCamera", CameraPositionType::MuzzleCamera},
        {"ScopeCamera", CameraPositionType::ScopeCamera},
        {"ClipCamera", CameraPositionType::ClipCamera},
    }};
    return names;
}

}  // namespace Sniper

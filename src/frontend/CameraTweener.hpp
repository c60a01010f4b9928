/*
 * Declares the rig, which moves its own transform to one of six referenced ones, and the enum
 * whose numbers select them.
 */
#pragma once
// The weapon screen's camera rig: it glides between six fixed views of the weapon, one per
// upgrade kind.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/tween/Tween.hpp"

namespace platform {
class Transform;
}

namespace Sniper {

// These numbers are also the arguments of ChangeCamera and the case labels in viewFor, so
// renumbering one means changing viewFor as well.
enum class CameraPositionType {
    NormalCamera = 0,
    AmmoCamera = 1,
    BodyCamera = 2,
    MuzzleCamera = 3,
    ScopeCamera = 4,
    ClipCamera = 5
};
const std::vector<std::pair<const char*, CameraPositionType>>& enumNames(CameraPositionType);

class CameraTweener : public platform::Behaviour {
public:
    static inline platform::Ref<CameraTweener> instance;

    platform::Ref<platform::Transform> normalCameraTransform, ammoCameraTransform, bodyCameraTransform,
        muzzleCameraTransform, scopeCameraTransform, clipCameraTransform;
    float tweenDuration = 1.0f;
    // The type last asked for, set when the glide starts and even when that type has no view.
    CameraPositionType currentPositionType = CameraPositionType::NormalCamera;

    static void describe(platform::TypeBuilder<CameraTweener>& t);

    void onEnable() override;
    void onDestroy() override;
    void ChangeCamera(int type);

private:
    platform::Transform* viewFor(int type) const;
};

}  // namespace Sniper

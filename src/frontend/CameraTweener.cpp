/*
 * Enabling the rig publishes it as the shared instance and sends it to the normal view. Later
 * ChangeCamera calls find their target through viewFor and tween position and rotation together. A
 * request with a view replaces the glide in progress, so the newest such request decides where the
 * rig ends.
 */
#include "frontend/CameraTweener.hpp"

#include "platform/core/Transform.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/tween/Tweens.hpp"

using namespace platform;

namespace Sniper {

// The unnamed parameter only selects the overload for this enum; the table is built once, on the
// first call.
const std::vector<std::pair<const char*, CameraPositionType>>& enumNames(CameraPositionType) {
    static const std::vector<std::pair<const char*, CameraPositionType>> n{
        {"NormalCamera", CameraPositionType::NormalCamera}, {"AmmoCamera", CameraPositionType::AmmoCamera},
        {"BodyCamera", CameraPositionType::BodyCamera},     {"MuzzleCamera", CameraPositionType::MuzzleCamera},
        {"ScopeCamera", CameraPositionType::ScopeCamera},   {"ClipCamera", CameraPositionType::ClipCamera}};
    return n;
}

void CameraTweener::describe(TypeBuilder<CameraTweener>& t) {
    t.LS_FIELD(normalCameraTransform)
        .LS_FIELD(ammoCameraTransform)
        .LS_FIELD(bodyCameraTransform)
        .LS_FIELD(muzzleCameraTransform)
        .LS_FIELD(scopeCameraTransform)
        .LS_FIELD(clipCameraTransform)
        .LS_FIELD(tweenDuration)
        .method("ChangeCamera", &CameraTweener::ChangeCamera);
}

void CameraTweener::onEnable() {
    instance = Ref<CameraTweener>(this);
    ChangeCamera(static_cast<int>(CameraPositionType::NormalCamera));
}

void CameraTweener::onDestroy() {
    // Cleared only while it still points here, so destroying an old rig does not drop a newer one
    // that has taken its place.
    if (instance.get() == this) instance = nullptr;
}

Transform* CameraTweener::viewFor(int type) const {
    switch (type) {
        case 0:
            return normalCameraTransform.get();
        case 1:
            return ammoCameraTransform.get();
        case 2:
            return bodyCameraTransform.get();
        case 3:
            return muzzleCameraTransform.get();
        case 4:
            return scopeCameraTransform.get();
        case 5:
            return clipCameraTransform.get();
        default:
            return nullptr;
    }
}

void CameraTweener::ChangeCamera(int type) {
    // Recorded before the lookup: ChangeCamera(7) stores 7, finds no view and leaves a running
    // glide alone.
    currentPositionType = static_cast<CameraPositionType>(type);
    Transform* view = viewFor(type);
    if (!view) return;
    // Without this the old glide and the new one would both write to the same transform.
    Tweens::kill(transform());
    Tweens::sequence()
        .append(Tweens::move(transform(), view->position(), tweenDuration))
        .join(Tweens::rotate(transform(), view->eulerAngles(), tweenDuration));
}

}  // namespace Sniper

/*
 * Follows the store camera's view each frame and switches the drag component on or off to match,
 * while that component turns its target by the pointer's sideways movement. The two halves meet
 * only in the enabled flag, which update() sets and onDrag() obeys.
 */
#include "frontend/TouchRotate.hpp"

#include <cmath>

#include "frontend/CameraTweener.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void TouchRotate::describe(TypeBuilder<TouchRotate>& t) {
    t.LS_FIELD(rotationSpeed).LS_FIELD(idleRotation).LS_FIELD(mouseOrbit).LS_FIELD(storeCamera);
}

void TouchRotate::update() {
    const Sniper::CameraTweener* camera = storeCamera ? storeCamera.get() : Sniper::CameraTweener::instance.get();
    // With no camera to ask, the view counts as normal and dragging stays available.
    const bool normal = !camera || camera->currentPositionType == Sniper::CameraPositionType::NormalCamera;
    if (normal) {
        if (mouseOrbit && !mouseOrbit->enabled()) mouseOrbit->setEnabled(true);
        return;
    }
    if (mouseOrbit && mouseOrbit->enabled()) mouseOrbit->setEnabled(false);
    transform().setLocalEulerAngles(idleRotation);
}

void DragRotate::describe(TypeBuilder<DragRotate>& t) { t.LS_FIELD(target).LS_FIELD(degreesPerPixel); }

void DragRotate::onDrag(PointerEventData& e) {
    Transform* t = target.get();
    // A NaN stored in the angles would stay, since each drag starts from the current ones.
    if (!t || !isActiveAndEnabled() || !std::isfinite(e.delta.x) || !std::isfinite(degreesPerPixel)) return;
    // Dragging right turns the front of the model to the right, as a hand on a turntable would.
    const Vec3 angles = t->localEulerAngles();
    // At 0.2 degrees per pixel, dragging 100 pixels right lowers the yaw by 20 degrees.
    t->setLocalEulerAngles(Vec3(angles.x, angles.y - e.delta.x * degreesPerPixel, angles.z));
}

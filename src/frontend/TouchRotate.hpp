#pragma once
// The weapon screen's turntable. TouchRotate sits on the object that holds the weapon models and
// lets the player turn them by dragging (its `mouseOrbit`, a DragRotate on a drag area of the
// screen) only while the store camera is at its normal view; once the camera has moved to an
// upgrade's view, the drag is off and the models rest at idleRotation so that the part shows.
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/ui/PointerEventData.hpp"

namespace platform {
class Transform;
}
namespace Sniper {
class CameraTweener;
}

class TouchRotate : public platform::Behaviour {
public:
    float rotationSpeed = 5.0f;  // kept for the scenes that set it
    platform::Vec3 idleRotation{0.0f};
    platform::Ref<platform::Behaviour> mouseOrbit;
    // The store camera; the screen's own (CameraTweener::instance) when not set.
    platform::Ref<Sniper::CameraTweener> storeCamera;
    static void describe(platform::TypeBuilder<TouchRotate>& t);
    // Runs only while its object, and with it the models, is shown.
    void update() override;
};

// A drag area of a screen that turns a transform about the vertical: half a screen's width of
// drag is about a half turn.
class DragRotate : public platform::Behaviour, public platform::IDragHandler {
public:
    platform::Ref<platform::Transform> target;
    float degreesPerPixel = 0.2f;
    static void describe(platform::TypeBuilder<DragRotate>& t);
    void onDrag(platform::PointerEventData& e) override;
};

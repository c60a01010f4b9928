#pragma once
// The look controller, on the object that carries the view's orientation. The look pad writes
// yaw (rotationX) and pitch (rotationY) in degrees; every frame they are clamped to the level's
// look limits and the object turns smoothly towards them, at the same pace in slow motion as at
// full speed.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

class InputControl;

class SmoothMouseLook : public platform::Behaviour {
public:
    // A level's look limits, in degrees.
    struct Constraint {
        float minX = -360.0f, maxX = 360.0f;
        float minY = -85.0f, maxY = 85.0f;
        static void describe(platform::TypeBuilder<Constraint>& t);
    };

    float rotationX = 0.0f;  // yaw
    float rotationY = 0.0f;  // pitch, positive looks down
    float minimumX = -360.0f, maximumX = 360.0f;
    float minimumY = -85.0f, maximumY = 85.0f;
    float smoothSpeed = 0.35f;
    float inputY = 0.0f;
    float sensitivity = 4.0f;
    float sensitivityAmt = 4.0f;
    platform::Quat originalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float recoilX = 0.0f, recoilY = 0.0f;  // the weapon's view climb; not applied here
    bool dzAiming = false;
    bool isTouchMoved = false;
    platform::Ref<InputControl> InputComponent;
    platform::Ref<platform::GameObject> playerObj;
    platform::Ref<platform::Transform> myTransform;

    void touchBegin(float x, float y);
    void touchmove(float x, float y);
    void touchend(float x, float y);
    // Takes the current level's look limits, when its level script gives any.
    void UpdateConstraint();
    void applyConstraint(const Constraint& c);
    // clamp(angle mod 360, min, max), the remainder keeping the angle's sign.
    static float ClampAngle(float angle, float min, float max);
    // The orientation the view turns towards for the angles now.
    platform::Quat targetRotation() const;

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    static void describe(platform::TypeBuilder<SmoothMouseLook>& t);

private:
    platform::Subscription beginSub_, moveSub_, endSub_;
};

#pragma once
// The player's body: its capsule and movement state. The sniper holds a fixed firing position,
// so the state stays at rest (standing, dry, weapon out); enemies read it to aim at the capsule
// and the weapon reads it to decide whether it may fire.
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

class PlayerMover : public Behaviour {
public:
    float height = 1.8f;   // capsule height, metres, feet at the object's origin
    float radius = 0.35f;  // capsule radius
    float eyeHeight = 1.65f;
    Ref<GameObject> leanObj;

    bool crouched = false;
    bool prone = false;
    bool sprintActive = false;
    bool holdingBreath = false;  // under water
    bool hideWeapon = false;
    bool grounded = true;

    // Capsule ends in world space: the centres of the bottom and top spheres.
    Vec3 capsuleBottom() const;
    Vec3 capsuleTop() const;
    // Where enemies aim: the middle of the capsule.
    Vec3 centre() const;
    Vec3 eyePosition() const;

    static void describe(TypeBuilder<PlayerMover>& t);
};

}  // namespace platform

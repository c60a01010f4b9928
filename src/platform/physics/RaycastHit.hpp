#pragma once
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"

namespace platform {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Ref<Collider> collider;

    Transform* transform() const;
    // The body the collider moves with, if any.
    Rigidbody* rigidbody() const;
};

}  // namespace platform

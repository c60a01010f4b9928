#pragma once
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"

namespace platform {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  // pointing from the other collider towards this one
    float separation = 0.0f;
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// What onCollisionEnter receives: the other side of a new contact. Valid during the callback.
struct Collision {
    Ref<Collider> collider;    // the other collider
    Ref<Rigidbody> rigidbody;  // the other body, if it has one
    Vec3 relativeVelocity{0.0f};
    Vec3 impulse{0.0f};
    std::vector<ContactPoint> contacts;

    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace platform

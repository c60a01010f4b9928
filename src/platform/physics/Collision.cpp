/*
 * Reaches the other side's object and transform through its collider reference, giving null once
 * that reference no longer resolves.
 */
#include "platform/physics/Collision.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/physics/Collider.hpp"

namespace platform {

GameObject* Collision::gameObject() const {
    Collider* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

}  // namespace platform

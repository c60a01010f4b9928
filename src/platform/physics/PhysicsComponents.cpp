/*
 * Registers the concrete physics components; the Collider base is abstract and not entered itself,
 * its properties reaching box and capsule through their own describe.
 */
#include "platform/physics/PhysicsComponents.hpp"

#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/scene/Registry.hpp"

namespace platform {

void registerPhysicsComponents(Registry& registry) {
    registry.add<BoxCollider>();
    registry.add<SphereCollider>();
    registry.add<CapsuleCollider>();
    registry.add<Rigidbody>();
}

}  // namespace platform

#include "platform/physics/PhysicsComponents.hpp"

#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/scene/Registry.hpp"

namespace platform {

void registerPhysicsComponents(Registry& registry) {
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<Rigidbody>("Rigidbody");
}

}  // namespace platform

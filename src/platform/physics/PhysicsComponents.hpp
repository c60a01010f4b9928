#pragma once

namespace platform {

class Registry;

// Adds BoxCollider, SphereCollider, CapsuleCollider and Rigidbody to the component registry.
void registerPhysicsComponents(Registry& registry);

}  // namespace platform

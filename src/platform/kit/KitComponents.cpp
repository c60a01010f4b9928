/*
 * Adds four component types to the caller's registry, WaypointGroup and LeanColliderDamage as well
 * as the player's PlayerVitals and PlayerArsenal, in one call.
 */
#include "platform/kit/KitComponents.hpp"

#include "platform/kit/LeanColliderDamage.hpp"
#include "platform/kit/PlayerArsenal.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/kit/WaypointGroup.hpp"
#include "platform/scene/Registry.hpp"

namespace platform {

void registerKitComponents(Registry& registry) {
    registry.add<PlayerVitals>();
    registry.add<PlayerArsenal>();
    registry.add<WaypointGroup>();
    registry.add<LeanColliderDamage>();
}

}  // namespace platform

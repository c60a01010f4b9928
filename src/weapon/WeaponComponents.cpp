/*
 * Adds the weapon's component types to the registry it is given, either the firing set alone or
 * the firing set followed by the aiming set.
 */
#include "weapon/WeaponComponents.hpp"

#include "platform/scene/Registry.hpp"
#include "weapon/FiringRangeStand.hpp"
#include "weapon/ThrownProjectile.hpp"
#include "weapon/WeaponAimComponents.hpp"
#include "weapon/WeaponBehavior.hpp"
#include "weapon/WeaponSounds.hpp"

void registerWeaponFiringComponents(platform::Registry& registry) {
    WeaponSounds::registerAll();
    registry.add<WeaponBehavior>();
    registry.add<ThrownProjectile>();
    registry.add<FiringRangeStand>();
}

void registerWeaponComponents(platform::Registry& registry) {
    // Going through the firing function puts a type added there into both sets.
    registerWeaponFiringComponents(registry);
    registerWeaponAimComponents(registry);
}

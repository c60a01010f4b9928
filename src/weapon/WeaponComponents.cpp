#include "weapon/WeaponComponents.hpp"

#include "platform/scene/Registry.hpp"
#include "weapon/WeaponBehavior.hpp"
#include "weapon/WeaponSounds.hpp"

#if __has_include("weapon/WeaponAimComponents.hpp")
#include "weapon/WeaponAimComponents.hpp"
#define WEAPON_HAS_AIM_COMPONENTS 1
#endif

void registerWeaponFiringComponents(platform::Registry& registry) {
    WeaponSounds::registerAll();
    registry.add<WeaponBehavior>("WeaponBehavior");
}

void registerWeaponComponents(platform::Registry& registry) {
    registerWeaponFiringComponents(registry);
#ifdef WEAPON_HAS_AIM_COMPONENTS
    registerWeaponAimComponents(registry);
#endif
}

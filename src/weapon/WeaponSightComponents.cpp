/*
 * Adds six component types to the registry the caller passes and keeps no state of its own; a
 * further type needs its header and one more add call here.
 */
#include "weapon/WeaponSightComponents.hpp"

#include "platform/scene/Registry.hpp"
#include "weapon/ChangeCrossHair.hpp"
#include "weapon/LaserBeam.hpp"
#include "weapon/LaserScopeCSharp.hpp"
#include "weapon/SniperLineDrawing.hpp"
#include "weapon/WeaponManagement.hpp"
#include "weapon/muzzlescript.hpp"

void registerWeaponSightComponents(platform::Registry& registry) {
    registry.add<ChangeCrossHair>();
    registry.add<LaserScopeCSharp>();
    registry.add<LaserBeam>();
    registry.add<SniperLineDrawing>();
    registry.add<muzzlescript>();
    registry.add<WeaponManagement>();
}

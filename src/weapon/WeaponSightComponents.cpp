#include "weapon/WeaponSightComponents.hpp"

#include "platform/scene/Registry.hpp"
#include "weapon/ChangeCrossHair.hpp"
#include "weapon/LaserBeam.hpp"
#include "weapon/LaserScopeCSharp.hpp"
#include "weapon/SniperLineDrawing.hpp"
#include "weapon/WeaponManagement.hpp"
#include "weapon/muzzlescript.hpp"

void registerWeaponSightComponents(platform::Registry& registry) {
    registry.add<ChangeCrossHair>("ChangeCrossHair");
    registry.add<LaserScopeCSharp>("LaserScopeCSharp");
    registry.add<LaserBeam>("LaserBeam");
    registry.add<SniperLineDrawing>("SniperLineDrawing");
    registry.add<muzzlescript>("muzzlescript");
    registry.add<WeaponManagement>("WeaponManagement");
}

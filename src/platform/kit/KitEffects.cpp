#include "platform/kit/KitEffects.hpp"

#include "platform/kit/AmmoReadout.hpp"
#include "platform/kit/BreakableProp.hpp"
#include "platform/kit/FallingProp.hpp"
#include "platform/kit/HitZoneDamage.hpp"
#include "platform/kit/ImpactEffects.hpp"
#include "platform/kit/LandMine.hpp"
#include "platform/kit/ObjectPool.hpp"
#include "platform/scene/Registry.hpp"

namespace platform {

void registerKitEffectsComponents(Registry& registry) {
    registry.add<ImpactEffects>("ImpactEffects");
    registry.add<ObjectPool>("ObjectPool");
    registry.add<AmmoReadout>("AmmoReadout");
    registry.add<BreakableProp>("BreakableProp");
    registry.add<LandMine>("LandMine");
    registry.add<FallingProp>("FallingProp");
    registry.add<HitZoneDamage>("HitZoneDamage");
}

}  // namespace platform

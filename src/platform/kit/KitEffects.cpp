/*
 * Adds seven component types to the caller's registry in one call, from ImpactEffects, which
 * LandMine can link to for its blast, to the pool, readout, prop and hit zone types; it keeps no
 * state.
 */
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
    registry.add<ImpactEffects>();
    registry.add<ObjectPool>();
    registry.add<AmmoReadout>();
    registry.add<BreakableProp>();
    registry.add<LandMine>();
    registry.add<FallingProp>();
    registry.add<HitZoneDamage>();
}

}  // namespace platform

#pragma once
namespace platform {
class Registry;

// Adds the kit's hit effects and damageable props (ImpactEffects, ObjectPool, AmmoReadout,
// BreakableProp, LandMine, FallingProp, HitZoneDamage).
void registerKitEffectsComponents(Registry& registry);

}  // namespace platform

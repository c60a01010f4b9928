/*
 * Registers six component types with the registry passed in, one add call for each, and keeps no
 * state of its own; a new projectile component needs its own line here.
 */
#include "projectiles/ProjectileComponents.hpp"

#include "platform/scene/Registry.hpp"
#include "projectiles/BloodSpill.hpp"
#include "projectiles/BreakableWithPerson.hpp"
#include "projectiles/Bullet.hpp"
#include "projectiles/DropHeavyObject.hpp"
#include "projectiles/ExplosiveObject.hpp"
#include "projectiles/KillCamSequence.hpp"

void registerProjectileComponents(platform::Registry& registry) {
    registry.add<Bullet>();
    registry.add<KillCamSequence>();
    registry.add<ExplosiveObject>();
    registry.add<DropHeavyObject>();
    registry.add<BreakableWithPerson>();
    registry.add<BloodSpill>();
}

#include "projectiles/ProjectileComponents.hpp"

#include "platform/scene/Registry.hpp"
#include "projectiles/BloodSpill.hpp"
#include "projectiles/BreakableWithPerson.hpp"
#include "projectiles/Bullet.hpp"
#include "projectiles/DropHeavyObject.hpp"
#include "projectiles/ExplosiveObject.hpp"
#include "projectiles/KillCamSequence.hpp"

void registerProjectileComponents(platform::Registry& registry) {
    registry.add<Bullet>("Bullet");
    registry.add<KillCamSequence>("KillCamSequence");
    registry.add<ExplosiveObject>("ExplosiveObject");
    registry.add<DropHeavyObject>("DropHeavyObject");
    registry.add<BreakableWithPerson>("BreakableWithPerson");
    registry.add<BloodSpill>("BloodSpill");
}
